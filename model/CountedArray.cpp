#include "CountedArray.h"

#include <stdexcept>
#include <utility>

namespace {

OutsideReporter outsideReporter = nullptr;

} // namespace

void SetOutsideReporter(OutsideReporter reporter)
{
    outsideReporter = reporter;
}

CountedArray::CountedArray(ArrayStore &store)
    : store_(store), started_(std::chrono::steady_clock::now().time_since_epoch().count())
{}

std::size_t CountedArray::Checked(int position) const
{
    if (position < 1 || position > store_.ElementCount) {
        const std::string message =
            "Position " + std::to_string(position) +
            " liegt außerhalb des Feldes: gültig sind die Positionen 1 bis " +
            std::to_string(store_.ElementCount);
        if (outsideReporter != nullptr) {
            outsideReporter(message);
        }
        throw std::out_of_range(message);
    }
    return static_cast<std::size_t>(position - 1);
}

std::int32_t CountedArray::Read(int position)
{
    const std::size_t index = Checked(position);
    reads_.Raise();
    const std::int32_t value = store_.Elements[index];
    if (record_ != nullptr) [[unlikely]] {
        RecordRead(position, value);
    }
    return value;
}

void CountedArray::Write(int position, std::int32_t value)
{
    const std::size_t index = Checked(position);
    writes_.Raise();
    if (record_ != nullptr) [[unlikely]] {
        RecordWrite(position, store_.Elements[index], value);
    }
    store_.Elements[index] = value;
}

void CountedArray::Swap(int first, int second)
{
    // Counted as two reads and two writes, in the order a swap by hand would make them.
    const std::size_t atFirst = Checked(first);
    reads_.Raise();
    const std::size_t atSecond = Checked(second);
    reads_.Raise();
    std::swap(store_.Elements[atFirst], store_.Elements[atSecond]);
    writes_.Raise();
    writes_.Raise();
    swaps_.Raise();
    if (record_ != nullptr) [[unlikely]] {
        RecordSwap(first, second);
    }
}

bool CountedArray::Less(std::int32_t left, std::int32_t right)
{
    comparisons_.Raise();
    if (record_ != nullptr) [[unlikely]] {
        RecordComparison(RecordedStep::Less, left, right);
    }
    return left < right;
}

bool CountedArray::Equal(std::int32_t left, std::int32_t right)
{
    comparisons_.Raise();
    if (record_ != nullptr) [[unlikely]] {
        RecordComparison(RecordedStep::Equal, left, right);
    }
    return left == right;
}

CountedArray::~CountedArray()
{
    SettleCut();
}

void CountedArray::Record(AccessRecord *record)
{
    SettleCut();
    cutRecord_ = nullptr;
    record_ = record;
    recentReads_ = {};
}

StepCounts CountedArray::Counted() const
{
    return {Comparisons(), Reads(), Writes(), Swaps()};
}

// The step that finds the record full is its first one past the cut. From then on the array's
// own counts stand for the record's, and an access costs no more than without a record.
void CountedArray::Cut(RecordedStep::Kind kind)
{
    record_->Drop(kind);
    cutRecord_ = record_;
    record_ = nullptr;
    countedAtCut_ = Counted();
}

void CountedArray::SettleCut()
{
    if (cutRecord_ == nullptr) {
        return;
    }
    const StepCounts now = Counted();
    StepCounts dropped = cutRecord_->Dropped();
    dropped += now;
    dropped -= countedAtCut_;
    cutRecord_->SetDropped(dropped);
    countedAtCut_ = now;
}

void CountedArray::RecordRead(int position, std::int32_t value)
{
    if (record_->Full()) {
        Cut(RecordedStep::Read);
        return;
    }
    const auto at = static_cast<std::uint16_t>(position);
    record_->Add({RecordedStep::Read, at, 0, value, 0});
    recentReads_[nextRecentRead_] = {at, value};
    nextRecentRead_ = (nextRecentRead_ + 1) % RecentReadCount;
}

void CountedArray::RecordWrite(int position, std::int32_t before, std::int32_t value)
{
    if (record_->Full()) {
        Cut(RecordedStep::Write);
        return;
    }
    record_->Add({RecordedStep::Write, static_cast<std::uint16_t>(position), 0, before, value});
    Forget(position);
}

void CountedArray::RecordSwap(int first, int second)
{
    if (record_->Full()) {
        Cut(RecordedStep::Swap);
        return;
    }
    record_->Add({RecordedStep::Swap, static_cast<std::uint16_t>(first),
                  static_cast<std::uint16_t>(second), 0, 0});
    Forget(first);
    Forget(second);
}

// A value read at a position no longer stands there once the position is written.
void CountedArray::Forget(int position)
{
    for (RecentRead &read : recentReads_) {
        if (read.position == position) {
            read.position = 0;
        }
    }
}

void CountedArray::RecordComparison(RecordedStep::Kind kind, std::int32_t left, std::int32_t right)
{
    if (record_->Full()) {
        Cut(kind);
        return;
    }
    // The most recent read of each value; the right one's from another read than the left's,
    // so that two equal values read at two positions name both.
    const auto find = [this](std::int32_t value, std::size_t skip) {
        for (std::size_t back = 1; back <= RecentReadCount; ++back) {
            const std::size_t slot = (nextRecentRead_ + RecentReadCount - back) % RecentReadCount;
            if (slot != skip && recentReads_[slot].position != 0 &&
                recentReads_[slot].value == value) {
                return slot;
            }
        }
        return RecentReadCount;
    };
    const std::size_t leftSlot = find(left, RecentReadCount);
    const std::size_t rightSlot = find(right, leftSlot);
    const auto positionIn = [this](std::size_t slot) {
        return slot == RecentReadCount ? std::uint16_t{0} : recentReads_[slot].position;
    };
    record_->Add({kind, positionIn(leftSlot), positionIn(rightSlot), left, right});
}

std::chrono::nanoseconds CountedArray::Elapsed() const
{
    const std::chrono::steady_clock::duration since(started_.load(std::memory_order_relaxed));
    return std::chrono::steady_clock::now().time_since_epoch() - since;
}

void CountedArray::StartCounting()
{
    SettleCut();
    for (RunningCount *count : {&comparisons_, &reads_, &writes_, &swaps_}) {
        count->Reset();
    }
    started_.store(std::chrono::steady_clock::now().time_since_epoch().count(),
                   std::memory_order_relaxed);
    countedAtCut_ = {};
}

std::string CountedArray::Report() const
{
    return CountsText(Counted()) + ", Zeit: " + MillisecondsText(Elapsed());
}

std::string MillisecondsText(std::chrono::nanoseconds time)
{
    const auto micros = std::chrono::duration_cast<std::chrono::microseconds>(time).count();
    const std::string fraction = std::to_string(1000 + micros % 1000).substr(1);
    return std::to_string(micros / 1000) + "," + fraction + " ms";
}
