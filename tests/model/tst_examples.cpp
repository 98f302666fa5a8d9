// The counted access a function of one's own gets, and the examples' computations on it, without
// a window: fills made with fixed seeds, results checked against the standard library's.
#include "CountedArray.h"
#include "Fills.h"
#include "Random.h"
#include "kennzahlen/Kennzahlen.h"
#include "schnellsortieren/Schnellsortieren.h"
#include "sortieren/Sortieren.h"
#include "suchen/Suchen.h"

#include <QTest>

#include <algorithm>
#include <numeric>
#include <stdexcept>
#include <vector>

namespace {

// Largest: every element 2^31 − 1, which no 32-bit sum holds past the first two.
enum class Fill { Random, Ascending, Descending, AllEqual, Largest };

ArrayStore Filled(Fill fill, int count, std::uint32_t seed = 42)
{
    ArrayStore store;
    store.SetElementCount(count);
    store.NumberRange = 10000;
    Random random(seed);
    const auto ignore = [](int, std::int32_t) {};
    switch (fill) {
    case Fill::Random:
        FillRandom(store, random, 10000, true, ignore);
        break;
    case Fill::Ascending:
        FillAscending(store, random, ignore);
        break;
    case Fill::Descending:
        FillDescending(store, random, ignore);
        break;
    case Fill::AllEqual:
        FillAllEqual(store, 7, ignore);
        break;
    case Fill::Largest:
        FillAllEqual(store, std::numeric_limits<std::int32_t>::max(), ignore);
        break;
    }
    return store;
}

std::vector<std::int32_t> Values(const ArrayStore &store)
{
    return {store.Elements.begin(), store.Elements.begin() + store.ElementCount};
}

std::uint64_t Inversions(const std::vector<std::int32_t> &values)
{
    std::uint64_t count = 0;
    for (std::size_t i = 0; i < values.size(); ++i) {
        for (std::size_t j = i + 1; j < values.size(); ++j) {
            count += values[j] < values[i] ? 1u : 0u;
        }
    }
    return count;
}

} // namespace

Q_DECLARE_METATYPE(Fill)

class TestExamples : public QObject
{
    Q_OBJECT

private slots:
    void countsEveryAccess()
    {
        ArrayStore store = Filled(Fill::Ascending, 10);
        CountedArray Feld(store);
        QVERIFY(!Feld.Wrote());
        const std::int32_t first = Feld.Read(1);
        const std::int32_t last = Feld.Read(10);
        Feld.Swap(1, 10);
        QVERIFY(Feld.Less(Feld.Read(10), Feld.Read(1)) == (first < last));
        QVERIFY(!Feld.Equal(1, 2));
        QCOMPARE(store.At(1), last);
        QCOMPARE(store.At(10), first);
        QCOMPARE(Feld.Reads(), std::uint64_t{6});
        QCOMPARE(Feld.Writes(), std::uint64_t{2});
        QCOMPARE(Feld.Swaps(), std::uint64_t{1});
        QCOMPARE(Feld.Comparisons(), std::uint64_t{2});
        QVERIFY(Feld.Wrote());
        QVERIFY(Feld.Report().starts_with(
            "Vergleiche: 2, Lesen: 6, Schreiben: 2, Vertauschungen: 1, Zeit: 0,"));
        QVERIFY(Feld.Report().ends_with(" ms"));

        Feld.StartCounting();
        QCOMPARE(Feld.Reads() + Feld.Writes() + Feld.Swaps() + Feld.Comparisons(),
                 std::uint64_t{0});
        QVERIFY(!Feld.Wrote());
    }

    void positionOutsideTheFill_data()
    {
        QTest::addColumn<int>("position");
        QTest::newRow("0") << 0;
        QTest::newRow("-1") << -1;
        QTest::newRow("n + 1") << 11;
        QTest::newRow("10000, in the array but past the fill") << 10000;
        QTest::newRow("10001") << 10001;
        QTest::newRow("largest int") << std::numeric_limits<int>::max();
    }

    void positionOutsideTheFill()
    {
        QFETCH(int, position);
        ArrayStore store = Filled(Fill::Random, 10);
        const ArrayStore before = store;
        CountedArray Feld(store);
        const std::string expected = "Position " + std::to_string(position) +
                                     " liegt au\u00DFerhalb des Feldes: g\u00FCltig sind die "
                                     "Positionen 1 bis 10";
        for (const auto &access : std::vector<std::function<void()>>{
                 [&] { (void)Feld.Read(position); }, [&] { Feld.Write(position, 1); },
                 [&] { Feld.Swap(1, position); }}) {
            try {
                access();
                QFAIL("no exception");
            } catch (const std::out_of_range &error) {
                QCOMPARE(std::string(error.what()), expected);
            }
        }
        QVERIFY(store.Elements == before.Elements);
    }

    void millisecondsText()
    {
        using namespace std::chrono_literals;
        QCOMPARE(MillisecondsText(0ns), std::string("0,000 ms"));
        QCOMPARE(MillisecondsText(1500us), std::string("1,500 ms"));
        QCOMPARE(MillisecondsText(12345678ns), std::string("12,345 ms"));
        QCOMPARE(MillisecondsText(61s), std::string("61000,000 ms"));
    }

    void sorts_data()
    {
        QTest::addColumn<Fill>("fill");
        QTest::addColumn<int>("count");
        QTest::newRow("random 10") << Fill::Random << 10;
        QTest::newRow("random 1000") << Fill::Random << 1000;
        QTest::newRow("ascending 1000") << Fill::Ascending << 1000;
        QTest::newRow("descending 1000") << Fill::Descending << 1000;
        QTest::newRow("all equal 1000") << Fill::AllEqual << 1000;
    }

    // Both give the sorted fill; the exchange sort compares n·(n−1)/2 times and swaps once per
    // pair out of order.
    void sorts()
    {
        QFETCH(Fill, fill);
        QFETCH(int, count);
        const ArrayStore original = Filled(fill, count);
        std::vector<std::int32_t> sorted = Values(original);
        const std::uint64_t inversions = Inversions(sorted);
        std::sort(sorted.begin(), sorted.end());
        const auto n = static_cast<std::uint64_t>(count);

        ArrayStore exchanged = original;
        CountedArray byExchange(exchanged);
        Austauschsortieren(byExchange);
        QVERIFY(Values(exchanged) == sorted);
        QCOMPARE(byExchange.Comparisons(), n * (n - 1) / 2);
        QCOMPARE(byExchange.Swaps(), inversions);

        ArrayStore quick = original;
        CountedArray byQuicksort(quick);
        Quicksort(byQuicksort);
        QVERIFY(Values(quick) == sorted);
        // n·log2(n) within a small factor, on every fill the window makes.
        QVERIFY2(byQuicksort.Comparisons() < 3 * n * 10 + 100,
                 std::to_string(byQuicksort.Comparisons()).c_str());
        QVERIFY(std::equal(quick.Elements.begin() + count, quick.Elements.end(),
                           original.Elements.begin() + count));
    }

    void quicksortsTheLargestFill()
    {
        ArrayStore store = Filled(Fill::Random, 10000, 7);
        std::vector<std::int32_t> sorted = Values(store);
        std::sort(sorted.begin(), sorted.end());
        CountedArray Feld(store);
        Quicksort(Feld);
        QVERIFY(Values(store) == sorted);
    }

    // Every value of an ascending run, the values between them and those outside: both find the
    // first position of a value, or none, linear after that many steps, binary after at most
    // log2(n) + 1.
    void searches()
    {
        for (const int count : {10, 11, 1000}) {
            ArrayStore store = Filled(Fill::Ascending, count);
            const std::vector<std::int32_t> values = Values(store);
            CountedArray Feld(store);
            QVERIFY(IstAufsteigend(Feld));
            std::uint64_t mostBinarySteps = 0;
            for (std::int32_t wanted = values.front() - 2; wanted <= values.back() + 2; ++wanted) {
                const auto at = std::lower_bound(values.begin(), values.end(), wanted);
                const int expected =
                    at != values.end() && *at == wanted ? int(at - values.begin()) + 1 : 0;
                Feld.StartCounting();
                QCOMPARE(LinearSuchen(Feld, wanted), expected);
                QCOMPARE(Feld.Reads(), std::uint64_t(expected == 0 ? count : expected));
                Feld.StartCounting();
                QCOMPARE(BinaerSuchen(Feld, wanted), expected);
                mostBinarySteps = std::max(mostBinarySteps, Feld.Reads());
            }
            const auto bound = static_cast<std::uint64_t>(std::ceil(std::log2(count))) + 1;
            QVERIFY2(mostBinarySteps <= bound, std::to_string(mostBinarySteps).c_str());
        }
        ArrayStore shuffled = Filled(Fill::Random, 100);
        CountedArray Feld(shuffled);
        QVERIFY(!IstAufsteigend(Feld));
    }

    void kennzahlen_data()
    {
        QTest::addColumn<Fill>("fill");
        QTest::addColumn<int>("count");
        QTest::newRow("random 10") << Fill::Random << 10;
        QTest::newRow("random 10000") << Fill::Random << 10000;
        QTest::newRow("descending 10000") << Fill::Descending << 10000;
        QTest::newRow("all equal 10") << Fill::AllEqual << 10;
        QTest::newRow("ascending 10000") << Fill::Ascending << 10000;
        QTest::newRow("largest values 10000") << Fill::Largest << 10000;
    }

    void kennzahlen()
    {
        QFETCH(Fill, fill);
        QFETCH(int, count);
        ArrayStore store = Filled(fill, count);
        const std::vector<std::int32_t> values = Values(store);
        const std::int64_t sum = std::accumulate(values.begin(), values.end(), std::int64_t{0});
        CountedArray Feld(store);
        const Kennzahlen k = Berechne(Feld);
        QCOMPARE(k.minimum, *std::min_element(values.begin(), values.end()));
        QCOMPARE(k.maximum, *std::max_element(values.begin(), values.end()));
        QCOMPARE(k.summe, sum);
        QCOMPARE(k.mittelwert, double(sum) / count);
        QVERIFY(!Feld.Wrote());
    }
};

QTEST_APPLESS_MAIN(TestExamples)
#include "tst_examples.moc"
