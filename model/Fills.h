#pragma once

#include "ArrayStore.h"

#include <concepts>
#include <cstdint>
#include <limits>
#include <stdexcept>
#include <string>

// The four fills of positions 1 to ElementCount. Each hands every value to the sink as
// sink(position, value) the moment it is stored, so a caller can show it right away.
//
// A fill checks what it is given before it stores anything: an element count the array cannot
// hold, or a range its draws cannot use, ends it with std::out_of_range. A run whose next value
// would leave the 32-bit range ends the same way at that element.

template <class R>
concept DrawsIntegers = requires(R random, std::int32_t bound)
{
    {
        random.Draw(bound)
        } -> std::same_as<std::int32_t>;
};

template <class S>
concept FillSink = std::invocable<S &, int, std::int32_t>;

namespace fills_detail {

inline void CheckElementCount(const ArrayStore &store)
{
    if (store.ElementCount > MaxElementCount) {
        throw std::out_of_range("Elementanzahl größer als " + std::to_string(MaxElementCount) +
                                " (" + std::to_string(store.ElementCount) + ")");
    }
}

// The magnitudes are drawn below range + 1, so the largest 32-bit value has no room.
inline void CheckRandomRange(std::int32_t range)
{
    if (range < 0 || range == std::numeric_limits<std::int32_t>::max()) {
        throw std::out_of_range("Zahlenbereich außerhalb von 0 bis " +
                                std::to_string(std::numeric_limits<std::int32_t>::max() - 1) +
                                " (" + std::to_string(range) + ")");
    }
}

inline void CheckRunRange(std::int32_t range)
{
    if (range < 0) {
        throw std::out_of_range("Zahlenbereich negativ (" + std::to_string(range) + ")");
    }
}

inline std::int32_t NextRunValue(std::int32_t value, std::int32_t step, bool ascending)
{
    std::int32_t next = 0;
    if (ascending ? __builtin_add_overflow(value, step, &next)
                  : __builtin_sub_overflow(value, step, &next)) {
        throw std::out_of_range("Folgewert außerhalb des 32-Bit-Bereichs (" +
                                std::to_string(value) + (ascending ? " + " : " - ") +
                                std::to_string(step) + ")");
    }
    return next;
}

} // namespace fills_detail

// Per element: a magnitude in 0 to range (the bound included), then a sign draw that is made
// whether or not negatives are included.
template <DrawsIntegers R, FillSink S>
void FillRandom(ArrayStore &store, R &random, std::int32_t range, bool negativesIncluded, S &&sink)
{
    fills_detail::CheckElementCount(store);
    fills_detail::CheckRandomRange(range);
    store.NumberRange = range;
    for (int position = 1; position <= store.ElementCount; ++position) {
        std::int32_t value = random.Draw(store.NumberRange + 1);
        store.SignDraw = static_cast<std::uint8_t>(random.Draw(2));
        if (negativesIncluded && store.SignDraw == 0) {
            value = -value;
        }
        store.At(position) = value;
        sink(position, value);
    }
}

enum class RunDirection { Ascending, Descending };

// A start in 0 to NumberRange-1 with a random sign of its own, then one step of 0 to 49 per
// element, taken before the element is stored.
template <DrawsIntegers R, FillSink S>
void FillRun(ArrayStore &store, R &random, RunDirection direction, S &&sink)
{
    fills_detail::CheckElementCount(store);
    fills_detail::CheckRunRange(store.NumberRange);
    const bool ascending = direction == RunDirection::Ascending;
    std::int32_t value = random.Draw(store.NumberRange);
    if (random.Draw(2) == 0) {
        value = -value;
    }
    for (int position = 1; position <= store.ElementCount; ++position) {
        const std::int32_t step = random.Draw(50);
        value = fills_detail::NextRunValue(value, step, ascending);
        store.At(position) = value;
        sink(position, value);
    }
}

template <DrawsIntegers R, FillSink S> void FillAscending(ArrayStore &store, R &random, S &&sink)
{
    FillRun(store, random, RunDirection::Ascending, sink);
}

template <DrawsIntegers R, FillSink S> void FillDescending(ArrayStore &store, R &random, S &&sink)
{
    FillRun(store, random, RunDirection::Descending, sink);
}

template <FillSink S> void FillAllEqual(ArrayStore &store, std::int32_t value, S &&sink)
{
    fills_detail::CheckElementCount(store);
    for (int position = 1; position <= store.ElementCount; ++position) {
        store.At(position) = value;
        sink(position, value);
    }
}
