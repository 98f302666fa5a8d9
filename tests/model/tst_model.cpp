// The array model on its own: the store, the four fills (against a scripted random source that
// shows every draw, and against the real one with fixed seeds) and the random source itself.
#include "ArrayStore.h"
#include "Fills.h"
#include "Random.h"

#include <QList>
#include <QTest>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <limits>
#include <new>
#include <random>
#include <stdexcept>
#include <utility>
#include <vector>

namespace {

// Hands out the scripted values in turn and records, for every draw, the bound asked for and the
// store's NumberRange at that moment.
class ScriptedRandom
{
public:
    ScriptedRandom(const ArrayStore &store, QList<int> script)
        : store_(store), script_(std::move(script))
    {}

    std::int32_t Draw(std::int32_t bound)
    {
        bounds.append(bound);
        rangesSeen.append(store_.NumberRange);
        if (next_ >= script_.size()) {
            ++overrun;
            return 0;
        }
        return script_[next_++];
    }

    qsizetype DrawCount() const { return bounds.size(); }

    QList<int> bounds;
    QList<int> rangesSeen;
    int overrun = 0;

private:
    const ArrayStore &store_;
    QList<int> script_;
    qsizetype next_ = 0;
};

// What a sink saw: each call's position and value, how many draws had been made by then, and
// whether the value was already in the store.
struct SinkLog
{
    QList<int> positions;
    QList<int> values;
    QList<int> drawsSoFar;
    int notYetStored = 0;
};

constexpr int Sentinel = 123456;

// Positions 1 to count+extra hold the sentinel, so that writes past ElementCount show.
void FillWithSentinel(ArrayStore &store, int count, int extra)
{
    store.SetElementCount(count);
    for (int position = 1; position <= count + extra; ++position) {
        store.At(position) = Sentinel;
    }
}

QList<int> OneToN(int count)
{
    QList<int> positions;
    for (int position = 1; position <= count; ++position) {
        positions.append(position);
    }
    return positions;
}

enum class FillKind { Random, Ascending, Descending, AllEqual };

constexpr std::int32_t EqualValue = 7;

// Runs one fill; the random fill gets the range and includes negatives.
template <class R, class S>
void RunFill(FillKind kind, ArrayStore &store, R &random, S &&sink, std::int32_t range = 10000)
{
    switch (kind) {
    case FillKind::Random:
        FillRandom(store, random, range, true, sink);
        break;
    case FillKind::Ascending:
        FillAscending(store, random, sink);
        break;
    case FillKind::Descending:
        FillDescending(store, random, sink);
        break;
    case FillKind::AllEqual:
        FillAllEqual(store, EqualValue, sink);
        break;
    }
}

void AddFillKindRows()
{
    QTest::addColumn<FillKind>("kind");
    QTest::newRow("random") << FillKind::Random;
    QTest::newRow("ascending") << FillKind::Ascending;
    QTest::newRow("descending") << FillKind::Descending;
    QTest::newRow("all equal") << FillKind::AllEqual;
}

// Pearson's chi-square statistic of `samples` values of draw() over 0 to bound-1, grouped into
// `bins` bins of (nearly) equal width; each bin's expected count follows its exact width. A value
// outside 0 to bound-1 makes the statistic infinite.
template <class D> double ChiSquare(D draw, std::int64_t bound, int bins, int samples)
{
    std::vector<std::int64_t> observed(static_cast<std::size_t>(bins));
    for (int i = 0; i < samples; ++i) {
        const std::int64_t value = draw();
        if (value < 0 || value >= bound) {
            return std::numeric_limits<double>::infinity();
        }
        ++observed[static_cast<std::size_t>(value * bins / bound)];
    }
    // Bin b holds the values v with floor(v * bins / bound) == b, i.e. from ceil(b * bound / bins).
    const auto binStart = [&](std::int64_t b) { return (b * bound + bins - 1) / bins; };
    double statistic = 0;
    for (int b = 0; b < bins; ++b) {
        const auto width = static_cast<double>(binStart(b + 1) - binStart(b));
        const double expected = samples * width / static_cast<double>(bound);
        const double difference =
            static_cast<double>(observed[static_cast<std::size_t>(b)]) - expected;
        statistic += difference * difference / expected;
    }
    return statistic;
}

// Reductions that the uniformity check must reject. Both take the same Mersenne Twister as
// Random, so only the way a raw value is brought below the bound differs.
enum class Biased { None, Modulo16Bit, Modulo32Bit };

constexpr std::uint32_t UniformitySeed = 20240601;
constexpr std::int32_t ThreeTimes2To29 = 1610612736; // 2^32 mod this is 2^30: a third of 0..n-1
                                                     // is hit three ways, the rest two ways

} // namespace

Q_DECLARE_METATYPE(FillKind)
Q_DECLARE_METATYPE(Biased)

class TestModel : public QObject
{
    Q_OBJECT

private slots:
    void storeIsZeroAtLoad();
    void positionsCountFromOne();
    void setElementCountKeepsLow16Bits_data();
    void setElementCountKeepsLow16Bits();

    void fillRandomDraws_data();
    void fillRandomDraws();
    void runDraws_data();
    void runDraws();
    void runAfterRandomFillUsesItsRangeAndIgnoresCheckBox();
    void fillAllEqualStoresValueOnly_data();
    void fillAllEqualStoresValueOnly();
    void fillsRejectWhatTheStoreCannotHold_data();
    void fillsRejectWhatTheStoreCannotHold();

    void randomFillStaysInBounds_data();
    void randomFillStaysInBounds();
    void runsAreMonotone_data();
    void runsAreMonotone();
    void numberRangeZeroStartsRunsAtZero_data();
    void numberRangeZeroStartsRunsAtZero();
    void shorterFillKeepsHigherPositions_data();
    void shorterFillKeepsHigherPositions();
    void sinkGetsEveryValueInPositionOrder_data();
    void sinkGetsEveryValueInPositionOrder();

    void drawZeroOrOneGivesZeroAndAdvances_data();
    void drawZeroOrOneGivesZeroAndAdvances();
    void tenThousandthOutputOfDefaultSeed();
    void pinnedValues_data();
    void pinnedValues();
    void sameSeedSameSequence();
    void drawStaysBelowBound_data();
    void drawStaysBelowBound();
    void drawIsUniform_data();
    void drawIsUniform();
};

// ---- the store ---------------------------------------------------------------------------------

void TestModel::storeIsZeroAtLoad()
{
    // Default-initialise on dirty memory: only the store's own initialisers can make it zero.
    alignas(ArrayStore) unsigned char memory[sizeof(ArrayStore)];
    std::memset(memory, 0xA5, sizeof memory);
    const ArrayStore *store = new (memory) ArrayStore;

    QCOMPARE(int{store->ElementCount}, 0);
    QCOMPARE(int{store->SignDraw}, 0);
    QCOMPARE(store->NumberRange, 0);
    QCOMPARE(store->Elements.size(), std::size_t{10000});
    QVERIFY(std::all_of(store->Elements.begin(), store->Elements.end(),
                        [](std::int32_t value) { return value == 0; }));
}

void TestModel::positionsCountFromOne()
{
    ArrayStore store;
    store.At(1) = 11;
    store.At(10000) = 22;
    QCOMPARE(store.Elements.front(), 11);
    QCOMPARE(store.Elements.back(), 22);
    QCOMPARE(std::as_const(store).At(1), 11);
}

void TestModel::setElementCountKeepsLow16Bits_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("stored");
    QTest::newRow("smallest scroll position") << 10 << 10;
    QTest::newRow("largest scroll position") << 10000 << 10000;
    QTest::newRow("16-bit maximum") << 65535 << 65535;
    QTest::newRow("2^16 wraps to 0") << 65536 << 0;
    QTest::newRow("2^16 + 10") << 65546 << 10;
    QTest::newRow("70000") << 70000 << 4464;
    QTest::newRow("-1") << -1 << 65535;
}

void TestModel::setElementCountKeepsLow16Bits()
{
    QFETCH(int, count);
    QFETCH(int, stored);
    ArrayStore store;
    store.SetElementCount(count);
    QCOMPARE(int{store.ElementCount}, stored);
}

// ---- the fills against a scripted source -------------------------------------------------------

void TestModel::fillRandomDraws_data()
{
    QTest::addColumn<int>("range");
    QTest::addColumn<bool>("negatives");
    QTest::addColumn<QList<int>>("script"); // value, sign, value, sign, ...
    QTest::addColumn<QList<int>>("values");

    QTest::newRow("without negatives a sign draw of 0 changes nothing")
        << 10 << false << QList<int>{7, 0, 10, 1, 0, 0} << QList<int>{7, 10, 0};
    QTest::newRow("with negatives a sign draw of 0 negates")
        << 10 << true << QList<int>{7, 0, 10, 1, 3, 1, 0, 0} << QList<int>{-7, 10, 3, 0};
    QTest::newRow("largest range, its bound included")
        << 10000 << true << QList<int>{10000, 0, 9999, 1, 10000, 1}
        << QList<int>{-10000, 9999, 10000};
}

void TestModel::fillRandomDraws()
{
    QFETCH(int, range);
    QFETCH(bool, negatives);
    QFETCH(QList<int>, script);
    QFETCH(QList<int>, values);
    const auto count = static_cast<int>(values.size());

    ArrayStore store;
    FillWithSentinel(store, count, 5);
    store.NumberRange = 77;
    ScriptedRandom random(store, script);
    SinkLog log;
    QList<int> signDrawsSeen;
    FillRandom(store, random, range, negatives, [&](int position, std::int32_t value) {
        log.positions.append(position);
        log.values.append(value);
        log.drawsSoFar.append(static_cast<int>(random.DrawCount()));
        log.notYetStored += store.At(position) != value;
        signDrawsSeen.append(store.SignDraw);
    });

    QList<int> bounds;
    QList<int> drawsSoFar;
    QList<int> signDraws;
    for (int element = 0; element < count; ++element) {
        bounds << range + 1 << 2;
        drawsSoFar << 2 * (element + 1);
        signDraws << script[2 * element + 1];
    }
    QCOMPARE(random.bounds, bounds);
    QCOMPARE(random.overrun, 0);
    // The range is in the store before the first draw.
    QCOMPARE(random.rangesSeen, QList<int>(bounds.size(), range));
    QCOMPARE(store.NumberRange, range);
    QCOMPARE(int{store.SignDraw}, script.back());

    QCOMPARE(log.positions, OneToN(count));
    QCOMPARE(log.values, values);
    QCOMPARE(log.drawsSoFar, drawsSoFar);
    QCOMPARE(log.notYetStored, 0);
    QCOMPARE(signDrawsSeen, signDraws);
    for (int position = 1; position <= count; ++position) {
        QCOMPARE(store.At(position), values[position - 1]);
    }
    for (int position = count + 1; position <= count + 5; ++position) {
        QCOMPARE(store.At(position), Sentinel);
    }
}

void TestModel::runDraws_data()
{
    QTest::addColumn<bool>("ascending");
    QTest::addColumn<int>("numberRange");
    QTest::addColumn<QList<int>>("script"); // start, start sign, one step per element
    QTest::addColumn<QList<int>>("values");

    QTest::newRow("ascending, positive start, first element already stepped")
        << true << 100 << QList<int>{40, 1, 0, 5, 49} << QList<int>{40, 45, 94};
    QTest::newRow("ascending, start sign 0 negates")
        << true << 100 << QList<int>{40, 0, 3, 0, 49} << QList<int>{-37, -37, 12};
    QTest::newRow("descending, positive start")
        << false << 100 << QList<int>{40, 1, 3, 0, 49} << QList<int>{37, 37, -12};
    QTest::newRow("descending, start sign 0 negates")
        << false << 100 << QList<int>{99, 0, 1, 2, 3} << QList<int>{-100, -102, -105};
    QTest::newRow("ascending, NumberRange 0")
        << true << 0 << QList<int>{0, 0, 5, 6} << QList<int>{5, 11};
    QTest::newRow("descending, NumberRange 0")
        << false << 0 << QList<int>{0, 1, 5, 6} << QList<int>{-5, -11};
}

void TestModel::runDraws()
{
    QFETCH(bool, ascending);
    QFETCH(int, numberRange);
    QFETCH(QList<int>, script);
    QFETCH(QList<int>, values);
    const auto count = static_cast<int>(values.size());

    ArrayStore store;
    FillWithSentinel(store, count, 5);
    store.NumberRange = numberRange;
    store.SignDraw = 1; // the run's sign draw must not land here
    ScriptedRandom random(store, script);
    SinkLog log;
    const auto sink = [&](int position, std::int32_t value) {
        log.positions.append(position);
        log.values.append(value);
        log.drawsSoFar.append(static_cast<int>(random.DrawCount()));
        log.notYetStored += store.At(position) != value;
    };
    if (ascending) {
        FillAscending(store, random, sink);
    } else {
        FillDescending(store, random, sink);
    }

    QList<int> bounds{numberRange, 2};
    QList<int> drawsSoFar;
    for (int element = 1; element <= count; ++element) {
        bounds << 50;
        drawsSoFar << 2 + element;
    }
    QCOMPARE(random.bounds, bounds);
    QCOMPARE(random.overrun, 0);
    QCOMPARE(store.NumberRange, numberRange);
    QCOMPARE(int{store.SignDraw}, 1);

    QCOMPARE(log.positions, OneToN(count));
    QCOMPARE(log.values, values);
    QCOMPARE(log.drawsSoFar, drawsSoFar);
    QCOMPARE(log.notYetStored, 0);
    for (int position = count + 1; position <= count + 5; ++position) {
        QCOMPARE(store.At(position), Sentinel);
    }
}

void TestModel::runAfterRandomFillUsesItsRangeAndIgnoresCheckBox()
{
    // A random fill without negatives sets the range; the ascending run after it starts from
    // that range and still goes negative on a start sign of 0.
    ArrayStore store;
    store.SetElementCount(2);
    ScriptedRandom random(store, {3, 0, 10, 0, 9, 0, 0, 4});
    QList<int> values;
    const auto sink = [&](int, std::int32_t value) { values.append(value); };
    FillRandom(store, random, 10, false, sink);
    FillAscending(store, random, sink);

    QCOMPARE(random.bounds, (QList<int>{11, 2, 11, 2, 10, 2, 50, 50}));
    QCOMPARE(random.overrun, 0);
    QCOMPARE(values, (QList<int>{3, 10, -9, -5}));
}

void TestModel::fillAllEqualStoresValueOnly_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("value");
    QTest::newRow("value 0 over earlier values") << 10 << 0;
    QTest::newRow("largest value") << 10 << 10000;
    QTest::newRow("all 10000 positions") << 10000 << 5;
}

void TestModel::fillAllEqualStoresValueOnly()
{
    // FillAllEqual takes no random source, so it cannot draw; what is left to check is what it
    // stores and where.
    QFETCH(int, count);
    QFETCH(int, value);
    ArrayStore store;
    const int extra = std::min(5, MaxElementCount - count);
    FillWithSentinel(store, count, extra);
    store.NumberRange = 33;
    store.SignDraw = 1;
    SinkLog log;
    FillAllEqual(store, value, [&](int position, std::int32_t stored) {
        log.positions.append(position);
        log.values.append(stored);
        log.notYetStored += store.At(position) != stored;
    });

    QCOMPARE(log.positions, OneToN(count));
    QCOMPARE(log.values, QList<int>(count, value));
    QCOMPARE(log.notYetStored, 0);
    for (int position = 1; position <= count; ++position) {
        QCOMPARE(store.At(position), value);
    }
    for (int position = count + 1; position <= count + extra; ++position) {
        QCOMPARE(store.At(position), Sentinel);
    }
    QCOMPARE(store.NumberRange, 33);
    QCOMPARE(int{store.SignDraw}, 1);
}

// ---- the fills with the real source and fixed seeds --------------------------------------------

// A fill checks its inputs before it stores anything; a run stops at the element whose value
// would leave the 32-bit range. The limits themselves are still accepted.
void TestModel::fillsRejectWhatTheStoreCannotHold_data()
{
    constexpr int maxInt = std::numeric_limits<std::int32_t>::max();
    QTest::addColumn<FillKind>("kind");
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("range"); // the random fill's argument, or the runs' NumberRange
    QTest::addColumn<QList<int>>("script");
    QTest::addColumn<QString>("rejected"); // the value the message names; empty: accepted
    QTest::addColumn<int>("stored");       // elements handed to the sink before the end

    QTest::newRow("count 10001, random")
        << FillKind::Random << 10001 << 10 << QList<int>{} << "10001" << 0;
    QTest::newRow("count 65535, ascending")
        << FillKind::Ascending << 65535 << 10 << QList<int>{} << "65535" << 0;
    QTest::newRow("count 10001, all equal")
        << FillKind::AllEqual << 10001 << 10 << QList<int>{} << "10001" << 0;
    QTest::newRow("count 10000 accepted")
        << FillKind::AllEqual << 10000 << 10 << QList<int>{} << "" << 10000;
    QTest::newRow("random range 2147483647")
        << FillKind::Random << 3 << maxInt << QList<int>{} << "2147483647" << 0;
    QTest::newRow("random range -1") << FillKind::Random << 3 << -1 << QList<int>{} << "-1" << 0;
    QTest::newRow("random range 2147483646 accepted")
        << FillKind::Random << 1 << maxInt - 1 << QList<int>{maxInt - 1, 1} << "" << 1;
    QTest::newRow("run NumberRange -5")
        << FillKind::Descending << 3 << -5 << QList<int>{} << "-5" << 0;
    QTest::newRow("ascending run past the largest value")
        << FillKind::Ascending << 3 << maxInt << QList<int>{maxInt - 1, 1, 0, 1, 49}
        << "2147483647 + 49" << 2;
    QTest::newRow("descending run past the smallest value")
        << FillKind::Descending << 3 << maxInt << QList<int>{maxInt - 1, 0, 1, 49}
        << "-2147483647 - 49" << 1;
    QTest::newRow("ascending run up to the largest value accepted")
        << FillKind::Ascending << 2 << maxInt << QList<int>{maxInt - 1, 1, 0, 1} << "" << 2;
}

void TestModel::fillsRejectWhatTheStoreCannotHold()
{
    QFETCH(FillKind, kind);
    QFETCH(int, count);
    QFETCH(int, range);
    QFETCH(QList<int>, script);
    QFETCH(QString, rejected);
    QFETCH(int, stored);

    ArrayStore store;
    store.SetElementCount(count);
    store.NumberRange = kind == FillKind::Random ? 0 : range;
    ScriptedRandom random(store, script);
    int sinkCalls = 0;
    const auto sink = [&](int, std::int32_t) { ++sinkCalls; };
    QString message;
    try {
        RunFill(kind, store, random, sink, range);
    } catch (const std::out_of_range &error) {
        message = QString::fromUtf8(error.what());
    }
    if (rejected.isEmpty()) {
        QCOMPARE(message, QString());
    } else {
        QVERIFY2(message.contains(rejected), qPrintable(message));
    }
    QCOMPARE(sinkCalls, stored);
    if (stored == 0) {
        QCOMPARE(random.DrawCount(), 0); // rejected before the first draw
        QCOMPARE(store.NumberRange, kind == FillKind::Random ? 0 : range);
    }
}

void TestModel::randomFillStaysInBounds_data()
{
    QTest::addColumn<int>("range");
    QTest::addColumn<bool>("negatives");
    QTest::newRow("range 10, no negatives") << 10 << false;
    QTest::newRow("range 10, negatives") << 10 << true;
    QTest::newRow("range 10000, no negatives") << 10000 << false;
    QTest::newRow("range 10000, negatives") << 10000 << true;
}

void TestModel::randomFillStaysInBounds()
{
    QFETCH(int, range);
    QFETCH(bool, negatives);
    ArrayStore store;
    store.SetElementCount(MaxElementCount);
    Random random(1234);
    FillRandom(store, random, range, negatives, [](int, std::int32_t) {});

    const auto [lowest, highest] =
        std::minmax_element(store.Elements.begin(), store.Elements.end());
    const int bottom = negatives ? -range : 0;
    QVERIFY2(*lowest >= bottom, qPrintable(QString::number(*lowest)));
    QVERIFY2(*highest <= range, qPrintable(QString::number(*highest)));
    // The extremes are reached (exactly for range 10, within 1 % for range 10000).
    const int slack = range / 100;
    QVERIFY2(*highest >= range - slack, qPrintable(QString::number(*highest)));
    QVERIFY2(*lowest <= bottom + slack, qPrintable(QString::number(*lowest)));
    if (negatives) {
        const auto negative = std::count_if(store.Elements.begin(), store.Elements.end(),
                                            [](std::int32_t value) { return value < 0; });
        const auto zero = std::count(store.Elements.begin(), store.Elements.end(), 0);
        const auto nonZero = MaxElementCount - zero;
        QVERIFY2(negative > nonZero * 45 / 100 && negative < nonZero * 55 / 100,
                 qPrintable(QStringLiteral("%1 of %2").arg(negative).arg(nonZero)));
    }
}

void TestModel::runsAreMonotone_data()
{
    QTest::addColumn<bool>("ascending");
    QTest::addColumn<int>("numberRange");
    QTest::newRow("ascending, range 10000") << true << 10000;
    QTest::newRow("descending, range 10000") << false << 10000;
    QTest::newRow("ascending, range 10") << true << 10;
    QTest::newRow("descending, range 10") << false << 10;
}

void TestModel::runsAreMonotone()
{
    QFETCH(bool, ascending);
    QFETCH(int, numberRange);
    ArrayStore store;
    store.SetElementCount(MaxElementCount);
    store.NumberRange = numberRange;
    Random random(99);
    const auto none = [](int, std::int32_t) {};
    // Several fills, so that runs with both start signs are seen.
    int negativeStarts = 0;
    for (int fill = 0; fill < 20; ++fill) {
        if (ascending) {
            FillAscending(store, random, none);
        } else {
            FillDescending(store, random, none);
        }
        // The first element is the start (magnitude below the range) plus one step.
        const int direction = ascending ? 1 : -1;
        const std::int32_t first = store.At(1);
        QVERIFY2(direction * first > -numberRange && direction * first < numberRange + 49,
                 qPrintable(QString::number(first)));
        negativeStarts += ascending ? first < 0 : first < -49;

        bool equalNeighbours = false;
        bool largestStep = false;
        for (int position = 2; position <= MaxElementCount; ++position) {
            const std::int32_t step = direction * (store.At(position) - store.At(position - 1));
            if (step < 0 || step > 49) {
                QFAIL(qPrintable(QStringLiteral("step %1 at position %2").arg(step).arg(position)));
            }
            equalNeighbours |= step == 0;
            largestStep |= step == 49;
        }
        QVERIFY(equalNeighbours);
        QVERIFY(largestStep);
    }
    // A run starts below zero about half of the time (for range 10 a negative start is often
    // lifted by the first step, so there it is only required to happen).
    if (numberRange == 10000) {
        QVERIFY2(negativeStarts >= 4 && negativeStarts <= 16,
                 qPrintable(QString::number(negativeStarts)));
    }
}

void TestModel::numberRangeZeroStartsRunsAtZero_data()
{
    QTest::addColumn<bool>("ascending");
    QTest::newRow("ascending") << true;
    QTest::newRow("descending") << false;
}

void TestModel::numberRangeZeroStartsRunsAtZero()
{
    QFETCH(bool, ascending);
    ArrayStore store; // NumberRange is 0 until a range is set
    store.SetElementCount(200);
    Random random(7);
    const auto none = [](int, std::int32_t) {};
    for (int fill = 0; fill < 50; ++fill) {
        if (ascending) {
            FillAscending(store, random, none);
        } else {
            FillDescending(store, random, none);
        }
        const int direction = ascending ? 1 : -1;
        QVERIFY2(direction * store.At(1) >= 0 && direction * store.At(1) <= 49,
                 qPrintable(QString::number(store.At(1))));
        for (int position = 2; position <= 200; ++position) {
            QVERIFY(direction * (store.At(position) - store.At(position - 1)) >= 0);
        }
    }
}

void TestModel::shorterFillKeepsHigherPositions_data()
{
    AddFillKindRows();
}

void TestModel::shorterFillKeepsHigherPositions()
{
    QFETCH(FillKind, kind);
    ArrayStore store;
    Random random(555);
    store.SetElementCount(50);
    FillRandom(store, random, 10000, true, [](int, std::int32_t) {});
    const ArrayStore first = store;

    store.SetElementCount(20);
    RunFill(kind, store, random, [](int, std::int32_t) {});
    int changed = 0;
    for (int position = 1; position <= 20; ++position) {
        changed += store.At(position) != first.At(position);
    }
    QVERIFY2(changed >= 15, qPrintable(QString::number(changed)));
    for (int position = 21; position <= 50; ++position) {
        QCOMPARE(store.At(position), first.At(position));
    }
    QVERIFY(std::all_of(store.Elements.begin() + 50, store.Elements.end(),
                        [](std::int32_t value) { return value == 0; }));
}

void TestModel::sinkGetsEveryValueInPositionOrder_data()
{
    AddFillKindRows();
}

void TestModel::sinkGetsEveryValueInPositionOrder()
{
    QFETCH(FillKind, kind);
    ArrayStore store;
    store.SetElementCount(MaxElementCount);
    store.NumberRange = 10000;
    Random random(31337);
    SinkLog log;
    RunFill(kind, store, random, [&](int position, std::int32_t value) {
        log.positions.append(position);
        log.values.append(value);
        log.notYetStored += store.At(position) != value;
    });

    QCOMPARE(log.positions, OneToN(MaxElementCount));
    QCOMPARE(log.notYetStored, 0);
    for (int position = 1; position <= MaxElementCount; ++position) {
        QCOMPARE(log.values[position - 1], store.At(position));
    }
}

// ---- the random source -------------------------------------------------------------------------

void TestModel::drawZeroOrOneGivesZeroAndAdvances_data()
{
    QTest::addColumn<int>("bound");
    QTest::addColumn<int>("calls");
    QTest::newRow("draw(0) once") << 0 << 1;
    QTest::newRow("draw(0) three times") << 0 << 3;
    QTest::newRow("draw(1) once") << 1 << 1;
    QTest::newRow("draw(1) three times") << 1 << 3;
}

void TestModel::drawZeroOrOneGivesZeroAndAdvances()
{
    // With a power-of-two bound no raw value is ever rejected, so one draw is one step of the
    // generator and the two sources line up exactly.
    QFETCH(int, bound);
    QFETCH(int, calls);
    constexpr std::int32_t PowerOfTwo = 1 << 30;
    Random tested(4242);
    Random reference(4242);
    for (int call = 0; call < calls; ++call) {
        QCOMPARE(tested.Draw(bound), 0);
        reference.Draw(PowerOfTwo);
    }
    for (int draw = 0; draw < 5; ++draw) {
        QCOMPARE(tested.Draw(PowerOfTwo), reference.Draw(PowerOfTwo));
    }
}

void TestModel::tenThousandthOutputOfDefaultSeed()
{
    // The Mersenne Twister's 10000th output for its default seed 5489 is 4123659995; taken below
    // 2^30 (no rejection for a power of two) that is 902434523. The 9999 draw(0) calls before it
    // must each have used up one output.
    Random random;
    for (int call = 1; call < 10000; ++call) {
        random.Draw(0);
    }
    QCOMPARE(random.Draw(1 << 30), 902434523);
}

void TestModel::pinnedValues_data()
{
    // Worked out by hand from the generator's first outputs.
    // Seed 5489: 3499211612 581869302 3890346734 3586334585 545404204 4161255391 3922919429
    //            949333985
    // Seed 42:   1608637542 3421126067 4083286876 787846414 3143890026
    // For bound 3 * 2^29 raw values below 2^30 are rejected (581869302, 787846414); the rest
    // reduce by 3 * 2^29 once or twice. 2^32 mod 10 = 6, mod 50 = 46, mod 10001 = 7843: none of
    // those outputs is that small.
    QTest::addColumn<uint>("seed");
    QTest::addColumn<QList<int>>("bounds");
    QTest::addColumn<QList<int>>("values");
    QTest::newRow("seed 5489, mixed bounds")
        << 5489u << QList<int>{ThreeTimes2To29, ThreeTimes2To29, 10, 0, 50, 2, 10001}
        << QList<int>{277986140, 669121262, 5, 0, 41, 1, 9062};
    QTest::newRow("seed 42, rejection on the fourth draw")
        << 42u << QList<int>{ThreeTimes2To29, ThreeTimes2To29, ThreeTimes2To29, ThreeTimes2To29}
        << QList<int>{1608637542, 199900595, 862061404, 1533277290};
}

void TestModel::pinnedValues()
{
    QFETCH(uint, seed);
    QFETCH(QList<int>, bounds);
    QFETCH(QList<int>, values);
    Random random(seed);
    QList<int> drawn;
    for (const int bound : bounds) {
        drawn.append(random.Draw(bound));
    }
    QCOMPARE(drawn, values);

    // Seed() starts the same sequence over.
    random.Seed(seed);
    drawn.clear();
    for (const int bound : bounds) {
        drawn.append(random.Draw(bound));
    }
    QCOMPARE(drawn, values);
}

void TestModel::sameSeedSameSequence()
{
    const std::int32_t bounds[] = {
        0, 1, 2, 50, 10001, ThreeTimes2To29, std::numeric_limits<std::int32_t>::max()};
    Random first(2024);
    Random second(3000);
    second.Seed(2024);
    Random other(2025);
    int differences = 0;
    for (int draw = 0; draw < 7000; ++draw) {
        const std::int32_t bound = bounds[draw % 7];
        const std::int32_t value = first.Draw(bound);
        QCOMPARE(second.Draw(bound), value);
        differences += other.Draw(bound) != value;
    }
    QVERIFY2(differences > 4000, qPrintable(QString::number(differences)));
}

void TestModel::drawStaysBelowBound_data()
{
    QTest::addColumn<int>("bound");
    QTest::addColumn<bool>("extremesReached");
    QTest::newRow("1") << 1 << true;
    QTest::newRow("2") << 2 << true;
    QTest::newRow("50") << 50 << true;
    QTest::newRow("10001") << 10001 << false;
    QTest::newRow("3 * 2^29") << ThreeTimes2To29 << false;
    QTest::newRow("2^31 - 1") << std::numeric_limits<std::int32_t>::max() << false;
}

void TestModel::drawStaysBelowBound()
{
    QFETCH(int, bound);
    QFETCH(bool, extremesReached);
    Random random(77);
    std::int32_t lowest = std::numeric_limits<std::int32_t>::max();
    std::int32_t highest = std::numeric_limits<std::int32_t>::min();
    for (int draw = 0; draw < 20000; ++draw) {
        const std::int32_t value = random.Draw(bound);
        lowest = std::min(lowest, value);
        highest = std::max(highest, value);
    }
    QVERIFY2(lowest >= 0, qPrintable(QString::number(lowest)));
    QVERIFY2(highest <= bound - 1, qPrintable(QString::number(highest)));
    if (extremesReached) {
        QCOMPARE(lowest, 0);
        QCOMPARE(highest, bound - 1);
    }
}

void TestModel::drawIsUniform_data()
{
    // Critical values: the chi-square distribution's upper 0.1 % point for bins - 1 degrees of
    // freedom. The seed is fixed, so each row gives the same statistic on every run.
    QTest::addColumn<int>("bound");
    QTest::addColumn<int>("bins");
    QTest::addColumn<int>("samples");
    QTest::addColumn<double>("critical");
    QTest::addColumn<Biased>("biased");
    QTest::newRow("sign, 2") << 2 << 2 << 20000 << 10.828 << Biased::None;
    QTest::newRow("step, 50") << 50 << 50 << 50000 << 85.351 << Biased::None;
    // 65536 = 6 * 10001 + 5530: a 16-bit value taken modulo 10001 favours 0..5529 by 7 to 6.
    QTest::newRow("magnitude, 10001") << 10001 << 20 << 100000 << 43.820 << Biased::Modulo16Bit;
    // raw % n for n = 3 * 2^29 favours 0..2^30-1 by 3 to 2; 24 bins split the range at 2^30.
    QTest::newRow("large, 3 * 2^29")
        << ThreeTimes2To29 << 24 << 100000 << 49.728 << Biased::Modulo32Bit;
}

void TestModel::drawIsUniform()
{
    QFETCH(int, bound);
    QFETCH(int, bins);
    QFETCH(int, samples);
    QFETCH(double, critical);
    QFETCH(Biased, biased);

    Random random(UniformitySeed);
    const double statistic = ChiSquare([&] { return random.Draw(bound); }, bound, bins, samples);
    qInfo("draw(%d): chi-square %.2f over %d bins (critical %.3f)", bound, statistic, bins,
          critical);
    QVERIFY2(statistic < critical, qPrintable(QString::number(statistic)));

    // The same statistic must reject a biased reduction at this bound, or it proves nothing.
    if (biased != Biased::None) {
        std::mt19937 engine(UniformitySeed);
        const auto n = static_cast<std::uint32_t>(bound);
        const auto draw = [&]() -> std::int64_t {
            const auto raw = static_cast<std::uint32_t>(engine());
            return biased == Biased::Modulo16Bit ? (raw >> 16) % n : raw % n;
        };
        const double biasedStatistic = ChiSquare(draw, bound, bins, samples);
        qInfo("biased reduction at %d: chi-square %.2f", bound, biasedStatistic);
        QVERIFY2(biasedStatistic > critical, qPrintable(QString::number(biasedStatistic)));
    }
}

QTEST_APPLESS_MAIN(TestModel)
#include "tst_model.moc"
