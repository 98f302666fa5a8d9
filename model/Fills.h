#pragma once

#include "ArrayStore.h"

#include <concepts>
#include <cstdint>

// The four fills of positions 1 to ElementCount. Each hands every value to the sink as
// sink(position, value) the moment it is stored, so a caller can show it right away.

template <class R>
concept DrawsIntegers = requires(R random, std::int32_t bound)
{
    {
        random.Draw(bound)
        } -> std::same_as<std::int32_t>;
};

template <class S>
concept FillSink = std::invocable<S &, int, std::int32_t>;

// Per element: a magnitude in 0 to range (the bound included), then a sign draw that is made
// whether or not negatives are included.
template <DrawsIntegers R, FillSink S>
void FillRandom(ArrayStore &store, R &random, std::int32_t range, bool negativesIncluded, S &&sink)
{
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
    std::int32_t value = random.Draw(store.NumberRange);
    if (random.Draw(2) == 0) {
        value = -value;
    }
    for (int position = 1; position <= store.ElementCount; ++position) {
        const std::int32_t step = random.Draw(50);
        value = direction == RunDirection::Ascending ? value + step : value - step;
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
    for (int position = 1; position <= store.ElementCount; ++position) {
        store.At(position) = value;
        sink(position, value);
    }
}
