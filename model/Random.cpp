/*
 * Turns raw 32-bit engine outputs into bounded integers without bias, and folds the clock's tick
 * count into a 32-bit seed.
 */
#include "Random.h"

#include <cassert>
#include <chrono>

void Random::SeedFromTimeOfDay()
{
    const auto ticks = std::chrono::system_clock::now().time_since_epoch().count();
    const auto wide = static_cast<std::uint64_t>(ticks);
    Seed(static_cast<std::uint32_t>(wide ^ (wide >> 32)));
}

std::int32_t Random::Draw(std::int32_t bound)
{
    assert(bound >= 0);
    std::uint32_t raw = static_cast<std::uint32_t>(engine_());
    if (bound == 0) {
        return 0;
    }
    // Reject the lowest 2^32 mod bound raw values, so that every remainder is equally likely.
    const auto n = static_cast<std::uint32_t>(bound);
    // Unsigned wrap-around makes 0u - n equal 2^32 - n, which has the same remainder: 6 for n =
    // 10.
    const std::uint32_t rejectBelow = (0u - n) % n;
    while (raw < rejectBelow) {
        raw = static_cast<std::uint32_t>(engine_());
    }
    return static_cast<std::int32_t>(raw % n);
}
