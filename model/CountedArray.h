#pragma once

#include "AccessRecord.h"
#include "ArrayStore.h"

#include <array>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <string>

// A count that one thread raises and another may read while it runs: plain loads and stores,
// which cost no more than an ordinary increment, but a whole value for the reader.
class RunningCount
{
public:
    void Raise()
    {
        value_.store(value_.load(std::memory_order_relaxed) + 1, std::memory_order_relaxed);
    }
    void Reset() { value_.store(0, std::memory_order_relaxed); }
    std::uint64_t Value() const { return value_.load(std::memory_order_relaxed); }

private:
    std::atomic<std::uint64_t> value_{0};
};

// The array as a function of one's own sees it: the elements at positions 1 to ElementCount,
// each read and write checked and counted, comparisons and swaps counted, and the time since
// the function started. The fills do not go through it: they write the store directly.
//
// A position outside 1 to ElementCount ends the function with std::out_of_range, whose message
// names the position and the valid range, also in an optimised build. The counts and the time
// may be read from another thread while the function runs, to show its progress.
class CountedArray
{
public:
    explicit CountedArray(ArrayStore &store);
    ~CountedArray();
    CountedArray(const CountedArray &) = delete;
    CountedArray &operator=(const CountedArray &) = delete;

    int ElementCount() const { return store_.ElementCount; }

    std::int32_t Read(int position);
    void Write(int position, std::int32_t value);
    // Exchanges two elements: two reads, two writes and one swap.
    void Swap(int first, int second);

    // Comparisons of two values, each counted once.
    bool Less(std::int32_t left, std::int32_t right);
    bool Equal(std::int32_t left, std::int32_t right);

    std::uint64_t Comparisons() const { return comparisons_.Value(); }
    std::uint64_t Reads() const { return reads_.Value(); }
    std::uint64_t Writes() const { return writes_.Value(); }
    std::uint64_t Swaps() const { return swaps_.Value(); }
    bool Wrote() const { return Writes() > 0; }

    // Adds each access from now on to the record, or to none (the default), where an access
    // costs one predictable branch more. A swap is one step. A comparison's values are looked
    // for among the last few reads, the most recent first, to name their positions. Past the
    // record's cut its counts of the further steps are brought up to date when the recording
    // ends: at the next Record, StartCounting or the end of this array, which the record must
    // outlive.
    void Record(AccessRecord *record);

    // Time since construction or the last StartCounting.
    std::chrono::nanoseconds Elapsed() const;
    // Sets the counts to zero and starts the clock again, e.g. after a preparation that should
    // not count.
    void StartCounting();

    // The counts and the time in one line, for the Ausgabeseite:
    // "Vergleiche: 45, Lesen: 90, Schreiben: 36, Vertauschungen: 18, Zeit: 0,012 ms".
    std::string Report() const;

private:
    std::size_t Checked(int position) const;
    void RecordRead(int position, std::int32_t value);
    void RecordWrite(int position, std::int32_t before, std::int32_t value);
    void RecordSwap(int first, int second);
    void RecordComparison(RecordedStep::Kind kind, std::int32_t left, std::int32_t right);
    void Forget(int position);
    StepCounts Counted() const;
    void Cut(RecordedStep::Kind kind);
    void SettleCut();

    ArrayStore &store_;
    RunningCount comparisons_;
    RunningCount reads_;
    RunningCount writes_;
    RunningCount swaps_;
    // steady_clock's count at the start.
    std::atomic<std::chrono::steady_clock::rep> started_;

    AccessRecord *record_ = nullptr; // while it keeps steps
    // A record that was cut, and the counts then: the steps since are counted as dropped.
    AccessRecord *cutRecord_ = nullptr;
    StepCounts countedAtCut_;
    // The last reads while recording, as a ring; position 0 marks a slot that holds none, e.g.
    // after a write to its position.
    struct RecentRead
    {
        std::uint16_t position = 0;
        std::int32_t value = 0;
    };
    static constexpr std::size_t RecentReadCount = 4;
    std::array<RecentRead, RecentReadCount> recentReads_{};
    std::size_t nextRecentRead_ = 0;
};

// Hears the message of every position outside the array before the exception is thrown, for
// where nobody shows the exception's message: a test framework that names only that an
// exception escaped. None by default.
using OutsideReporter = void (*)(const std::string &message);
void SetOutsideReporter(OutsideReporter reporter);

// The time as milliseconds with three decimals and a decimal comma: "12,345 ms".
std::string MillisecondsText(std::chrono::nanoseconds time);
