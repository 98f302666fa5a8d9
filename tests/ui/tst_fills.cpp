// The fill buttons, the array display and the input controls, driven by real keys and clicks.
#include "FormFixture.h"

#include "SysUtils.h"

#include <QClipboard>
#include <QScrollBar>
#include <QStyleOptionSlider>

#include <algorithm>
#include <map>

namespace {

enum class Order { Any, NonDecreasing, NonIncreasing };

// Every line of the list and every set row of the table against the store, for a fill of count
// elements; returns the values shown.
std::vector<int> CheckDisplay(int count)
{
    std::vector<int> values;
    TListBoxStrings &lines = Form1->ListBox1->Items();
    [&] { QCOMPARE(lines.Count(), count); }();
    for (int position = 1; position <= count && !QTest::currentTestFailed(); ++position) {
        const std::string shown = IntToStr(Store.At(position));
        const int row = position - 1;
        [&] {
            QCOMPARE(lines.Strings(row), shown);
            QCOMPARE(Form1->StringGrid1->Cells(0, row), IntToStr(position));
            QCOMPARE(Form1->StringGrid1->Cells(1, row), shown);
        }();
        values.push_back(Store.At(position));
    }
    return values;
}

void Click(QWidget *widget)
{
    QTest::mouseClick(widget, Qt::LeftButton);
}

QRect ThumbRect(QScrollBar *bar)
{
    QStyleOptionSlider option;
    option.initFrom(bar);
    option.orientation = bar->orientation();
    option.minimum = bar->minimum();
    option.maximum = bar->maximum();
    option.sliderPosition = bar->sliderPosition();
    option.sliderValue = bar->value();
    option.singleStep = bar->singleStep();
    option.pageStep = bar->pageStep();
    option.subControls = QStyle::SC_All;
    return bar->style()->subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarSlider,
                                        bar);
}

// Counts the calls of a scroll bar's handler while still running it.
int *CountChanges(TScrollBar *bar)
{
    static int calls;
    calls = 0;
    TNotifyEvent handler = bar->OnChange;
    bar->OnChange = [handler](TObject *sender) {
        ++calls;
        handler(sender);
    };
    return &calls;
}

} // namespace

class TestFills : public QObject
{
    Q_OBJECT

private slots:
    void init() { QVERIFY(StartForm1()); }
    void cleanup() { StopForm1(); }

    void fillThroughButton_data();
    void fillThroughButton();
    void shorterFillLeavesLaterRowsAlone();
    void largestCountFillsLastRow();
    void randomRightAfterStartWithoutNegatives();
    void ascendingUsesRangeBar();
    void fillBeforeCountBarMovedWritesTen();

    void scrollBarKeys_data();
    void scrollBarKeys();
    void noChangeAtAnEnd();
    void trackClickAndThumbDrag();
    void equalValueBarOnlySetsItsReadOut();

    void selectionShowsIndex();
    void inputQueuedBehindFillMeetsNewLines_data();
    void inputQueuedBehindFillMeetsNewLines();
    void typingIntoRangeEditChangesNothing_data();
    void typingIntoRangeEditChangesNothing();
    void rangeEditHoldsBoundedText();
};

void TestFills::fillThroughButton_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("range");
    QTest::addColumn<bool>("negatives");
    QTest::addColumn<QString>("status");
    QTest::addColumn<int>("order");
    QTest::addColumn<int>("lowest");
    QTest::addColumn<int>("highest");

    const int any = int(Order::Any);
    const int up = int(Order::NonDecreasing);
    const int down = int(Order::NonIncreasing);
    QTest::newRow("random, negatives")
        << "BitBtn2" << 600 << 250 << true << "Zufallszahlen" << any << -250 << 250;
    QTest::newRow("random, no negatives")
        << "BitBtn2" << 600 << 250 << false << "Zufallszahlen" << any << 0 << 250;
    QTest::newRow("ascending") << "BitBtn3" << 600 << 250 << true << "Austeigend Füllen" << up
                               << -249 << 249 + 600 * 49;
    QTest::newRow("ascending, no negatives")
        << "BitBtn3" << 600 << 250 << false << "Austeigend Füllen" << up << -249 << 249 + 600 * 49;
    QTest::newRow("descending") << "BitBtn4" << 600 << 250 << true << "Absteigend Füllen" << down
                                << -249 - 600 * 49 << 249;
    QTest::newRow("all equal") << "BitBtn5" << 600 << 250 << true << "Alle gleich" << any << 10
                               << 10;
}

void TestFills::fillThroughButton()
{
    QFETCH(QString, button);
    QFETCH(int, count);
    QFETCH(int, range);
    QFETCH(bool, negatives);
    QFETCH(QString, status);
    QFETCH(int, order);
    QFETCH(int, lowest);
    QFETCH(int, highest);

    SetCount(count);
    Form1->ScrollBar3->SetPosition(range);
    if (Form1->CheckBox1->Checked() != negatives) {
        Click(Form1->CheckBox1);
    }
    const std::map<QString, TBitBtn *> buttons = {{"BitBtn2", Form1->BitBtn2},
                                                  {"BitBtn3", Form1->BitBtn3},
                                                  {"BitBtn4", Form1->BitBtn4},
                                                  {"BitBtn5", Form1->BitBtn5}};
    TBitBtn *clicked = buttons.at(button);
    // Several fills in a row, so that sign draws of both kinds show up.
    bool sawNegative = false;
    for (int fill = 0; fill < 20; ++fill) {
        Click(clicked);
        QCOMPARE(PanelText(3), status);
        const std::vector<int> values = CheckDisplay(count);
        if (QTest::currentTestFailed()) {
            return;
        }
        for (std::size_t i = 0; i < values.size(); ++i) {
            QVERIFY2(values[i] >= lowest && values[i] <= highest,
                     qPrintable(QString::number(values[i])));
            if (i > 0 && order == int(Order::NonDecreasing)) {
                QVERIFY(values[i] >= values[i - 1]);
            }
            if (i > 0 && order == int(Order::NonIncreasing)) {
                QVERIFY(values[i] <= values[i - 1]);
            }
            sawNegative = sawNegative || values[i] < 0;
        }
        QCOMPARE(Form1->ListBox1->ItemIndex(), -1);
    }
    // Random values go negative only with the check box; a run starts negative now and then,
    // check box or not.
    const bool canGoNegative = lowest < 0 && button != "BitBtn5";
    QCOMPARE(sawNegative, canGoNegative);
}

void TestFills::shorterFillLeavesLaterRowsAlone()
{
    SetCount(100);
    Click(Form1->BitBtn2);
    const std::vector<int> first = CheckDisplay(100);

    SetCount(10);
    Form1->ScrollBar2->SetPosition(7);
    Click(Form1->BitBtn5);
    QCOMPARE(Form1->ListBox1->Items().Count(), 10);
    for (int row = 0; row < 10; ++row) {
        QCOMPARE(Form1->ListBox1->Items().Strings(row), std::string("7"));
        QCOMPARE(Form1->StringGrid1->Cells(0, row), IntToStr(row + 1));
        QCOMPARE(Form1->StringGrid1->Cells(1, row), std::string("7"));
    }
    for (int row = 10; row < 100; ++row) {
        QCOMPARE(Form1->StringGrid1->Cells(0, row), IntToStr(row + 1));
        QCOMPARE(Form1->StringGrid1->Cells(1, row), IntToStr(first[std::size_t(row)]));
        QCOMPARE(Store.At(row + 1), first[std::size_t(row)]);
    }
    QCOMPARE(Form1->StringGrid1->Cells(0, 100), std::string());
}

void TestFills::largestCountFillsLastRow()
{
    Form1->ScrollBar1->setFocus();
    QTest::keyClick(Form1->ScrollBar1, Qt::Key_End);
    Click(Form1->BitBtn2);
    CheckDisplay(10000);
    QCOMPARE(Form1->StringGrid1->Cells(0, 9999), std::string("10000"));
    QCOMPARE(Form1->StringGrid1->RowCount(), 10000);
    // The view shows the new lines once the event loop has run.
    QTRY_COMPARE(Form1->ListBox1->model()->rowCount(), 10000);
}

void TestFills::randomRightAfterStartWithoutNegatives()
{
    Click(Form1->CheckBox1);
    QVERIFY(!Form1->CheckBox1->Checked());
    Click(Form1->BitBtn2);
    QCOMPARE(Store.NumberRange, 10);
    for (int value : CheckDisplay(10)) {
        QVERIFY(value >= 0 && value <= 10);
    }
}

void TestFills::ascendingUsesRangeBar()
{
    // Right after start the range is 0, so the run starts at 0 and its first value is one step.
    Click(Form1->BitBtn3);
    QCOMPARE(Store.NumberRange, 0);
    const std::vector<int> fromZero = CheckDisplay(10);
    QVERIFY(fromZero[0] >= 0 && fromZero[0] <= 49);

    Form1->ScrollBar3->SetPosition(500);
    QCOMPARE(Store.NumberRange, 500);
    Random expected = RandomSource;
    int start = expected.Draw(500);
    if (expected.Draw(2) == 0) {
        start = -start;
    }
    Click(Form1->BitBtn3);
    const std::vector<int> run = CheckDisplay(10);
    QCOMPARE(run[0], start + expected.Draw(50));
    QVERIFY(std::abs(start) < 500);
}

void TestFills::fillBeforeCountBarMovedWritesTen()
{
    QCOMPARE(Form1->ScrollBar1->Position(), 100);
    Click(Form1->BitBtn4);
    CheckDisplay(10);
    QCOMPARE(Form1->StringGrid1->Cells(0, 10), std::string());
}

void TestFills::scrollBarKeys_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("expected");
    QTest::newRow("right arrow") << int(Qt::Key_Right) << 101;
    QTest::newRow("left arrow") << int(Qt::Key_Left) << 99;
    QTest::newRow("page down") << int(Qt::Key_PageDown) << 600;
    QTest::newRow("page up") << int(Qt::Key_PageUp) << 10;
    QTest::newRow("end") << int(Qt::Key_End) << 10000;
    QTest::newRow("home") << int(Qt::Key_Home) << 10;
}

void TestFills::scrollBarKeys()
{
    QFETCH(int, key);
    QFETCH(int, expected);
    QCOMPARE(Focused(), Form1->ScrollBar1);
    int *calls = CountChanges(Form1->ScrollBar1);
    QTest::keyClick(Focused(), Qt::Key(key));
    QCOMPARE(Form1->ScrollBar1->Position(), expected);
    QCOMPARE(Q(Form1->Edit1->Text()), QString::number(expected));
    QCOMPARE(PanelText(1), QString::number(expected));
    QCOMPARE(int(Store.ElementCount), expected);
    QCOMPARE(*calls, 1);
}

void TestFills::noChangeAtAnEnd()
{
    QTest::keyClick(Focused(), Qt::Key_Home);
    int *calls = CountChanges(Form1->ScrollBar1);
    for (Qt::Key key : {Qt::Key_Left, Qt::Key_PageUp, Qt::Key_Home}) {
        QTest::keyClick(Focused(), key);
    }
    QCOMPARE(*calls, 0);
    QTest::keyClick(Focused(), Qt::Key_End);
    QCOMPARE(*calls, 1);
    for (Qt::Key key : {Qt::Key_Right, Qt::Key_PageDown, Qt::Key_End}) {
        QTest::keyClick(Focused(), key);
    }
    QCOMPARE(*calls, 1);
    QCOMPARE(int(Store.ElementCount), 10000);
}

void TestFills::trackClickAndThumbDrag()
{
    TScrollBar *bar = Form1->ScrollBar1;
    const QRect thumb = ThumbRect(bar);
    QVERIFY(thumb.isValid());
    int *calls = CountChanges(bar);

    // A click in the track right of the thumb: one large step.
    QTest::mouseClick(bar, Qt::LeftButton, {}, QPoint(thumb.right() + 10, thumb.center().y()));
    QCOMPARE(bar->Position(), 600);
    QCOMPARE(*calls, 1);
    QCOMPARE(Q(Form1->Edit1->Text()), QString("600"));

    // Dragging the thumb: every step on the way changes the read-outs.
    const QRect moved = ThumbRect(bar);
    QPoint at = moved.center();
    QTest::mousePress(bar, Qt::LeftButton, {}, at);
    for (int step = 0; step < 5; ++step) {
        at += QPoint(15, 0);
        QMouseEvent move(QEvent::MouseMove, at, bar->mapToGlobal(at), Qt::NoButton, Qt::LeftButton,
                         Qt::NoModifier);
        QApplication::sendEvent(bar, &move);
        QCOMPARE(Q(Form1->Edit1->Text()), QString::number(bar->Position()));
    }
    QTest::mouseRelease(bar, Qt::LeftButton, {}, at);
    QVERIFY(bar->Position() > 600);
    QCOMPARE(*calls, 6);
    QCOMPARE(int(Store.ElementCount), bar->Position());
    QCOMPARE(PanelText(1), QString::number(bar->Position()));
}

void TestFills::equalValueBarOnlySetsItsReadOut()
{
    Form1->ScrollBar2->setFocus();
    QTest::keyClick(Focused(), Qt::Key_Left);
    QTest::keyClick(Focused(), Qt::Key_Left);
    QTest::keyClick(Focused(), Qt::Key_Left);
    QCOMPARE(Q(Form1->Edit2->Text()), QString("7"));
    QCOMPARE(Q(Form1->Edit1->Text()), QString("10"));
    QCOMPARE(PanelText(1), QString("10"));
    QCOMPARE(int(Store.ElementCount), 10);
    QCOMPARE(Store.NumberRange, 0);
    Click(Form1->BitBtn5);
    for (int value : CheckDisplay(10)) {
        QCOMPARE(value, 7);
    }
}

void TestFills::selectionShowsIndex()
{
    Click(Form1->BitBtn2);
    TListBox *list = Form1->ListBox1;
    QTRY_COMPARE(list->model()->rowCount(), 10);
    const int rightEdge = Form1->Label1->geometry().right();

    // By mouse.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                      list->visualRect(list->model()->index(2, 0)).center());
    QCOMPARE(Q(Form1->Label1->Caption()), QString("2"));
    QCOMPARE(list->ItemIndex(), 2);
    QCOMPARE(Q(list->Items().Strings(2)), Q(Form1->StringGrid1->Cells(1, 2)));
    QCOMPARE(Q(Form1->StringGrid1->Cells(0, 2)), QString("3"));

    // By keyboard.
    list->setFocus();
    QTest::keyClick(list, Qt::Key_Home);
    QTest::keyClick(list, Qt::Key_End);
    QCOMPARE(Q(Form1->Label1->Caption()), QString("9"));
    QTest::keyClick(list, Qt::Key_Home);
    QCOMPARE(Q(Form1->Label1->Caption()), QString("0"));
    QTest::keyClick(list, Qt::Key_Down);
    QTest::keyClick(list, Qt::Key_Down);
    QCOMPARE(Q(Form1->Label1->Caption()), QString("2"));
    QCOMPARE(Form1->Label1->geometry().right(), rightEdge);

    // A fill empties the list and its selection, but leaves the label as it was.
    Click(Form1->BitBtn3);
    QCoreApplication::processEvents();
    QCOMPARE(list->ItemIndex(), -1);
    QCOMPARE(Q(Form1->Label1->Caption()), QString("2"));
}

// X delivers a click or key that was queued behind the one that started a fill before the event
// loop's next pass, in which the list would tell its view of the new lines. The selection it
// makes must be one of the new lines, and the label must show its index.
void TestFills::inputQueuedBehindFillMeetsNewLines_data()
{
    QTest::addColumn<bool>("byKeyboard");
    QTest::addColumn<int>("line");
    QTest::newRow("click on a line right after a click on the fill button") << false << 3;
    QTest::newRow("Down on the list right after Enter on it") << true << 0;
}

void TestFills::inputQueuedBehindFillMeetsNewLines()
{
    QFETCH(bool, byKeyboard);
    QFETCH(int, line);
    TListBox *list = Form1->ListBox1;
    // A first fill, told to the view, so that the view has lines to hit.
    const auto fill = [&] {
        if (byKeyboard) {
            QTest::keyClick(list, Qt::Key_Return); // the form's default button: a random fill
        } else {
            Click(Form1->BitBtn2);
        }
    };
    list->setFocus();
    fill();
    QTRY_COMPARE(list->model()->rowCount(), 10);
    QTest::keyClick(list, Qt::Key_Home);
    QTest::keyClick(list, Qt::Key_End);
    QCOMPARE(Q(Form1->Label1->Caption()), QString("9"));

    // The second fill and the input behind it, with no pass of the event loop between them.
    fill();
    if (byKeyboard) {
        QTest::keyClick(list, Qt::Key_Down); // the new list has no current line: the first
    } else {
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                          list->visualRect(list->model()->index(line, 0)).center());
    }
    QCOMPARE(Q(Form1->Label1->Caption()), QString::number(line));
    QCOMPARE(list->ItemIndex(), line);
    QCOMPARE(list->currentIndex().data().toString(), Q(IntToStr(Store.At(line + 1))));
    QCoreApplication::processEvents();
    QCOMPARE(list->ItemIndex(), line);
}

void TestFills::typingIntoRangeEditChangesNothing_data()
{
    QTest::addColumn<QString>("typed");
    QTest::newRow("number") << "500";
    QTest::newRow("not a number") << "abc-+.,";
    QTest::newRow("very long") << QString(300, '9');
}

void TestFills::typingIntoRangeEditChangesNothing()
{
    QFETCH(QString, typed);
    Form1->Edit3->setFocus();
    Form1->Edit3->selectAll();
    QTest::keyClicks(Form1->Edit3, typed);
    typed.truncate(5); // the box holds no more than the range bar ever writes
    QCOMPARE(Form1->Edit3->text(), typed);
    QCOMPARE(Store.NumberRange, 0);
    QCOMPARE(int(Store.ElementCount), 10);

    Click(Form1->BitBtn2); // reads the range bar, not the edit box
    QCOMPARE(Store.NumberRange, 10);
    for (int value : CheckDisplay(10)) {
        QVERIFY(value >= -10 && value <= 10);
    }
    QCOMPARE(Form1->Edit3->text(), typed);

    QTest::keyClick(Form1->ScrollBar3, Qt::Key_Right); // the next move replaces the text
    QCOMPARE(Form1->Edit3->text(), QString("11"));
}

// A megabyte pasted, all selected and deleted, again and again: the box keeps a few characters
// and a bounded undo history, and undo still takes back the latest edits.
void TestFills::rangeEditHoldsBoundedText()
{
    QApplication::clipboard()->setText(QString(1 << 20, '7'));
    TEdit &edit = *Form1->Edit3;
    edit.setFocus();
    const int cycles = 2 * TEdit::UndoLimit;
    for (int cycle = 0; cycle < cycles; ++cycle) {
        QTest::keyClick(&edit, Qt::Key_V, Qt::ControlModifier);
        QVERIFY2(edit.text().size() <= 5, qPrintable(QString::number(edit.text().size())));
        QTest::keyClick(&edit, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(&edit, Qt::Key_Backspace);
        QCOMPARE(edit.text(), QString());
    }
    QTest::keyClicks(&edit, "42");
    QCOMPARE(edit.text(), QString("42"));

    int undone = 0;
    while (edit.isUndoAvailable() && undone <= 2 * cycles) {
        QTest::keyClick(&edit, Qt::Key_Z, Qt::ControlModifier);
        ++undone;
    }
    QVERIFY2(undone >= 1 && undone <= TEdit::UndoLimit,
             qPrintable(QString("%1 edits could be undone").arg(undone)));
    QCOMPARE(Store.NumberRange, 0);

    // Forgetting old edits leaves the cursor where it was: a digit typed at the start and
    // taken back again and again leaves the rest alone.
    edit.SetText("1234");
    QTest::keyClick(&edit, Qt::Key_Home);
    for (int edits = 0; edits < 2 * TEdit::UndoLimit; edits += 2) {
        QTest::keyClick(&edit, Qt::Key_9);
        QTest::keyClick(&edit, Qt::Key_Backspace);
    }
    QCOMPARE(edit.text(), QString("1234"));
    QCOMPARE(edit.cursorPosition(), 0);
}

QTEST_MAIN(TestFills)
#include "tst_fills.moc"
