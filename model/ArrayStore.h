#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <stdexcept>

// The data the program keeps: the array the fills write, how many of its elements are in use,
// the last sign draw of the random fill and the bound for random magnitudes.
inline constexpr int MaxElementCount = 10000;

struct ArrayStore
{
    std::uint16_t ElementCount = 0;
    // Positions 1 to 10000, from the start of a cache line, so that a fill's vector stores are
    // aligned.
    alignas(64) std::array<std::int32_t, MaxElementCount> Elements{};
    std::uint8_t SignDraw = 0;
    std::int32_t NumberRange = 0;

    // Positions count from 1.
    std::int32_t &At(int position) { return Elements[Index(position)]; }
    std::int32_t At(int position) const { return Elements[Index(position)]; }

    // The count comes from a scroll bar position; it is kept by its low 16 bits.
    void SetElementCount(int count) { ElementCount = static_cast<std::uint16_t>(count); }

private:
    static std::size_t Index(int position) { return static_cast<std::size_t>(position - 1); }
};

// A store that holds the values given, positions 1 to their count, e.g. for a test:
// ArrayStore store = StoreOf({5, 3, 8});
inline ArrayStore StoreOf(std::initializer_list<std::int32_t> values)
{
    if (values.size() > MaxElementCount) {
        throw std::length_error("Das Feld hat Platz f\u00FCr h\u00F6chstens 10000 Elemente");
    }
    ArrayStore store;
    store.SetElementCount(static_cast<int>(values.size()));
    std::copy(values.begin(), values.end(), store.Elements.begin());
    return store;
}
