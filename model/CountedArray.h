#pragma once

#include "ArrayStore.h"

#include <chrono>
#include <cstdint>
#include <string>

// The array as a function of one's own sees it: the elements at positions 1 to ElementCount,
// each read and write checked and counted, comparisons and swaps counted, and the time since
// the function started. The fills do not go through it: they write the store directly.
//
// A position outside 1 to ElementCount ends the function with std::out_of_range, whose message
// names the position and the valid range, also in an optimised build.
class CountedArray
{
public:
    explicit CountedArray(ArrayStore &store);

    int ElementCount() const { return store_.ElementCount; }

    std::int32_t Read(int position);
    void Write(int position, std::int32_t value);
    // Exchanges two elements: two reads, two writes and one swap.
    void Swap(int first, int second);

    // Comparisons of two values, each counted once.
    bool Less(std::int32_t left, std::int32_t right);
    bool Equal(std::int32_t left, std::int32_t right);

    std::uint64_t Comparisons() const { return comparisons_; }
    std::uint64_t Reads() const { return reads_; }
    std::uint64_t Writes() const { return writes_; }
    std::uint64_t Swaps() const { return swaps_; }
    bool Wrote() const { return writes_ > 0; }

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

    ArrayStore &store_;
    std::uint64_t comparisons_ = 0;
    std::uint64_t reads_ = 0;
    std::uint64_t writes_ = 0;
    std::uint64_t swaps_ = 0;
    std::chrono::steady_clock::time_point started_;
};

// The time as milliseconds with three decimals and a decimal comma: "12,345 ms".
std::string MillisecondsText(std::chrono::nanoseconds time);
