#include "CountedArray.h"

#include <stdexcept>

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
    return store_.Elements[index];
}

void CountedArray::Write(int position, std::int32_t value)
{
    const std::size_t index = Checked(position);
    writes_.Raise();
    store_.Elements[index] = value;
}

void CountedArray::Swap(int first, int second)
{
    const std::int32_t atFirst = Read(first);
    const std::int32_t atSecond = Read(second);
    Write(first, atSecond);
    Write(second, atFirst);
    swaps_.Raise();
}

bool CountedArray::Less(std::int32_t left, std::int32_t right)
{
    comparisons_.Raise();
    return left < right;
}

bool CountedArray::Equal(std::int32_t left, std::int32_t right)
{
    comparisons_.Raise();
    return left == right;
}

std::chrono::nanoseconds CountedArray::Elapsed() const
{
    const std::chrono::steady_clock::duration since(started_.load(std::memory_order_relaxed));
    return std::chrono::steady_clock::now().time_since_epoch() - since;
}

void CountedArray::StartCounting()
{
    for (RunningCount *count : {&comparisons_, &reads_, &writes_, &swaps_}) {
        count->Reset();
    }
    started_.store(std::chrono::steady_clock::now().time_since_epoch().count(),
                   std::memory_order_relaxed);
}

std::string CountedArray::Report() const
{
    return "Vergleiche: " + std::to_string(Comparisons()) + ", Lesen: " + std::to_string(Reads()) +
           ", Schreiben: " + std::to_string(Writes()) +
           ", Vertauschungen: " + std::to_string(Swaps()) +
           ", Zeit: " + MillisecondsText(Elapsed());
}

std::string MillisecondsText(std::chrono::nanoseconds time)
{
    const auto micros = std::chrono::duration_cast<std::chrono::microseconds>(time).count();
    const std::string fraction = std::to_string(1000 + micros % 1000).substr(1);
    return std::to_string(micros / 1000) + "," + fraction + " ms";
}
