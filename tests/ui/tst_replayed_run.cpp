// The window after a run that placed bars and brought its record: the bars replay it, and the
// list, the table and the store show the array at the step the bars stand at, forward and back;
// a fill ends the link and the bars say so; a cut record ends with the array the run left.
#include "FormFixture.h"

#include "MeineFunktion.h"
#include "SysUtils.h"
#include "TArrayBars.h"
#include "sortieren/Sortieren.h"

#include <QSignalSpy>

#include <memory>
#include <vector>

// The window links the fish button's function; this test serves as no runner, so the window
// never calls it.
void MeineFunktion(CountedArray &, TGroupBox &) {}

namespace {

// What the runner sends after the exchange sort of the array shown: the sorted array, the bars
// it placed and the record of every access.
RunEnding SortedWithRecord()
{
    ArrayStore store = Store;
    CountedArray feld(store);
    auto record = std::make_shared<AccessRecord>(std::vector<std::int32_t>(
        store.Elements.begin(), store.Elements.begin() + feld.ElementCount()));
    feld.Record(record.get());
    Austauschsortieren(feld);
    feld.Record(nullptr);
    RunEnding ending;
    ending.counts.comparisons = feld.Comparisons();
    ending.counts.reads = feld.Reads();
    ending.counts.writes = feld.Writes();
    ending.counts.swaps = feld.Swaps();
    ending.elements.assign(store.Elements.begin(), store.Elements.begin() + feld.ElementCount());
    ending.controls.push_back({PlacedControl::Bars, 8, 16, 321, 289, "Balken", {}});
    ending.record = record;
    return ending;
}

TArrayBars *PlacedBars()
{
    for (TControl *control : Form1->GroupBox2->Controls()) {
        if (auto *bars = dynamic_cast<TArrayBars *>(control)) {
            return bars;
        }
    }
    return nullptr;
}

// The list, the table and the store all show values.
void CheckShown(std::span<const std::int32_t> values, const char *where)
{
    TForm1 &f = *Form1;
    QCOMPARE(f.ListBox1->Items().Count(), int(values.size()));
    for (std::size_t i = 0; i < values.size(); ++i) {
        const int row = static_cast<int>(i);
        QVERIFY2(f.ListBox1->Items().Strings(row) == IntToStr(values[i]), where);
        QVERIFY2(f.StringGrid1->Cells(1, row) == IntToStr(values[i]), where);
        QVERIFY2(Store.At(row + 1) == values[i], where);
    }
    // The view reads the lines the model has.
    f.ListBox1->Items().Publish();
    const QModelIndex last = f.ListBox1->model()->index(int(values.size()) - 1, 0);
    QCOMPARE(f.ListBox1->model()->data(last).toString(), Q(IntToStr(values.back())));
}

} // namespace

class TestReplayedRun : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        QVERIFY(StartForm1());
        SetCount(20);
        Form1->BitBtn2->click(); // random numbers
    }
    void cleanup() { StopForm1(); }

    void listFollowsTheShownStep();
    void fillEndsTheLink();
    void cutRecordEndsWithTheArrayTheRunLeft();
};

// After the run the bars stand at the end and the list shows the sorted array; every step back
// and forward, by the keys a user presses, shows the replay's array at that step.
void TestReplayedRun::listFollowsTheShownStep()
{
    const RunEnding ending = SortedWithRecord();
    Form1->FunctionEnded(ending);
    TArrayBars *bars = PlacedBars();
    QVERIFY(bars != nullptr);
    QCOMPARE(bars->Widget().accessibleName(), QStringLiteral("Balken"));
    const std::size_t steps = ending.record->Steps().size();
    QCOMPARE(bars->StepCount(), steps);
    QCOMPARE(bars->Position(), steps);
    CheckShown(ending.elements, "after the run");

    RecordReplay replay(ending.record);
    bars->setFocus();
    QTest::keyClick(bars, Qt::Key_Home);
    CheckShown(ending.record->Initial(), "at the start");
    // The list's view hears of the lines a swap replaced.
    QSignalSpy replaced(Form1->ListBox1->model(), &QAbstractItemModel::dataChanged);
    for (std::size_t k = 1; k <= 60; ++k) {
        QTest::keyClick(bars, Qt::Key_Right);
        replay.GoTo(k);
        QCOMPARE(bars->Position(), k);
        CheckShown(replay.Values(), "stepping forward");
        QCOMPARE(Q(bars->StepLine()), Q(replay.StepLine()));
        if (replay.Current()->kind == RecordedStep::Swap) {
            QVERIFY(!replaced.isEmpty());
            const int first = replay.Current()->first - 1;
            QCOMPARE(replaced.takeLast().at(0).toModelIndex().row(), first);
            replaced.clear();
        }
    }
    for (std::size_t k = 59; k >= 30; --k) {
        QTest::keyClick(bars, Qt::Key_Left);
        replay.GoTo(k);
        CheckShown(replay.Values(), "stepping back");
    }
    QTest::keyClick(bars, Qt::Key_End);
    CheckShown(ending.elements, "at the end");
}

// A fill after the run shows its own array; stepping the bars then leaves it alone, and the
// bars' step line says that the list shows something else.
void TestReplayedRun::fillEndsTheLink()
{
    const RunEnding ending = SortedWithRecord();
    Form1->FunctionEnded(ending);
    TArrayBars *bars = PlacedBars();
    Form1->BitBtn3->click(); // ascending
    std::vector<std::int32_t> filled(Store.Elements.begin(), Store.Elements.begin() + 20);
    bars->setFocus();
    QTest::keyClick(bars, Qt::Key_Home);
    QTest::keyClick(bars, Qt::Key_Right);
    CheckShown(filled, "after the fill");
    QVERIFY(bars->StepLine().find("neue F\u00FCllung") != std::string::npos);
}

// A cut record keeps its first steps; one position after them shows the array as the run left
// it, and the bars say that the rest was not recorded.
void TestReplayedRun::cutRecordEndsWithTheArrayTheRunLeft()
{
    RunEnding ending = SortedWithRecord();
    auto cut = std::make_shared<AccessRecord>(ending.record->Initial());
    const std::shared_ptr<const AccessRecord> whole = ending.record;
    const std::vector<RecordedStep> &all = whole->Steps();
    for (std::size_t i = 0; i < all.size() / 2; ++i) {
        cut->Add(all[i]);
    }
    StepCounts rest;
    for (std::size_t i = all.size() / 2; i < all.size(); ++i) {
        rest.Add(all[i].kind);
    }
    cut->SetDropped(rest);
    ending.record = cut;
    Form1->FunctionEnded(ending);
    TArrayBars *bars = PlacedBars();
    QCOMPARE(bars->StepCount(), all.size() / 2 + 1);
    CheckShown(ending.elements, "at the end of the run");
    QVERIFY(bars->StepLine().find("aufgezeichnet sind nur die ersten") != std::string::npos);
    bars->setFocus();
    QTest::keyClick(bars, Qt::Key_Left);
    RecordReplay replay(cut);
    replay.GoTo(all.size() / 2);
    CheckShown(replay.Values(), "at the last recorded step");
}

QTEST_MAIN(TestReplayedRun)
#include "tst_replayed_run.moc"
