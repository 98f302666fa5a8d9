// Copying the array out of the window: Ctrl+C and the context menu of the list and the table,
// driven by real keys and clicks, read back from the clipboard.
#include "FormFixture.h"

#include "SysUtils.h"

#include <QClipboard>
#include <QMenu>
#include <QWindow>

namespace {

const QString listAndTable[] = {"list", "table"};

QAbstractItemView *View(const QString &name)
{
    if (name == "list") {
        return Form1->ListBox1;
    }
    return Form1->StringGrid1;
}

QString Clipboard()
{
    return QGuiApplication::clipboard()->text();
}

// What the window last told a screen reader through the status bar's notification.
QString Announced()
{
    const auto *message = Form1->StatusBar1->findChild<TStatusMessage *>();
    return message != nullptr ? message->accessibleName() : "(no notification)";
}

QString Value(int position)
{
    return Q(IntToStr(Store.At(position)));
}

// The list's lines, one value a line, of the positions first to last.
QString ListLines(int first, int last)
{
    QStringList lines;
    for (int position = first; position <= last; ++position) {
        lines << Value(position);
    }
    return lines.join('\n');
}

// The table's rows of the positions first to last: position, tab, value.
QString TableRows(int first, int last)
{
    QStringList rows;
    for (int position = first; position <= last; ++position) {
        rows << QString::number(position) + '\t' + Value(position);
    }
    return rows.join('\n');
}

QPoint CellCentre(QAbstractItemView *view, int row, int col)
{
    return view->visualRect(view->model()->index(row, col)).center();
}

void ClickCell(QAbstractItemView *view, int row, int col,
               Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QTest::mouseClick(view->viewport(), Qt::LeftButton, modifiers, CellCentre(view, row, col));
}

// A right click the way the window system delivers it, so that Qt asks for the context menu.
void RightClickCell(QAbstractItemView *view, int row, int col)
{
    QWindow *window = Form1->windowHandle();
    const QPoint at = view->viewport()->mapTo(Form1, CellCentre(view, row, col));
    QTest::mouseClick(window, Qt::RightButton, {}, at);
}

QMenu *OpenMenu(QAbstractItemView *view, const QString &opener, int row, int col)
{
    if (opener == "right click") {
        RightClickCell(view, row, col);
    } else if (opener == "Menu") {
        QTest::keyClick(view, Qt::Key_Menu);
    } else {
        QTest::keyClick(view, Qt::Key_F10, Qt::ShiftModifier);
    }
    return qobject_cast<QMenu *>(QApplication::activePopupWidget());
}

QStringList ItemTexts(const QMenu &menu)
{
    QStringList texts;
    for (const QAction *action : menu.actions()) {
        texts << QString(action->text()).remove('&');
    }
    return texts;
}

QList<bool> ItemsEnabled(const QMenu &menu)
{
    QList<bool> enabled;
    for (const QAction *action : menu.actions()) {
        enabled << action->isEnabled();
    }
    return enabled;
}

// Chooses an item as the user does: by mouse where the menu came from a click, else by the
// arrow keys from the active item and Enter.
void Choose(QMenu &menu, const QString &item, bool byMouse)
{
    const int wanted = static_cast<int>(ItemTexts(menu).indexOf(item));
    QVERIFY2(wanted >= 0, qPrintable(item));
    if (byMouse) {
        QTest::mouseClick(&menu, Qt::LeftButton, {},
                          menu.actionGeometry(menu.actions().at(wanted)).center());
        return;
    }
    const int active = static_cast<int>(menu.actions().indexOf(menu.activeAction()));
    QVERIFY(active >= 0);
    for (int step = active; step < wanted; ++step) {
        QTest::keyClick(&menu, Qt::Key_Down);
    }
    QTest::keyClick(&menu, Qt::Key_Return);
}

// What copying must leave as it was.
struct Shown
{
    QString label;
    int itemIndex;
    QModelIndex listCurrent;
    QModelIndexList tableSelected;
    QModelIndex tableCurrent;
    QStringList panels;

    static Shown Now()
    {
        QStringList panels;
        for (int panel = 0; panel < 10; ++panel) {
            panels << PanelText(panel);
        }
        return {Q(Form1->Label1->Caption()),
                Form1->ListBox1->ItemIndex(),
                Form1->ListBox1->currentIndex(),
                Form1->StringGrid1->selectionModel()->selectedIndexes(),
                Form1->StringGrid1->currentIndex(),
                panels};
    }
};

void CompareShown(const Shown &now, const Shown &before)
{
    QCOMPARE(now.label, before.label);
    QCOMPARE(now.itemIndex, before.itemIndex);
    QCOMPARE(now.listCurrent, before.listCurrent);
    QCOMPARE(now.tableSelected, before.tableSelected);
    QCOMPARE(now.tableCurrent, before.tableCurrent);
    QCOMPARE(now.panels, before.panels);
}

// Counts the list's OnClick calls while still running its handler.
int *CountClicks()
{
    static int clicks;
    clicks = 0;
    TNotifyEvent handler = Form1->ListBox1->OnClick;
    Form1->ListBox1->OnClick = [handler](TObject *sender) {
        ++clicks;
        handler(sender);
    };
    return &clicks;
}

} // namespace

class TestCopy : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        QVERIFY(StartForm1());
        QGuiApplication::clipboard()->setText("vorher");
    }
    void cleanup() { StopForm1(); }

    void copyTakesSelectionOrAllAndChangesNothing_data();
    void copyTakesSelectionOrAllAndChangesNothing();
    void onlyTheCurrentFillIsCopied_data();
    void onlyTheCurrentFillIsCopied();
    void currentCellOrNothingToCopy_data();
    void currentCellOrNothingToCopy();
};

void TestCopy::copyTakesSelectionOrAllAndChangesNothing_data()
{
    QTest::addColumn<QString>("view");
    QTest::addColumn<QString>("opener"); // Ctrl+C, or what opens the menu
    QTest::addColumn<QString>("item");
    QTest::addColumn<bool>("all");
    QTest::addColumn<QString>("message");
    for (const QString &view : listAndTable) {
        const QString selected = view == "list" ? "1 Wert kopiert." : "3 Zeilen kopiert.";
        const QString all = "10 Zeilen kopiert.";
        QTest::addRow("%s, Ctrl+C", qPrintable(view)) << view << "Ctrl+C"
                                                      << "" << false << selected;
        QTest::addRow("%s, right click elsewhere, Kopieren", qPrintable(view))
            << view << "right click"
            << "Kopieren" << false << selected;
        QTest::addRow("%s, right click elsewhere, Alle kopieren", qPrintable(view))
            << view << "right click"
            << "Alle kopieren" << true << all;
        QTest::addRow("%s, Menu key, Kopieren", qPrintable(view))
            << view << "Menu"
            << "Kopieren" << false << selected;
        QTest::addRow("%s, Shift+F10, Alle kopieren", qPrintable(view))
            << view << "Shift+F10"
            << "Alle kopieren" << true << all;
    }
}

// A random fill of 10, line 2 of the list selected by a click, and in the table the block of
// rows 1 to 3 by a click and a Shift+click. A right click lands on another line or cell. The
// copy is told to a screen reader, and nothing in the window changes.
void TestCopy::copyTakesSelectionOrAllAndChangesNothing()
{
    QFETCH(QString, view);
    QFETCH(QString, opener);
    QFETCH(QString, item);
    QFETCH(bool, all);
    QFETCH(QString, message);
    QTest::mouseClick(Form1->BitBtn2, Qt::LeftButton);
    TListBox *list = Form1->ListBox1;
    TStringGrid *grid = Form1->StringGrid1;
    QTRY_COMPARE(list->model()->rowCount(), 10);
    ClickCell(list, 2, 0);
    ClickCell(grid, 1, 0);
    ClickCell(grid, 3, 1, Qt::ShiftModifier);
    QCOMPARE(Q(Form1->Label1->Caption()), QString("2"));
    QAbstractItemView *target = View(view);
    target->setFocus();
    const int *clicks = CountClicks();
    const Shown before = Shown::Now();

    if (opener == "Ctrl+C") {
        QTest::keyClick(target, Qt::Key_C, Qt::ControlModifier);
    } else {
        QMenu *menu = OpenMenu(target, opener, 6, 0);
        QVERIFY(menu != nullptr);
        QCOMPARE(ItemTexts(*menu), (QStringList{"Kopieren", "Alle kopieren"}));
        QCOMPARE(ItemsEnabled(*menu), (QList<bool>{true, true}));
        Choose(*menu, item, opener == "right click");
        QCOMPARE(QApplication::activePopupWidget(), nullptr);
    }

    const QString expected = view == "list"
                                 ? (all ? ListLines(1, 10) : Value(3))
                                 : (all ? "Position\tWert\n" + TableRows(1, 10) : TableRows(2, 4));
    QCOMPARE(Clipboard(), expected);
    QCOMPARE(Announced(), message);
    CompareShown(Shown::Now(), before);
    QCOMPARE(*clicks, 0);
    QTRY_VERIFY(target->findChildren<QMenu *>().isEmpty()); // the menu went with its closing
}

void TestCopy::onlyTheCurrentFillIsCopied_data()
{
    QTest::addColumn<QString>("view");
    QTest::addColumn<QString>("keys"); // Ctrl+A Ctrl+C, or the menu's item by keyboard
    QTest::newRow("table, Alle kopieren") << "table"
                                          << "Alle kopieren";
    QTest::newRow("table, Ctrl+A Ctrl+C") << "table"
                                          << "Ctrl+A Ctrl+C";
    QTest::newRow("list, Alle kopieren") << "list"
                                         << "Alle kopieren";
}

// A random fill of 100, then "Alle gleich" with 10 elements of 7: the table still shows the old
// rows from 10 on, but copying takes the ten rows of the current fill only.
void TestCopy::onlyTheCurrentFillIsCopied()
{
    QFETCH(QString, view);
    QFETCH(QString, keys);
    SetCount(100);
    QTest::mouseClick(Form1->BitBtn2, Qt::LeftButton);
    SetCount(10);
    Form1->ScrollBar2->SetPosition(7);
    QTest::mouseClick(Form1->BitBtn5, Qt::LeftButton);
    QCOMPARE(Q(Form1->StringGrid1->Cells(0, 99)), QString("100"));
    QAbstractItemView *target = View(view);
    target->setFocus();

    if (keys == "Ctrl+A Ctrl+C") {
        QTest::keyClick(target, Qt::Key_A, Qt::ControlModifier);
        QCOMPARE(target->selectionModel()->selectedIndexes().size(), 20000);
        QTest::keyClick(target, Qt::Key_C, Qt::ControlModifier);
    } else {
        QMenu *menu = OpenMenu(target, "Menu", 0, 0);
        QVERIFY(menu != nullptr);
        Choose(*menu, keys, false);
    }

    QStringList lines;
    for (int position = 1; position <= 10; ++position) {
        lines << (view == "list" ? QString("7") : QString::number(position) + "\t7");
    }
    if (keys == "Alle kopieren" && view == "table") {
        lines.prepend("Position\tWert");
    }
    QCOMPARE(Clipboard(), lines.join('\n'));
}

void TestCopy::currentCellOrNothingToCopy_data()
{
    QTest::addColumn<QString>("view");
    QTest::addColumn<bool>("filled");
    QTest::addColumn<QString>("copied");      // by Ctrl+C; empty for nothing
    QTest::addColumn<QList<bool>>("enabled"); // Kopieren, Alle kopieren
    QTest::newRow("list at start") << "list" << false << "" << QList<bool>{false, false};
    QTest::newRow("table at start") << "table" << false << "" << QList<bool>{false, false};
    QTest::newRow("list filled, no line selected: the current line")
        << "list" << true << "line 0" << QList<bool>{true, true};
    QTest::newRow("table filled, no cell selected: the current cell")
        << "table" << true << "1" << QList<bool>{true, true};
    QTest::newRow("table filled, a cell below the fill selected")
        << "table" << true << "" << QList<bool>{false, true};
}

// Where nothing is selected, Ctrl+C and "Kopieren" copy the current line or cell that the focus
// frame shows; with nothing to copy at all they leave the clipboard alone and say nothing. The
// menu shows the items that have nothing to copy disabled, and from the keyboard it makes the
// first one that has active.
void TestCopy::currentCellOrNothingToCopy()
{
    QFETCH(QString, view);
    QFETCH(bool, filled);
    QFETCH(QString, copied);
    QFETCH(QList<bool>, enabled);
    QAbstractItemView *target = View(view);
    if (filled) {
        QTest::mouseClick(Form1->BitBtn2, Qt::LeftButton);
        QTRY_COMPARE(Form1->ListBox1->model()->rowCount(), 10);
    }
    if (view == "table" && filled && copied.isEmpty()) {
        ClickCell(target, 12, 1);
    }
    target->setFocus();
    QVERIFY(target->selectionModel()->selectedIndexes().isEmpty() || copied.isEmpty());
    const QString announcedBefore = Announced();
    QTest::keyClick(target, Qt::Key_C, Qt::ControlModifier);
    if (copied.isEmpty()) {
        QCOMPARE(Clipboard(), QString("vorher"));
        QCOMPARE(Announced(), announcedBefore);
    } else {
        QCOMPARE(Clipboard(), copied == "line 0" ? Value(1) : copied);
        QCOMPARE(Announced(), QString("1 Wert kopiert."));
    }
    QGuiApplication::clipboard()->setText("vorher");

    QMenu *menu = OpenMenu(target, "Shift+F10", 0, 0);
    QVERIFY(menu != nullptr);
    QCOMPARE(ItemsEnabled(*menu), enabled);
    const int active = static_cast<int>(menu->actions().indexOf(menu->activeAction()));
    QCOMPARE(active, static_cast<int>(enabled.indexOf(true)));
    QTest::keyClick(menu, Qt::Key_Escape);
    QCOMPARE(QApplication::activePopupWidget(), nullptr);
    QCOMPARE(Clipboard(), QString("vorher"));
}

QTEST_MAIN(TestCopy)
#include "tst_copy.moc"
