#include "Growth.h"

#include "Fills.h"
#include "Random.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <iterator>
#include <memory>

std::uint64_t CountOf(const GrowthPoint &point, GrowthCount count)
{
    switch (count) {
    case GrowthCount::Comparisons:
        return point.comparisons;
    case GrowthCount::Reads:
        return point.reads;
    case GrowthCount::Writes:
        return point.writes;
    case GrowthCount::Swaps:
        return point.swaps;
    }
    return 0;
}

std::string CountName(GrowthCount count)
{
    switch (count) {
    case GrowthCount::Comparisons:
        return "Vergleiche";
    case GrowthCount::Reads:
        return "Lesen";
    case GrowthCount::Writes:
        return "Schreiben";
    case GrowthCount::Swaps:
        return "Vertauschungen";
    }
    return {};
}

namespace {

void Fill(ArrayStore &store, GrowthFill fill, Random &random)
{
    const auto ignore = [](int, std::int32_t) {};
    store.NumberRange = GrowthNumberRange;
    switch (fill) {
    case GrowthFill::Random:
        FillRandom(store, random, GrowthNumberRange, false, ignore);
        break;
    case GrowthFill::Ascending:
        FillAscending(store, random, ignore);
        break;
    case GrowthFill::Descending:
        FillDescending(store, random, ignore);
        break;
    case GrowthFill::AllEqual:
        FillAllEqual(store, 1, ignore);
        break;
    }
}

// The subject of the sentence of a count: the table's short names are not all nouns.
std::string GrowingName(GrowthCount count)
{
    switch (count) {
    case GrowthCount::Reads:
        return "Lesezugriffe";
    case GrowthCount::Writes:
        return "Schreibzugriffe";
    default:
        return CountName(count);
    }
}

// Tells the watcher of the array for as long as it is in use, also when the function throws.
class Watched
{
public:
    Watched(const GrowthWatcher &watcher, const CountedArray &array) : watcher_(watcher)
    {
        if (watcher_) {
            watcher_(&array);
        }
    }
    ~Watched()
    {
        if (watcher_) {
            watcher_(nullptr);
        }
    }
    Watched(const Watched &) = delete;
    Watched &operator=(const Watched &) = delete;

private:
    const GrowthWatcher &watcher_;
};

} // namespace

std::vector<GrowthPoint> MeasureGrowth(MeasuredFunction function, GrowthFill fill,
                                       std::uint32_t seed, std::span<const int> sizes,
                                       const GrowthWatcher &watcher)
{
    std::vector<GrowthPoint> points;
    const auto store = std::make_unique<ArrayStore>();
    for (const int n : sizes) {
        store->SetElementCount(n);
        Random random(seed);
        Fill(*store, fill, random);
        CountedArray array(*store);
        const Watched watched(watcher, array);
        array.StartCounting();
        function(array);
        points.push_back({n, array.Comparisons(), array.Reads(), array.Writes(), array.Swaps(),
                          array.Elapsed()});
    }
    return points;
}

std::optional<double> GrowthExponent(std::span<const GrowthSample> samples)
{
    std::vector<GrowthSample> logs;
    for (const GrowthSample &sample : samples) {
        if (sample.value > 0 && sample.n > 0) {
            logs.push_back({std::log(sample.n), std::log(sample.value)});
        }
    }
    if (logs.size() < 2) {
        return std::nullopt;
    }
    double meanX = 0;
    double meanY = 0;
    for (const GrowthSample &log : logs) {
        meanX += log.n;
        meanY += log.value;
    }
    meanX /= static_cast<double>(logs.size());
    meanY /= static_cast<double>(logs.size());
    double spread = 0;
    double together = 0;
    for (const GrowthSample &log : logs) {
        spread += (log.n - meanX) * (log.n - meanX);
        together += (log.n - meanX) * (log.value - meanY);
    }
    if (spread == 0) {
        return std::nullopt;
    }
    return together / spread;
}

std::optional<double> GrowthExponent(std::span<const GrowthPoint> points, GrowthCount count)
{
    std::vector<GrowthSample> samples;
    for (const GrowthPoint &point : points) {
        samples.push_back(
            {static_cast<double>(point.n), static_cast<double>(CountOf(point, count))});
    }
    return GrowthExponent(samples);
}

std::string GrowthSentence(std::span<const GrowthPoint> points, GrowthCount count)
{
    const bool none = std::all_of(points.begin(), points.end(), [count](const GrowthPoint &point) {
        return CountOf(point, count) == 0;
    });
    if (none) {
        return GrowingName(count) + ": keine";
    }
    const std::optional<double> exponent = GrowthExponent(points, count);
    if (!exponent) {
        return GrowingName(count) + ": zu wenige Werte über 0 für ein Wachstum";
    }
    char digits[32];
    const auto written =
        std::to_chars(std::begin(digits), std::end(digits), *exponent, std::chars_format::fixed, 2);
    std::string text(digits, written.ptr);
    std::replace(text.begin(), text.end(), '.', ',');
    // -0,00 reads as 0,00.
    if (text == "-0,00") {
        text = "0,00";
    }
    return GrowingName(count) + " wachsen etwa wie n^" + text;
}
