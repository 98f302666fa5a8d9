// The record of a function's accesses and its replay: what a recording holds, that the replay
// restores the array exactly at every step whichever way it walks, the counts to each step and
// past the cut, the positions a comparison finds among the reads, and the step as a line.
#include "AccessRecord.h"
#include "CountedArray.h"
#include "schnellsortieren/Schnellsortieren.h"

#include <QTest>

#include <random>
#include <vector>

namespace {

using Step = RecordedStep;

// An exchange sort whose two reads per comparison come in a fixed order (a call's arguments
// may be evaluated in either).
void ExchangeSort(CountedArray &Feld)
{
    for (int ende = Feld.ElementCount(); ende > 1; --ende) {
        for (int i = 1; i < ende; ++i) {
            const std::int32_t behind = Feld.Read(i + 1);
            const std::int32_t before = Feld.Read(i);
            if (Feld.Less(behind, before)) {
                Feld.Swap(i, i + 1);
            }
        }
    }
}

// Shifts each element left into place by writes, not swaps.
void InsertionSort(CountedArray &Feld)
{
    for (int next = 2; next <= Feld.ElementCount(); ++next) {
        const std::int32_t value = Feld.Read(next);
        int at = next;
        while (at > 1 && Feld.Less(value, Feld.Read(at - 1))) {
            Feld.Write(at, Feld.Read(at - 1));
            --at;
        }
        Feld.Write(at, value);
    }
}

ArrayStore RandomStore(int count, std::uint32_t seed)
{
    std::mt19937 random(seed);
    ArrayStore store;
    store.SetElementCount(count);
    for (int position = 1; position <= count; ++position) {
        store.At(position) = static_cast<std::int32_t>(random() % 100) - 50;
    }
    return store;
}

std::vector<std::int32_t> Values(const ArrayStore &store)
{
    return {store.Elements.begin(), store.Elements.begin() + store.ElementCount};
}

std::vector<std::int32_t> Values(const RecordReplay &replay)
{
    return {replay.Values().begin(), replay.Values().end()};
}

// Runs the sort on the store with a record, which it returns; counts are the array's own.
template <class Sort>
std::shared_ptr<AccessRecord> Recorded(ArrayStore &store, Sort sort, StepCounts *counts = nullptr)
{
    auto record = std::make_shared<AccessRecord>(Values(store));
    CountedArray array(store);
    array.Record(record.get());
    sort(array);
    if (counts != nullptr) {
        *counts = {array.Comparisons(), array.Reads(), array.Writes(), array.Swaps()};
    }
    return record;
}

} // namespace

Q_DECLARE_METATYPE(RecordedStep)
Q_DECLARE_METATYPE(std::vector<RecordedStep>)

class TestAccessRecord : public QObject
{
    Q_OBJECT

private slots:
    void exchangeSortSteps()
    {
        ArrayStore store = StoreOf({3, 1, 2});
        StepCounts counts;
        const auto record = Recorded(store, ExchangeSort, &counts);
        const std::vector<Step> expected{
            {Step::Read, 2, 0, 1, 0}, {Step::Read, 1, 0, 3, 0}, {Step::Less, 2, 1, 1, 3},
            {Step::Swap, 1, 2, 0, 0}, {Step::Read, 3, 0, 2, 0}, {Step::Read, 2, 0, 3, 0},
            {Step::Less, 3, 2, 2, 3}, {Step::Swap, 2, 3, 0, 0}, {Step::Read, 2, 0, 2, 0},
            {Step::Read, 1, 0, 1, 0}, {Step::Less, 2, 1, 2, 1}};
        QVERIFY(record->Steps() == expected);
        QVERIFY(record->Initial() == (std::vector<std::int32_t>{3, 1, 2}));
        QVERIFY(!record->Cut());
        QVERIFY(counts == (StepCounts{3, 10, 4, 2}));

        RecordReplay replay(record);
        replay.GoTo(4);
        QVERIFY(Values(replay) == (std::vector<std::int32_t>{1, 3, 2}));
        QCOMPARE(replay.StepLine(), "Schritt 4 von 11: Vertauschen von Position 1 (3) und "
                                    "Position 2 (1)");
        replay.GoTo(11);
        QCOMPARE(replay.StepLine(), "Schritt 11 von 11: Vergleich von Position 2 (2) mit "
                                    "Position 1 (1): nicht kleiner");
        QVERIFY(replay.Counts() == counts);
    }

    // Walking back from the end, and jumping about, gives at every step the array and counts a
    // fresh replay walking forward to it gives; the end is the sorted array.
    void replayBackAndForward_data()
    {
        QTest::addColumn<int>("sort");
        QTest::newRow("exchange sort") << 0;
        QTest::newRow("insertion sort, by writes") << 1;
        QTest::newRow("quicksort") << 2;
    }
    void replayBackAndForward()
    {
        QFETCH(int, sort);
        using Sort = void (*)(CountedArray &);
        const Sort sorts[] = {ExchangeSort, InsertionSort, Quicksort};
        ArrayStore store = RandomStore(40, 7);
        StepCounts counts;
        const auto record = Recorded(store, sorts[sort], &counts);
        RecordReplay walker(record);
        const std::size_t end = walker.StepCount();
        QCOMPARE(end, record->Steps().size());
        walker.GoTo(end + 5);
        QCOMPARE(walker.Position(), end);
        QVERIFY(Values(walker) == Values(store));
        QVERIFY(walker.Counts() == counts);

        std::mt19937 random(11);
        RecordReplay jumper(record);
        for (std::size_t k = end + 1; k-- > 0;) {
            walker.GoTo(k);
            RecordReplay fresh(record);
            fresh.GoTo(k);
            QVERIFY2(Values(walker) == Values(fresh), qPrintable(QString::number(k)));
            QVERIFY(walker.Counts() == fresh.Counts());
            QCOMPARE(walker.StepLine(), fresh.StepLine());
            jumper.GoTo(random() % (end + 1));
            jumper.GoTo(k);
            QVERIFY(Values(jumper) == Values(fresh));
            QVERIFY(jumper.Counts() == fresh.Counts());
        }
        QVERIFY(Values(walker) == record->Initial());
        QVERIFY(walker.Current() == nullptr);
    }

    // Past MaxSteps the record keeps its first steps and says it was cut; once the recording
    // ends, the counts at its end are those of the whole run.
    void cutKeepsCountsExact_data()
    {
        QTest::addColumn<int>("ending");
        QTest::newRow("recording stopped") << 0;
        QTest::newRow("the array's end") << 1;
        QTest::newRow("counting started again past the cut") << 2;
    }
    void cutKeepsCountsExact()
    {
        QFETCH(int, ending);
        ArrayStore store = StoreOf({4, 8});
        auto record = std::make_shared<AccessRecord>(Values(store));
        StepCounts whole;
        {
            CountedArray array(store);
            array.Record(record.get());
            for (std::size_t read = 0; read < AccessRecord::MaxSteps - 1; ++read) {
                array.Read(1);
            }
            array.Write(2, 6);
            array.Swap(1, 2);
            if (ending == 2) {
                array.Read(2);
                array.StartCounting(); // the record goes on from its start
            }
            array.Less(array.Read(1), 3);
            whole = {array.Comparisons(), array.Reads(), array.Writes(), array.Swaps()};
            if (ending == 0) {
                array.Record(nullptr);
                array.Read(1);
            }
        }
        QVERIFY(record->Cut());
        QCOMPARE(record->Steps().size(), AccessRecord::MaxSteps);
        QVERIFY(record->Steps().back() == (Step{Step::Write, 2, 0, 8, 6}));
        QVERIFY(record->Dropped() ==
                (ending == 2 ? StepCounts{1, 4, 2, 1} : StepCounts{1, 3, 2, 1}));
        if (ending == 2) {
            whole = {1, AccessRecord::MaxSteps + 3, 3, 1};
        }

        RecordReplay replay(record);
        replay.GoTo(AccessRecord::MaxSteps);
        QVERIFY(replay.Counts() == whole);
        QVERIFY(Values(replay) == (std::vector<std::int32_t>{4, 6}));
        QCOMPARE(replay.StepLine(),
                 "Schritt 2000000 von 2000000: Schreiben an Position 2: 6 statt 8. Hier endet "
                 "die Aufzeichnung, der Lauf ging weiter; die Z\u00E4hlungen gelten f\u00FCr den "
                 "ganzen Lauf");
        replay.GoTo(AccessRecord::MaxSteps - 1);
        QVERIFY(replay.Counts() == (StepCounts{0, AccessRecord::MaxSteps - 1, 0, 0}));
        QVERIFY(replay.StepLine().find("Aufzeichnung") == std::string::npos);
    }

    // The positions a comparison names: found among the last reads, the most recent first; not
    // found where the value was not read lately or its position was written since.
    void comparedPositions_data()
    {
        QTest::addColumn<int>("script");
        QTest::addColumn<Step>("expected");
        QTest::newRow("both read") << 0 << Step{Step::Less, 2, 1, 9, 5};
        QTest::newRow("a local value") << 1 << Step{Step::Less, 1, 0, 5, 42};
        QTest::newRow("pivot read long ago") << 2 << Step{Step::Less, 4, 0, 3, 9};
        QTest::newRow("pivot read lately") << 3 << Step{Step::Less, 4, 2, 3, 9};
        QTest::newRow("written since") << 4 << Step{Step::Equal, 0, 2, 5, 9};
        QTest::newRow("swapped since") << 5 << Step{Step::Less, 0, 0, 5, 9};
        QTest::newRow("equal values at two positions") << 6 << Step{Step::Equal, 5, 4, 7, 7};
    }
    void comparedPositions()
    {
        QFETCH(int, script);
        QFETCH(Step, expected);
        ArrayStore store = StoreOf({5, 9, 1, 3, 7, 7});
        AccessRecord record(Values(store));
        CountedArray a(store);
        a.Record(&record);
        switch (script) {
        case 0:
            a.Less(a.Read(2), a.Read(1)); // either order of evaluation
            break;
        case 1:
            a.Less(a.Read(1), 42);
            break;
        case 2:
        case 3: {
            const std::int32_t pivot = a.Read(2);
            for (int read = 0; read < (script == 2 ? 4 : 2); ++read) {
                a.Read(3);
            }
            const std::int32_t value = a.Read(4);
            a.Less(value, pivot);
            break;
        }
        case 4: {
            const std::int32_t value = a.Read(1);
            a.Write(1, 8);
            a.Equal(value, a.Read(2));
            break;
        }
        case 5: {
            const std::int32_t left = a.Read(1);
            const std::int32_t right = a.Read(2);
            a.Swap(1, 2);
            a.Less(left, right);
            break;
        }
        case 6:
            a.Read(5);
            a.Read(6);
            a.Read(4);
            a.Equal(a.Read(5), 7);
            break;
        }
        const Step &compared = record.Steps().back();
        if (script == 0 && compared.first == 1) { // the reads came the other way round
            QVERIFY(compared == (Step{Step::Less, 1, 2, 9, 5}));
        } else if (script == 6) {
            QCOMPARE(compared.first, std::uint16_t{5});
            QCOMPARE(compared.second, std::uint16_t{6});
        } else {
            QVERIFY(compared == expected);
        }
    }

    // In a whole quicksort, whose pivot stays in a local, each position a comparison names
    // holds the compared value at that step; some comparisons name the pivot's position, some
    // cannot.
    void foundPositionsHoldTheValues()
    {
        ArrayStore store = RandomStore(200, 3);
        const auto record = Recorded(store, [](CountedArray &a) { Quicksort(a); });
        RecordReplay replay(record);
        int named = 0;
        int unnamed = 0;
        for (std::size_t k = 1; k <= replay.StepCount(); ++k) {
            replay.GoTo(k);
            const Step &step = *replay.Current();
            if (step.kind != Step::Less) {
                continue;
            }
            for (const auto &[position, value] : {std::pair{step.first, step.firstValue},
                                                  std::pair{step.second, step.secondValue}}) {
                if (position != 0) {
                    QCOMPARE(replay.Values()[position - 1], value);
                }
                ++(position != 0 ? named : unnamed);
            }
        }
        QVERIFY(named > 0);
        QVERIFY(unnamed > 0);
    }

    void stepLines_data()
    {
        QTest::addColumn<std::vector<Step>>("steps");
        QTest::addColumn<QString>("line");
        QTest::newRow("before the first access")
            << std::vector<Step>{} << "Schritt 0 von 0: das Feld vor dem ersten Zugriff";
        QTest::newRow("read") << std::vector<Step>{{Step::Read, 3, 0, 5, 0}}
                              << "Schritt 1 von 1: Lesen an Position 3 (5)";
        QTest::newRow("write") << std::vector<Step>{{Step::Write, 3, 0, 5, 7}}
                               << "Schritt 1 von 1: Schreiben an Position 3: 7 statt 5";
        QTest::newRow("swap") << std::vector<Step>{{Step::Swap, 3, 4, 0, 0}}
                              << "Schritt 1 von 1: Vertauschen von Position 3 (5) und "
                                 "Position 4 (-9)";
        QTest::newRow("less") << std::vector<Step>{{Step::Less, 3, 4, 5, -9}}
                              << "Schritt 1 von 1: Vergleich von Position 3 (5) mit Position 4 "
                                 "(-9): nicht kleiner";
        QTest::newRow("less, right unknown")
            << std::vector<Step>{{Step::Less, 3, 0, 5, 9}}
            << "Schritt 1 von 1: Vergleich von Position 3 (5) mit 9: kleiner";
        QTest::newRow("equal, left unknown")
            << std::vector<Step>{{Step::Equal, 0, 3, 5, 5}}
            << "Schritt 1 von 1: Vergleich von 5 mit Position 3 (5): gleich";
        QTest::newRow("equal, none known") << std::vector<Step>{{Step::Equal, 0, 0, 5, 6}}
                                           << "Schritt 1 von 1: Vergleich von 5 mit 6: ungleich";
    }
    void stepLines()
    {
        QFETCH(std::vector<Step>, steps);
        QFETCH(QString, line);
        auto record = std::make_shared<AccessRecord>(std::vector<std::int32_t>{1, 2, 5, -9});
        for (const Step &step : steps) {
            record->Add(step);
        }
        RecordReplay replay(record);
        replay.GoTo(steps.size());
        QCOMPARE(QString::fromStdString(replay.StepLine()), line);
    }
};

QTEST_APPLESS_MAIN(TestAccessRecord)
#include "tst_access_record.moc"
