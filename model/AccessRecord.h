#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

// One access of the array through CountedArray, as recorded.
struct RecordedStep
{
    enum Kind : std::uint8_t { Read = 1, Write = 2, Swap = 3, Less = 4, Equal = 5 };
    Kind kind = Read;
    std::uint16_t first = 0; // a position 1..n; for Less/Equal 0 where the value was not just read
    std::uint16_t second =
        0; // Swap: the other position; Less/Equal: the right value's position or 0
    std::int32_t firstValue = 0;  // Read: the value read; Write: the value before; Less/Equal: left
    std::int32_t secondValue = 0; // Write: the value written; Less/Equal: right; Swap: unused
    bool operator==(const RecordedStep &) const = default;
};
static_assert(sizeof(RecordedStep) == 16);

// Counts up to a step (a Swap step counts 2 reads, 2 writes and 1 swap, as CountedArray does).
struct StepCounts
{
    std::uint64_t comparisons = 0, reads = 0, writes = 0, swaps = 0;

    // What one step of the kind counts.
    static StepCounts Of(RecordedStep::Kind kind);
    void Add(RecordedStep::Kind kind) { *this += Of(kind); }
    void Remove(RecordedStep::Kind kind) { *this -= Of(kind); }
    StepCounts &operator+=(const StepCounts &other);
    StepCounts &operator-=(const StepCounts &other);
    bool operator==(const StepCounts &) const = default;
};

// The counts in one line: "Vergleiche: 45, Lesen: 90, Schreiben: 36, Vertauschungen: 18".
std::string CountsText(const StepCounts &counts);

// What one run did: the array before it and each step. A long run keeps its first MaxSteps
// steps; of the steps after them it keeps only the counts, so that the counts of the whole run
// stay exact.
class AccessRecord
{
public:
    static constexpr std::size_t MaxSteps = 2'000'000; // 32 MB; past it the record is cut

    explicit AccessRecord(std::vector<std::int32_t> initial);

    void Add(const RecordedStep &step) // past MaxSteps only notes that it was cut
    {
        if (!Full()) [[likely]] {
            steps_.push_back(step);
        } else {
            dropped_.Add(step.kind);
        }
    }
    bool Full() const { return steps_.size() == MaxSteps; }
    // Counts a step past the cut, for one who knows the record is full.
    void Drop(RecordedStep::Kind kind) { dropped_.Add(kind); }

    const std::vector<std::int32_t> &Initial() const { return initial_; }
    const std::vector<RecordedStep> &Steps() const { return steps_; }
    bool Cut() const { return dropped_ != StepCounts{}; }
    // The counts of the steps past the cut; none where it was not cut.
    const StepCounts &Dropped() const { return dropped_; }
    // For a record that arrives in parts: the counts of the steps its sender did not keep.
    void SetDropped(const StepCounts &dropped) { dropped_ = dropped; }

private:
    std::vector<std::int32_t> initial_;
    std::vector<RecordedStep> steps_;
    StepCounts dropped_;
};

// Walks a record forward and back; the array exactly as at that step.
class RecordReplay
{
public:
    explicit RecordReplay(std::shared_ptr<const AccessRecord> record);

    std::size_t StepCount() const { return record_->Steps().size(); } // steps kept
    std::size_t Position() const { return position_; } // 0: before the first step; k: after step k
    void GoTo(std::size_t position);                   // clamped to 0..StepCount(); O(distance)
    std::span<const std::int32_t> Values() const { return values_; } // the array at Position()
    const RecordedStep *Current() const; // step number Position(), none at 0
    // Up to and including Position(); at the last step of a cut record, of the whole run.
    StepCounts Counts() const;
    // "Schritt 17 von 45: Vergleich von Position 3 (5) mit Position 7 (9): kleiner"
    std::string StepLine() const;

private:
    void Forward(const RecordedStep &step);
    void Back(const RecordedStep &step);

    std::shared_ptr<const AccessRecord> record_;
    std::vector<std::int32_t> values_;
    std::size_t position_ = 0;
    StepCounts counts_;
};
