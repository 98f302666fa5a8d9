#pragma once

#include <cstdint>
#include <random>

// The program's one pseudo-random source. Its values are defined by the algorithms alone
// (the Mersenne Twister and the rejection below), so a seed gives the same sequence with any
// compiler and standard library.
class Random
{
public:
    explicit Random(std::uint32_t seed = std::mt19937::default_seed) : engine_(seed) {}

    void Seed(std::uint32_t seed) { engine_.seed(seed); }
    void SeedFromTimeOfDay();

    // A uniform value in 0 to bound-1, and 0 for bound 0. Every call advances the sequence,
    // the one with bound 0 included.
    std::int32_t Draw(std::int32_t bound);

private:
    std::mt19937 engine_;
};
