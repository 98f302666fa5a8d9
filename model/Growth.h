#pragma once

#include "CountedArray.h"

#include <array>
#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

// How a function's counts grow with the element count n: the function runs on arrays of the
// sizes below, each filled the same way from the same seed, and the growth of each count is
// the slope of the straight line through its points on a log-log scale.

// The element counts a growth measurement runs on.
inline constexpr std::array<int, 10> GrowthSizes{10,  20,   50,   100,  200,
                                                 500, 1000, 2000, 5000, 10000};

// The fills of the window, for the arrays of a growth measurement.
enum class GrowthFill { Random, Ascending, Descending, AllEqual };

// What one run on n elements counted, and its time.
struct GrowthPoint
{
    int n = 0;
    std::uint64_t comparisons = 0;
    std::uint64_t reads = 0;
    std::uint64_t writes = 0;
    std::uint64_t swaps = 0;
    std::chrono::nanoseconds time{0};
    bool operator==(const GrowthPoint &) const = default;
};

enum class GrowthCount { Comparisons, Reads, Writes, Swaps };
inline constexpr std::array<GrowthCount, 4> GrowthCounts{
    GrowthCount::Comparisons, GrowthCount::Reads, GrowthCount::Writes, GrowthCount::Swaps};

std::uint64_t CountOf(const GrowthPoint &point, GrowthCount count);
// The count's name as the Ausgabeseite writes it elsewhere ("Vergleiche", "Lesen", ...).
std::string CountName(GrowthCount count);

using MeasuredFunction = void (*)(CountedArray &);

// The random fill draws magnitudes 0 to this, with no negatives; the runs start below it.
inline constexpr std::int32_t GrowthNumberRange = 10000;

// Hears of each run's array before the function starts on it, and with none once it has
// returned or thrown, e.g. to show the counts of the run under way.
using GrowthWatcher = std::function<void(const CountedArray *array)>;

// Runs the function once for each size, on a fresh array filled from a source seeded with the
// seed (the same for every size), and counts from the function's start to its return.
std::vector<GrowthPoint> MeasureGrowth(MeasuredFunction function, GrowthFill fill,
                                       std::uint32_t seed, std::span<const int> sizes = GrowthSizes,
                                       const GrowthWatcher &watcher = {});

// The slope of log(value) over log(n), fitted by least squares. A value of 0 has no logarithm
// and is left out: the fit runs over the points with a positive value. None where fewer than
// two such points, or fewer than two different n, are left.
struct GrowthSample
{
    double n = 0;
    double value = 0;
};
std::optional<double> GrowthExponent(std::span<const GrowthSample> samples);
std::optional<double> GrowthExponent(std::span<const GrowthPoint> points, GrowthCount count);

// The growth of one count in a German sentence: "Vergleiche wachsen etwa wie n^2,00" (decimal
// comma, two decimals); a count that is 0 at every n "Vertauschungen: keine"; one above 0 at
// fewer than two n "Schreibzugriffe: zu wenige Werte über 0 für ein Wachstum".
std::string GrowthSentence(std::span<const GrowthPoint> points, GrowthCount count);
