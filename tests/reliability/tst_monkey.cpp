// Random user actions on the real main window: clicks and drags anywhere, keys to the focused
// control, resizes from 1 x 1 to larger than the screen. After every action the test checks what
// must always hold. Closing actions are left out (Alt+C, C where it presses "Schließen", Enter or
// Space on that button, clicks on it).
//
// The seed comes from FELD_MONKEY_SEED, or from the clock; the number of actions from
// FELD_MONKEY_ACTIONS (default 5000). A failure names the seed and the action, so that
//   FELD_MONKEY_SEED=<seed> FELD_MONKEY_ACTIONS=<action> tst_monkey
// replays the run up to the failing action.
#include "../ui/FormFixture.h"
#include "SysUtils.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QMessageBox>
#include <QScreen>
#include <QTest>
#include <QTimer>

#include <chrono>
#include <cstdint>
#include <deque>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace {

// The test's own draws: a fixed algorithm, so that one seed gives the same actions everywhere.
// Each action draws from its own sequence, made from the seed and the action's number, so that
// action n is the same action in a replay even where the window reached a slightly different
// state on the way (the list's type-ahead search, for one, depends on the time between keys).
class Dice
{
public:
    Dice(std::uint32_t seed, int action)
    {
        std::seed_seq sequence{seed, static_cast<std::uint32_t>(action)};
        engine_.seed(sequence);
    }

    int Below(int bound) { return static_cast<int>(engine_() % static_cast<std::uint32_t>(bound)); }
    int Between(int low, int high) { return low + Below(high - low + 1); }
    bool Percent(int chance) { return Below(100) < chance; }

private:
    std::mt19937 engine_;
};

// What the test has seen happen so far; the checks depend on it.
struct Seen
{
    bool filled = false;
    int lastFillCount = 0; // the element count in force when the last fill ran
    int largestFillCount = 0;
    bool randomFilled = false;
    bool countBarMoved = false;
    bool equalBarMoved = false;
    bool rangeBarMoved = false;
    bool rangeEditTyped = false; // typed into Edit3 since ScrollBar3 last moved
    QString errorBox;            // the text of an error box, if one appeared

    bool displayChanged = false; // the list or the table told its view of a change

    int fills = 0, clicks = 0, drags = 0, keys = 0, resizes = 0, typedIntoRangeEdit = 0;
};

// A name for the widget an action went to: the control it belongs to, and the Qt class of the
// part hit (a view's viewport, a grid's scroll bar) where that is not the control itself.
QString Describe(const QWidget *widget)
{
    const auto named = NamedControls();
    for (const QWidget *w = widget; w != nullptr; w = w->parentWidget()) {
        for (const auto &[name, control] : named) {
            if (w == &control->Widget()) {
                return w == widget
                           ? name
                           : QStringLiteral("%1 (%2)").arg(name, widget->metaObject()->className());
            }
        }
    }
    return widget != nullptr ? widget->metaObject()->className() : QStringLiteral("nothing");
}

bool IsCloseButton(const QWidget *widget)
{
    return widget == Form1->BitBtn1 || Form1->BitBtn1->isAncestorOf(widget);
}

// The controls that take typed letters themselves; elsewhere a letter goes to the form as a
// mnemonic, and C is the close button's.
bool TakesTypedLetters(const QWidget *widget)
{
    return widget == Form1->Edit3 || widget == Form1->ListBox1;
}

// Lets posted work run: the views hear of list and grid changes once per pass of the loop.
void Settle()
{
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
}

// Returns what is wrong with the window, or an empty text when everything holds. The deep checks
// go through every line of the list and every row of the table.
QString Violation(const Seen &seen, const std::vector<std::string> &positionTexts, bool deep)
{
    TForm1 &f = *Form1;
    if (!seen.errorBox.isEmpty()) {
        return "an error box appeared: " + seen.errorBox;
    }
    if (Application->ExceptionCount() != 0) {
        return QStringLiteral("%1 exceptions were shown").arg(Application->ExceptionCount());
    }
    for (const QWidget *top : QApplication::topLevelWidgets()) {
        if (qobject_cast<const QMessageBox *>(top) != nullptr && top->isVisible()) {
            return "a message box is open: " + qobject_cast<const QMessageBox *>(top)->text();
        }
    }
    if (!f.isVisible()) {
        return QStringLiteral("the window was closed");
    }

    // The list holds what the last fill wrote, line for line the same as the table's values
    // and the store's elements.
    TListBoxStrings &items = f.ListBox1->Items();
    const int lines = items.Count();
    const int expectedLines = seen.filled ? seen.lastFillCount : 0;
    if (lines != expectedLines) {
        return QStringLiteral("the list has %1 lines, the last fill wrote %2")
            .arg(lines)
            .arg(expectedLines);
    }
    if (f.ListBox1->model()->rowCount() != lines) {
        return QStringLiteral("the list view shows %1 lines of %2")
            .arg(f.ListBox1->model()->rowCount())
            .arg(lines);
    }
    TStringGrid &grid = *f.StringGrid1;
    for (int i = 0; deep && i < lines; ++i) {
        const std::string &line = items.Strings(i);
        if (line != grid.Cells(1, i)) {
            return QStringLiteral("list line %1 reads %2, table row %1 %3")
                .arg(i)
                .arg(Q(line), Q(grid.Cells(1, i)));
        }
        if (line != IntToStr(Store.At(i + 1))) {
            return QStringLiteral("list line %1 reads %2, element %3 is %4")
                .arg(i)
                .arg(Q(line))
                .arg(i + 1)
                .arg(Store.At(i + 1));
        }
    }
    // Every table row a fill has reached shows its position; rows no fill reached are empty.
    for (int row = 0; deep && row < grid.RowCount(); ++row) {
        const std::string &position = grid.Cells(0, row);
        if (row < seen.largestFillCount) {
            if (position != positionTexts[static_cast<std::size_t>(row)]) {
                return QStringLiteral("table row %1 shows position '%2'").arg(row).arg(Q(position));
            }
        } else if (!position.empty() || !grid.Cells(1, row).empty()) {
            return QStringLiteral("table row %1 was written, no fill reached it").arg(row);
        }
    }
    // What the views paint is what the list and the table hold.
    const QAbstractItemModel &listModel = *f.ListBox1->model();
    const QModelIndex firstShown = f.ListBox1->indexAt(QPoint(1, 1));
    const QModelIndex lastShown =
        f.ListBox1->indexAt(QPoint(1, f.ListBox1->viewport()->height() - 2));
    if (firstShown.isValid()) {
        const int last = lastShown.isValid() ? lastShown.row() : lines - 1;
        for (int i = firstShown.row(); i <= last; ++i) {
            if (listModel.data(listModel.index(i, 0)).toString() != Q(items.Strings(i))) {
                return QStringLiteral("the list view paints line %1 as %2, the list holds %3")
                    .arg(i)
                    .arg(listModel.data(listModel.index(i, 0)).toString(), Q(items.Strings(i)));
            }
        }
    }
    const QAbstractItemModel &gridModel = *grid.model();
    const int firstRow = grid.rowAt(0);
    const int lastRow = grid.rowAt(grid.viewport()->height() - 1);
    if (firstRow >= 0) {
        for (int row = firstRow; row <= (lastRow >= 0 ? lastRow : grid.RowCount() - 1); ++row) {
            for (int col = 0; col < 2; ++col) {
                if (gridModel.data(gridModel.index(row, col)).toString() !=
                    Q(grid.Cells(col, row))) {
                    return QStringLiteral("the table view paints cell %1, %2 unlike the table")
                        .arg(col)
                        .arg(row);
                }
            }
        }
    }

    // The read-outs: design texts until their bar first moves, the bar's position from then on.
    const std::string count = seen.countBarMoved ? IntToStr(f.ScrollBar1->Position()) : "10";
    if (f.Edit1->Text() != count || f.StatusBar1->Panels(1).Text() != count ||
        IntToStr(Store.ElementCount) != count) {
        return QStringLiteral("count bar at %1: Edit1 reads %2, status panel 1 %3, element count "
                              "%4; expected %5")
            .arg(f.ScrollBar1->Position())
            .arg(Q(f.Edit1->Text()), Q(f.StatusBar1->Panels(1).Text()))
            .arg(Store.ElementCount)
            .arg(Q(count));
    }
    const std::string equal = seen.equalBarMoved ? IntToStr(f.ScrollBar2->Position()) : "10";
    if (f.Edit2->Text() != equal) {
        return QStringLiteral("equal-value bar at %1, Edit2 reads %2")
            .arg(f.ScrollBar2->Position())
            .arg(Q(f.Edit2->Text()));
    }
    // Edit3 is editable: what the user typed stands until the range bar moves again.
    const std::string range = seen.rangeBarMoved ? IntToStr(f.ScrollBar3->Position()) : "10";
    if (!seen.rangeEditTyped && f.Edit3->Text() != range) {
        return QStringLiteral("range bar at %1, Edit3 reads %2")
            .arg(f.ScrollBar3->Position())
            .arg(Q(f.Edit3->Text()));
    }
    // Typing into Edit3 changes nothing else: the range is the bar's once it moved or a
    // random fill copied it.
    const int expectedRange =
        seen.rangeBarMoved || seen.randomFilled ? f.ScrollBar3->Position() : 0;
    if (Store.NumberRange != expectedRange) {
        return QStringLiteral("number range is %1, expected %2")
            .arg(Store.NumberRange)
            .arg(expectedRange);
    }

    // The label keeps its right edge; the status bar stays along the bottom across the width.
    if (f.Label1->geometry().right() + 1 != Scaled(209 + 8)) {
        return QStringLiteral("Label1 ends at x = %1").arg(f.Label1->geometry().right() + 1);
    }
    const QRect bar = f.StatusBar1->geometry();
    if (bar.left() != 0 || bar.width() != f.width() || bar.bottom() != f.height() - 1) {
        return QStringLiteral("status bar at %1,%2 %3x%4 in a window of %5x%6")
            .arg(bar.left())
            .arg(bar.top())
            .arg(bar.width())
            .arg(bar.height())
            .arg(f.width())
            .arg(f.height());
    }
    return {};
}

QtMessageHandler qtestHandler = nullptr;

// Most of the window takes no mouse input; Qt Test warns of every such event it sends.
void DropUnacceptedMouseWarnings(QtMsgType type, const QMessageLogContext &context,
                                 const QString &message)
{
    if (type == QtWarningMsg && message.startsWith(QLatin1String("Mouse event")) &&
        message.endsWith(QLatin1String("not accepted by receiving widget"))) {
        return;
    }
    qtestHandler(type, context, message);
}

} // namespace

class TestMonkey : public QObject
{
    Q_OBJECT

private slots:
    void randomActions();

private:
    QPoint RandomPoint();
    QWidget *WidgetAt(QPoint point);
    QString Click();
    QString Drag();
    QString Key();
    QString Resize();

    Dice dice_{0, 0};
    Seen seen_;
};

QPoint TestMonkey::RandomPoint()
{
    return {dice_.Below(std::max(1, Form1->width())), dice_.Below(std::max(1, Form1->height()))};
}

QWidget *TestMonkey::WidgetAt(QPoint point)
{
    QWidget *hit = Form1->childAt(point);
    return hit != nullptr ? hit : Form1;
}

QString TestMonkey::Click()
{
    for (int attempt = 0; attempt < 20; ++attempt) {
        const QPoint point = RandomPoint();
        QWidget *target = WidgetAt(point);
        if (IsCloseButton(target)) {
            continue;
        }
        const QPoint local = target->mapFrom(Form1, point);
        const QString what = QStringLiteral("click at %1,%2 on %3")
                                 .arg(point.x())
                                 .arg(point.y())
                                 .arg(Describe(target));
        QTest::mouseClick(target, Qt::LeftButton, Qt::NoModifier, local);
        ++seen_.clicks;
        return what;
    }
    return Key();
}

// Press, a few moves, release: all sent to the widget pressed, as the mouse grab does.
QString TestMonkey::Drag()
{
    for (int attempt = 0; attempt < 20; ++attempt) {
        const QPoint from = RandomPoint();
        QWidget *target = WidgetAt(from);
        if (IsCloseButton(target)) {
            continue;
        }
        const QPoint to = dice_.Percent(50)
                              ? from + QPoint(dice_.Between(-80, 80), dice_.Between(-80, 80))
                              : RandomPoint();
        const QString what = QStringLiteral("drag from %1,%2 on %3 to %4,%5")
                                 .arg(from.x())
                                 .arg(from.y())
                                 .arg(Describe(target))
                                 .arg(to.x())
                                 .arg(to.y());
        QTest::mousePress(target, Qt::LeftButton, Qt::NoModifier, target->mapFrom(Form1, from));
        const int steps = dice_.Between(1, 6);
        for (int step = 1; step <= steps; ++step) {
            const QPoint at = from + (to - from) * step / steps;
            QTest::mouseMove(target, target->mapFrom(Form1, at));
        }
        QTest::mouseRelease(target, Qt::LeftButton, Qt::NoModifier, target->mapFrom(Form1, to));
        ++seen_.drags;
        return what;
    }
    return Key();
}

QString TestMonkey::Key()
{
    QWidget *focus = QApplication::focusWidget();
    QWidget *target = focus != nullptr && Form1->isAncestorOf(focus) ? focus : Form1;
    ++seen_.keys;

    struct Special
    {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        const char *name;
    };
    static const Special specials[] = {
        {Qt::Key_Return, Qt::NoModifier, "Enter"},
        {Qt::Key_Enter, Qt::KeypadModifier, "keypad Enter"},
        {Qt::Key_Tab, Qt::NoModifier, "Tab"},
        {Qt::Key_Backtab, Qt::ShiftModifier, "Shift+Tab"},
        {Qt::Key_Left, Qt::NoModifier, "Left"},
        {Qt::Key_Right, Qt::NoModifier, "Right"},
        {Qt::Key_Up, Qt::NoModifier, "Up"},
        {Qt::Key_Down, Qt::NoModifier, "Down"},
        {Qt::Key_PageUp, Qt::NoModifier, "Page Up"},
        {Qt::Key_PageDown, Qt::NoModifier, "Page Down"},
        {Qt::Key_Home, Qt::NoModifier, "Home"},
        {Qt::Key_End, Qt::NoModifier, "End"},
        {Qt::Key_Space, Qt::NoModifier, "Space"},
    };
    constexpr int specialCount = static_cast<int>(std::size(specials));
    const int choice = dice_.Below(specialCount + 4); // a typed character four times in 17

    if (choice < specialCount) {
        const Special &special = specials[choice];
        const bool pressesButton = special.key == Qt::Key_Return || special.key == Qt::Key_Enter ||
                                   special.key == Qt::Key_Space;
        if (pressesButton && IsCloseButton(target)) {
            QTest::keyClick(target, Qt::Key_Tab); // instead of pressing "Schließen"
            return QStringLiteral("Tab to %1 (instead of %2 on BitBtn1)")
                .arg(Describe(target), special.name);
        }
        QTest::keyClick(target, special.key, special.modifiers);
        return QStringLiteral("%1 to %2").arg(special.name, Describe(target));
    }

    static const char characters[] =
        "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    char typed = characters[dice_.Below(static_cast<int>(std::size(characters)) - 1)];
    if ((typed == 'c' || typed == 'C') && !TakesTypedLetters(target)) {
        typed = typed == 'c' ? 'd' : 'D'; // plain C would press "Schließen" here
    }
    if (target == Form1->Edit3) {
        ++seen_.typedIntoRangeEdit;
    }
    QTest::keyClick(target, typed);
    return QStringLiteral("'%1' to %2").arg(QChar::fromLatin1(typed)).arg(Describe(target));
}

QString TestMonkey::Resize()
{
    const QSize screen = Form1->screen()->availableGeometry().size();
    QSize size;
    switch (dice_.Below(10)) {
    case 0:
        size = QSize(1, 1);
        break;
    case 1:
        size = screen + QSize(dice_.Between(1, 400), dice_.Between(1, 400));
        break;
    default:
        size = QSize(dice_.Between(1, screen.width() * 3 / 2),
                     dice_.Between(1, screen.height() * 3 / 2));
        break;
    }
    Form1->resize(size);
    ++seen_.resizes;
    return QStringLiteral("resize to %1x%2").arg(size.width()).arg(size.height());
}

void TestMonkey::randomActions()
{
    bool ok = true;
    const std::uint32_t seed =
        qEnvironmentVariableIsSet("FELD_MONKEY_SEED")
            ? qEnvironmentVariable("FELD_MONKEY_SEED").toUInt(&ok)
            : static_cast<std::uint32_t>(
                  std::chrono::system_clock::now().time_since_epoch().count());
    QVERIFY2(ok, "FELD_MONKEY_SEED is not a number from 0 to 4294967295");
    const int actions = qEnvironmentVariableIsSet("FELD_MONKEY_ACTIONS")
                            ? qEnvironmentVariable("FELD_MONKEY_ACTIONS").toInt(&ok)
                            : 5000;
    QVERIFY2(ok && actions >= 0, "FELD_MONKEY_ACTIONS is not a count of actions");
    qInfo("monkey: seed %u, %d actions (replay with FELD_MONKEY_SEED=%u)", seed, actions, seed);

    qtestHandler = qInstallMessageHandler(DropUnacceptedMouseWarnings);

    const TApplicationScope qt = StartProgram(Form1);
    // The fills draw from the seed too, so that a replay shows the same values.
    RandomSource.Seed(seed);
    Form1->Show();
    QVERIFY(QTest::qWaitForWindowActive(Form1));
    TForm1 &f = *Form1;

    // Note every fill and the element count it ran with, before it runs.
    for (TBitBtn *button : {f.BitBtn2, f.BitBtn3, f.BitBtn4, f.BitBtn5}) {
        button->OnClick = [this, button, handler = button->OnClick](TObject *sender) {
            seen_.filled = true;
            seen_.lastFillCount = Store.ElementCount;
            seen_.largestFillCount = std::max(seen_.largestFillCount, int(Store.ElementCount));
            seen_.randomFilled = seen_.randomFilled || button == Form1->BitBtn2;
            ++seen_.fills;
            handler(sender);
        };
    }
    connect(f.ScrollBar1, &QScrollBar::valueChanged, this, [this] { seen_.countBarMoved = true; });
    connect(f.ScrollBar2, &QScrollBar::valueChanged, this, [this] { seen_.equalBarMoved = true; });
    connect(f.ScrollBar3, &QScrollBar::valueChanged, this, [this] {
        seen_.rangeBarMoved = true;
        seen_.rangeEditTyped = false;
    });
    connect(f.Edit3, &QLineEdit::textEdited, this, [this] { seen_.rangeEditTyped = true; });

    for (const QAbstractItemModel *model : {f.ListBox1->model(), f.StringGrid1->model()}) {
        const auto changed = [this] { seen_.displayChanged = true; };
        connect(model, &QAbstractItemModel::dataChanged, this, changed);
        connect(model, &QAbstractItemModel::modelReset, this, changed);
        connect(model, &QAbstractItemModel::rowsInserted, this, changed);
        connect(model, &QAbstractItemModel::rowsRemoved, this, changed);
        connect(model, &QAbstractItemModel::layoutChanged, this, changed);
    }

    // An error box runs its own event loop; note it and close it, so the run can report it.
    QTimer errorBoxWatch;
    connect(&errorBoxWatch, &QTimer::timeout, this, [this] {
        QWidget *modal = QApplication::activeModalWidget();
        if (modal == nullptr) {
            return;
        }
        const auto *box = qobject_cast<QMessageBox *>(modal);
        seen_.errorBox = box != nullptr ? box->text() : modal->metaObject()->className();
        modal->close();
    });
    errorBoxWatch.start(20);

    std::vector<std::string> positionTexts;
    for (int position = 1; position <= MaxElementCount; ++position) {
        positionTexts.push_back(IntToStr(position));
    }

    std::deque<QString> recent;
    const auto started = std::chrono::steady_clock::now();
    QString broken = Violation(seen_, positionTexts, true);
    QVERIFY2(broken.isEmpty(), qPrintable("before the first action: " + broken));

    // Every line and row is checked after each action that changed the list or the table, and
    // after every 25th; the rest after every action.
    int deepChecks = 0;
    for (int action = 1; action <= actions; ++action) {
        const int fillsBefore = seen_.fills;
        seen_.displayChanged = false;
        dice_ = Dice(seed, action);
        QString what;
        const int kind = dice_.Below(100);
        if (kind < 35) {
            what = Click();
        } else if (kind < 50) {
            what = Drag();
        } else if (kind < 95) {
            what = Key();
        } else {
            what = Resize();
        }
        Settle();
        recent.push_back(QStringLiteral("%1: %2").arg(action).arg(what));
        if (recent.size() > 12) {
            recent.pop_front();
        }
        const bool deep = seen_.displayChanged || seen_.fills != fillsBefore || action % 25 == 0 ||
                          action == actions;
        deepChecks += deep ? 1 : 0;
        broken = Violation(seen_, positionTexts, deep);
        if (!broken.isEmpty()) {
            for (const QString &line : recent) {
                qInfo("  %s", qPrintable(line));
            }
            QFAIL(qPrintable(QStringLiteral("seed %1, action %2 of %3 (%4): %5")
                                 .arg(seed)
                                 .arg(action)
                                 .arg(actions)
                                 .arg(what, broken)));
        }
    }

    const auto seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    qInfo("monkey: seed %u, %d actions in %.1f s: %d clicks, %d drags, %d keys (%d typed into "
          "Edit3), %d resizes, %d fills (largest %d elements); %d checks of every line and row",
          seed, actions, seconds, seen_.clicks, seen_.drags, seen_.keys, seen_.typedIntoRangeEdit,
          seen_.resizes, seen_.fills, seen_.largestFillCount, deepChecks);
    // A monkey whose events never reach the window would pass every check.
    if (actions >= 1000) {
        QVERIFY2(seen_.fills > 0 && seen_.countBarMoved,
                 "no fill ran and the count bar never moved: the actions did not reach the window");
    }
    qInstallMessageHandler(qtestHandler);
}

QTEST_MAIN(TestMonkey)
#include "tst_monkey.moc"
