// The forms layer on its own: decimal text, the list and grid models, self-sizing texts, error
// boxes for exceptions that escape a handler and a window that fits its screen.
#include "ContrastRatio.h"
#include "Startup.h"
#include "SysUtils.h"
#include "TBitBtn.h"
#include "TForm.h"
#include "TGroupBox.h"
#include "TLabel.h"
#include "TListBox.h"
#include "TMemo.h"
#include "TScrollBar.h"
#include "TStaticText.h"
#include "TStringGrid.h"
#include "look/Contrast.h"
#include "look/HighContrast.h"
#include "platform/XSettings.h"
#include "views/CopiedData.h"
#include "views/CopyMessages.h"

#include <QGuiApplication>
#include <QImage>
#include <QMessageBox>
#include <QMimeData>
#include <QRandomGenerator>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <climits>
#include <cmath>
#include <map>
#include <memory>
#include <stdexcept>

namespace {

// Decodes the forms layer's std::string as UTF-8, so that umlauts survive and a failed QCOMPARE
// prints both sides as readable text.
QString Q(const std::string &text)
{
    return QString::fromStdString(text);
}

} // namespace

// Qt Test runs initTestCase first and then each private slot as a test. A slot whose name ends in
// _data fills a table for the slot it is named after, which then runs once a row, starting afresh.
// QFETCH finds a column by name and type, so a column renamed or retyped in the _data slot has to
// change in the test as well. A failed QCOMPARE or QVERIFY returns from the function it stands in,
// and clean-up placed after one is then skipped.
class TestForms : public QObject
{
    Q_OBJECT

private slots:
    // Prepares Qt Test's running application object for the forms; the scope owns no Qt.
    void initTestCase() { const TApplicationScope qt = StartApplication(); }

    void intToStr_data();
    void intToStr();

    void listTellsViewOncePerPass();
    void listAppendAfterPublishInsertsRows();
    void listIndexOutOfRangeThrows();
    void replacedLinesToldOncePerPass();
    void listLinesClearedBeforeViewIsToldAreEmpty();
    void listWithoutLinesAnswersEmpty();
    void itemIndexSeesLinesNotYetTold();
    void gridTellsViewOncePerPassAsOneRange();
    void gridCellOutsideThrows();
    void gridResizeThatFailsLeavesGridAsItWas_data();
    void gridResizeThatFailsLeavesGridAsItWas();
    void gridUsedRowCountOutsideThrows();
    void gridCopiesOnlyUsedRows_data();
    void gridCopiesOnlyUsedRows();
    void copiedDataHoldsTheCellsAsTables_data();
    void copiedDataHoldsTheCellsAsTables();
    void copyMessageCountsWhatWasCopied_data();
    void copyMessageCountsWhatWasCopied();

    void destroyedControlLeavesItsParent_data();
    void destroyedControlLeavesItsParent();

    void escapeClicksTheCancelButton_data();
    void escapeClicksTheCancelButton();
    void rightJustifiedLabelKeepsRightEdge();
    void staticTextGrowsInsteadOfClipping();
    void scrollBarFiresOnlyOnRealChange();
    void glyphsSharpAndVisible_data();
    void glyphsSharpAndVisible();
    void contrastRatio_data();
    void contrastRatio();
    void readableOnFace_data();
    void readableOnFace();
    void gtkHighContrastThemes_data();
    void gtkHighContrastThemes();
    void xSettingsRead_data();
    void xSettingsRead();
    void xSettingsFromAnyClientNeverReadPastTheData();
    void scrollBarFiresForEveryChangeOfPosition_data();
    void scrollBarFiresForEveryChangeOfPosition();

    void fireEventHandsEscapedExceptionsToReporter_data();
    void fireEventHandsEscapedExceptionsToReporter();
    void exceptionInHandlerShowsErrorBoxAndGoesOn();

    void fitIntoArea_data();
    void fitIntoArea();
    void formFitsItsScreen_data();
    void formFitsItsScreen();
};

// The two ends of int are here because INT_MIN has no positive counterpart: a conversion that
// negates first and then writes the digits would overflow on it.
void TestForms::intToStr_data()
{
    QTest::addColumn<int>("value");
    QTest::addColumn<QString>("text");
    QTest::newRow("zero") << 0 << "0";
    QTest::newRow("positive") << 10000 << "10000";
    QTest::newRow("negative") << -499999 << "-499999";
    QTest::newRow("minimum") << INT_MIN << "-2147483648";
    QTest::newRow("maximum") << INT_MAX << "2147483647";
}

void TestForms::intToStr()
{
    QFETCH(int, value);
    QFETCH(QString, text);
    QCOMPARE(QString::fromStdString(IntToStr(value)), text);
}

// Lines are added at once but told to the view later, in one step, when the event loop next runs.
// Count() therefore gives what the handler has written, while rowCount() gives what the view has
// been told.
void TestForms::listTellsViewOncePerPass()
{
    TListBoxStrings lines;
    for (int i = 0; i < 5; ++i) {
        lines.Add("alt");
    }
    // Lets the first five lines reach the view, so that the old row count of 5 can be told from
    // the new one below.
    QCoreApplication::processEvents();
    QCOMPARE(lines.rowCount(), 5);

    // Attached only now, so that the telling of the first five lines is not counted.
    QSignalSpy resets(&lines, &QAbstractItemModel::modelReset);
    QSignalSpy inserts(&lines, &QAbstractItemModel::rowsInserted);
    lines.Clear();
    for (int i = 0; i < 10000; ++i) {
        lines.Add(IntToStr(i));
    }
    // The handler's own view of the list is current at once: the five old lines are gone and 10000
    // new ones are there.
    QCOMPARE(lines.Count(), 10000);
    QCOMPARE(resets.count(), 0); // nothing told while the handler still runs
    QCOMPARE(lines.rowCount(), 5);

    QCoreApplication::processEvents();
    // A Clear followed by any number of Adds comes out as a single reset. Rows inserted as well
    // would count the new lines twice, so none may be reported.
    QCOMPARE(resets.count(), 1);
    QCOMPARE(inserts.count(), 0);
    QCOMPARE(lines.rowCount(), 10000);
    QCOMPARE(lines.data(lines.index(9999), Qt::DisplayRole).toString(), QString("9999"));
}

// Publish() tells the view at once, without the event loop. Lines only added since the last
// telling arrive as inserted rows and not as a reset, which would cost a view its selection and
// scroll position.
void TestForms::listAppendAfterPublishInsertsRows()
{
    TListBoxStrings lines;
    lines.Add("1");
    lines.Publish();
    QSignalSpy inserts(&lines, &QAbstractItemModel::rowsInserted);
    lines.Add("2");
    lines.Add("3");
    lines.Publish();
    QCOMPARE(inserts.count(), 1);
    // The signal's arguments are parent, first and last, both ends included: after one line
    // already told, two more are rows 1 to 2.
    QCOMPARE(inserts.at(0).at(1).toInt(), 1);
    QCOMPARE(inserts.at(0).at(2).toInt(), 2);
}

// With one line, index 1 equals the count and is the first one refused. A negative index must be
// refused as well and not wrap to a huge unsigned one.
void TestForms::listIndexOutOfRangeThrows()
{
    TListBoxStrings lines;
    lines.Add("x");
    QCOMPARE(lines.Strings(0), std::string("x"));
    QVERIFY_THROWS_EXCEPTION(std::out_of_range, lines.Strings(1));
    QVERIFY_THROWS_EXCEPTION(std::out_of_range, lines.Strings(-1));
}

// Lines replaced after the view was told reach it as one range of changed rows a pass; the memo
// shows its replaced line; an index that is no line is refused.
void TestForms::replacedLinesToldOncePerPass()
{
    TListBoxStrings lines;
    for (int i = 0; i < 10; ++i) {
        lines.Add(IntToStr(i));
    }
    // Makes the ten lines known first, so that the replacements below count as changes of told
    // rows and not as part of the first telling.
    lines.Publish();
    QSignalSpy changed(&lines, &QAbstractItemModel::dataChanged);
    // The higher row is replaced first, so the range cannot simply run from the first replacement
    // to the last: it has to take the smaller and the larger row, giving 2 to 7. Rows 3 to 6 lie
    // within it although they did not change.
    lines.SetStrings(7, "sieben");
    lines.SetStrings(2, "zwei");
    QCOMPARE(changed.count(), 0);
    QCoreApplication::processEvents();
    QCOMPARE(changed.count(), 1);
    QCOMPARE(changed.at(0).at(0).toModelIndex().row(), 2);
    QCOMPARE(changed.at(0).at(1).toModelIndex().row(), 7);
    QCOMPARE(lines.data(lines.index(7), Qt::DisplayRole).toString(), QStringLiteral("sieben"));
    // Ten lines have the indexes 0 to 9. Replacing never appends, so 10 is refused.
    QVERIFY_THROWS_EXCEPTION(std::out_of_range, lines.SetStrings(10, "x"));

    TForm form;
    auto *memo = new TMemo(&form);
    memo->Lines().Add("eins");
    memo->Lines().Add("zwei");
    // The memo must already show both lines when the first is replaced; without this the new text
    // would arrive with the first telling, and the path for changed rows would go untested.
    memo->Lines().Publish();
    memo->Lines().SetStrings(0, "neu");
    memo->Lines().Publish();
    QCOMPARE(memo->toPlainText(), QStringLiteral("neu\nzwei"));
}

// Until the view hears of a Clear it still counts the old lines, and may paint or ask for them.
void TestForms::listLinesClearedBeforeViewIsToldAreEmpty()
{
    TListBoxStrings lines;
    for (int i = 0; i < 10; ++i) {
        lines.Add(IntToStr(i));
    }
    lines.Publish();
    lines.Clear();
    lines.Add("neu");
    // Ten rows are still counted but only one line exists. Row 0 already gives the new text, and
    // rows 1 to 9 have to give an invalid QVariant where an unchecked lookup would read past the
    // end of the lines.
    QCOMPARE(lines.rowCount(), 10);
    QCOMPARE(lines.data(lines.index(0), Qt::DisplayRole).toString(), QString("neu"));
    QVERIFY(!lines.data(lines.index(5), Qt::DisplayRole).isValid());
    QVERIFY(!lines.data(lines.index(9), Qt::DisplayRole).isValid());
}

// Qt's item views ask for the current line's text without looking whether there is one.
void TestForms::listWithoutLinesAnswersEmpty()
{
    TListBoxStrings lines;
    // A default QModelIndex has row -1, so data() has to check the index before it looks up a
    // line.
    QVERIFY(!lines.data(QModelIndex(), Qt::DisplayRole).isValid());
    lines.Add("x");
    // Asked again with a line present: an invalid index must not fall back to the first line.
    QVERIFY(!lines.data(QModelIndex(), Qt::DisplayRole).isValid());
}

// A handler that empties and refills the list and then asks for the selection gets none: the
// line that was selected is gone, although the view has not yet been told.
void TestForms::itemIndexSeesLinesNotYetTold()
{
    TForm form;
    auto *list = new TListBox(&form);
    list->SetBounds(8, 8, 121, 200);
    for (int i = 0; i < 10; ++i) {
        list->Items().Add(IntToStr(i));
    }
    list->Items().Publish();
    // Selects through the view's own model index, as a click would, so that ItemIndex() has a
    // selection to report before the list is refilled.
    list->setCurrentIndex(list->model()->index(3, 0));
    QCOMPARE(list->ItemIndex(), 3);

    // Refilled with as many lines as before, 100 to 109 for 0 to 9, so that comparing counts would
    // not reveal the change. Neither Publish() nor the event loop runs before the question, and
    // the view itself still holds row 3 as current.
    list->Items().Clear();
    for (int i = 0; i < 10; ++i) {
        list->Items().Add(IntToStr(i + 100));
    }
    QCOMPARE(list->ItemIndex(), -1);
}

// Cells written one by one must not cost one signal each. The model gathers the changed cells into
// one rectangle and tells it on the next pass of the event loop.
void TestForms::gridTellsViewOncePerPassAsOneRange()
{
    TStringGridCells cells;
    // Columns come first here and in SetCell, while QAbstractItemModel::index takes the row first;
    // the checks below use both orders.
    cells.Resize(2, 10000);
    QSignalSpy changes(&cells, &QAbstractItemModel::dataChanged);
    // Starts at row 3, so that the reported range must begin at the first changed row and not at
    // the top of the grid. The loop makes 2 x 9997 = 19994 calls, all of which have to end in one
    // signal.
    for (int row = 3; row < 10000; ++row) {
        cells.SetCell(0, row, IntToStr(row + 1));
        cells.SetCell(1, row, "7");
    }
    QCOMPARE(changes.count(), 0);
    QCoreApplication::processEvents();
    QCOMPARE(changes.count(), 1);
    // dataChanged carries the top left and the bottom right index, both included: row 3, column 0
    // to row 9999, column 1.
    const auto topLeft = changes.at(0).at(0).value<QModelIndex>();
    const auto bottomRight = changes.at(0).at(1).value<QModelIndex>();
    QCOMPARE(topLeft.row(), 3);
    QCOMPARE(topLeft.column(), 0);
    QCOMPARE(bottomRight.row(), 9999);
    QCOMPARE(bottomRight.column(), 1);
    QCOMPARE(cells.data(cells.index(9999, 0), Qt::DisplayRole).toString(), QString("10000"));
    // A cell never written gives empty text.
    QCOMPARE(cells.data(cells.index(0, 0), Qt::DisplayRole).toString(), QString());
}

// In a grid of 2 columns and 3 rows the last cell is (1, 2). Each refused call is wrong in one
// coordinate only, so both are seen to be checked, for writing and for a negative column when
// reading.
void TestForms::gridCellOutsideThrows()
{
    TStringGridCells cells;
    cells.Resize(2, 3);
    QVERIFY_THROWS_EXCEPTION(std::out_of_range, cells.SetCell(2, 0, "x"));
    QVERIFY_THROWS_EXCEPTION(std::out_of_range, cells.SetCell(0, 3, "x"));
    QVERIFY_THROWS_EXCEPTION(std::out_of_range, cells.Cell(-1, 0));
}

// Two ways to fail: a size that makes no sense, refused as out of range, and one that is valid in
// itself but asks for about 4.6 x 10^18 cells. That product does not fit an int, so it must not be
// worked out in one, where it could wrap to something small.
void TestForms::gridResizeThatFailsLeavesGridAsItWas_data()
{
    QTest::addColumn<int>("cols");
    QTest::addColumn<int>("rows");
    QTest::addColumn<bool>("outOfRange"); // otherwise the cells cannot be allocated
    QTest::newRow("negative rows") << 2 << -1 << true;
    QTest::newRow("negative columns") << -3 << 5 << true;
    QTest::newRow("more cells than memory") << INT_MAX << INT_MAX << false;
}

// A failed Resize must leave the size, the cells and the view's knowledge of them untouched. The
// grid therefore gets a size and one filled cell first, and both are looked at again after the
// exception.
void TestForms::gridResizeThatFailsLeavesGridAsItWas()
{
    QFETCH(int, cols);
    QFETCH(int, rows);
    QFETCH(bool, outOfRange);
    TStringGridCells cells;
    cells.Resize(2, 3);
    cells.SetCell(1, 2, "7");
    // Watches for the beginning of a reset and not its end. A reset begun before the failure would
    // leave the views waiting for an end that never comes, so whatever can throw has to be done
    // before it begins.
    QSignalSpy resetsBegun(&cells, &QAbstractItemModel::modelAboutToBeReset);
    QString message;
    bool rangeError = false;
    try {
        cells.Resize(cols, rows);
    } catch (const std::out_of_range &error) {
        rangeError = true;
        message = QString::fromUtf8(error.what());
    } catch (const std::exception &error) {
        message = QString::fromUtf8(error.what());
    }
    QVERIFY(!message.isEmpty());
    QCOMPARE(rangeError, outOfRange);
    // A refused size is named in the message, both numbers of it, so that the error box tells what
    // was asked for. A failed allocation knows no such numbers and only has to say something.
    if (outOfRange) {
        QVERIFY2(message.contains(QString::number(cols)) && message.contains(QString::number(rows)),
                 qPrintable(message));
    }
    QCOMPARE(resetsBegun.count(), 0);
    QCOMPARE(cells.rowCount(), 3);
    QCOMPARE(cells.columnCount(), 2);
    QCOMPARE(cells.Cell(1, 2), std::string("7"));
}

// The used rows are a count and not an index, so 3 of 3 is allowed and 4 is the first refused. A
// refused count leaves the old one standing, and a resize puts it back to 0 even where the grid
// grows.
void TestForms::gridUsedRowCountOutsideThrows()
{
    TStringGridCells cells;
    cells.Resize(2, 3);
    cells.SetUsedRowCount(3);
    QVERIFY_THROWS_EXCEPTION(std::out_of_range, cells.SetUsedRowCount(4));
    QVERIFY_THROWS_EXCEPTION(std::out_of_range, cells.SetUsedRowCount(-1));
    QCOMPARE(cells.UsedRowCount(), 3);
    cells.Resize(2, 5); // empties every cell
    QCOMPARE(cells.UsedRowCount(), 0);
}

// The rectangles hold columns as x and rows as y, all counted from 0. QRect(1, 1, 1, 5) is column
// 1 in rows 1 to 5; with three used rows only rows 1 and 2 remain, hence "-2\n-3". Rows are parted
// by a newline, with none after the last.
void TestForms::gridCopiesOnlyUsedRows_data()
{
    QTest::addColumn<int>("usedRows");
    QTest::addColumn<QRect>("selected"); // columns by rows; none where empty
    QTest::addColumn<QPoint>("current"); // column, row; none where negative
    QTest::addColumn<QString>("selection");
    QTest::addColumn<QString>("all");
    const QString firstThree = "Position\tWert\n1\t-1\n2\t-2\n3\t-3";
    const QPoint none(-1, -1);
    QTest::newRow("one cell, not the current one")
        << 3 << QRect(1, 2, 1, 1) << QPoint(0, 0) << "-3" << firstThree;
    QTest::newRow("a block: rows as lines, cells by tabs")
        << 3 << QRect(0, 1, 2, 2) << none << "2\t-2\n3\t-3" << firstThree;
    QTest::newRow("a column across the end of the used rows")
        << 3 << QRect(1, 1, 1, 5) << none << "-2\n-3" << firstThree;
    QTest::newRow("only rows below the used ones")
        << 3 << QRect(0, 3, 2, 4) << QPoint(0, 0) << "" << firstThree;
    QTest::newRow("nothing selected: the current cell")
        << 3 << QRect() << QPoint(1, 1) << "-2" << firstThree;
    QTest::newRow("nothing selected, the current cell below the used rows")
        << 3 << QRect() << QPoint(0, 5) << "" << firstThree;
    // Without a selection and without a current cell nothing is copied, yet copying everything
    // still works, as it looks at neither.
    QTest::newRow("nothing selected, no current cell") << 3 << QRect() << none << "" << firstThree;
    // With no used row the whole copy is empty too: a heading is not copied alone.
    QTest::newRow("no row used") << 0 << QRect(0, 0, 2, 2) << QPoint(0, 0) << ""
                                 << "";
}

// A grid of 2 x 8 whose rows all show a position and a value; only the used ones are copied.
void TestForms::gridCopiesOnlyUsedRows()
{
    QFETCH(int, usedRows);
    QFETCH(QRect, selected);
    QFETCH(QPoint, current);
    QFETCH(QString, selection);
    QFETCH(QString, all);
    TForm form;
    auto *grid = new TStringGrid(&form);
    grid->SetColCount(2);
    grid->SetRowCount(8);
    // These names are shown in no cell; they become the heading line of AllText().
    grid->SetAccessibleColumnName(0, "Position");
    grid->SetAccessibleColumnName(1, "Wert");
    // All eight rows are filled, so that only the used row count, and not an empty cell, can keep
    // rows 4 to 8 out of the copy.
    for (int row = 0; row < 8; ++row) {
        grid->SetCells(0, row, IntToStr(row + 1));
        grid->SetCells(1, row, IntToStr(-(row + 1)));
    }
    // Comes after the sizing, because the cells refuse a used count above their rows and a resize
    // sets it back to 0.
    grid->SetUsedRowCount(usedRows);
    const QAbstractItemModel &cells = *grid->model();
    if (current.x() >= 0) {
        // NoUpdate moves the current cell without selecting it. Otherwise the cases with nothing
        // selected would have a selection after all.
        grid->selectionModel()->setCurrentIndex(cells.index(current.y(), current.x()),
                                                QItemSelectionModel::NoUpdate);
    }
    // An empty rectangle stands for no selection. QRect's right() and bottom() name the last
    // column and row inside it, which is what QItemSelection expects: QRect(0, 1, 2, 2) ends at
    // column 1, row 2.
    if (!selected.isEmpty()) {
        grid->selectionModel()->select(
            QItemSelection(cells.index(selected.top(), selected.left()),
                           cells.index(selected.bottom(), selected.right())),
            QItemSelectionModel::ClearAndSelect);
    }
    // A selection is copied bare, with headed false, so that its first line is not taken for a
    // heading when the copied rows are counted.
    QCOMPARE(Q(grid->SelectionText().text), selection);
    QCOMPARE(grid->SelectionText().headed, false);
    QCOMPARE(Q(grid->AllText().text), all);
}

// RTF gives the right edge of each cell, measured from the left in twips, 1440 to the inch.
// One-inch columns therefore end at 1440, 2880 and 4320, and a row has as many \cellx as \cell.
void TestForms::copiedDataHoldsTheCellsAsTables_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("rtfRows");  // what follows the RTF header
    QTest::addColumn<QString>("htmlRows"); // the HTML table's content
    QTest::newRow("two columns, a heading")
        << "Position\tWert\n1\t-5"
        << "\\trowd\\cellx1440\\cellx2880\\intbl Position\\cell Wert\\cell \\row\n"
           "\\trowd\\cellx1440\\cellx2880\\intbl 1\\cell -5\\cell \\row\n}"
        << "<tr><td>Position</td><td>Wert</td></tr><tr><td>1</td><td>-5</td></tr>";
    QTest::newRow("one column")
        << "7\n-3"
        << "\\trowd\\cellx1440\\intbl 7\\cell \\row\n\\trowd\\cellx1440\\intbl -3\\cell \\row\n}"
        << "<tr><td>7</td></tr><tr><td>-3</td></tr>";
    QTest::newRow("one cell") << "0"
                              << "\\trowd\\cellx1440\\intbl 0\\cell \\row\n}"
                              << "<tr><td>0</td></tr>";
    // The empty cell has to stay in both tables, or "b" would move into the second column.
    QTest::newRow("an empty cell between two") << "a\t\tb"
                                               << "\\trowd\\cellx1440\\cellx2880\\cellx4320"
                                                  "\\intbl a\\cell \\cell b\\cell \\row\n}"
                                               << "<tr><td>a</td><td></td><td>b</td></tr>";
    // Each language escapes its own marks and leaves the other's alone: braces and the backslash
    // for RTF, the less-than sign and the ampersand for HTML.
    QTest::newRow("marks of the two languages")
        << "a<b&{c}\\"
        << "\\trowd\\cellx1440\\intbl a<b&\\{c\\}\\\\\\cell \\row\n}"
        << "<tr><td>a&lt;b&amp;{c}\\</td></tr>";
    QTest::newRow("beyond ASCII")
        << "Füllen €"
        << "\\trowd\\cellx1440\\intbl F\\u252?llen \\u8364?\\cell \\row\n}"
        << "<tr><td>Füllen €</td></tr>";
    QTest::newRow("beyond the first plane, and a replaced byte")
        << QString::fromUtf8("\xF0\x9F\x98\x80 \xFF;")
        << "\\trowd\\cellx1440\\intbl \\u-10179?\\u-8704? \\u-3?;\\cell \\row\n}"
        << QString::fromUtf8("<tr><td>\xF0\x9F\x98\x80 \xEF\xBF\xBD;</td></tr>");
}

// The clipboard's forms of copied text: the plain text as it is, and the same cells as an RTF
// and a UTF-8 HTML table, row by row.
void TestForms::copiedDataHoldsTheCellsAsTables()
{
    QFETCH(QString, text);
    QFETCH(QString, rtfRows);
    QFETCH(QString, htmlRows);
    const auto data = std::make_unique<CopiedData>(text.toStdString());
    // The comparison includes the order, plain text first, as an application that pastes may take
    // the first form it understands.
    QCOMPARE(data->formats(), QStringList({"text/plain", "text/rtf", "text/html"}));
    QCOMPARE(data->text(), text);
    // The RTF is compared whole, its header included. The HTML is searched for its table only, so
    // the page around it may change.
    QCOMPARE(QString::fromUtf8(data->data("text/rtf")), "{\\rtf1\\ansi\\deff0\n" + rtfRows);
    const QString html = QString::fromUtf8(data->data("text/html"));
    // The receiver gets bare bytes, and without a declared character set it could read the umlauts
    // in another encoding.
    QVERIFY2(html.contains("<meta charset=\"utf-8\">"), qPrintable(html));
    QVERIFY2(html.contains("<table>" + htmlRows + "</table>"), qPrintable(html));
}

// A single cell counts as a value ("Wert"); as soon as there is a tab or a second line, lines are
// counted. A heading is taken off: two lines with headed true make one row and so the singular,
// while three lines of one column make "3 Zeilen".
void TestForms::copyMessageCountsWhatWasCopied_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("headed");
    QTest::addColumn<QString>("message");
    QTest::newRow("nothing") << "" << false << "";
    QTest::newRow("one value") << "-7" << false << "1 Wert kopiert.";
    QTest::newRow("one row of two cells") << "1\t-7" << false << "1 Zeile kopiert.";
    QTest::newRow("a column") << "1\n2\n3" << false << "3 Zeilen kopiert.";
    QTest::newRow("a heading and one row") << "Position\tWert\n1\t-7" << true << "1 Zeile kopiert.";
    QTest::newRow("a heading and two rows")
        << "Position\tWert\n1\t-7\n2\t5" << true << "2 Zeilen kopiert.";
}

void TestForms::copyMessageCountsWhatWasCopied()
{
    QFETCH(QString, text);
    QFETCH(bool, headed);
    QFETCH(QString, message);
    QCOMPARE(Q(CopyMessage({text.toStdString(), headed})), message);
}

namespace {

// A form with two containers: the first holds a scroll bar, a label and the first default
// button, the second a close button and a second default button.
struct TwoBoxForm
{
    TwoBoxForm()
    {
        first = new TGroupBox(form.get());
        first->SetBounds(0, 0, 200, 200);
        bar = new TScrollBar(first);
        bar->SetBounds(8, 8, 100, 17);
        label = new TLabel(first);
        label->SetBounds(8, 30, 50, 17);
        firstDefault = Button(first, bkOK, "Erster", 60, clicks[0]);
        // The second box comes after the first, and with it its default button: while the first
        // default button exists and may be clicked, Enter goes to that one.
        second = new TGroupBox(form.get());
        second->SetBounds(0, 210, 200, 200);
        close = Button(second, bkClose, "", 8, clicks[1]);
        secondDefault = Button(second, bkOK, "Zweiter", 40, clicks[2]);
        // Called once all controls have their bounds, captions and handlers, and before the form
        // is shown.
        form->Loaded();
        form->Show();
    }

    TBitBtn *Button(TWinControl *parent, TBitBtnKind kind, const char *caption, int top,
                    int &clicked)
    {
        auto *button = new TBitBtn(parent);
        button->SetBounds(8, top, 100, 25);
        // The kind comes before the caption, so that a caption given here has the last word. An
        // empty one leaves what the kind has set; the close button relies on this, as the tests
        // reach it by the letter c.
        button->SetKind(kind);
        if (*caption != 0) {
            button->SetCaption(caption);
        }
        // Holds the counter by reference. It is an element of clicks, which lives as long as the
        // form does.
        button->OnClick = [&clicked](TObject *) { ++clicked; };
        return button;
    }

    std::unique_ptr<TForm> form = std::make_unique<TForm>();
    TGroupBox *first, *second;
    TScrollBar *bar;
    TLabel *label;
    TBitBtn *firstDefault, *close, *secondDefault;
    int clicks[3] = {}; // first default, close, second default
};

} // namespace

// Enter and the mnemonic letters walk the form's controls; one that was destroyed must be gone
// from that walk, and the others found as before.
void TestForms::destroyedControlLeavesItsParent_data()
{
    QTest::addColumn<QString>("destroyed");
    QTest::addColumn<QString>("key"); // "Enter" or a letter typed on the scroll bar
    QTest::addColumn<QList<int>>("clicks");
    QTest::addColumn<int>("tabStops");
    QTest::addColumn<int>("controls");
    QTest::newRow("a label, then Enter") << "label"
                                         << "Enter" << QList<int>{1, 0, 0} << 4 << 6;
    QTest::newRow("the first default button, then Enter")
        << "firstDefault"
        << "Enter" << QList<int>{0, 0, 1} << 3 << 6;
    QTest::newRow("its container, then Enter") << "first"
                                               << "Enter" << QList<int>{0, 0, 1} << 2 << 3;
    QTest::newRow("the close button, then its letter") << "close"
                                                       << "c" << QList<int>{0, 0, 0} << 3 << 6;
    QTest::newRow("the other container, then the close letter")
        << "second"
        << "c" << QList<int>{0, 0, 0} << 2 << 4;
    // The counter-check: with nothing deleted the letter does click the close button, so the zeros
    // in the two rows before come from the deletion and not from a letter that never works.
    QTest::newRow("nothing, then the close letter") << ""
                                                    << "c" << QList<int>{0, 1, 0} << 4 << 7;
}

void TestForms::destroyedControlLeavesItsParent()
{
    QFETCH(QString, destroyed);
    QFETCH(QString, key);
    QFETCH(QList<int>, clicks);
    QFETCH(int, tabStops);
    QFETCH(int, controls);
    TwoBoxForm f;
    const std::map<QString, QWidget *> byName = {
        {"label", f.label},   {"firstDefault", f.firstDefault},
        {"first", f.first},   {"close", f.close},
        {"second", f.second},
    };
    if (!destroyed.isEmpty()) {
        // Deleted directly, as a program may do at any time. The control has to take itself off
        // the lists of its parents, or the key press below would walk into freed memory.
        delete byName.at(destroyed);
    }
    // The scroll bar goes down with the first box, so in that case the key is sent to the form
    // itself.
    QWidget *target = destroyed == "first" ? static_cast<QWidget *>(f.form.get()) : f.bar;
    if (key == "Enter") {
        QTest::keyClick(target, Qt::Key_Return);
    } else {
        QTest::keyClick(target, key.at(0).toLatin1());
    }
    // The outer parentheses keep the macro from splitting the list at its commas.
    QCOMPARE((QList<int>{f.clicks[0], f.clicks[1], f.clicks[2]}), clicks);
    QCOMPARE(int(f.form->TabStops().size()), tabStops);
    QCOMPARE(int(f.form->AllControls().size()), controls);
}

// Escape clicks the cancel button from any control, and nothing where there is none; Enter on
// another control passes over a default button that is also the cancel button.
void TestForms::escapeClicksTheCancelButton_data()
{
    QTest::addColumn<bool>("cancel");
    QTest::addColumn<int>("key");
    QTest::addColumn<QList<int>>("clicks");
    QTest::newRow("Escape, a cancel button") << true << int(Qt::Key_Escape) << QList<int>{1, 0, 0};
    QTest::newRow("Escape, none") << false << int(Qt::Key_Escape) << QList<int>{0, 0, 0};
    // The first default button is passed over as it cancels too, and Enter goes on to the default
    // button of the other box.
    QTest::newRow("Enter, the cancel button skipped")
        << true << int(Qt::Key_Return) << QList<int>{0, 0, 1};
    QTest::newRow("Enter, no cancel button") << false << int(Qt::Key_Return) << QList<int>{1, 0, 0};
}

void TestForms::escapeClicksTheCancelButton()
{
    QFETCH(bool, cancel);
    QFETCH(int, key);
    QFETCH(QList<int>, clicks);
    TwoBoxForm f;
    f.firstDefault->SetCancel(cancel);
    // Sent to the scroll bar, which has no use for either key, so that the form has to find the
    // button. A focused button would answer the key itself.
    QTest::keyClick(f.bar, Qt::Key(key));
    QCOMPARE((QList<int>{f.clicks[0], f.clicks[1], f.clicks[2]}), clicks);
}

// A right-justified label that sizes itself to its text has to move its left edge, so that the
// right one stays where the design put it: at 209 + 8 = 217 before scaling.
void TestForms::rightJustifiedLabelKeepsRightEdge()
{
    TForm form;
    auto *label = new TLabel(&form);
    label->SetBounds(209, 456, 8, 19);
    label->SetAlignment(taRightJustify);
    label->SetCaption("0");
    // Worked out as left plus width, because QRect::right() gives one less.
    const int right = label->geometry().left() + label->geometry().width();
    QCOMPARE(right, Scaled(217));
    const int narrow = label->width();
    label->SetCaption("-1234567");
    QVERIFY(label->width() > narrow);
    QCOMPARE(label->geometry().left() + label->geometry().width(), right);
    // Exactly as wide as the text, so that the text's end and the label's right edge are the same
    // line.
    QCOMPARE(label->width(), label->fontMetrics().horizontalAdvance(label->text()));
}

// A static text keeps its left edge and grows to the right. The design's width of 10 is the least
// it may have, and it comes back to that after a long text is replaced by a short one.
void TestForms::staticTextGrowsInsteadOfClipping()
{
    TForm form;
    auto *text = new TStaticText(&form);
    text->SetBounds(8, 24, 10, 17);
    text->SetCaption("Ein Text, der viel breiter ist als vorgesehen");
    QCOMPARE(text->x(), Scaled(8));
    QVERIFY(text->width() >= text->sizeHint().width());
    text->SetCaption("a");
    QCOMPARE(text->width(), Scaled(10)); // never narrower than designed
}

// triggerAction moves the bar as the user's click on an arrow or the trough would. A step that is
// clamped to where the bar already stands is no change and must not reach the handler.
void TestForms::scrollBarFiresOnlyOnRealChange()
{
    TForm form;
    auto *bar = new TScrollBar(&form);
    bar->SetBounds(8, 64, 225, 17);
    bar->SetMin(10);
    bar->SetMax(10000);
    bar->SetPosition(10);
    int changes = 0;
    // Attached after the limits and the position are set, so that the setting up does not count.
    bar->OnChange = [&](TObject *sender) {
        // A mismatch here leaves only the handler; the test is marked as failed, and the count
        // below then falls short as well.
        QCOMPARE(sender, static_cast<TObject *>(bar));
        ++changes;
    };
    bar->triggerAction(QAbstractSlider::SliderSingleStepSub); // already at the minimum
    QCOMPARE(changes, 0);
    bar->triggerAction(QAbstractSlider::SliderToMaximum);
    QCOMPARE(changes, 1);
    bar->triggerAction(QAbstractSlider::SliderPageStepAdd); // clamped: stays at the maximum
    QCOMPARE(changes, 1);
    QCOMPARE(bar->Position(), 10000);
}

// Two glyphs on two faces at four ratios make 16 rows. The ratios 1.25 and 1.5 matter most, as a
// glyph made for whole multiples only would have to be scaled there.
void TestForms::glyphsSharpAndVisible_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QColor>("face");
    QTest::addColumn<QColor>("text");
    QTest::addColumn<double>("ratio");
    const struct
    {
        const char *name;
        TBitBtnKind kind;
    } kinds[] = {{"check mark", bkOK}, {"door", bkClose}};
    const struct
    {
        const char *name;
        QColor face, text;
    } faces[] = {{"light", QColor(0xEF, 0xEF, 0xEF), QColor(Qt::black)},
                 {"dark", QColor(0x35, 0x35, 0x35), QColor(0xEE, 0xEE, 0xEE)}};
    for (const auto &kind : kinds) {
        for (const auto &face : faces) {
            for (double ratio : {1.0, 1.25, 1.5, 2.0}) {
                QTest::addRow("%s, %s face, ratio %.2f", kind.name, face.name, ratio)
                    << int(kind.kind) << face.face << face.text << ratio;
            }
        }
    }
}

// A glyph is drawn for the screen's pixels, not scaled up from a small image, and most of what
// it covers stands out from the button's face by at least 3:1, as a control's parts must.
void TestForms::glyphsSharpAndVisible()
{
    QFETCH(int, kind);
    QFETCH(QColor, face);
    QFETCH(QColor, text);
    QFETCH(double, ratio);
    TBitBtn button(nullptr);
    button.SetKind(static_cast<TBitBtnKind>(kind));
    // The face and text colours are set before the icon is asked for, since the glyph has to suit
    // the palette the button has at that moment.
    QPalette palette = button.palette();
    palette.setColor(QPalette::Button, face);
    palette.setColor(QPalette::ButtonText, text);
    button.setPalette(palette);

    const QSize size = button.iconSize();
    const QPixmap glyph = button.icon().pixmap(size, ratio);
    // The pixmap must have the size in device pixels: an icon of 16 x 16 at 1.25 has to come as 20
    // x 20, not as 16 x 16 to be stretched later.
    const QSize devicePixels(int(std::lround(size.width() * ratio)),
                             int(std::lround(size.height() * ratio)));
    QCOMPARE(glyph.size(), devicePixels);

    // This format keeps the colour channels unmultiplied by alpha, which the mixing below relies
    // on.
    const QImage image = glyph.toImage().convertToFormat(QImage::Format_ARGB32);
    const QRgb faceRgb = face.rgb();
    int covered = 0;
    int standingOut = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QRgb pixel = image.pixel(x, y);
            if (qAlpha(pixel) < 192) {
                continue; // edges mixed with the face by antialiasing
            }
            // The colour the eye gets is the pixel laid over the face. With alpha 204, that is
            // 0.8, a black channel over 239 shows as 0.2 x 239, rounded to 48.
            const double alpha = qAlpha(pixel) / 255.0;
            const auto over = [&](int glyphChannel, int faceChannel) {
                return int(std::lround(alpha * glyphChannel + (1 - alpha) * faceChannel));
            };
            const QRgb shown =
                qRgb(over(qRed(pixel), qRed(faceRgb)), over(qGreen(pixel), qGreen(faceRgb)),
                     over(qBlue(pixel), qBlue(faceRgb)));
            ++covered;
            standingOut += Contrast(shown, faceRgb) >= 3.0 ? 1 : 0;
        }
    }
    // A blank glyph covers nothing and would pass the next check as 0 of 0.
    QVERIFY(covered > 0);
    // A fifth of the covered pixels may stay below 3:1, so a glyph can have lighter inner parts as
    // long as its shape stands out.
    QVERIFY2(standingOut >= 0.8 * covered,
             qPrintable(QString("%1 of %2 glyph pixels stand out from the face")
                            .arg(standingOut)
                            .arg(covered)));
}

// The known figure for black on white follows from the formula: luminance 1 and 0, each raised by
// 0.05, give 1.05 / 0.05 = 21.
void TestForms::contrastRatio_data()
{
    QTest::addColumn<QColor>("a");
    QTest::addColumn<QColor>("b");
    QTest::addColumn<double>("known"); // 0: only the tests' own formula to compare with
    QTest::newRow("black on white") << QColor(Qt::black) << QColor(Qt::white) << 21.0;
    QTest::newRow("maroon on the light face")
        << QColor(0x80, 0x00, 0x00) << QColor(0xEF, 0xEF, 0xEF) << 0.0;
    QTest::newRow("yellow on navy") << QColor(Qt::yellow) << QColor(0x00, 0x00, 0x80) << 0.0;
    QTest::newRow("green on mid-grey")
        << QColor(0x00, 0x80, 0x00) << QColor(0x80, 0x80, 0x80) << 0.0;
    // Below a bend near 0.04 the sRGB curve is a straight line: 8 / 255 is about 0.031 and falls
    // on the line, while 0x35 / 255, about 0.208, falls on the curve. Both branches are needed
    // here.
    QTest::newRow("dark channels, below the curve's bend")
        << QColor(0x08, 0x05, 0x02) << QColor(0x35, 0x35, 0x35) << 0.0;
}

// The contrast the colours are kept readable by, against the tests' own formula and, for black
// on white, against the figure the guidelines give.
void TestForms::contrastRatio()
{
    QFETCH(QColor, a);
    QFETCH(QColor, b);
    QFETCH(double, known);
    const double ratio = ContrastRatio(a, b);
    // Which of the two is the text makes no difference, as the lighter colour is always put over
    // the darker.
    QCOMPARE(ContrastRatio(b, a), ratio);
    QVERIFY2(std::abs(ratio - Contrast(a.rgb(), b.rgb())) < 1e-9,
             qPrintable(QString::number(ratio)));
    if (known != 0.0) {
        QVERIFY2(std::abs(ratio - known) < 1e-9, qPrintable(QString::number(ratio)));
    }
}

// The window relies on OnChange for every change of position, whoever makes it: the user, the
// program, or a new limit that moves the position into range.
void TestForms::readableOnFace_data()
{
    QTest::addColumn<QColor>("text");
    QTest::addColumn<QColor>("face");
    QTest::addColumn<int>("change"); // -1 darker, 0 none, 1 lighter
    QTest::addColumn<double>("wanted");
    const QColor maroon(0x80, 0x00, 0x00);
    const QColor green(0x00, 0x80, 0x00);
    const QColor lightFace(0xEF, 0xEF, 0xEF);
    const QColor darkFace(0x35, 0x35, 0x35);
    const QColor midGrey(0x80, 0x80, 0x80);
    QTest::newRow("maroon on a light face") << maroon << lightFace << 0 << 4.5;
    QTest::newRow("yellow on navy") << QColor(Qt::yellow) << QColor(0x00, 0x00, 0x80) << 0 << 4.5;
    QTest::newRow("maroon on a dark face") << maroon << darkFace << 1 << 4.5;
    QTest::newRow("green on black") << green << QColor(Qt::black) << 1 << 4.5;
    // Pure blue reaches only about 2.4:1 on black, so full strength is not enough and the colour
    // has to be lightened beyond it.
    QTest::newRow("navy on black, mixed toward white")
        << QColor(0x00, 0x00, 0x80) << QColor(Qt::black) << 1 << 4.5;
    // Green on this face has about 4.47:1, so a very small step has to do. The check for going too
    // far is strictest here.
    QTest::newRow("green just short on a light face") << green << lightFace << -1 << 4.5;
    // Even white reaches only 3.95:1 on mid-grey: only darker will do.
    QTest::newRow("green on mid-grey") << green << midGrey << -1 << 4.5;
    QTest::newRow("maroon on mid-grey") << maroon << midGrey << -1 << 4.5;
    QTest::newRow("light blue a little short on a dark face")
        << QColor(0xC0, 0xC0, 0xFF) << QColor(0x60, 0x60, 0x60) << 1 << 4.5;
    QTest::newRow("dark blue a little short on a light face")
        << QColor(0x40, 0x40, 0x80) << QColor(0xA0, 0xA0, 0xA0) << -1 << 4.5;
    // Text and face alike, at the ends of the scale: there is only one way left to go, down from
    // white and up from black.
    QTest::newRow("white on white") << QColor(Qt::white) << QColor(Qt::white) << -1 << 4.5;
    QTest::newRow("black on black") << QColor(Qt::black) << QColor(Qt::black) << 1 << 4.5;
    // A selection's face made readable under its text, small as it is: Qt's light highlight
    // under white, Breeze Dark's under its near-white.
    QTest::newRow("Qt's highlight under white at 7:1")
        << QColor(0x30, 0x8C, 0xC6) << QColor(Qt::white) << -1 << 7.0;
    QTest::newRow("Breeze's highlight under near-white at 7:1")
        << QColor(0x3D, 0xAE, 0xE9) << QColor(0xFC, 0xFC, 0xFC) << -1 << 7.0;
}

// A text colour short of the contrast asked for (4.5:1 for a text) is moved in lightness alone,
// the shorter way, no further than it has to; one that reaches it stays.
void TestForms::readableOnFace()
{
    QFETCH(QColor, text);
    QFETCH(QColor, face);
    QFETCH(int, change);
    QFETCH(double, wanted);
    const QColor readable = ReadableOn(text, face, wanted);
    // Measured with the tests' own formula and not with ContrastRatio, so that an error in the
    // latter cannot hide here.
    const double ratio = Contrast(readable.rgb(), face.rgb());
    QVERIFY2(ratio >= wanted, qPrintable(readable.name() + " at " + QString::number(ratio)));
    // A colour that already has enough contrast must come back unchanged, not merely close.
    if (change == 0) {
        QCOMPARE(readable, text);
        return;
    }
    // The room of 0.2 is for the steps of 8-bit channels: for 4.5 the result has to lie from 4.5
    // to just under 4.7.
    QVERIFY2(ratio < wanted + 0.2, qPrintable(readable.name() + " goes further than it needs to"));
    // The same hue, as far as 8 bits a channel hold it in a dark colour.
    QVERIFY2(std::abs(readable.hslHue() - text.hslHue()) <= 2, qPrintable(readable.name()));
    // The saturation is compared only where the text had some, and with more room than the hue, as
    // rounding to 8 bits shifts it more.
    if (text.hslSaturation() > 0) {
        QVERIFY2(std::abs(readable.hslSaturation() - text.hslSaturation()) <= 8,
                 qPrintable(readable.name()));
    }
    // The direction is part of the result: on a face where both ways would do, the shorter one is
    // expected.
    QCOMPARE(readable.lightness() > text.lightness() ? 1 : -1, change);
}

// The name has to match as a whole, with ":dark" as the variant. A dark theme alone is not high
// contrast, so "Adwaita:dark" stays normal, and an empty name, as when no theme is known, does
// too.
void TestForms::gtkHighContrastThemes_data()
{
    QTest::addColumn<QString>("theme");
    QTest::addColumn<DesktopContrast>("contrast");
    QTest::newRow("HighContrast") << "HighContrast" << DesktopContrast::HighLight;
    QTest::newRow("HighContrast, dark variant") << "HighContrast:dark" << DesktopContrast::HighDark;
    QTest::newRow("HighContrastInverse") << "HighContrastInverse" << DesktopContrast::HighDark;
    QTest::newRow("Adwaita") << "Adwaita" << DesktopContrast::Normal;
    QTest::newRow("Adwaita dark") << "Adwaita:dark" << DesktopContrast::Normal;
    QTest::newRow("a name that only starts so") << "HighContrastish" << DesktopContrast::Normal;
    QTest::newRow("none") << "" << DesktopContrast::Normal;
}

// GTK's high-contrast themes by name, and the palette they get: every text, the disabled ones
// included, at 7:1 or more on every face it is drawn on, the selection too.
void TestForms::gtkHighContrastThemes()
{
    QFETCH(QString, theme);
    QFETCH(DesktopContrast, contrast);
    QCOMPARE(ContrastOfGtkTheme(theme), contrast);
    // Ordinary themes get no palette of ours, so there is nothing more to check.
    if (contrast == DesktopContrast::Normal) {
        return;
    }
    const QPalette palette = HighContrastPalette(contrast);
    QCOMPARE(palette.color(QPalette::Window),
             contrast == DesktopContrast::HighDark ? QColor(Qt::black) : QColor(Qt::white));
    // Each pair is a colour drawn and the face under it. Dark is among the drawn ones, so whatever
    // is painted in it on the window, such as a line, has to be as readable as text.
    const std::pair<QPalette::ColorRole, QPalette::ColorRole> pairs[] = {
        {QPalette::WindowText, QPalette::Window},
        {QPalette::Text, QPalette::Base},
        {QPalette::ButtonText, QPalette::Button},
        {QPalette::HighlightedText, QPalette::Highlight},
        {QPalette::ToolTipText, QPalette::ToolTipBase},
        {QPalette::Dark, QPalette::Window}};
    // Three groups of six pairs, less the one skipped below, make 17 measurements for a palette.
    // The message names group and roles by their numbers in QPalette.
    for (int group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        for (const auto &[text, face] : pairs) {
            const auto g = static_cast<QPalette::ColorGroup>(group);
            if (g == QPalette::Disabled && text == QPalette::HighlightedText) {
                continue; // a disabled view shows no selection
            }
            const double ratio =
                Contrast(palette.color(g, text).rgb(), palette.color(g, face).rgb());
            QVERIFY2(ratio >= 7.0, qPrintable(QString("group %1, role %2 on %3: %4:1")
                                                  .arg(group)
                                                  .arg(int(text))
                                                  .arg(int(face))
                                                  .arg(ratio)));
        }
    }
}

namespace {

// Settings in XSETTINGS' wire format: an integer, a colour and the strings, in the byte order
// asked for.
QByteArray XSettingsData(bool bigEndian,
                         const std::vector<std::pair<QByteArray, QByteArray>> &strings)
{
    QByteArray data;
    // Appends the lowest size bytes of a number in the order chosen. For 7 in four bytes the
    // shifts run 24, 16, 8, 0 with the most significant first, giving 00 00 00 07, and 0, 8, 16,
    // 24 otherwise, giving 07 00 00 00.
    const auto number = [&](uint32_t value, int size) {
        for (int i = 0; i < size; ++i) {
            const int shift = 8 * (bigEndian ? size - 1 - i : i);
            data.append(static_cast<char>((value >> shift) & 0xFF));
        }
    };
    // Fills up to a multiple of four: ten bytes get two more. The outer remainder turns the 4 that
    // a length already even would give into 0.
    const auto padded = [&](const QByteArray &text) {
        data.append(text);
        data.append(QByteArray((4 - text.size() % 4) % 4, '\0'));
    };
    // The first byte tells the order of all numbers after it, so it has to be read before any of
    // them; three unused bytes follow.
    data.append(static_cast<char>(bigEndian ? 1 : 0));
    data.append(QByteArray(3, '\0'));
    number(7, 4);                                         // serial
    // Two more than the strings, for the integer and the colour written below. A count too low
    // would hide the last strings from a reader.
    number(static_cast<uint32_t>(strings.size()) + 2, 4); // settings
    data.append('\0').append('\0');                       // an integer
    // Name lengths leave out the padding, so the reader has to round up by itself. This name is 20
    // bytes long and needs none; "Gtk/Colour" has 10 and takes up 12.
    number(20, 2);
    padded("Net/DndDragThreshold");
    // The serial of the setting's last change, followed by the value itself.
    number(0, 4);
    number(8, 4);
    data.append('\2').append('\0'); // a colour
    number(10, 2);
    padded("Gtk/Colour");
    number(0, 4);
    // A colour's value is four channels of 16 bits, eight bytes where an integer has four.
    data.append(QByteArray(8, '\x7f'));
    for (const auto &[name, value] : strings) {
        data.append('\1').append('\0');
        number(static_cast<uint32_t>(name.size()), 2);
        padded(name);
        number(0, 4);
        // A string's value has its own length before it, again without the padding.
        number(static_cast<uint32_t>(value.size()), 4);
        padded(value);
    }
    return data;
}

} // namespace

void TestForms::xSettingsRead_data()
{
    QTest::addColumn<QByteArray>("settings");
    QTest::addColumn<QString>("themeName");
    // The icon theme's setting stands first and its name ends alike, so only a comparison of the
    // whole name finds the right one.
    const std::vector<std::pair<QByteArray, QByteArray>> gnome = {
        {"Net/IconThemeName", "Adwaita"}, {"Net/ThemeName", "HighContrast"}};
    QTest::newRow("least significant byte first") << XSettingsData(false, gnome) << "HighContrast";
    QTest::newRow("most significant byte first") << XSettingsData(true, gnome) << "HighContrast";
    QTest::newRow("no theme") << XSettingsData(false, {{"Net/IconThemeName", "Adwaita"}})
                              << QString();
    QTest::newRow("nothing published") << QByteArray() << QString();
    // "HighContrast" has 12 bytes and no padding, so the cut takes its last four letters while the
    // length still says 12. A value not wholly there counts as missing and is not given as
    // "HighCont".
    QTest::newRow("cut in the theme's name") << XSettingsData(false, gnome).chopped(4) << QString();
}

// The theme's name as a settings manager publishes it, in either byte order, with settings of
// every type before it.
void TestForms::xSettingsRead()
{
    QFETCH(QByteArray, settings);
    QFETCH(QString, themeName);
    QCOMPARE(FindXSetting(settings, "Net/ThemeName"), themeName);
}

// Any X client may own the settings selection and publish anything: seeded random changes to
// well-formed settings, cut at random, are read without reading past the data (the sanitizer
// build shows a read past it) and give nothing or a string of the data's own.
void TestForms::xSettingsFromAnyClientNeverReadPastTheData()
{
    // A new seed on every run tries other data. It is printed and repeated in the failure message,
    // so that a failing run can be done again with the same numbers.
    const quint32 seed = QRandomGenerator::global()->generate();
    qInfo("seed %u", seed);
    QRandomGenerator random(seed);
    const QByteArray wellFormed =
        XSettingsData(false, {{"Net/ThemeName", "HighContrast"}, {"Gtk/FontName", "Cantarell 11"}});
    for (int round = 0; round < 20000; ++round) {
        QByteArray settings = wellFormed;
        // The upper bound of bounded() is left out: one to five bytes are changed. A changed byte
        // may fall on a length or the count, which makes the data claim more than it has.
        for (int change = random.bounded(1, 6); change > 0; --change) {
            settings[random.bounded(static_cast<int>(settings.size()))] =
                static_cast<char>(random.bounded(256));
        }
        // The new length runs from 0 to the full size, both included, so empty data and data with
        // nothing cut off occur as well.
        settings.truncate(random.bounded(static_cast<int>(settings.size()) + 1));
        // A copy of just that size, so that a read past it lands outside the block.
        const QByteArray exact(settings.constData(), settings.size());
        const QString found = FindXSetting(exact, "Net/ThemeName");
        QVERIFY2(found.toUtf8().size() <= exact.size(),
                 qPrintable(QString("seed %1, round %2").arg(seed).arg(round)));
    }
}

// All rows start from position 100 in the range 10 to 10000, with a page of 500. Page Down thus
// leads to 600 and Home to 10, the minimum and not 0. A limit that leaves the position in range
// changes nothing and fires nothing.
void TestForms::scrollBarFiresForEveryChangeOfPosition_data()
{
    QTest::addColumn<QString>("change");
    QTest::addColumn<int>("position");
    QTest::addColumn<int>("changes");
    QTest::newRow("SetPosition") << "SetPosition 500" << 500 << 1;
    QTest::newRow("SetPosition to where it stands") << "SetPosition 100" << 100 << 0;
    QTest::newRow("SetMax below the position") << "SetMax 50" << 50 << 1;
    QTest::newRow("SetMax above the position") << "SetMax 20000" << 100 << 0;
    QTest::newRow("SetMin above the position") << "SetMin 300" << 300 << 1;
    QTest::newRow("Right key") << "Right" << 101 << 1;
    QTest::newRow("Page Down key") << "PageDown" << 600 << 1;
    QTest::newRow("End key") << "End" << 10000 << 1;
    QTest::newRow("Home key") << "Home" << 10 << 1;
}

void TestForms::scrollBarFiresForEveryChangeOfPosition()
{
    QFETCH(QString, change);
    QFETCH(int, position);
    QFETCH(int, changes);
    TForm form;
    auto *bar = new TScrollBar(&form);
    bar->SetBounds(8, 64, 225, 17);
    bar->SetMin(10);
    bar->SetMax(10000);
    bar->SetPosition(100);
    // Sets the page that the Page Down row counts on.
    bar->SetLargeChange(500);
    int fired = 0;
    // Attached last, so that only the change under test is counted.
    bar->OnChange = [&](TObject *) { ++fired; };

    // A row with two words names a setter and its number; a row with one word names a key.
    const QStringList words = change.split(' ');
    const std::map<QString, Qt::Key> keys = {{"Right", Qt::Key_Right},
                                             {"PageDown", Qt::Key_PageDown},
                                             {"End", Qt::Key_End},
                                             {"Home", Qt::Key_Home}};
    if (words.at(0) == "SetPosition") {
        bar->SetPosition(words.at(1).toInt());
    } else if (words.at(0) == "SetMax") {
        bar->SetMax(words.at(1).toInt());
    } else if (words.at(0) == "SetMin") {
        bar->SetMin(words.at(1).toInt());
    } else {
        // at() throws on a key name that is not in the table, so a misspelt row fails instead of
        // doing nothing.
        QTest::keyClick(bar, keys.at(words.at(0)));
    }
    QCOMPARE(bar->Position(), position);
    QCOMPARE(fired, changes);
}

// With no handler attached FireEvent has to do nothing, since calling an empty function would
// itself throw. Something thrown that is no std::exception has no message to show, so a fixed text
// stands in.
void TestForms::fireEventHandsEscapedExceptionsToReporter_data()
{
    QTest::addColumn<QString>("handler");
    QTest::addColumn<QStringList>("reported");
    QTest::newRow("returns") << "returns" << QStringList{};
    QTest::newRow("none attached") << "none" << QStringList{};
    QTest::newRow("throws a std::exception") << "range" << QStringList{"Index 7"};
    QTest::newRow("throws something else") << "int" << QStringList{"Unbekannter Fehler"};
}

void TestForms::fireEventHandsEscapedExceptionsToReporter()
{
    QFETCH(QString, handler);
    QFETCH(QStringList, reported);
    QStringList seen;
    // The reporter writes to a local list by reference, so it must be replaced before this
    // function is left.
    SetExceptionReporter([&](const std::string &message) { seen << Q(message); });
    TObject sender;
    TObject *received = nullptr;
    TNotifyEvent event;
    if (handler == "returns") {
        event = [&](TObject *s) { received = s; };
    } else if (handler == "range") {
        event = [&](TObject *s) {
            received = s;
            throw std::out_of_range("Index 7");
        };
    } else if (handler == "int") {
        event = [&](TObject *s) {
            received = s;
            throw 42;
        };
    }
    // Has to return normally in all four cases; an exception that came through would end the test
    // here.
    FireEvent(event, &sender);
    // Stands before the comparisons, because a failed one returns at once and would leave the
    // reporter pointing to a list that is gone.
    const TApplicationScope qt = Application->Initialize(); // the application's reporter again
    QCOMPARE(seen, reported);
    // A handler that throws still got the sender first, so the report comes from a real call.
    QCOMPARE(received, handler == "none" ? nullptr : &sender);
}

// An exception from a click must not travel through Qt's event handling. It ends in an error box
// with its message, after which the form and its other button work as before.
void TestForms::exceptionInHandlerShowsErrorBoxAndGoesOn()
{
    auto form = std::make_unique<TForm>();
    auto *failing = new TBitBtn(form.get());
    failing->SetBounds(8, 8, 100, 25);
    failing->SetCaption("Fehler");
    failing->OnClick = [](TObject *) { throw std::runtime_error("Division durch Null"); };
    auto *working = new TBitBtn(form.get());
    working->SetBounds(8, 40, 100, 25);
    working->SetCaption("Weiter");
    int worked = 0;
    working->OnClick = [&](TObject *) { ++worked; };
    form->Loaded();
    form->Show();
    // The clicks below go to the window, so it has to be on the screen first.
    QVERIFY(QTest::qWaitForWindowExposed(form.get()));

    // The box is open when the handler has returned: no event loop of its own ran inside it.
    const int before = Application->ExceptionCount();
    QTest::mouseClick(failing, Qt::LeftButton);
    auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
    QVERIFY(box != nullptr);
    QCOMPARE(box->text(), QString("Division durch Null"));
    QCOMPARE(Application->ExceptionCount(), before + 1);
    // The box is modal and would keep the click on the second button from arriving.
    box->accept();

    QTest::mouseClick(working, Qt::LeftButton);
    QCOMPARE(worked, 1);
    QVERIFY(form->isVisible());
}

// Moving comes before shrinking. At 1024 x 768 the right edge would lie at 243 + 953 = 1196, so
// the left one moves to 1024 - 953 = 71, and the top one to 768 - 578 = 190. At 800 x 600 only the
// width is cut, to 800 from the left edge, while the height still fits and the top moves to 600 -
// 578 = 22.
void TestForms::fitIntoArea_data()
{
    QTest::addColumn<QRect>("bounds");
    QTest::addColumn<QRect>("area");
    QTest::addColumn<QRect>("fitted");
    const QRect design(243, 205, 953, 578);
    QTest::newRow("fits: kept") << design << QRect(0, 0, 1280, 1024) << design;
    QTest::newRow("touches the edges: kept")
        << QRect(0, 0, 1024, 768) << QRect(0, 0, 1024, 768) << QRect(0, 0, 1024, 768);
    QTest::newRow("out right and below: moved back just enough")
        << design << QRect(0, 0, 1024, 768) << QRect(71, 190, 953, 578);
    QTest::newRow("out left and above: moved to the edges")
        << QRect(-50, -20, 400, 300) << QRect(0, 0, 1024, 768) << QRect(0, 0, 400, 300);
    QTest::newRow("wider than the area: left edge, area's width")
        << design << QRect(0, 0, 800, 600) << QRect(0, 22, 800, 578);
    QTest::newRow("larger both ways: top-left corner, area's size")
        << design << QRect(0, 0, 640, 480) << QRect(0, 0, 640, 480);
    // The area need not begin at 0: the top moves down to 32, below the panel, and not to the
    // screen's edge.
    QTest::newRow("area below a panel")
        << QRect(243, 0, 953, 578) << QRect(0, 32, 1024, 736) << QRect(71, 32, 953, 578);
    // The bounds lie left of this area altogether and come to its left edge at 1280.
    QTest::newRow("area on a second screen")
        << design << QRect(1280, 0, 1024, 768) << QRect(1280, 190, 953, 578);
}

void TestForms::fitIntoArea()
{
    QFETCH(QRect, bounds);
    QFETCH(QRect, area);
    QFETCH(QRect, fitted);
    QCOMPARE(FitIntoArea(bounds, area), fitted);
}

// The form on the screen it runs on: its outer bounds are the design's where they fit the
// screen's available area, and within that area where they do not.
void TestForms::formFitsItsScreen_data()
{
    QTest::addColumn<int>("widthBeyond");
    QTest::addColumn<int>("heightBeyond");
    QTest::newRow("fits") << -300 << -200;
    QTest::newRow("too wide") << 150 << -200;
    QTest::newRow("too tall") << -300 << 90;
    QTest::newRow("too large") << 150 << 90;
}

void TestForms::formFitsItsScreen()
{
    QFETCH(int, widthBeyond);
    QFETCH(int, heightBeyond);
    // The frame and the offsets below are in unscaled pixels, and with another scale the sums
    // would not come out.
    if (DesignScale() != 1.0) {
        QSKIP("the cases are worked out for 96 dpi");
    }
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    // Two borders make 16 across; the caption bar and the lower border make 30 + 8 = 38 down.
    const QSize frame(16, 38); // the design's 8-pixel borders and 30-pixel caption bar
    // The offsets of 40 and 30 are smaller than the 300 and 200 left free in the fitting case, so
    // there the form needs no moving.
    const QRect design(area.left() + 40, area.top() + 30, area.width() + widthBeyond,
                       area.height() + heightBeyond);
    TForm form;
    form.SetBounds(design.left(), design.top(), design.width(), design.height());
    // For a window, pos() is the corner of its frame but size() leaves the frame out, so the
    // design's frame is added to get the outer bounds.
    const QRect outer(form.pos(), form.size() + frame);
    QVERIFY2(area.contains(outer), qPrintable(QStringLiteral("%1,%2 %3x%4 on %5x%6")
                                                  .arg(outer.x())
                                                  .arg(outer.y())
                                                  .arg(outer.width())
                                                  .arg(outer.height())
                                                  .arg(area.width())
                                                  .arg(area.height())));
    // Each direction is cut by itself: a form too wide gets the area's width and keeps its
    // designed height.
    QCOMPARE(outer.size(), design.size().boundedTo(area.size()));
    // The exact position is demanded only where the design fits; elsewhere it is enough that the
    // form lies within the area.
    if (area.contains(design)) {
        QCOMPARE(outer, design);
    }
}

// Makes the main function that creates the application object and runs the slots. The moc output
// is included after it because the class with Q_OBJECT is declared in a source file and not in a
// header.
QTEST_MAIN(TestForms)
#include "tst_forms.moc"
