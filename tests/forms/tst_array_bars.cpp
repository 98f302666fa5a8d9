// The array's bars on their own: the transport by keys and buttons and the event it fires, play
// and pause on its timer, the speed's bounds, the marks' colours on the screen and against each
// other on light, dark and high-contrast desktops, the accessible name, value and notice, and
// the door (values and positions refused outside what the control shows).
#include "ContrastRatio.h"
#include "Startup.h"
#include "TArrayBars.h"
#include "TForm.h"
#include "TGroupBox.h"
#include "look/HighContrast.h"

#include <QAccessible>
#include <QGuiApplication>
#include <QImage>
#include <QScreen>
#include <QTest>
#include <QToolButton>

#include <cmath>
#include <memory>
#include <numeric>
#include <stdexcept>
#include <vector>

namespace {

constexpr std::size_t steps = 45;

QString Q(const std::string &text)
{
    return QString::fromStdString(text);
}

std::vector<std::int32_t> Ascending(int n)
{
    std::vector<std::int32_t> values(static_cast<std::size_t>(n));
    std::iota(values.begin(), values.end(), 1);
    return values;
}

// A form with the bars on a group box, as a function of one's own places them, shown.
struct Placed
{
    TForm form;
    TArrayBars *bars = nullptr;
    int changes = 0;

    explicit Placed(int n = 10)
    {
        form.SetBounds(0, 0, 400, 400);
        auto *page = new TGroupBox(&form);
        page->SetBounds(8, 8, 337, 313);
        bars = new TArrayBars(page);
        bars->SetBounds(8, 16, 321, 289);
        bars->SetValues(Ascending(n));
        bars->SetStepCount(steps);
        bars->OnChange = [this](TObject *) { ++changes; };
        form.Loaded();
        form.Show();
        form.activateWindow();
        if (QTest::qWaitForWindowActive(&form)) {
            bars->setFocus();
        }
    }

    QToolButton *Button(const QString &name) const
    {
        for (auto *button : bars->findChildren<QToolButton *>()) {
            if (button->accessibleName() == name) {
                return button;
            }
        }
        return nullptr;
    }

    // The name of the notice a screen reader heard last; empty while none is shown.
    QString Heard() const
    {
        QAccessibleInterface *reader = QAccessible::queryAccessibleInterface(bars);
        for (int i = 0; i < reader->childCount(); ++i) {
            QAccessibleInterface *child = reader->child(i);
            if (child->role() == QAccessible::Notification && !child->state().invisible) {
                return child->text(QAccessible::Name);
            }
        }
        return {};
    }
};

QPalette DarkPalette()
{
    QPalette dark;
    dark.setColor(QPalette::Base, QColor(0x2d, 0x2d, 0x2d));
    dark.setColor(QPalette::Text, QColor(0xee, 0xee, 0xee));
    dark.setColor(QPalette::Window, QColor(0x35, 0x35, 0x35));
    dark.setColor(QPalette::WindowText, Qt::white);
    return dark;
}

} // namespace

class TestArrayBars : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { const TApplicationScope qt = StartApplication(); }

    void transportMovesAndTells_data();
    void transportMovesAndTells();
    void playAdvancesOnItsTimerAndPauseStops();
    void playStopsAtTheEnd();
    void speedBounds();
    void marksDrawnInTheirColours_data();
    void marksDrawnInTheirColours();
    void colourContrast_data();
    void colourContrast();
    void accessibleNameValueAndNotice();
    void doorRefusesWhatItCannotShow();
};

void TestArrayBars::transportMovesAndTells_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("button");
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("to");
    QTest::newRow("Home") << int(Qt::Key_Home) << "Zum Anfang (Pos1)" << 17 << 0;
    QTest::newRow("Left") << int(Qt::Key_Left) << "Einen Schritt zur\u00FCck (Pfeil links)" << 17
                          << 16;
    QTest::newRow("Right") << int(Qt::Key_Right) << "Einen Schritt vor (Pfeil rechts)" << 17 << 18;
    QTest::newRow("End") << int(Qt::Key_End) << "Zum Ende (Ende)" << 17 << int(steps);
    QTest::newRow("Left at the start") << int(Qt::Key_Left) << "" << 0 << 0;
    QTest::newRow("Right at the end") << int(Qt::Key_Right) << "" << int(steps) << int(steps);
}

// Each key and its button move the position, fire OnChange once where it changed and never
// where it did not, and tell a screen reader the step line the owner set in OnChange.
void TestArrayBars::transportMovesAndTells()
{
    QFETCH(int, key);
    QFETCH(QString, button);
    QFETCH(int, from);
    QFETCH(int, to);
    for (const bool byButton : {false, true}) {
        if (byButton && button.isEmpty()) {
            continue; // the button is disabled there
        }
        Placed placed;
        placed.bars->SetPosition(static_cast<std::size_t>(from));
        placed.changes = 0;
        placed.bars->OnChange = [&placed](TObject *) {
            ++placed.changes;
            placed.bars->SetStepLine("Schritt " + std::to_string(placed.bars->Position()));
        };
        if (byButton) {
            QToolButton *pressed = placed.Button(button);
            QVERIFY(pressed != nullptr && pressed->isEnabled());
            pressed->click();
        } else {
            QTest::keyClick(placed.bars, Qt::Key(key));
        }
        QCOMPARE(placed.bars->Position(), std::size_t(to));
        QCOMPARE(placed.changes, from == to ? 0 : 1);
        QCOMPARE(placed.Heard(), Q(placed.bars->StepLine()));
        QVERIFY(placed.bars->hasFocus());
    }
}

// Space plays from the shown step on, one step a tick; Space again pauses, and the position
// stays. The button does the same.
void TestArrayBars::playAdvancesOnItsTimerAndPauseStops()
{
    Placed placed;
    for (int i = 0; i < 10; ++i) {
        placed.bars->Faster();
    }
    placed.bars->SetPosition(3);
    QTest::keyClick(placed.bars, Qt::Key_Space);
    QVERIFY(placed.bars->Playing());
    QTRY_VERIFY(placed.bars->Position() >= 6);
    QTest::keyClick(placed.bars, Qt::Key_Space);
    QVERIFY(!placed.bars->Playing());
    const std::size_t paused = placed.bars->Position();
    QTest::qWait(200); // a dozen ticks at one step a frame
    QCOMPARE(placed.bars->Position(), paused);
    QToolButton *play = placed.Button("Abspielen (Leertaste)");
    QVERIFY(play != nullptr);
    play->click();
    QVERIFY(placed.bars->Playing());
    QCOMPARE(play->accessibleName(), QStringLiteral("Anhalten (Leertaste)"));
    // A step by hand pauses.
    QTest::keyClick(placed.bars, Qt::Key_Left);
    QVERIFY(!placed.bars->Playing());
}

// Playing stops at the last step and tells it; played again from there, it starts over.
void TestArrayBars::playStopsAtTheEnd()
{
    Placed placed;
    for (int i = 0; i < 10; ++i) {
        placed.bars->Faster();
    }
    placed.bars->SetStepCount(5);
    placed.bars->SetStepLine("Schritt 5 von 5");
    placed.bars->Play();
    QTRY_VERIFY(!placed.bars->Playing());
    QCOMPARE(placed.bars->Position(), std::size_t(5));
    QCOMPARE(placed.changes, 5);
    QCOMPARE(placed.Heard(), QStringLiteral("Schritt 5 von 5"));
    placed.bars->Play();
    QVERIFY(placed.bars->Position() < 5);
}

// From one step a second up to one step every frame of the screen, and no further either way;
// the buttons at the bounds are disabled.
void TestArrayBars::speedBounds()
{
    Placed placed;
    for (int i = 0; i < 10; ++i) {
        QTest::keyClick(placed.bars, Qt::Key_Minus);
    }
    QCOMPARE(placed.bars->StepsPerSecond(), 1);
    QVERIFY(!placed.Button("Langsamer (Minus)")->isEnabled());
    QCOMPARE(placed.Heard(), QStringLiteral("Tempo: 1 Schritt je Sekunde"));
    for (int i = 0; i < 10; ++i) {
        QTest::keyClick(placed.bars, Qt::Key_Plus);
    }
    const int frameRate = static_cast<int>(std::lround(placed.bars->screen()->refreshRate()));
    QCOMPARE(placed.bars->StepsPerSecond(), frameRate);
    QVERIFY(!placed.Button("Schneller (Plus)")->isEnabled());
    QVERIFY(placed.Heard().startsWith(QStringLiteral("Tempo: ein Schritt je Bild")));
}

void TestArrayBars::marksDrawnInTheirColours_data()
{
    QTest::addColumn<int>("n");
    QTest::addColumn<int>("kind");
    for (const int n : {10, 10000}) {
        for (const auto &[kind, name] : {std::pair{TBarMark::Read, "read"},
                                         {TBarMark::Write, "write"},
                                         {TBarMark::Swap, "swap"},
                                         {TBarMark::Comparison, "comparison"}}) {
            QTest::addRow("%d bars, %s", n, name) << n << int(kind);
        }
    }
}

// A marked bar shows its kind's colour on the screen, the plain bars and the face theirs; at
// 10,000 bars, more than the pixel columns, too.
void TestArrayBars::marksDrawnInTheirColours()
{
    QFETCH(int, n);
    QFETCH(int, kind);
    Placed placed(n);
    const int first = n / 3;
    const int second = n / 3 * 2;
    placed.bars->SetMarks(TBarMark(kind), {first, second});
    const QImage shot = placed.bars->grab().toImage();
    const TBarColors colors = placed.bars->Colors();
    for (const int position : {first, second}) {
        const QRect bar = placed.bars->BarRect(position);
        QVERIFY(bar.width() >= 3 && bar.height() >= 3);
        QCOMPARE(shot.pixelColor(bar.center()), colors.marks[std::size_t(kind)]);
    }
    // The last bar, the highest, is plain; above the first, the lowest, is the face.
    const QRect last = placed.bars->BarRect(n);
    QCOMPARE(shot.pixelColor(last.center().x(), last.top() + 1), colors.bars);
    const QRect lowest = placed.bars->BarRect(1);
    QCOMPARE(shot.pixelColor(lowest.center().x(), lowest.top() - 10), colors.face);
}

void TestArrayBars::colourContrast_data()
{
    QTest::addColumn<QPalette>("palette");
    QTest::newRow("Qt's light") << QPalette(Qt::white);
    QTest::newRow("dark") << DarkPalette();
    QTest::newRow("high contrast") << HighContrastPalette(DesktopContrast::HighLight);
    QTest::newRow("high contrast, dark") << HighContrastPalette(DesktopContrast::HighDark);
    QPalette lowText = DarkPalette();
    lowText.setColor(QPalette::Text, QColor(0x90, 0x90, 0x90));
    QTest::newRow("text on the face at less than 9:1") << lowText;
}

// Every mark reads at 3:1 against the face and the plain bars, which read against the face; the
// four marks are colours of their own. The control takes a new palette as it comes.
void TestArrayBars::colourContrast()
{
    QFETCH(QPalette, palette);
    const TBarColors colors = BarColorsFor(palette);
    QVERIFY(Contrast(colors.bars.rgb(), colors.face.rgb()) >= 3.0);
    for (std::size_t kind = 0; kind < colors.marks.size(); ++kind) {
        const QRgb mark = colors.marks[kind].rgb();
        QVERIFY2(Contrast(mark, colors.face.rgb()) >= 3.0, qPrintable(QString::number(kind)));
        QVERIFY2(Contrast(mark, colors.bars.rgb()) >= 3.0, qPrintable(QString::number(kind)));
        for (std::size_t other = 0; other < kind; ++other) {
            QVERIFY(colors.marks[other] != colors.marks[kind]);
        }
    }
    Placed placed;
    placed.bars->setPalette(palette);
    QCOMPARE(placed.bars->Colors().marks, colors.marks);
}

// A sensible German name until the maker gives one, the step line as the value, the keys in
// the description; a step the owner makes is not announced, one the user makes is.
void TestArrayBars::accessibleNameValueAndNotice()
{
    Placed placed;
    QAccessibleInterface *reader = QAccessible::queryAccessibleInterface(placed.bars);
    QCOMPARE(reader->role(), QAccessible::Chart);
    QCOMPARE(reader->text(QAccessible::Name), QStringLiteral("Feld als Balken"));
    placed.bars->SetAccessibleName("Austauschsortieren");
    QCOMPARE(reader->text(QAccessible::Name), QStringLiteral("Austauschsortieren"));
    for (const char *key :
         {"Pos1", "Pfeil links", "Leertaste", "Pfeil rechts", "Ende", "Minus", "Plus"}) {
        QVERIFY2(reader->text(QAccessible::Description).contains(QLatin1String(key)), key);
    }
    placed.bars->SetStepLine("Schritt 17 von 45: Vergleich von Position 3 (5) mit Position 7 (9)");
    QCOMPARE(reader->text(QAccessible::Value), Q(placed.bars->StepLine()));
    placed.bars->SetPosition(17);
    QCOMPARE(placed.Heard(), QString());
    QTest::keyClick(placed.bars, Qt::Key_Right);
    QCOMPARE(placed.Heard(), Q(placed.bars->StepLine()));
}

void TestArrayBars::doorRefusesWhatItCannotShow()
{
    Placed placed;
    const std::vector<std::int32_t> tooMany(TArrayBars::MaxBars + 1, 1);
    QVERIFY_THROWS_EXCEPTION(std::length_error, placed.bars->SetValues(tooMany));
    QCOMPARE(placed.bars->Values().size(), std::size_t(10));
    QVERIFY_THROWS_EXCEPTION(std::out_of_range, placed.bars->SetMarks(TBarMark::Read, {0}));
    QVERIFY_THROWS_EXCEPTION(std::out_of_range, placed.bars->SetMarks(TBarMark::Read, {11}));
    placed.bars->SetPosition(steps + 5);
    QCOMPARE(placed.bars->Position(), steps);
    placed.bars->SetStepCount(3);
    QCOMPARE(placed.bars->Position(), std::size_t(3));
}

QTEST_MAIN(TestArrayBars)
#include "tst_array_bars.moc"
