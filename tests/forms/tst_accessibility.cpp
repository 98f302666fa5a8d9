// What a screen reader, or any other program on the accessibility bus, gets from the layer's
// own accessible interfaces: text queries that answer at every offset, read-only edit
// boxes that refuse writes, list and grid calls that take any row and column, and a grid whose
// children are the cells on screen while every cell stays reachable.
#include "TApplication.h"
#include "TEdit.h"
#include "TForm.h"
#include "TListBox.h"
#include "TMemo.h"
#include "TScrollBar.h"
#include "TStringGrid.h"
#include "accessibility/Accessibility.h"
#include "accessibility/TextOnScreen.h"

#include <QAccessible>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTest>

#include <algorithm>
#include <chrono>
#include <climits>
#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <mutex>
#include <thread>

namespace {

// Ends the test run with a message when a call does not come back: a hang then fails at once
// instead of at the test runner's timeout.
class HangGuard
{
public:
    explicit HangGuard(QString what) : what_(std::move(what))
    {
        watcher_ = std::thread([this] {
            std::unique_lock lock(mutex_);
            if (!done_.wait_for(lock, std::chrono::seconds(10), [this] { return finished_; })) {
                std::fprintf(stderr, "FAIL: no answer within 10 s: %s\n", qPrintable(what_));
                std::abort();
            }
        });
    }
    ~HangGuard()
    {
        {
            std::lock_guard lock(mutex_);
            finished_ = true;
        }
        done_.notify_one();
        watcher_.join();
    }

private:
    QString what_;
    std::mutex mutex_;
    std::condition_variable done_;
    bool finished_ = false;
    std::thread watcher_;
};

const QList<QAccessible::TextBoundaryType> allBoundaries = {
    QAccessible::CharBoundary,      QAccessible::WordBoundary, QAccessible::SentenceBoundary,
    QAccessible::ParagraphBoundary, QAccessible::LineBoundary, QAccessible::NoBoundary};

struct Unit
{
    QString text;
    int start;
    int end;
};

using Query = QString (QAccessibleTextInterface::*)(int, QAccessible::TextBoundaryType, int *,
                                                    int *) const;

// One text query; a call that does not come back ends the run. (What the queries cost is
// measured by bench_text.)
Unit Ask(QAccessibleTextInterface *text, Query query, int offset,
         QAccessible::TextBoundaryType boundary)
{
    Unit unit{{}, -2, -2};
    const HangGuard guard(QString("offset %1, boundary %2").arg(offset).arg(int(boundary)));
    unit.text = (text->*query)(offset, boundary, &unit.start, &unit.end);
    return unit;
}

QAccessibleInterface *AccessibleOf(QObject *object)
{
    return QAccessible::queryAccessibleInterface(object);
}

} // namespace

class TestAccessibility : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        const TApplicationScope qt = Application->Initialize();
        InstallAccessibleRoles();
    }

    void editTextQueriesAnswerEverywhere_data();
    void editTextQueriesAnswerEverywhere();
    void editUnitsOfAText_data();
    void editUnitsOfAText();
    void editTextRanges_data();
    void editTextRanges();
    void editCharacterPlaces_data();
    void editCharacterPlaces();
    void rangesCutToTheTextOnScreen_data();
    void rangesCutToTheTextOnScreen();
    void editWrites_data();
    void editWrites();

    void scrollBarValueFromOutside_data();
    void scrollBarValueFromOutside();

    void itemViewCallsTakeAnyCell_data();
    void itemViewCallsTakeAnyCell();
    void listShrunkAfterFillAnswersOldRows();
    void gridColumnsNamedWithoutHeader();
    void gridChildrenAreTheCellsOnScreen();

    void openMenuAmongTheApplicationsChildren();
};

void TestAccessibility::editTextQueriesAnswerEverywhere_data()
{
    QTest::addColumn<QString>("contents");
    QTest::newRow("empty") << "";
    QTest::newRow("two digits") << "10";
    QTest::newRow("five digits") << "10000";
    QTest::newRow("300 characters") << QString("Wort, Zahl 42. ").repeated(20);
    QTest::newRow("spaces and punctuation") << "  Hallo,  Welt!  Noch ein Satz...  Ende ";
    QTest::newRow("line breaks") << "eins\nzwei drei\n\nvier";
    QTest::newRow("surrogate pair") << QString("a") + QChar(0xD83D) + QChar(0xDE00) + "b";
}

// Every query at every offset from -1 to length + 1 answers, and its answer is one
// piece of the text: the piece's text at its offsets, holding the offset asked about, with the
// piece before ending where it starts and the piece after starting where it ends. Outside the
// text the answer is empty.
void TestAccessibility::editTextQueriesAnswerEverywhere()
{
    QFETCH(QString, contents);
    TEdit edit(nullptr);
    edit.setMaxLength(32767);
    edit.setText(contents);
    QAccessibleTextInterface *text = AccessibleOf(&edit)->textInterface();
    QVERIFY(text != nullptr);
    const auto length = static_cast<int>(contents.size());
    QCOMPARE(text->characterCount(), length);
    for (const QAccessible::TextBoundaryType boundary : allBoundaries) {
        for (int offset = -1; offset <= length + 1; ++offset) {
            const QString where = QString("offset %1, boundary %2").arg(offset).arg(int(boundary));
            const Unit at = Ask(text, &QAccessibleTextInterface::textAtOffset, offset, boundary);
            const Unit before =
                Ask(text, &QAccessibleTextInterface::textBeforeOffset, offset, boundary);
            const Unit after =
                Ask(text, &QAccessibleTextInterface::textAfterOffset, offset, boundary);
            for (const Unit &unit : {at, before, after}) {
                if (unit.start < 0) {
                    QVERIFY2(unit.text.isEmpty() && unit.end == -1, qPrintable(where));
                } else {
                    QVERIFY2(unit.start <= unit.end && unit.end <= length, qPrintable(where));
                    QCOMPARE(unit.text, contents.mid(unit.start, unit.end - unit.start));
                }
            }
            if (offset < 0 || offset > length) {
                QVERIFY2(at.start == -1 && before.start == -1 && after.start == -1,
                         qPrintable(where));
                continue;
            }
            if (offset < length) {
                QVERIFY2(at.start <= offset && offset < at.end, qPrintable(where));
            }
            if (before.start >= 0) {
                QVERIFY2(before.end == at.start && before.start < before.end, qPrintable(where));
            } else {
                QVERIFY2(at.start <= 0, qPrintable(where));
            }
            if (after.start >= 0) {
                QVERIFY2(after.start == at.end && after.start < after.end, qPrintable(where));
            } else {
                QVERIFY2(at.end == length, qPrintable(where));
            }
        }
    }
}

void TestAccessibility::editUnitsOfAText_data()
{
    QTest::addColumn<QString>("contents");
    QTest::addColumn<int>("boundary");
    QTest::addColumn<QStringList>("units");
    const QString sentences = "Hallo, Welt! Zwei Sätze.  Ende";
    QTest::newRow("characters") << "10" << int(QAccessible::CharBoundary) << QStringList{"1", "0"};
    QTest::newRow("one number is one word")
        << "10000" << int(QAccessible::WordBoundary) << QStringList{"10000"};
    QTest::newRow("words keep what follows them")
        << sentences << int(QAccessible::WordBoundary)
        << QStringList{"Hallo, ", "Welt! ", "Zwei ", "Sätze.  ", "Ende"};
    QTest::newRow("a gap before the first word")
        << " -5" << int(QAccessible::WordBoundary) << QStringList{" -", "5"};
    QTest::newRow("sentences") << sentences << int(QAccessible::SentenceBoundary)
                               << QStringList{"Hallo, Welt! ", "Zwei Sätze.  ", "Ende"};
    QTest::newRow("a decimal point ends no sentence")
        << "3.5 m. Gut" << int(QAccessible::SentenceBoundary) << QStringList{"3.5 m. ", "Gut"};
    QTest::newRow("lines") << "eins\nzwei\n"
                           << int(QAccessible::LineBoundary) << QStringList{"eins\n", "zwei\n"};
    QTest::newRow("whole text") << sentences << int(QAccessible::NoBoundary)
                                << QStringList{sentences};
}

// Walking a text unit by unit, the way a screen reader reads on, gives these pieces in order.
void TestAccessibility::editUnitsOfAText()
{
    QFETCH(QString, contents);
    QFETCH(int, boundary);
    QFETCH(QStringList, units);
    TEdit edit(nullptr);
    edit.setText(contents);
    QAccessibleTextInterface *text = AccessibleOf(&edit)->textInterface();
    const auto type = static_cast<QAccessible::TextBoundaryType>(boundary);
    QStringList walked;
    Unit unit = Ask(text, &QAccessibleTextInterface::textAtOffset, 0, type);
    while (unit.start >= 0 && walked.size() <= units.size()) {
        walked << unit.text;
        unit = Ask(text, &QAccessibleTextInterface::textAfterOffset, unit.start, type);
    }
    QCOMPARE(walked, units);
}

void TestAccessibility::editTextRanges_data()
{
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("end");
    QTest::addColumn<QString>("expected");
    QTest::newRow("all") << 0 << 5 << "10000";
    QTest::newRow("to -1") << 0 << -1 << "10000";
    QTest::newRow("past the end") << 0 << 6 << "10000";
    QTest::newRow("far past the end") << 2 << INT_MAX << "000";
    QTest::newRow("inside") << 1 << 3 << "00";
    QTest::newRow("empty at the end") << 5 << 9 << "";
    QTest::newRow("start past the end") << 6 << 9 << "";
    QTest::newRow("start before the text") << -1 << 3 << "";
    QTest::newRow("reversed") << 3 << 1 << "";
    QTest::newRow("end below -1") << 0 << -2 << "";
    QTest::newRow("extremes") << INT_MIN << INT_MAX << "";
}

// A range that runs past the end gives the text to the end, as screen readers expect of an
// edit box; one that starts outside the text or is reversed gives nothing.
void TestAccessibility::editTextRanges()
{
    QFETCH(int, start);
    QFETCH(int, end);
    QFETCH(QString, expected);
    TEdit edit(nullptr);
    edit.setText("10000");
    QCOMPARE(AccessibleOf(&edit)->textInterface()->text(start, end), expected);
}

void TestAccessibility::editCharacterPlaces_data()
{
    QTest::addColumn<QString>("contents");
    QTest::newRow("five digits") << "10000";
    QTest::newRow("longest text") << QString("Wort, 42. ").repeated(3276) + "1234567";
}

// Each character is where the point at its middle finds it, also in a text far wider than the
// box; a reader that measures every character of the longest text, as Qt's bridge does for a
// range, gets its answer.
void TestAccessibility::editCharacterPlaces()
{
    QFETCH(QString, contents);
    TForm form;
    auto *edit = new TEdit(&form);
    edit->SetBounds(168, 112, 65, 21);
    edit->setMaxLength(32767);
    edit->setText(contents);
    edit->setCursorPosition(2);
    form.Show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    QAccessibleTextInterface *text = AccessibleOf(edit)->textInterface();
    const auto length = static_cast<int>(contents.size());
    QVERIFY(text->characterRect(-1).isNull());
    QVERIFY(text->characterRect(length).isNull());
    QCOMPARE(text->offsetAtPoint(QPoint(-100000, -100000)), -1);
    const QRect box(edit->mapToGlobal(QPoint(0, 0)), edit->size());
    QRect all;
    {
        const HangGuard guard("every character's place");
        for (int offset = 0; offset < length; ++offset) {
            all |= text->characterRect(offset);
        }
    }
    QVERIFY(all.width() > 0);
    for (int offset = 0; offset < std::min(length, 12); ++offset) {
        const QRect place = text->characterRect(offset);
        if (box.contains(place.center())) {
            QCOMPARE(text->offsetAtPoint(place.center()), offset);
        }
    }
    QCOMPARE(text->offsetAtPoint(text->characterRect(2).center()), 2); // the caret's place
}

void TestAccessibility::rangesCutToTheTextOnScreen_data()
{
    QTest::addColumn<bool>("memo");
    QTest::addColumn<bool>("atTheEnd"); // scrolled to the end of the text
    QTest::newRow("memo at the top") << true << false;
    QTest::newRow("memo at the end") << true << true;
    QTest::newRow("edit box at the start") << false << false;
    QTest::newRow("edit box at the end") << false << true;
}

// A range the length of a long text is cut down to the part on screen before its places are
// measured character by character: what is measured then is all of the range that is on
// screen, and no more than what the box shows.
void TestAccessibility::rangesCutToTheTextOnScreen()
{
    QFETCH(bool, memo);
    QFETCH(bool, atTheEnd);
    TForm form;
    form.SetBounds(0, 0, 400, 360);
    QWidget *box = nullptr;
    QWidget *shown = nullptr;
    if (memo) {
        auto *lines = new TMemo(&form);
        lines->SetBounds(8, 16, 321, 281);
        for (int line = 1; line <= 2000; ++line) {
            lines->Lines().Add("Element " + std::to_string(line) + ": " + std::to_string(-line));
        }
        lines->Lines().Publish();
        box = lines;
        shown = lines->viewport();
    } else {
        auto *edit = new TEdit(&form);
        edit->SetBounds(168, 112, 65, 21);
        edit->setMaxLength(32767);
        edit->setText(QString("Wort, Zahl 42. ").repeated(20));
        edit->setCursorPosition(0);
        box = shown = edit;
    }
    form.Loaded();
    form.Show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    if (atTheEnd) {
        if (auto *lines = qobject_cast<QPlainTextEdit *>(box)) {
            lines->moveCursor(QTextCursor::End);
            lines->ensureCursorVisible();
        } else {
            auto *edit = static_cast<TEdit *>(box);
            edit->end(false);
            // An edit box scrolls to its caret as it paints.
            edit->update();
            QTRY_VERIFY(edit->rect().contains(edit->CaretRect().center()));
        }
    }
    QAccessibleInterface *object = AccessibleOf(box);
    QAccessibleTextInterface *text = object->textInterface();
    const int count = text->characterCount();
    const TextSpan cut = RangeOnScreen(*object, 0, -1);
    QVERIFY2(0 <= cut.start && cut.start < cut.end && cut.end <= count,
             qPrintable(QString("%1..%2 of %3").arg(cut.start).arg(cut.end).arg(count)));
    QVERIFY2(cut.end - cut.start < count / 4, qPrintable(QString::number(cut.end - cut.start)));
    QCOMPARE(atTheEnd ? cut.end == count : cut.start == 0, true);
    const QRect screen(shown->mapToGlobal(QPoint(0, 0)), shown->size());
    QRect onScreen;
    QRect measured;
    {
        const HangGuard guard("every character's place");
        for (int offset = 0; offset < count; ++offset) {
            const QRect place = text->characterRect(offset);
            onScreen |= place & screen;
            if (cut.start <= offset && offset < cut.end) {
                measured |= place;
            }
        }
    }
    // Qt's own memo places the characters of every line as if each line were the first, and
    // those of a text scrolled down by the scroll bar's count of lines as if they were pixels:
    // for it the lines on screen are compared, for an edit box the places.
    if (!memo) {
        QVERIFY(!onScreen.isEmpty());
        QCOMPARE(measured & screen, onScreen);
    } else {
        const QString lines = text->text(cut.start, cut.end);
        QCOMPARE(lines.startsWith("Element 1: -1\n"), !atTheEnd);
        QCOMPARE(lines.endsWith("Element 2000: -2000"), atTheEnd);
    }
    // Cut down within a range, and to nothing where the range is off screen.
    const TextSpan inner = RangeOnScreen(*object, cut.start + 1, cut.end - 1);
    QCOMPARE(inner.start, cut.start + 1);
    QCOMPARE(inner.end, cut.end - 1);
    const TextSpan off =
        atTheEnd ? RangeOnScreen(*object, 0, 1) : RangeOnScreen(*object, count - 1, count);
    QCOMPARE(off.start, off.end);
}

void TestAccessibility::editWrites_data()
{
    using Write = std::function<void(QAccessibleInterface *)>;
    QTest::addColumn<Write>("write");
    QTest::addColumn<QString>("written");
    const Write setValue = [](QAccessibleInterface *a) { a->setText(QAccessible::Value, "99999"); };
    const Write insert = [](QAccessibleInterface *a) {
        a->editableTextInterface()->insertText(1, "5");
    };
    const Write remove = [](QAccessibleInterface *a) {
        a->editableTextInterface()->deleteText(0, 1);
    };
    const Write replace = [](QAccessibleInterface *a) {
        a->editableTextInterface()->replaceText(0, 2, "77");
    };
    const Write outsideInsert = [](QAccessibleInterface *a) {
        a->editableTextInterface()->insertText(3, "5");
    };
    const Write outsideDelete = [](QAccessibleInterface *a) {
        a->editableTextInterface()->deleteText(-1, 5);
    };
    const Write reversedReplace = [](QAccessibleInterface *a) {
        a->editableTextInterface()->replaceText(2, 0, "x");
    };
    QTest::newRow("set value") << setValue << "99999";
    QTest::newRow("insert") << insert << "150";
    QTest::newRow("delete") << remove << "0";
    QTest::newRow("replace") << replace << "77";
    QTest::newRow("insert past the end") << outsideInsert << "10";
    QTest::newRow("delete from before the start") << outsideDelete << "10";
    QTest::newRow("replace a reversed range") << reversedReplace << "10";
}

// A box that takes input takes a write within its text, and ignores one outside it; a disabled
// or read-only box (the read-outs) refuses every write.
void TestAccessibility::editWrites()
{
    using Write = std::function<void(QAccessibleInterface *)>;
    QFETCH(Write, write);
    QFETCH(QString, written);
    for (const char *kind : {"enabled", "disabled", "read-only"}) {
        TEdit edit(nullptr);
        edit.setText("10");
        const bool takesInput = kind == std::string("enabled");
        edit.setEnabled(kind != std::string("disabled"));
        edit.setReadOnly(kind == std::string("read-only"));
        QAccessibleInterface *accessible = AccessibleOf(&edit);
        QVERIFY(accessible->editableTextInterface() != nullptr);
        QCOMPARE(accessible->state().readOnly, !takesInput);
        write(accessible);
        QCOMPARE(edit.text(), takesInput ? written : QString("10"));
    }
}

void TestAccessibility::scrollBarValueFromOutside_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<int>("position");
    QTest::newRow("within") << 500.4 << 500;
    QTest::newRow("far below") << -1e12 << 10;
    QTest::newRow("far above") << 1e12 << 10000;
    QTest::newRow("minus infinity") << -double(INFINITY) << 10;
    QTest::newRow("infinity") << double(INFINITY) << 10000;
    QTest::newRow("not a number") << double(NAN) << 100;
}

// A value set over the accessibility bus moves the bar as the user would, to the nearest
// position within its range, and fires OnChange once.
void TestAccessibility::scrollBarValueFromOutside()
{
    QFETCH(double, value);
    QFETCH(int, position);
    TForm form;
    auto *bar = new TScrollBar(&form);
    bar->SetMin(10);
    bar->SetMax(10000);
    bar->SetPosition(100);
    int changes = 0;
    bar->OnChange = [&changes](TObject *) { ++changes; };
    QAccessibleValueInterface *accessible = AccessibleOf(bar)->valueInterface();
    QVERIFY(accessible != nullptr);
    accessible->setCurrentValue(value);
    QCOMPARE(bar->Position(), position);
    QCOMPARE(accessible->currentValue().toInt(), position);
    QCOMPARE(changes, position == 100 ? 0 : 1);
}

void TestAccessibility::itemViewCallsTakeAnyCell_data()
{
    QTest::addColumn<bool>("grid");
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("column");
    for (const bool grid : {false, true}) {
        const char *view = grid ? "grid" : "list";
        const int rows = 10;
        const int columns = grid ? 2 : 1;
        QTest::addRow("%s: row -1", view) << grid << -1 << 0;
        QTest::addRow("%s: column -1", view) << grid << 0 << -1;
        QTest::addRow("%s: row past the end", view) << grid << rows << 0;
        QTest::addRow("%s: column past the end", view) << grid << 0 << columns;
        QTest::addRow("%s: extremes", view) << grid << INT_MAX << INT_MIN;
    }
}

// Qt's bus bridge asks the cell at (row, column) for its extents and selection without looking
// whether it got one, so a cell outside the view must still be an answer: an empty cell.
void TestAccessibility::itemViewCallsTakeAnyCell()
{
    QFETCH(bool, grid);
    QFETCH(int, row);
    QFETCH(int, column);
    TForm form;
    QAbstractItemView *view = nullptr;
    if (grid) {
        auto *cells = new TStringGrid(&form);
        cells->SetColCount(2);
        cells->SetRowCount(10);
        view = cells;
    } else {
        auto *lines = new TListBox(&form);
        for (int i = 0; i < 10; ++i) {
            lines->Items().Add(std::to_string(i));
        }
        lines->Items().Publish();
        view = lines;
    }
    view->setGeometry(0, 0, 150, 400);
    QAccessibleInterface *accessible = AccessibleOf(view);
    QAccessibleTableInterface *table = accessible->tableInterface();
    QVERIFY(table != nullptr);
    QCOMPARE(table->rowCount(), 10);

    QAccessibleInterface *cell = table->cellAt(row, column);
    QVERIFY(cell != nullptr);
    QAccessibleTableCellInterface *inCell = cell->tableCellInterface();
    QVERIFY(inCell != nullptr);
    QCOMPARE(inCell->isSelected(), false);
    QCOMPARE(inCell->rowExtent(), 0);
    QCOMPARE(inCell->columnExtent(), 0);
    QCOMPARE(inCell->rowIndex(), -1);
    QCOMPARE(inCell->columnIndex(), -1);
    QVERIFY(inCell->columnHeaderCells().isEmpty());
    QVERIFY(inCell->rowHeaderCells().isEmpty());
    QCOMPARE(cell->text(QAccessible::Name), QString());
    QCOMPARE(accessible->indexOfChild(cell), -1);
    QCOMPARE(table->isRowSelected(row), false);
    QCOMPARE(table->isColumnSelected(column), false);
    QCOMPARE(table->columnDescription(column), QString());
    QCOMPARE(table->rowDescription(row), QString());
    QCOMPARE(table->selectRow(row), false);
    QVERIFY(accessible->child(row) == nullptr || (row >= 0 && row < accessible->childCount()));
    QVERIFY(accessible->child(-1) == nullptr);
    QVERIFY(accessible->child(accessible->childCount()) == nullptr);
}

// A screen reader asks about a line it saw: fill 10000, then 10, then ask for line 5000.
void TestAccessibility::listShrunkAfterFillAnswersOldRows()
{
    TForm form;
    auto *list = new TListBox(&form);
    list->setGeometry(0, 0, 120, 400);
    for (int i = 0; i < 10000; ++i) {
        list->Items().Add(std::to_string(i));
    }
    list->Items().Publish();
    QAccessibleTableInterface *table = AccessibleOf(list)->tableInterface();
    QAccessibleInterface *seen = table->cellAt(5000, 0);
    QCOMPARE(seen->text(QAccessible::Name), QString("5000"));
    list->Items().Clear();
    for (int i = 0; i < 10; ++i) {
        list->Items().Add(std::to_string(i));
    }
    list->Items().Publish();
    QCOMPARE(table->rowCount(), 10);
    QAccessibleInterface *asked = table->cellAt(5000, 0);
    QVERIFY(asked != nullptr);
    QCOMPARE(asked->tableCellInterface()->isSelected(), false);
    QCOMPARE(asked->tableCellInterface()->rowExtent(), 0);
    QCOMPARE(table->cellAt(9, 0)->text(QAccessible::Name), QString("9"));
}

void TestAccessibility::gridColumnsNamedWithoutHeader()
{
    TForm form;
    auto *grid = new TStringGrid(&form);
    grid->SetColCount(2);
    grid->SetRowCount(3);
    grid->SetAccessibleColumnName(0, "Position");
    grid->SetAccessibleColumnName(1, "Wert");
    grid->SetCells(1, 2, "-7");
    QVERIFY(grid->horizontalHeader()->isHidden());
    QAccessibleTableInterface *table = AccessibleOf(grid)->tableInterface();
    QCOMPARE(table->columnDescription(0), QString("Position"));
    QCOMPARE(table->columnDescription(1), QString("Wert"));
    QAccessibleInterface *cell = table->cellAt(2, 1);
    QCOMPARE(cell->text(QAccessible::Name), QString("-7"));
    const QList<QAccessibleInterface *> headers = cell->tableCellInterface()->columnHeaderCells();
    QCOMPARE(headers.size(), 1);
    QCOMPARE(headers.first()->role(), QAccessible::ColumnHeader);
    QCOMPARE(headers.first()->text(QAccessible::Name), QString("Wert"));
    QCOMPARE(cell->tableCellInterface()->rowIndex(), 2);
    QCOMPARE(cell->tableCellInterface()->columnIndex(), 1);
}

// A walk of the window meets the cells on screen, not 20000; each of them, and every cell
// off screen through the table, can be reached, and scrolling brings others on screen.
void TestAccessibility::gridChildrenAreTheCellsOnScreen()
{
    TForm form;
    auto *grid = new TStringGrid(&form);
    grid->SetColCount(2);
    grid->SetRowCount(10000);
    grid->SetDefaultRowHeight(15);
    grid->SetDefaultColWidth(64);
    grid->setGeometry(0, 0, 153, 425);
    for (int row = 0; row < 10000; ++row) {
        grid->SetCells(0, row, std::to_string(row + 1));
        grid->SetCells(1, row, std::to_string(row * 3));
    }
    form.Show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    QCoreApplication::processEvents();
    QAccessibleInterface *accessible = AccessibleOf(grid);
    const QRect shown(grid->viewport()->mapToGlobal(QPoint(0, 0)), grid->viewport()->size());

    const int count = accessible->childCount();
    QVERIFY2(count >= 2 && count <= 2 * (425 / 15 + 2), qPrintable(QString::number(count)));
    for (int index = 0; index < count; ++index) {
        QAccessibleInterface *child = accessible->child(index);
        QVERIFY(child != nullptr);
        QCOMPARE(accessible->indexOfChild(child), index);
        QVERIFY(child->rect().intersects(shown));
        QCOMPARE(child->parent(), accessible);
    }
    QCOMPARE(accessible->child(0)->text(QAccessible::Name), QString("1"));

    QAccessibleTableInterface *table = accessible->tableInterface();
    QCOMPARE(table->rowCount(), 10000);
    QCOMPARE(table->cellAt(9999, 1)->text(QAccessible::Name), QString("29997"));
    QCOMPARE(accessible->indexOfChild(table->cellAt(9999, 1)), -1); // off screen

    grid->scrollToBottom();
    QCoreApplication::processEvents();
    QAccessibleInterface *last = accessible->child(accessible->childCount() - 1);
    QCOMPARE(last->text(QAccessible::Name), QString("29997"));
    QCOMPARE(last, table->cellAt(9999, 1));
}

// Qt leaves popups out of the application's children; an open menu, whose parent is the
// application, is among them after the windows for as long as it is open, so that a screen
// reader that looks for its place finds it.
void TestAccessibility::openMenuAmongTheApplicationsChildren()
{
    TForm form;
    form.show();
    QAccessibleInterface *application = AccessibleOf(qApp);
    const int windows = application->childCount();
    const int formAt = application->indexOfChild(AccessibleOf(&form));
    QVERIFY(formAt >= 0 && formAt < windows);
    QMenu menu(&form);
    menu.addAction("Kopieren");
    menu.popup(form.mapToGlobal(QPoint(10, 10)));
    QTRY_VERIFY(menu.windowHandle() != nullptr && menu.windowHandle()->isVisible());
    QAccessibleInterface *open = AccessibleOf(&menu);
    QCOMPARE(open->role(), QAccessible::PopupMenu);
    QCOMPARE(open->parent(), application);
    QCOMPARE(application->childCount(), windows + 1);
    QCOMPARE(application->child(windows), open);
    QCOMPARE(application->indexOfChild(open), windows);
    QCOMPARE(application->child(windows + 1), nullptr);
    QCOMPARE(application->indexOfChild(AccessibleOf(&form)), formAt);
    menu.hide();
    QCOMPARE(application->childCount(), windows);
    QCOMPARE(application->indexOfChild(open), -1);
    QCOMPARE(application->child(windows), nullptr);
}

QTEST_MAIN(TestAccessibility)
#include "tst_accessibility.moc"
