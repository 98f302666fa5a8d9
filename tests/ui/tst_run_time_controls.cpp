// Controls placed on the Ausgabeseite by code of the window's process after the window is on
// screen: one of every kind, each shown, in the tab order after the window's own, with the form's
// keys (Enter, Shift+F10, the Menu key) and an accessible interface in the window's tree.
#include "FormFixture.h"
#include "MeineFunktion.h"
#include "OneOfEachKind.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QContextMenuEvent>
#include <QMenu>
#include <QSignalSpy>
#include <QTimer>

#include <algorithm>
#include <set>
#include <string>
#include <typeinfo>
#include <vector>

// The window links the fish button's function; this test serves as no runner, so the window
// never calls it.
void MeineFunktion(CountedArray &, TGroupBox &) {}

namespace {

QString AccessibleName(QWidget *widget)
{
    QAccessibleInterface *reader = QAccessible::queryAccessibleInterface(widget);
    return reader != nullptr ? reader->text(QAccessible::Name) : QString();
}

// Every control the function placed: those on the Ausgabeseite and the status bar it docked.
std::vector<TControl *> PlacedControls()
{
    std::vector<TControl *> placed = Form1->GroupBox2->AllControls();
    for (TControl *control : Form1->Controls()) {
        if (control != Form1->StatusBar1 && dynamic_cast<TStatusBar *>(control) != nullptr) {
            placed.push_back(control);
        }
    }
    return placed;
}

bool AllShown(const std::vector<TControl *> &controls)
{
    return !controls.empty() &&
           std::all_of(controls.begin(), controls.end(),
                       [](TControl *control) { return control->Widget().isVisible(); });
}

QWidget *PlacedStop(const QString &name)
{
    for (TControl *control : PlacedControls()) {
        if (AccessibleName(&control->Widget()) == name) {
            return &control->Widget();
        }
    }
    return nullptr;
}

// The widget the open context menu belongs to, after closing it; none where none is open.
QWidget *TakeOpenMenuOwner()
{
    for (QWidget *window : QApplication::topLevelWidgets()) {
        auto *menu = qobject_cast<QMenu *>(window);
        if (menu != nullptr && menu->isVisible()) {
            QWidget *owner = menu->parentWidget();
            menu->close();
            return owner;
        }
    }
    return nullptr;
}

bool IsWithin(const QWidget *widget, const QWidget *container)
{
    for (; widget != nullptr; widget = widget->parentWidget()) {
        if (widget == container) {
            return true;
        }
    }
    return false;
}

} // namespace

class TestRunTimeControls : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        QVERIFY(StartForm1());
        firstStop_ = Focused();
        QVERIFY(firstStop_ != nullptr);
        // Code of the window's own process, after the form is shown.
        PlaceOneOfEachKind(*Form1->GroupBox2, *Form1);
        QTRY_VERIFY(AllShown(PlacedControls()));
    }
    void cleanup() { StopForm1(); }

    void everyKindPlacedAndShown();
    void tabOrderAfterTheWindowsOwn();
    void enterDoesWhatItDoesOnTheWindowsOwn_data();
    void enterDoesWhatItDoesOnTheWindowsOwn();
    void contextMenuKeys_data();
    void contextMenuKeys();
    void inTheAccessibleTree();

private:
    QWidget *firstStop_ = nullptr;
};

// The function ran and every kind of the layer but the form is among what it placed.
void TestRunTimeControls::everyKindPlacedAndShown()
{
    std::set<std::string> kinds;
    for (TControl *control : PlacedControls()) {
        kinds.insert(typeid(*control).name());
    }
    for (const std::type_info *kind :
         {&typeid(TLabel), &typeid(TStaticText), &typeid(TScrollBar), &typeid(TEdit),
          &typeid(TCheckBox), &typeid(TBitBtn), &typeid(TListBox), &typeid(TStringGrid),
          &typeid(TMemo), &typeid(TGrowthChart), &typeid(TPanel), &typeid(TGroupBox),
          &typeid(TStatusBar), &typeid(TArrayBars)}) {
        QVERIFY2(kinds.count(kind->name()) == 1, kind->name());
    }
}

// Tab goes from the window's last tab stop through the placed ones in the order they were
// made, then round to the window's first; Shift+Tab goes back the same way.
void TestRunTimeControls::tabOrderAfterTheWindowsOwn()
{
    Form1->StringGrid1->setFocus();
    QStringList reached;
    for (std::size_t i = 0; i < OneOfEachKindStops().size(); ++i) {
        QTest::keyClick(Focused(), Qt::Key_Tab);
        reached << AccessibleName(Focused());
    }
    QStringList expected;
    for (const std::string &name : OneOfEachKindStops()) {
        expected << Q(name);
    }
    QCOMPARE(reached, expected);
    QTest::keyClick(Focused(), Qt::Key_Tab);
    QCOMPARE(Focused(), firstStop_);
    QTest::keyClick(Focused(), Qt::Key_Backtab);
    QCOMPARE(AccessibleName(Focused()), expected.back());
}

void TestRunTimeControls::enterDoesWhatItDoesOnTheWindowsOwn_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<bool>("fills"); // Enter clicks the window's default button
    QTest::newRow("scroll bar") << "Neue Bildlaufleiste" << true;
    QTest::newRow("edit box") << "Neues Eingabefeld" << true;
    QTest::newRow("check box") << "Neues Kontrollkästchen" << true;
    QTest::newRow("button") << "Neuer Knopf" << false;
    QTest::newRow("list") << "Neue Liste" << true;
    QTest::newRow("grid") << "Neue Tabelle" << true;
    QTest::newRow("memo") << "Neues Memo" << false;
    QTest::newRow("chart") << "Neues Diagramm" << true;
    QTest::newRow("edit box in a panel") << "Eingabe im Rahmen" << true;
    QTest::newRow("check box in a group box") << "Haken in der Gruppe" << true;
    QTest::newRow("bars") << "Neue Balken" << true;
}

// Enter on a placed control clicks the window's default button, as on the window's own; on a
// placed button it clicks that button; in the memo it does nothing.
void TestRunTimeControls::enterDoesWhatItDoesOnTheWindowsOwn()
{
    QFETCH(QString, control);
    QFETCH(bool, fills);
    QWidget *widget = PlacedStop(control);
    QVERIFY(widget != nullptr);
    auto *placedButton = qobject_cast<QAbstractButton *>(PlacedStop("Neuer Knopf"));
    const auto *checkBox = qobject_cast<QAbstractButton *>(widget);
    const bool checked = checkBox != nullptr && checkBox->isChecked();
    QSignalSpy fill(Form1->BitBtn2, &QAbstractButton::clicked);
    QSignalSpy placedClick(placedButton, &QAbstractButton::clicked);
    widget->setFocus();
    QTest::keyClick(widget, Qt::Key_Return);
    QCOMPARE(fill.count(), fills ? 1 : 0);
    QCOMPARE(placedClick.count(), widget == placedButton ? 1 : 0);
    if (checkBox != nullptr) {
        QCOMPARE(checkBox->isChecked(), checked);
    }
    QCOMPARE(Focused(), widget);
}

void TestRunTimeControls::contextMenuKeys_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<bool>("shiftF10"); // else the Menu key, as the X11 platform sends it
    for (const char *control : {"Neue Bildlaufleiste", "Neues Eingabefeld", "Neue Liste",
                                "Neue Tabelle", "Neues Memo", "Eingabe im Rahmen"}) {
        QTest::addRow("%s, Shift+F10", control) << control << true;
        QTest::addRow("%s, Menu", control) << control << false;
    }
}

// Shift+F10 and the Menu key open the context menu of the placed control that has the focus.
void TestRunTimeControls::contextMenuKeys()
{
    QFETCH(QString, control);
    QFETCH(bool, shiftF10);
    QWidget *widget = PlacedStop(control);
    QVERIFY(widget != nullptr);
    widget->setFocus();
    // A scroll bar runs its menu in a loop of its own, the others theirs from the main loop.
    QWidget *owner = nullptr;
    bool looked = false;
    QTimer::singleShot(0, [&] {
        owner = TakeOpenMenuOwner();
        looked = true;
    });
    if (shiftF10) {
        QTest::keyClick(widget, Qt::Key_F10, Qt::ShiftModifier);
    } else {
        const QPoint centre = widget->rect().center();
        QContextMenuEvent menuKey(QContextMenuEvent::Keyboard, centre, widget->mapToGlobal(centre));
        QApplication::sendEvent(widget, &menuKey);
    }
    QTRY_VERIFY(looked);
    QVERIFY2(IsWithin(owner, widget), "no menu of the control opened");
}

// Each placed control has an accessible interface, in the window's tree and not invisible, with
// its own name: a group box in a group box is not named after the outer one.
void TestRunTimeControls::inTheAccessibleTree()
{
    QAccessibleInterface *window = QAccessible::queryAccessibleInterface(Form1);
    QStringList names;
    for (TControl *control : PlacedControls()) {
        QAccessibleInterface *reader = QAccessible::queryAccessibleInterface(&control->Widget());
        QVERIFY(reader != nullptr && reader->isValid());
        QVERIFY2(!reader->state().invisible, typeid(*control).name());
        names << reader->text(QAccessible::Name);
        QAccessibleInterface *above = reader;
        while (above != nullptr && above != window) {
            QAccessibleInterface *parent = above->parent();
            QVERIFY2(parent == nullptr || parent->indexOfChild(above) >= 0,
                     typeid(*control).name());
            above = parent;
        }
        QVERIFY2(above == window, typeid(*control).name());
    }
    QStringList expected;
    for (const std::string &name : OneOfEachKindNames()) {
        expected << Q(name);
    }
    names.sort();
    expected.sort();
    QCOMPARE(names, expected);
}

QTEST_MAIN(TestRunTimeControls)
#include "tst_run_time_controls.moc"
