// The four fills of the array model on 10000 elements, each beside its floor: a bare loop that
// does the same work, making the same draws from the same random source and storing each value
// twice, into a plain array where the fill stores into the array store and into a plain array
// where the fill hands the value to its sink. The sink here stores into a plain array too, so
// the difference is what the model itself costs (the sink call, the loop structure, the checks).
//
// Usage: bench_fills [--repetitions=N]
#include "BenchSupport.h"

#include "ArrayStore.h"
#include "Fills.h"
#include "Random.h"

#include <array>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>

namespace {

constexpr int elementCount = MaxElementCount;
constexpr std::int32_t numberRange = 10000;
constexpr std::uint32_t seed = 20240611;

// Read through a volatile so that the compiler cannot fold the inputs into the loops.
volatile std::int32_t opaqueRange = numberRange;
volatile std::int32_t opaqueEqualValue = 7;
volatile bool opaqueNegatives = true;

using Values = std::array<std::int32_t, elementCount>;

// Where a floor stores what the fill stores into the array store and hands to its sink; both
// aligned as the store's elements are.
struct Outputs
{
    alignas(64) Values store;
    alignas(64) Values sink;

    void Put(int i, std::int32_t value)
    {
        store[static_cast<std::size_t>(i)] = value;
        sink[static_cast<std::size_t>(i)] = value;
    }
};

// The bare loops: the draws of each fill, in the fill's order, straight into plain arrays.
void FloorRandom(Random &random, std::int32_t range, bool negatives, Outputs &out)
{
    for (int i = 0; i < elementCount; ++i) {
        std::int32_t value = random.Draw(range + 1);
        if (random.Draw(2) == 0 && negatives) {
            value = -value;
        }
        out.Put(i, value);
    }
}

void FloorRun(Random &random, std::int32_t range, bool ascending, Outputs &out)
{
    std::int32_t value = random.Draw(range);
    if (random.Draw(2) == 0) {
        value = -value;
    }
    for (int i = 0; i < elementCount; ++i) {
        const std::int32_t step = random.Draw(50);
        value = ascending ? value + step : value - step;
        out.Put(i, value);
    }
}

void FloorAllEqual(std::int32_t value, Outputs &out)
{
    for (int i = 0; i < elementCount; ++i) {
        out.Put(i, value);
    }
}

struct Case
{
    const char *name;
    std::function<void(ArrayStore &, Random &, Values &)> fill;
    std::function<void(Random &, Outputs &)> floor;
};

// The sink of every fill here: a store into a plain array.
auto SinkInto(Values &out)
{
    return [&out](int position, std::int32_t value) {
        out[static_cast<std::size_t>(position - 1)] = value;
    };
}

struct Timings
{
    std::vector<double> fill;
    std::vector<double> floor;
};

Timings Measure(const Case &c, int repetitions, bool &sameValues)
{
    ArrayStore store;
    store.SetElementCount(elementCount);
    Random fillRandom;
    Random floorRandom;
    alignas(64) static Values fillOut;
    static Outputs floorOut;
    Timings timings;
    timings.fill.reserve(static_cast<std::size_t>(repetitions));
    timings.floor.reserve(static_cast<std::size_t>(repetitions));
    sameValues = true;
    for (int repetition = 0; repetition < repetitions; ++repetition) {
        const auto repetitionSeed = seed + static_cast<std::uint32_t>(repetition);
        fillRandom.Seed(repetitionSeed);
        floorRandom.Seed(repetitionSeed);
        store.NumberRange = opaqueRange;
        // Alternate which side runs first, so that neither always finds the caches the other
        // left behind.
        const bool floorFirst = repetition % 2 == 0;
        for (int side = 0; side < 2; ++side) {
            const bool runFloor = (side == 0) == floorFirst;
            const auto start = bench::Clock::now();
            if (runFloor) {
                c.floor(floorRandom, floorOut);
                bench::KeepStores(floorOut.store.data());
                bench::KeepStores(floorOut.sink.data());
                timings.floor.push_back(bench::NanosecondsSince(start));
            } else {
                c.fill(store, fillRandom, fillOut);
                bench::KeepStores(fillOut.data());
                bench::KeepStores(store.Elements.data());
                timings.fill.push_back(bench::NanosecondsSince(start));
            }
        }
        if (fillOut != floorOut.sink || store.Elements != floorOut.store) {
            sameValues = false;
        }
    }
    return timings;
}

int RepetitionsFromArguments(int argc, char **argv)
{
    int repetitions = 2001;
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], "--repetitions=", 14) == 0) {
            repetitions = std::max(1, std::atoi(argv[i] + 14));
        }
    }
    return repetitions;
}

} // namespace

int main(int argc, char **argv)
{
    const int repetitions = RepetitionsFromArguments(argc, argv);
    constexpr double target = 1.5;

    const std::array<Case, 4> cases{{
        {"random",
         [](ArrayStore &store, Random &random, Values &out) {
             FillRandom(store, random, opaqueRange, opaqueNegatives, SinkInto(out));
         },
         [](Random &random, Outputs &out) {
             FloorRandom(random, opaqueRange, opaqueNegatives, out);
         }},
        {"ascending",
         [](ArrayStore &store, Random &random, Values &out) {
             FillAscending(store, random, SinkInto(out));
         },
         [](Random &random, Outputs &out) { FloorRun(random, opaqueRange, true, out); }},
        {"descending",
         [](ArrayStore &store, Random &random, Values &out) {
             FillDescending(store, random, SinkInto(out));
         },
         [](Random &random, Outputs &out) { FloorRun(random, opaqueRange, false, out); }},
        {"all_equal",
         [](ArrayStore &store, Random &, Values &out) {
             FillAllEqual(store, opaqueEqualValue, SinkInto(out));
         },
         [](Random &, Outputs &out) { FloorAllEqual(opaqueEqualValue, out); }},
    }};

    bench::PrintMachine();
    bench::Info("elements", std::to_string(elementCount));
    bench::Info("repetitions", std::to_string(repetitions));
    bench::Info("summary", "best of the repetitions; median beside it");

    // Bring the processor up to speed before the first figure.
    bool ignored = false;
    const auto warmUpEnd = bench::Clock::now() + std::chrono::milliseconds(300);
    while (bench::Clock::now() < warmUpEnd) {
        Measure(cases[0], 20, ignored);
    }

    bool allMet = true;
    for (const Case &c : cases) {
        bool sameValues = false;
        const Timings timings = Measure(c, repetitions, sameValues);
        // The best of many repetitions is the figure: other work on the machine only ever adds
        // time to a repetition. The medians stand beside it.
        const double fill = bench::Minimum(timings.fill);
        const double floor = bench::Minimum(timings.floor);
        const double ratio = fill / floor;
        const std::string prefix = std::string("fill_") + c.name;
        bench::Figure((prefix + "_ns").c_str(), fill, "ns");
        bench::Figure((prefix + "_floor_ns").c_str(), floor, "ns");
        bench::Figure((prefix + "_ratio").c_str(), ratio, "x");
        bench::Figure((prefix + "_median_ns").c_str(), bench::Median(timings.fill), "ns");
        bench::Figure((prefix + "_floor_median_ns").c_str(), bench::Median(timings.floor), "ns");
        bench::Figure((prefix + "_median_ratio").c_str(),
                      bench::Median(timings.fill) / bench::Median(timings.floor), "x");
        bench::Info((prefix + "_same_values").c_str(), sameValues ? "yes" : "no");
        bench::Verdict((prefix + "_target_1.5x").c_str(), ratio, target);
        allMet = allMet && ratio <= target && sameValues;
    }
    bench::Info("all_targets", allMet ? "met" : "missed");
    return 0;
}
