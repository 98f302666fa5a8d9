// The main window on a screen of another density: laid out in proportion to its design, with no
// text clipped, and a screenshot saved for people to look at. CTest runs it once per screen set-up,
// each in its own process, and tells it what to expect:
//   FELD_EXPECT_LAYOUT_SCALE  the factor by which positions and sizes (in Qt's device-independent
//                             pixels) exceed the design at 96 dpi: the logical dpi / 96
//   FELD_EXPECT_PIXEL_RATIO   device pixels per device-independent pixel
//   FELD_DPI_SHOT             the screenshot's file name in FELD_ARTIFACTS
#include "Startup.h"
#include "Unit1.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QScreen>
#include <QScrollBar>
#include <QTest>

#include <cmath>

Q_DECLARE_METATYPE(QRect)

namespace {

double ExpectedFromEnvironment(const char *name)
{
    bool ok = false;
    const double value = qEnvironmentVariable(name, QStringLiteral("1")).toDouble(&ok);
    return ok ? value : std::nan("");
}

const double layoutScale = ExpectedFromEnvironment("FELD_EXPECT_LAYOUT_SCALE");
const double pixelRatio = ExpectedFromEnvironment("FELD_EXPECT_PIXEL_RATIO");

int Design(int designPixels)
{
    return static_cast<int>(std::lround(designPixels * layoutScale));
}

// Positions and sizes may differ by a pixel of rounding.
bool Near(const QRect &actual, const QRect &expected)
{
    return std::abs(actual.left() - expected.left()) <= 1 &&
           std::abs(actual.top() - expected.top()) <= 1 &&
           std::abs(actual.width() - expected.width()) <= 1 &&
           std::abs(actual.height() - expected.height()) <= 1;
}

QString Text(const QRect &r)
{
    return QStringLiteral("%1,%2 %3x%4").arg(r.left()).arg(r.top()).arg(r.width()).arg(r.height());
}

// The widest value a list line or a table cell can show: a descending run of 10000 steps.
const QString widestValue = QStringLiteral("-499999");

} // namespace

class TestDpi : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();

    void screenAsExpected();
    void laidOutInProportion_data();
    void laidOutInProportion();
    void windowAndStatusBarInProportion();
    void noTextClipped();
    void valuesFitTheirLinesAndCells();
    void saveScreenshot();
};

void TestDpi::initTestCase()
{
    QVERIFY2(!std::isnan(layoutScale) && !std::isnan(pixelRatio),
             "FELD_EXPECT_LAYOUT_SCALE and FELD_EXPECT_PIXEL_RATIO must be numbers");
    const TApplicationScope qt = StartProgram(Form1);
    Form1->Show();
    QVERIFY(QTest::qWaitForWindowExposed(Form1));

    // A fill of the largest count, descending, so that the list and the table show long
    // negative values and the list its scroll bar.
    Form1->ScrollBar1->setFocus();
    QTest::keyClick(Form1->ScrollBar1, Qt::Key_End);
    QTest::mouseClick(Form1->BitBtn4, Qt::LeftButton);
    QCoreApplication::processEvents();
    QCOMPARE(Form1->ListBox1->Items().Count(), 10000);
    QCOMPARE(Application->ExceptionCount(), 0);
}

// Guards against a set-up that did not take: otherwise every check below holds trivially at 96 dpi.
void TestDpi::screenAsExpected()
{
    const QScreen *screen = Form1->screen();
    qInfo("logical dpi %.1f, device pixel ratio %.2f, window font %s at %d pixels",
          screen->logicalDotsPerInchY(), Form1->devicePixelRatioF(),
          qPrintable(Form1->font().family()), QFontInfo(Form1->font()).pixelSize());
    QCOMPARE(screen->logicalDotsPerInchY() / 96.0, layoutScale);
    QCOMPARE(Form1->devicePixelRatioF(), pixelRatio);
    // Fonts given in points follow the logical dpi: 8 points of the window font.
    QVERIFY(std::abs(QFontInfo(Form1->font()).pixelSize() - 8 * 96 * layoutScale / 72) <= 1);
}

void TestDpi::laidOutInProportion_data()
{
    QTest::addColumn<QWidget *>("control");
    QTest::addColumn<QRect>("design");
    TForm1 &f = *Form1;
    QTest::newRow("Panel1") << static_cast<QWidget *>(f.Panel1) << QRect(0, 8, 929, 505);
    QTest::newRow("GroupBox1") << static_cast<QWidget *>(f.GroupBox1) << QRect(8, 16, 377, 481);
    QTest::newRow("ScrollBar1") << static_cast<QWidget *>(f.ScrollBar1) << QRect(8, 64, 225, 17);
    QTest::newRow("Edit1") << static_cast<QWidget *>(f.Edit1) << QRect(168, 24, 65, 21);
    QTest::newRow("BitBtn2") << static_cast<QWidget *>(f.BitBtn2) << QRect(8, 248, 225, 25);
    QTest::newRow("Edit3") << static_cast<QWidget *>(f.Edit3) << QRect(168, 112, 65, 21);
    QTest::newRow("ListBox1") << static_cast<QWidget *>(f.ListBox1) << QRect(246, 15, 121, 418);
    QTest::newRow("GroupBox3") << static_cast<QWidget *>(f.GroupBox3) << QRect(576, 352, 337, 105);
    QTest::newRow("BitBtn1") << static_cast<QWidget *>(f.BitBtn1) << QRect(8, 72, 145, 25);
    QTest::newRow("BitBtn6") << static_cast<QWidget *>(f.BitBtn6) << QRect(8, 40, 145, 25);
    QTest::newRow("StringGrid1") << static_cast<QWidget *>(f.StringGrid1)
                                 << QRect(407, 24, 153, 425);
}

void TestDpi::laidOutInProportion()
{
    QFETCH(QWidget *, control);
    QFETCH(QRect, design);
    const QRect expected(Design(design.left()), Design(design.top()), Design(design.width()),
                         Design(design.height()));
    QVERIFY2(Near(control->geometry(), expected),
             qPrintable(QStringLiteral("at %1, expected %2 (design %3 times %4)")
                            .arg(Text(control->geometry()), Text(expected), Text(design))
                            .arg(layoutScale)));
}

void TestDpi::windowAndStatusBarInProportion()
{
    // The window's design bounds include a frame of 8-pixel borders and a 30-pixel caption.
    QVERIFY(std::abs(Form1->width() - Design(953 - 16)) <= 1);
    QVERIFY(std::abs(Form1->height() - Design(578 - 38)) <= 1);
    const QRect bar = Form1->StatusBar1->geometry();
    QVERIFY(std::abs(bar.height() - Design(19)) <= 1);
    QCOMPARE(bar.width(), Form1->width());
    QCOMPARE(bar.bottom(), Form1->height() - 1);
    // Each panel is at least its design width, scaled.
    const int widths[] = {110, 50, 115, 100, 50, 50, 50, 50, 50};
    const QList<QLabel *> panels =
        Form1->StatusBar1->findChildren<QLabel *>(Qt::FindDirectChildrenOnly);
    QCOMPARE(panels.size(), 10);
    for (int i = 0; i < 9; ++i) {
        QVERIFY2(
            panels.at(i)->width() >= Design(widths[i]) - 1,
            qPrintable(QStringLiteral("panel %1 is %2 wide").arg(i).arg(panels.at(i)->width())));
    }
}

// Every text fits its control: labels, static texts and status panels are as wide as they ask
// to be and a line high; buttons and the check box are at least as large as they ask to be;
// group box titles fit their boxes; the read-outs have room for their largest value.
void TestDpi::noTextClipped()
{
    QStringList clipped;
    const auto report = [&clipped](const QWidget *widget, const QString &text, QSize needed) {
        clipped << QStringLiteral("'%1' needs %2x%3, has %4x%5")
                       .arg(text)
                       .arg(needed.width())
                       .arg(needed.height())
                       .arg(widget->width())
                       .arg(widget->height());
    };
    int checked = 0;
    for (QWidget *widget : Form1->findChildren<QWidget *>()) {
        if (!widget->isVisible()) {
            continue;
        }
        if (auto *label = qobject_cast<QLabel *>(widget)) {
            if (label->text().isEmpty()) {
                continue;
            }
            ++checked;
            // As wide as the label asks to be; a line of its font high inside its frame.
            const int frame = label->height() - label->contentsRect().height();
            const QSize needed(label->sizeHint().width(), label->fontMetrics().height() + frame);
            if (needed.width() > label->width() || needed.height() > label->height()) {
                report(label, label->text(), needed);
            }
        } else if (auto *button = qobject_cast<QAbstractButton *>(widget)) {
            ++checked;
            const QSize needed = button->sizeHint();
            if (needed.width() > button->width() || needed.height() > button->height()) {
                report(button, button->text(), needed);
            }
        } else if (auto *box = qobject_cast<QGroupBox *>(widget)) {
            ++checked;
            const QSize needed = box->minimumSizeHint();
            if (needed.width() > box->width()) {
                report(box, box->title(), needed);
            }
        } else if (auto *edit = qobject_cast<QLineEdit *>(widget)) {
            ++checked;
            // The frame, and Qt's text margins of 2 pixels each side and 1 above and below.
            const int frame =
                edit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, edit);
            const QSize needed(edit->fontMetrics().horizontalAdvance(QStringLiteral("10000")) +
                                   2 * frame + 4,
                               edit->fontMetrics().height() + 2 * frame + 2);
            if (needed.width() > edit->width() || needed.height() > edit->height()) {
                report(edit, QStringLiteral("10000"), needed);
            }
        }
    }
    // 16 texts (11 static texts, the label, 4 status panels with text), 6 buttons and the check
    // box, 3 group boxes, 3 edits.
    QVERIFY2(checked >= 29, qPrintable(QStringLiteral("only %1 texts checked").arg(checked)));
    QVERIFY2(clipped.isEmpty(), qPrintable(clipped.join("; ")));
}

void TestDpi::valuesFitTheirLinesAndCells()
{
    TListBox &list = *Form1->ListBox1;
    const QRect line = list.visualRect(list.model()->index(0, 0));
    const int listMargin = 2 * (list.style()->pixelMetric(QStyle::PM_FocusFrameHMargin) + 1);
    QVERIFY(list.verticalScrollBar()->isVisible());
    QVERIFY2(line.height() >= list.fontMetrics().height(),
             qPrintable(QStringLiteral("list lines are %1 high, the font %2")
                            .arg(line.height())
                            .arg(list.fontMetrics().height())));
    QVERIFY2(list.fontMetrics().horizontalAdvance(widestValue) + listMargin <=
                 list.viewport()->width(),
             qPrintable(QStringLiteral("'%1' needs %2, a list line has %3")
                            .arg(widestValue)
                            .arg(list.fontMetrics().horizontalAdvance(widestValue) + listMargin)
                            .arg(list.viewport()->width())));

    TStringGrid &grid = *Form1->StringGrid1;
    const int cellMargin = 2 * (grid.style()->pixelMetric(QStyle::PM_FocusFrameHMargin) + 1);
    QVERIFY2(grid.rowHeight(0) >= grid.fontMetrics().height(),
             qPrintable(QStringLiteral("table rows are %1 high, the font %2")
                            .arg(grid.rowHeight(0))
                            .arg(grid.fontMetrics().height())));
    for (int col = 0; col < 2; ++col) {
        QVERIFY(grid.fontMetrics().horizontalAdvance(widestValue) + cellMargin <=
                grid.columnWidth(col));
    }
}

void TestDpi::saveScreenshot()
{
    const QString folder = qEnvironmentVariable("FELD_ARTIFACTS", QDir::tempPath());
    const QString file =
        folder + "/" + qEnvironmentVariable("FELD_DPI_SHOT", QStringLiteral("dpi.png"));
    QDir().mkpath(folder);
    const QPixmap shot = Form1->grab();
    // The screenshot has the screen's own pixels.
    QCOMPARE(shot.size(), Form1->size() * pixelRatio);
    QVERIFY(shot.save(file));
    qInfo("screenshot: %s (%dx%d)", qPrintable(file), shot.width(), shot.height());
}

QTEST_MAIN(TestDpi)
#include "tst_dpi.moc"
