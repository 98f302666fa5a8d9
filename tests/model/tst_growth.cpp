// How a function's counts grow with n: the examples' exponents where theory puts them, the fit
// on series of a known slope, counts that are 0 or too rarely above it, and the same seed
// giving the same counts.
#include "Growth.h"
#include "schnellsortieren/Schnellsortieren.h"
#include "sortieren/Sortieren.h"

#include <QTest>

#include <cmath>
#include <stdexcept>
#include <vector>

Q_DECLARE_METATYPE(std::vector<GrowthSample>)
Q_DECLARE_METATYPE(std::optional<double>)

namespace {

constexpr std::uint32_t Seed = 20261219;

// Reads every element once and writes nothing.
void ReadEach(CountedArray &Feld)
{
    for (int i = 1; i <= Feld.ElementCount(); ++i) {
        Feld.Read(i);
    }
}

// Writes once, on the largest array only.
void WriteOnceAtTheEnd(CountedArray &Feld)
{
    if (Feld.ElementCount() == GrowthSizes.back()) {
        Feld.Write(1, 0);
    }
}

// Reads past the end of its array.
void ReadBeyond(CountedArray &Feld)
{
    Feld.Read(Feld.ElementCount() + 1);
}

} // namespace

class TestGrowth : public QObject
{
    Q_OBJECT

private slots:
    // Exchange sort compares n(n-1)/2 times at every n, which grows as n^2; quicksort's
    // n log n stays between n^1.0 and n^1.3 over these sizes.
    void examplesGrowAsTheoryHas()
    {
        const auto exchange = MeasureGrowth(Austauschsortieren, GrowthFill::Random, Seed);
        QCOMPARE(exchange.size(), GrowthSizes.size());
        for (std::size_t i = 0; i < GrowthSizes.size(); ++i) {
            const auto n = static_cast<std::uint64_t>(GrowthSizes[i]);
            QCOMPARE(exchange[i].n, GrowthSizes[i]);
            QCOMPARE(exchange[i].comparisons, n * (n - 1) / 2);
            QCOMPARE(exchange[i].reads, 2 * exchange[i].comparisons + 2 * exchange[i].swaps);
        }
        const auto exchangeComparisons = GrowthExponent(exchange, GrowthCount::Comparisons);
        QVERIFY(exchangeComparisons.has_value());
        QVERIFY2(std::abs(*exchangeComparisons - 2.0) <= 0.05,
                 std::to_string(*exchangeComparisons).c_str());
        // n(n-1)/2 over these sizes: a slope of 2.011.
        QCOMPARE(GrowthSentence(exchange, GrowthCount::Comparisons),
                 std::string("Vergleiche wachsen etwa wie n^2,01"));

        const auto quick = MeasureGrowth(Quicksort, GrowthFill::Random, Seed);
        const auto quickComparisons = GrowthExponent(quick, GrowthCount::Comparisons);
        QVERIFY(quickComparisons.has_value());
        QVERIFY2(*quickComparisons >= 1.0 && *quickComparisons <= 1.3,
                 std::to_string(*quickComparisons).c_str());
    }

    void fit_data()
    {
        QTest::addColumn<std::vector<GrowthSample>>("samples");
        QTest::addColumn<std::optional<double>>("exponent");
        std::vector<GrowthSample> powerOneAndAHalf;
        std::vector<GrowthSample> constant;
        for (const int n : GrowthSizes) {
            powerOneAndAHalf.push_back({double(n), 3 * std::pow(double(n), 1.5)});
            constant.push_back({double(n), 7});
        }
        QTest::newRow("3 n^1.5") << powerOneAndAHalf << std::optional<double>(1.5);
        QTest::newRow("constant") << constant << std::optional<double>(0.0);
        // The zero and the points off the line's other end do not pull the slope.
        QTest::newRow("zeros left out")
            << std::vector<GrowthSample>{{10, 0}, {100, 100}, {1000, 1000}, {10000, 0}}
            << std::optional<double>(1.0);
        QTest::newRow("scattered about n^2")
            << std::vector<GrowthSample>{{10, 50}, {100, 20000}, {1000, 500000}}
            << std::optional<double>((std::log(500000.0 / 50)) / std::log(100.0));
        QTest::newRow("one point above 0")
            << std::vector<GrowthSample>{{10, 0}, {100, 5}, {1000, 0}} << std::optional<double>();
        QTest::newRow("all 0") << std::vector<GrowthSample>{{10, 0}, {100, 0}}
                               << std::optional<double>();
        QTest::newRow("one n twice")
            << std::vector<GrowthSample>{{100, 5}, {100, 7}} << std::optional<double>();
        QTest::newRow("none") << std::vector<GrowthSample>{} << std::optional<double>();
    }

    void fit()
    {
        QFETCH(std::vector<GrowthSample>, samples);
        QFETCH(std::optional<double>, exponent);
        const std::optional<double> fitted = GrowthExponent(samples);
        QCOMPARE(fitted.has_value(), exponent.has_value());
        if (exponent) {
            QVERIFY2(std::abs(*fitted - *exponent) < 1e-9, std::to_string(*fitted).c_str());
        }
    }

    // Each count in its sentence: a slope with a decimal comma, a count never above 0, and one
    // above 0 at one n only.
    void sentences()
    {
        const auto reading = MeasureGrowth(ReadEach, GrowthFill::Descending, Seed);
        QCOMPARE(GrowthSentence(reading, GrowthCount::Reads),
                 std::string("Lesezugriffe wachsen etwa wie n^1,00"));
        QCOMPARE(GrowthSentence(reading, GrowthCount::Comparisons),
                 std::string("Vergleiche: keine"));
        QCOMPARE(GrowthSentence(reading, GrowthCount::Swaps), std::string("Vertauschungen: keine"));
        const auto once = MeasureGrowth(WriteOnceAtTheEnd, GrowthFill::AllEqual, Seed);
        QCOMPARE(GrowthSentence(once, GrowthCount::Writes),
                 std::string("Schreibzugriffe: zu wenige Werte über 0 für ein Wachstum"));
        // A sorted fill: exchange sort swaps nothing, whatever n.
        const auto sorted = MeasureGrowth(Austauschsortieren, GrowthFill::Ascending, Seed,
                                          std::vector<int>{10, 100, 1000});
        QCOMPARE(GrowthSentence(sorted, GrowthCount::Swaps), std::string("Vertauschungen: keine"));
    }

    // The watcher hears of each run's array before the function starts on it and of none after
    // it, also when the function throws.
    void watcherHearsOfEachRun()
    {
        std::vector<int> told; // the element count of each array told, 0 for none
        std::vector<std::uint64_t> readsWhenTold;
        const GrowthWatcher watcher = [&](const CountedArray *array) {
            told.push_back(array != nullptr ? array->ElementCount() : 0);
            readsWhenTold.push_back(array != nullptr ? array->Reads() : 0);
        };
        MeasureGrowth(ReadEach, GrowthFill::Random, Seed, std::vector<int>{10, 20}, watcher);
        QCOMPARE(told, (std::vector<int>{10, 0, 20, 0}));
        QCOMPARE(readsWhenTold, (std::vector<std::uint64_t>{0, 0, 0, 0}));
        told.clear();
        QVERIFY_THROWS_EXCEPTION(
            std::out_of_range,
            MeasureGrowth(ReadBeyond, GrowthFill::Random, Seed, std::vector<int>{10, 20}, watcher));
        QCOMPARE(told, (std::vector<int>{10, 0}));
    }

    // The same seed and fill give the same counts on every run; another seed other ones.
    void sameSeedSameCounts()
    {
        const std::vector<int> sizes{10, 100, 1000};
        const auto counts = [&](std::uint32_t seed, GrowthFill fill) {
            std::vector<GrowthPoint> points = MeasureGrowth(Quicksort, fill, seed, sizes);
            for (GrowthPoint &point : points) {
                point.time = {};
            }
            return points;
        };
        for (const GrowthFill fill : {GrowthFill::Random, GrowthFill::Ascending}) {
            QCOMPARE(counts(Seed, fill), counts(Seed, fill));
        }
        QVERIFY(counts(Seed, GrowthFill::Random) != counts(Seed + 1, GrowthFill::Random));
    }
};

QTEST_APPLESS_MAIN(TestGrowth)
#include "tst_growth.moc"
