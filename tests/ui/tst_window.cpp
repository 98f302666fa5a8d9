// The main window as built: every control in its place with its texts, fonts and colours; the
// start-up state; the keyboard; closing.
#include "FormFixture.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QFontDatabase>
#include <QFontInfo>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QWindow>

#include <functional>
#include <map>
#include <typeindex>

// Starts a new Form1 for each test row, drives it with key presses, mouse clicks and resizes, and
// compares what the controls then hold and show. Tests name controls by strings, which
// ControlsByName turns into the current form's objects, so the data tables need no pointers. Input
// goes through PressKey or PlayInput to whatever has the focus at that moment, so the result of
// one step decides where the next one lands. Tests that need the application's event loop to end
// run it through RunEventLoopWith, which turns a hang into a status that can be compared.
Q_DECLARE_METATYPE(QRect)

namespace {

// Builds the map anew on each call, because its pointers belong to the Form1 of the running row; a
// map kept across rows would point at controls of a stopped form. Callers look names up with at(),
// so a misspelt name throws instead of adding an empty entry.
std::map<QString, TControl *> ControlsByName()
{
    // Held in a local because both iterators below must come from the same container; two calls of
    // NamedControls() could give iterators of two.
    const auto named = NamedControls();
    return {named.begin(), named.end()};
}

// Kind names as the golden copy spells them, with the class each must have. The test compares
// exact dynamic types, so a control of a class derived from the one listed here does not pass. A
// new kind in the golden copy needs an entry here, or at() throws.
const std::map<QString, std::type_index> kinds = {
    {"TPanel", typeid(TPanel)},         {"TGroupBox", typeid(TGroupBox)},
    {"TLabel", typeid(TLabel)},         {"TStaticText", typeid(TStaticText)},
    {"TScrollBar", typeid(TScrollBar)}, {"TEdit", typeid(TEdit)},
    {"TCheckBox", typeid(TCheckBox)},   {"TBitBtn", typeid(TBitBtn)},
    {"TListBox", typeid(TListBox)},     {"TStringGrid", typeid(TStringGrid)},
    {"TStatusBar", typeid(TStatusBar)},
};

// Finds the text through the Qt base class that holds it, with mnemonic marks left in, as in
// "S&chließen". A widget with none of these bases gives a null string, which compares equal to the
// "" that the golden copy has for panels, scroll bars, the list and the grid.
QString ShownText(const QWidget &widget)
{
    if (const auto *label = qobject_cast<const QLabel *>(&widget)) {
        return label->text();
    }
    if (const auto *button = qobject_cast<const QAbstractButton *>(&widget)) {
        return button->text();
    }
    if (const auto *box = qobject_cast<const QGroupBox *>(&widget)) {
        return box->title();
    }
    if (const auto *edit = qobject_cast<const QLineEdit *>(&widget)) {
        return edit->text();
    }
    return {};
}

// Scales place and size separately, as four numbers. The right edge is thus the scaled left plus
// the scaled width, which rounding can make differ from a scaled right edge.
QRect ScaledRect(const QRect &design)
{
    return {Scaled(design.left()), Scaled(design.top()), Scaled(design.width()),
            Scaled(design.height())};
}

// Sends a key to the focused control and lets queued work (animated clicks) finish.
void PressKey(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QTest::keyClick(Focused(), key, modifiers);
}

// Plays a path of user input: space-separated keys as QKeySequence spells them ("Tab",
// "Shift+Tab", "5"), each sent to whatever has the focus then, or "click:<control>" for a left
// click on that control.
void PlayInput(const QString &path)
{
    // An empty path has no steps and leaves the form as it started; ctrlQCloses uses that for its
    // first row.
    for (const QString &step : path.split(' ', Qt::SkipEmptyParts)) {
        if (step.startsWith("click:")) {
            // mid(6) drops the six characters of "click:", so "click:BitBtn2" looks up "BitBtn2".
            QTest::mouseClick(&ControlsByName().at(step.mid(6))->Widget(), Qt::LeftButton);
            continue;
        }
        // A step holds one key with its modifiers, so the first combination of the sequence is the
        // whole step: "Shift+Tab" gives the Tab key with Shift, which moves the focus back.
        const QKeyCombination key = QKeySequence::fromString(step)[0];
        // A failure here leaves PlayInput alone and not the test that called it, so callers ask
        // currentTestFailed() afterwards.
        QVERIFY2(key.key() != Qt::Key_unknown, qPrintable(step));
        QTest::keyClick(Focused(), key.key(), key.keyboardModifiers());
    }
}

// Runs the event loop with the action queued in it; the loop's status, or 99 where it does not
// end within five seconds.
int RunEventLoopWith(const std::function<void()> &action)
{
    // Queued, not called directly: an exit requested before exec() has started is lost, and the
    // loop would then run until the watchdog. With Form1 as context the action is dropped if the
    // form is gone.
    QTimer::singleShot(0, Form1, action);
    // A local, so it dies with this call and cannot end the loop of a later test.
    QTimer watchdog;
    watchdog.setSingleShot(true);
    QObject::connect(&watchdog, &QTimer::timeout, [] { QCoreApplication::exit(99); });
    watchdog.start(5000);
    return QApplication::exec();
}

// The items of the popup menu that is open, as Qt spells them ("&Kopieren\tStrg+C"), without
// separators; the menu is closed.
QStringList TakeOpenPopupItems()
{
    for (QWidget *window : QApplication::topLevelWidgets()) {
        auto *menu = qobject_cast<QMenu *>(window);
        if (menu == nullptr || !menu->isVisible()) {
            continue;
        }
        // The texts are copied before the menu closes, since its actions need not outlive it.
        QStringList items;
        for (const QAction *action : menu->actions()) {
            if (!action->isSeparator()) {
                items << action->text();
            }
        }
        // A scroll bar's menu runs in a nested loop that ends when the menu closes; without this
        // the call that opened it would not return.
        menu->close();
        return items;
    }
    // No menu was open. The caller sees an empty list and fails on it.
    return {};
}

// The buttons that tell assistive technology they are the default button.
QStringList ReportedDefaultButtons()
{
    QStringList names;
    // The names come in the map's order, sorted, so a comparison with a fixed list does not depend
    // on the order in which the form made its controls.
    for (const auto &[name, control] : ControlsByName()) {
        QAccessibleInterface *button = QAccessible::queryAccessibleInterface(&control->Widget());
        // The role is asked as well as the state, so that only controls presented as buttons
        // count.
        if (button->role() == QAccessible::Button && button->state().defaultButton) {
            names << name;
        }
    }
    return names;
}

} // namespace

// QtTest calls init and cleanup around each data row, not just around each function, so a row may
// close the form or fill the list without touching the next. Where init fails the test body is
// skipped. The _data functions run before init and must therefore build their rows without using
// Form1.
class TestWindow : public QObject
{
    Q_OBJECT

private slots:
    void init() { QVERIFY(StartForm1()); }
    void cleanup() { StopForm1(); }

    void controlsMatchLayoutGoldenCopy_data();
    void controlsMatchLayoutGoldenCopy();
    void ownFontsAndColours();
    void windowAndStatusBar();
    void startState();
    void clientScrollsWhenWindowIsSmall();

    void firstFocusIsCountBar();
    void tabWalksTabStopsAndWraps();
    void enterClicksFirstDefaultButton_data();
    void enterClicksFirstDefaultButton();
    void enterOnButtonClicksThatButton();
    void enterAfterFocusPath_data();
    void enterAfterFocusPath();
    void fischButtonChangesNothing();
    void closeMnemonic_data();
    void closeMnemonic();
    void ctrlQCloses_data();
    void ctrlQCloses();
    void qtMenusAreGerman_data();
    void qtMenusAreGerman();

    void closeEndsEventLoop_data();
    void closeEndsEventLoop();
};

// The golden copy of the window's layout: every control of Form1 with its kind, parent, design
// bounds (at 96 dpi), text and tab order, as designed. It is written out by hand, not taken from
// Unit1: a change of the layout must change this copy too, on purpose.
void TestWindow::controlsMatchLayoutGoldenCopy_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("parent");
    QTest::addColumn<QRect>("bounds");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("tab");

    // The row's name is the control's name, and the test reads it back as the current data tag, so
    // no column holds it. The texts contain umlauts and ß, hence the explicit UTF-8 conversion.
    auto row = [](const char *name, const char *kind, const char *parent, QRect bounds,
                  const char *text, int tab) {
        QTest::newRow(name) << kind << parent << bounds << QString::fromUtf8(text) << tab;
    };
    row("Panel1", "TPanel", "Form1", {0, 8, 929, 505}, "", 0);
    // Bounds are relative to the parent, and tab numbers count within it: Panel1's children
    // GroupBox1, GroupBox2, GroupBox3 and StringGrid1 have 0 to 3, while those of GroupBox3 start
    // at 0 again.
    row("GroupBox1", "TGroupBox", "Panel1", {8, 16, 377, 481}, "Eingabeseite", 0);
    row("Label1", "TLabel", "GroupBox1", {209, 456, 8, 19}, "0", 0);
    row("StaticText1", "TStaticText", "GroupBox1", {8, 24, 104, 17}, "Anzahl der Elemente:", 0);
    row("ScrollBar1", "TScrollBar", "GroupBox1", {8, 64, 225, 17}, "", 1);
    row("StaticText2", "TStaticText", "GroupBox1", {8, 96, 16, 17}, "10", 2);
    row("StaticText3", "TStaticText", "GroupBox1", {200, 96, 37, 17}, "10.000", 3);
    row("Edit1", "TEdit", "GroupBox1", {168, 24, 65, 21}, "10", 4);
    row("CheckBox1", "TCheckBox", "GroupBox1", {8, 224, 169, 17}, "Negative Zahlen inbegriffen?",
        5);
    row("BitBtn2", "TBitBtn", "GroupBox1", {8, 248, 225, 25}, "Zufallszahlen", 6);
    row("BitBtn3", "TBitBtn", "GroupBox1", {8, 280, 225, 25}, "Aufsteigend", 7);
    row("BitBtn4", "TBitBtn", "GroupBox1", {8, 312, 225, 25}, "Absteigend", 8);
    row("BitBtn5", "TBitBtn", "GroupBox1", {8, 344, 225, 25}, "Alle gleich", 9);
    row("ScrollBar2", "TScrollBar", "GroupBox1", {8, 400, 217, 17}, "", 10);
    row("Edit2", "TEdit", "GroupBox1", {160, 368, 65, 21}, "10", 11);
    row("StaticText4", "TStaticText", "GroupBox1", {8, 424, 10, 17}, "0", 12);
    row("StaticText5", "TStaticText", "GroupBox1", {184, 424, 37, 17}, "10.000", 13);
    row("ListBox1", "TListBox", "GroupBox1", {246, 15, 121, 418}, "", 14);
    row("StaticText6", "TStaticText", "GroupBox1", {8, 376, 138, 17},
        "Wert der gleichen Elemente:", 15);
    row("StaticText7", "TStaticText", "GroupBox1", {8, 456, 80, 17}, "Position im Feld:", 16);
    row("StaticText9", "TStaticText", "GroupBox1", {8, 120, 118, 17},
        "Zahlennbereich absolut:", 17);
    row("ScrollBar3", "TScrollBar", "GroupBox1", {8, 144, 217, 17}, "", 18);
    row("StaticText10", "TStaticText", "GroupBox1", {8, 176, 16, 17}, "10", 19);
    row("StaticText11", "TStaticText", "GroupBox1", {192, 176, 34, 17}, "10000", 20);
    row("Edit3", "TEdit", "GroupBox1", {168, 112, 65, 21}, "10", 21);
    row("GroupBox2", "TGroupBox", "Panel1", {576, 16, 337, 313}, "Ausgabeseite", 1);
    row("GroupBox3", "TGroupBox", "Panel1", {576, 352, 337, 105}, "Steuerung", 2);
    row("BitBtn1", "TBitBtn", "GroupBox3", {8, 72, 145, 25}, "S&chließen", 0);
    row("StaticText8", "TStaticText", "GroupBox3", {16, 16, 154, 26}, "... meine Funktion", 1);
    row("BitBtn6", "TBitBtn", "GroupBox3", {8, 40, 145, 25}, "... und ab der Fisch!!!", 2);
    row("StringGrid1", "TStringGrid", "Panel1", {407, 24, 153, 425}, "", 3);
}

void TestWindow::controlsMatchLayoutGoldenCopy()
{
    QFETCH(QString, kind);
    QFETCH(QString, parent);
    QFETCH(QRect, bounds);
    QFETCH(QString, text);
    QFETCH(int, tab);

    const auto controls = ControlsByName();
    // A row for a control that the form does not have ends in an exception from at(), not in a
    // comparison.
    TControl *control = controls.at(QTest::currentDataTag());
    QCOMPARE(std::type_index(typeid(*control)), kinds.at(kind));
    // The cast gives both sides the same pointer type, which QCOMPARE needs.
    QCOMPARE(static_cast<TControl *>(control->Parent()), controls.at(parent));
    QCOMPARE(control->DesignBounds(), bounds);
    QCOMPARE(ShownText(control->Widget()), text);
    QCOMPARE(control->TabOrder(), tab);

    // Texts that size themselves keep their design place and never get smaller than designed;
    // the label keeps its right edge; everything else stands exactly where it was designed.
    const QRect actual = control->Widget().geometry();
    const QRect expected = ScaledRect(bounds);
    // The label may grow to the left only. Designed at left 209 and 8 wide, its right edge is at
    // 217 at 96 dpi, so a text 20 wide would have to start at 197.
    if (kind == "TLabel") {
        QCOMPARE(actual.left() + actual.width(), expected.left() + expected.width());
        QCOMPARE(actual.top(), expected.top());
    } else if (kind == "TStaticText" || kind == "TCheckBox") {
        QCOMPARE(actual.topLeft(), expected.topLeft());
        QVERIFY(actual.width() >= expected.width());
        // The widget must also be as wide as its size hint, so that a font wider than the design's
        // does not cut the text off.
        QVERIFY(actual.width() >= control->Widget().sizeHint().width());
    } else {
        QCOMPARE(actual, expected);
    }
    // Being visible includes the parents: a control in a hidden group box fails here too.
    QVERIFY(control->Widget().isVisible());
}

void TestWindow::ownFontsAndColours()
{
    struct Expected
    {
        QWidget *widget;
        const char *family;
        int points;
        bool bold, italic;
        QColor text;
    };
    // One family stands for the whole set. Without these fonts Qt substitutes others and QFontInfo
    // reports the substitute, so the family is compared only where they are installed; size,
    // weight and slant are compared either way.
    const bool liberation = QFontDatabase::hasFamily("Liberation Serif");
    // An invalid QColor() marks a control whose text colour is not compared.
    const Expected expected[] = {
        {Form1, "Liberation Sans", 8, false, false, QColor()},
        {Form1->Label1, "Liberation Serif", 12, true, true, QColor(0x00, 0x80, 0x00)},
        {Form1->ListBox1, "Liberation Mono", 12, true, false, QColor(0xFF, 0xFF, 0x00)},
        {Form1->StaticText8, "Liberation Serif", 14, true, true, QColor(0x80, 0x00, 0x00)},
        {Form1->StaticText1, "Liberation Sans", 8, false, false, QColor()},
    };
    for (const Expected &e : expected) {
        const QFont font = e.widget->font();
        if (liberation) {
            QCOMPARE(QFontInfo(font).family(), QString(e.family));
        }
        QCOMPARE(font.pointSize(), e.points);
        QCOMPARE(font.bold(), e.bold);
        QCOMPARE(font.italic(), e.italic);
        if (e.text.isValid()) {
            // Both roles are checked because Qt widgets differ in which one they draw with: labels
            // use WindowText, item views use Text.
            QCOMPARE(e.widget->palette().color(QPalette::WindowText), e.text);
            QCOMPARE(e.widget->palette().color(QPalette::Text), e.text);
        }
    }
    QCOMPARE(Form1->ListBox1->palette().color(QPalette::Base), QColor(0x00, 0x00, 0x80));
    QCOMPARE(Form1->ListBox1->ItemHeight(), 18);
    QCOMPARE(Form1->ListBox1->sizeHintForRow(0), -1); // no lines yet
}

void TestWindow::windowAndStatusBar()
{
    QCOMPARE(Form1->windowTitle(), QString("Feldoperationen"));
    QCOMPARE(Form1->size(), QSize(Scaled(937), Scaled(540)));

    const TStatusBar &bar = *Form1->StatusBar1;
    // The bar closes the window off exactly: top 521 plus height 19 is the window's height of 540,
    // before scaling.
    QCOMPARE(bar.geometry(), QRect(0, Scaled(521), Scaled(937), Scaled(19)));
    QCOMPARE(Form1->StatusBar1->PanelCount(), 10);
    const int widths[] = {110, 50, 115, 100, 50, 50, 50, 50, 50, 50};
    for (int panel = 0; panel < 10; ++panel) {
        // Panel widths are compared as designed, without Scaled, unlike the geometry above.
        QCOMPARE(Form1->StatusBar1->Panels(panel).Width(), widths[panel]);
    }
    QCOMPARE(PanelText(0), QString("Anzahl der Elemente:"));
    QCOMPARE(PanelText(2), QString("Verfahren zum Füllen:"));
    // Panel 1 is left out because it is not empty: it shows the element count, which startState
    // checks.
    for (int panel : {3, 4, 5, 6, 7, 8, 9}) {
        QCOMPARE(PanelText(panel), QString());
    }

    // The grid: two columns, 10000 rows of 15 pixels, no headers, only a vertical scroll bar.
    TStringGrid &grid = *Form1->StringGrid1;
    QCOMPARE(grid.ColCount(), 2);
    QCOMPARE(grid.RowCount(), 10000);
    QCOMPARE(grid.rowHeight(0), Scaled(15));
    QCOMPARE(grid.columnWidth(1), Scaled(64));
    QVERIFY(!grid.horizontalHeader()->isVisible());
    QVERIFY(!grid.verticalHeader()->isVisible());
    QVERIFY(grid.showGrid());
    QVERIFY(grid.verticalScrollBar()->isVisible());
    QVERIFY(!grid.horizontalScrollBar()->isVisible());
    QCOMPARE(grid.editTriggers(), QAbstractItemView::NoEditTriggers);
    QVERIFY(Form1->GroupBox2->Controls().empty());
}

void TestWindow::startState()
{
    // The position is 100 while Edit1, panel 1 and the store all say 10. The test holds the form
    // to this difference, so bringing the bar into line with the others would fail here.
    QCOMPARE(Form1->ScrollBar1->Position(), 100); // the thumb disagrees with the read-outs
    QCOMPARE(Q(Form1->Edit1->Text()), QString("10"));
    QCOMPARE(PanelText(1), QString("10"));
    QCOMPARE(int(Store.ElementCount), 10);
    QCOMPARE(Store.NumberRange, 0);
    QCOMPARE(Form1->ScrollBar2->Position(), 10);
    QCOMPARE(Form1->ScrollBar3->Position(), 10);
    QVERIFY(Form1->CheckBox1->Checked());
    // Edit1 and Edit2 are disabled, so they are missing from the tab order further down; Edit3
    // takes input.
    QVERIFY(!Form1->Edit1->isEnabled());
    QVERIFY(!Form1->Edit2->isEnabled());
    QVERIFY(Form1->Edit3->isEnabled() && !Form1->Edit3->isReadOnly());
    QCOMPARE(Form1->ListBox1->Items().Count(), 0);
    QCOMPARE(Form1->StringGrid1->Cells(0, 0), std::string());
    // The last of the 10000 rows, which count from 0.
    QCOMPARE(Form1->StringGrid1->Cells(1, 9999), std::string());
    QCOMPARE(Form1->ModalResult(), mrNone);
}

void TestWindow::clientScrollsWhenWindowIsSmall()
{
    auto *scrollArea = Form1->findChild<QScrollArea *>();
    QVERIFY(scrollArea != nullptr);
    QVERIFY(!scrollArea->horizontalScrollBar()->isVisible());
    QVERIFY(!scrollArea->verticalScrollBar()->isVisible());

    // Smaller than the designed 937 by 540 in both directions, so both bars are needed.
    Form1->resize(Scaled(600), Scaled(300));
    // The layout may follow the resize later, so the first check waits; the ones after it read the
    // state then reached.
    QTRY_VERIFY(scrollArea->horizontalScrollBar()->isVisible());
    QVERIFY(scrollArea->verticalScrollBar()->isVisible());
    // QRect::bottom() is top plus height minus 1, hence the - 1. The status bar stays at the
    // window's bottom edge and does not scroll away with the controls.
    QCOMPARE(Form1->StatusBar1->geometry().bottom(), Form1->height() - 1);
    QCOMPARE(Form1->StatusBar1->width(), Form1->width());

    // Wide enough but too low: only the vertical bar.
    Form1->resize(Scaled(1000), Scaled(500));
    QTRY_VERIFY(!scrollArea->horizontalScrollBar()->isVisible());
    QVERIFY(scrollArea->verticalScrollBar()->isVisible());
    QCOMPARE(Form1->StatusBar1->geometry().bottom(), Form1->height() - 1);
}

void TestWindow::firstFocusIsCountBar()
{
    // StaticText1 has the lower tab number in GroupBox1 but takes no focus, so the count bar comes
    // first.
    QCOMPARE(Focused(), Form1->ScrollBar1);
}

void TestWindow::tabWalksTabStopsAndWraps()
{
    TForm1 &f = *Form1;
    // The 13 stops follow from the golden copy's tab numbers, parent by parent, without static
    // texts and the disabled Edit1 and Edit2. GroupBox2 is empty at the start and adds none, and
    // StringGrid1 comes last as Panel1's number 3.
    const QList<QWidget *> order = {
        f.ScrollBar1, f.CheckBox1,  f.BitBtn2, f.BitBtn3, f.BitBtn4, f.BitBtn5,    f.ScrollBar2,
        f.ListBox1,   f.ScrollBar3, f.Edit3,   f.BitBtn1, f.BitBtn6, f.StringGrid1};
    for (qsizetype step = 1; step <= order.size(); ++step) {
        PressKey(Qt::Key_Tab);
        // The remainder makes the last step wrap: step 13 of 13 expects index 0, the count bar.
        QCOMPARE(Focused(), order.at(step % order.size()));
    }
    QCOMPARE(Focused(), f.ScrollBar1);
    // Starts at the last stop, since the first step back from the count bar wraps to the table.
    // The signed qsizetype lets the loop end below 0.
    for (qsizetype step = order.size() - 1; step >= 0; --step) {
        PressKey(Qt::Key_Backtab, Qt::ShiftModifier);
        QCOMPARE(Focused(), order.at(step));
    }
}

void TestWindow::enterClicksFirstDefaultButton_data()
{
    QTest::addColumn<QString>("focus");
    QTest::newRow("count bar, right after start") << "ScrollBar1";
    QTest::newRow("check box") << "CheckBox1";
    QTest::newRow("list") << "ListBox1";
    QTest::newRow("range edit") << "Edit3";
    QTest::newRow("table") << "StringGrid1";
}

void TestWindow::enterClicksFirstDefaultButton()
{
    QFETCH(QString, focus);
    ControlsByName().at(focus)->Widget().setFocus();
    // Return is the main key and Enter the one on the number pad; Qt reports them as two keys.
    for (Qt::Key key : {Qt::Key_Return, Qt::Key_Enter}) {
        // Cleared for each key, or the text left by the first fill would let the second key pass
        // without doing anything.
        Form1->StatusBar1->Panels(3).SetText("");
        PressKey(key);
        QCOMPARE(PanelText(3), QString("Zufallszahlen"));
        // Ten lines, the element count the form starts with.
        QCOMPARE(Form1->ListBox1->Items().Count(), 10);
        QCOMPARE(Form1->ModalResult(), mrOk);
    }
}

void TestWindow::enterOnButtonClicksThatButton()
{
    Form1->BitBtn3->setFocus();
    PressKey(Qt::Key_Return);
    QCOMPARE(PanelText(3), QString("Austeigend Füllen"));
    // Comes last because this button closes the window.
    Form1->BitBtn1->setFocus();
    PressKey(Qt::Key_Return);
    QVERIFY(!Form1->isVisible());
}

// Whichever way the focus got where it is, Enter runs the random fill from a control that is
// not a button and clicks the button that has the focus; Escape does nothing anywhere.
void TestWindow::enterAfterFocusPath_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("focus");
    QTest::addColumn<QString>("fill"); // status panel 3 after Enter; empty when nothing runs
    const QString random = "Zufallszahlen";
    // Five Tabs from the count bar reach BitBtn5, ten reach BitBtn1, eleven BitBtn6 and twelve the
    // table; the thirteenth is back at the count bar. A new tab stop shifts these paths.
    const QString tab5 = "Tab Tab Tab Tab Tab";
    QTest::newRow("to Zufallszahlen and back") << "Tab Tab Shift+Tab Shift+Tab"
                                               << "ScrollBar1" << random;
    QTest::newRow("to Aufsteigend and back") << "Tab Tab Tab Shift+Tab Shift+Tab Shift+Tab"
                                             << "ScrollBar1" << random;
    QTest::newRow("past Alle gleich to the equal-value bar") << tab5 + " Tab"
                                                             << "ScrollBar2" << random;
    QTest::newRow("on to the list") << tab5 + " Tab Tab"
                                    << "ListBox1" << random;
    QTest::newRow("on to the range bar") << tab5 + " Tab Tab Tab"
                                         << "ScrollBar3" << random;
    QTest::newRow("on to Edit3, typing") << tab5 + " Tab Tab Tab Tab 5 End"
                                         << "Edit3" << random;
    QTest::newRow("the whole round to the count bar") << tab5 + " " + tab5 + " Tab Tab Tab"
                                                      << "ScrollBar1" << random;
    QTest::newRow("past all buttons to the table") << tab5 + " " + tab5 + " Tab Tab"
                                                   << "StringGrid1" << random;
    // Three steps back from the count bar pass the table and the fish button and reach Schließen;
    // three steps forward return. The focus has then been on two buttons, neither of which may
    // keep Enter for itself.
    QTest::newRow("back from the table to the count bar")
        << "Shift+Tab Shift+Tab Shift+Tab Tab Tab Tab"
        << "ScrollBar1" << random;
    QTest::newRow("on Aufsteigend") << "Tab Tab Tab"
                                    << "BitBtn3"
                                    << "Austeigend Füllen";
    QTest::newRow("back onto Absteigend") << tab5 + " Shift+Tab"
                                          << "BitBtn4"
                                          << "Absteigend Füllen";
    QTest::newRow("on Alle gleich") << tab5 << "BitBtn5"
                                    << "Alle gleich";
    QTest::newRow("on the fish button") << tab5 + " " + tab5 + " Tab"
                                        << "BitBtn6"
                                        << "";
    // These two rows move the focus by mouse. The first click already runs a fill, which is why
    // the test clears panel 3 before it presses anything.
    QTest::newRow("clicked Zufallszahlen, clicked into Edit3") << "click:BitBtn2 click:Edit3"
                                                               << "Edit3" << random;
    QTest::newRow("clicked Absteigend, clicked the list") << "click:BitBtn4 click:ListBox1"
                                                          << "ListBox1" << random;
}

void TestWindow::enterAfterFocusPath()
{
    QFETCH(QString, path);
    QFETCH(QString, focus);
    QFETCH(QString, fill);
    PlayInput(path);
    // A failed check inside PlayInput returns from that function only; going on would test Enter
    // from the wrong control.
    if (QTest::currentTestFailed()) {
        return;
    }
    QCOMPARE(Focused(), &ControlsByName().at(focus)->Widget());
    Form1->StatusBar1->Panels(3).SetText(""); // a click on the way may have run a fill
    // The fish button's row expects this number unchanged. The other rows expect 10 lines, whether
    // or not a click on the way had filled the list.
    const int linesBefore = Form1->ListBox1->Items().Count();
    PressKey(Qt::Key_Escape);
    // Panel 3 was just cleared, so any text in it would mean that Escape had run a fill.
    QCOMPARE(PanelText(3), QString());
    QVERIFY(Form1->isVisible());

    PressKey(Qt::Key_Return);
    QCOMPARE(PanelText(3), fill);
    QCOMPARE(Form1->ListBox1->Items().Count(), fill.isEmpty() ? linesBefore : 10);
    QCOMPARE(Focused(), &ControlsByName().at(focus)->Widget());
    // BitBtn2 remains the one reported default even in rows where another button has the focus,
    // such as BitBtn5.
    QCOMPARE(ReportedDefaultButtons(), QStringList{"BitBtn2"});
}

void TestWindow::fischButtonChangesNothing()
{
    Form1->BitBtn6->setFocus();
    PressKey(Qt::Key_Return);
    QTest::mouseClick(Form1->BitBtn6, Qt::LeftButton);
    PressKey(Qt::Key_Escape);
    // Lets work queued by the key and the click run first, so that a late effect would still be
    // seen by the checks below.
    QCoreApplication::processEvents();
    QVERIFY(Form1->isVisible());
    QCOMPARE(Form1->ListBox1->Items().Count(), 0);
    QCOMPARE(PanelText(3), QString());
    QCOMPARE(Form1->StringGrid1->Cells(0, 0), std::string());
    QCOMPARE(Q(Form1->Label1->Caption()), QString("0"));
    QCOMPARE(Form1->ModalResult(), mrOk); // set by the button's kind, and without effect
}

void TestWindow::closeMnemonic_data()
{
    QTest::addColumn<QString>("focus");
    QTest::addColumn<bool>("withAlt");
    QTest::addColumn<bool>("closes");
    QTest::newRow("Alt+C on the count bar") << "ScrollBar1" << true << true;
    QTest::newRow("Alt+C in the list") << "ListBox1" << true << true;
    QTest::newRow("Alt+C in the range edit") << "Edit3" << true << true;
    QTest::newRow("C on the count bar") << "ScrollBar1" << false << true;
    QTest::newRow("C on a button") << "BitBtn6" << false << true;
    QTest::newRow("C on the check box") << "CheckBox1" << false << true;
    QTest::newRow("C on the table") << "StringGrid1" << false << true;
    // The list and the edit box use typed letters themselves, so a plain C must not close the
    // window there, while Alt+C does in the rows above.
    QTest::newRow("C in the list") << "ListBox1" << false << false;
    QTest::newRow("C in the range edit") << "Edit3" << false << false;
}

void TestWindow::closeMnemonic()
{
    QFETCH(QString, focus);
    QFETCH(bool, withAlt);
    QFETCH(bool, closes);
    Form1->ListBox1->Items().Add("Christbaum"); // something the list could jump to with C
    ControlsByName().at(focus)->Widget().setFocus();
    QTest::keyClick(Focused(), Qt::Key_C, withAlt ? Qt::AltModifier : Qt::NoModifier);
    if (closes) {
        // Waits because the button may act only after its animated click; the other branch has no
        // event to wait for and uses a fixed time.
        QTRY_VERIFY(!Form1->isVisible());
    } else {
        QTest::qWait(200); // longer than an animated click
        QVERIFY(Form1->isVisible());
    }
}

// Ctrl+Q closes the window and ends the event loop from whatever control the focus reached by
// keyboard, also where the control takes typed letters; Escape before it does nothing.
void TestWindow::ctrlQCloses_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("focus");
    // Unlike the tab5 of enterAfterFocusPath_data this one begins with Return, pressed on the
    // count bar, so the list has ten lines before the focus moves on.
    const QString tab5 = "Return Tab Tab Tab Tab Tab"; // a random fill first: lines to search
    QTest::newRow("count bar, right after start") << ""
                                                  << "ScrollBar1";
    QTest::newRow("check box") << "Tab"
                               << "CheckBox1";
    QTest::newRow("Zufallszahlen") << "Tab Tab"
                                   << "BitBtn2";
    QTest::newRow("list") << tab5 + " Tab Tab"
                          << "ListBox1";
    QTest::newRow("range bar") << tab5 + " Tab Tab Tab"
                               << "ScrollBar3";
    // Typing 5 and then selecting with Shift+Home leaves selected text, which a Q taken as input
    // would replace.
    QTest::newRow("range edit, text selected") << tab5 + " Tab Tab Tab Tab 5 Shift+Home"
                                               << "Edit3";
    QTest::newRow("Schließen") << tab5 + " Tab Tab Tab Tab Tab"
                               << "BitBtn1";
    // One step back from the count bar wraps round to the table.
    QTest::newRow("table") << "Return Shift+Tab"
                           << "StringGrid1";
}

void TestWindow::ctrlQCloses()
{
    QFETCH(QString, path);
    QFETCH(QString, focus);
    PlayInput(path);
    if (QTest::currentTestFailed()) {
        return;
    }
    QCOMPARE(Focused(), &ControlsByName().at(focus)->Widget());
    // Read before the keys so that the last check can tell whether Ctrl+Q or Escape changed the
    // edit box.
    const QString range = Form1->Edit3->text();
    PressKey(Qt::Key_Escape);
    QTest::qWait(200); // longer than an animated click
    QVERIFY(Form1->isVisible());
    QCOMPARE(Focused(), &ControlsByName().at(focus)->Widget());

    // 0 means that closing the window ended the loop; 99 would come from the watchdog. The key is
    // sent from within the loop, to the control that has the focus by then.
    QCOMPARE(RunEventLoopWith([] { PressKey(Qt::Key_Q, Qt::ControlModifier); }), 0);
    QVERIFY(!Form1->isVisible());
    QCOMPARE(Form1->Edit3->text(), range);
}

// Qt's own texts in the window are German, as the window is: the context menus of an edit box
// and of a horizontal and a vertical scroll bar, as the Menu key opens them.
// Qt's own context menus, opened by the Menu key or by Shift+F10 on the control that has the
// focus (the list's scroll bar by the Menu key over it).
void TestWindow::qtMenusAreGerman_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("opener");
    QTest::addColumn<QStringList>("items");
    // Qt puts the shortcut into the action's text after a tab character. "Löschen" has none.
    const QStringList editItems{"&Rückgängig\tStrg+Z",    "Wieder&herstellen\tStrg+Y",
                                "&Ausschneiden\tStrg+X",  "&Kopieren\tStrg+C",
                                "Einf&ügen\tStrg+V",      "Löschen",
                                "Alles auswählen\tStrg+A"};
    const QStringList barItems{"Hierher scrollen",       "Linker Rand",
                               "Rechter Rand",           "Eine Seite nach links",
                               "Eine Seite nach rechts", "Nach links scrollen",
                               "Nach rechts scrollen"};
    // Both ways of opening must give the same items, so each opener gets a row for the edit box
    // and one for the count bar.
    for (const char *opener : {"Menu", "Shift+F10"}) {
        QTest::addRow("range edit, %s", opener) << "Edit3" << opener << editItems;
        QTest::addRow("count bar, %s", opener) << "ScrollBar1" << opener << barItems;
    }
    QTest::newRow("list's scroll bar, Menu") << "ListBox1"
                                             << "Menu"
                                             << QStringList{"Hierher scrollen",
                                                            "Anfang",
                                                            "Ende",
                                                            "Eine Seite nach oben",
                                                            "Eine Seite nach unten",
                                                            "Nach oben scrollen",
                                                            "Nach unten scrollen"};
}

void TestWindow::qtMenusAreGerman()
{
    QFETCH(QString, control);
    QFETCH(QString, opener);
    QFETCH(QStringList, items);
    // Set before the fill, which takes the count from it. The default ten lines would fit: at 18
    // pixels a line the list, 418 high, holds about 23.
    Form1->ScrollBar1->SetPosition(1000); // a list long enough to scroll
    QTest::mouseClick(Form1->BitBtn2, Qt::LeftButton);
    QWidget *target = &ControlsByName().at(control)->Widget();
    if (auto *list = qobject_cast<QListView *>(target)) {
        // For the list the menu under test is that of its own vertical bar, which shows once the
        // lines have been laid out.
        target = list->verticalScrollBar();
        QTRY_VERIFY(target->isVisible());
    }
    QStringList shown;
    // Qt runs a scroll bar's menu in a loop of its own, an edit box's from the main loop.
    QTimer::singleShot(0, [&shown] { shown = TakeOpenPopupItems(); });
    if (opener == "Shift+F10") {
        target->setFocus();
        QTest::keyClick(target, Qt::Key_F10, Qt::ShiftModifier);
    } else {
        // What the X11 platform sends for the Menu key.
        const QPoint centre = target->rect().center();
        QContextMenuEvent menuKey(QContextMenuEvent::Keyboard, centre, target->mapToGlobal(centre));
        QApplication::sendEvent(target, &menuKey);
    }
    // Stays empty if no menu opened, so a missing menu fails here and not as a difference in the
    // items.
    QTRY_VERIFY(!shown.isEmpty());
    QCOMPARE(shown, items);
}

void TestWindow::closeEndsEventLoop_data()
{
    QTest::addColumn<bool>("closeBox");
    QTest::newRow("Schließen button") << false;
    QTest::newRow("window close box") << true;
}

void TestWindow::closeEndsEventLoop()
{
    QFETCH(bool, closeBox);
    QCOMPARE(RunEventLoopWith([closeBox] {
                 if (closeBox) {
                     // Closes through the window's handle, the path a close request from the
                     // window system takes, without clicking a button of the form.
                     Form1->windowHandle()->close();
                 } else {
                     QTest::mouseClick(Form1->BitBtn1, Qt::LeftButton);
                 }
             }),
             0);
    QVERIFY(!Form1->isVisible());
}

// Supplies main() with a QApplication, which the widgets need, and runs the private slots. The
// include after it is needed because a Q_OBJECT class declared in a .cpp file gets its generated
// code from there.
QTEST_MAIN(TestWindow)
#include "tst_window.moc"
