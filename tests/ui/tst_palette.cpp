// The window while the desktop switches between palettes, read from the rendered window: every
// text in a system colour stays readable, the texts in the design's own colours keep their hue
// and stay readable too (as designed in the light palette), and the list keeps its colours.
#include "ContrastRatio.h"
#include "FormFixture.h"

#include <QDir>
#include <QGroupBox>
#include <QHash>
#include <QImage>
#include <QLineEdit>
#include <QProxyStyle>
#include <QScrollBar>
#include <QStyle>
#include <QStyleFactory>
#include <QStyleOptionButton>
#include <QStyleOptionGroupBox>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace {

// The colour most pixels of the area have: the background behind a text.
QRgb MostCommon(const QImage &image, const QRect &area)
{
    QHash<QRgb, int> counts;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            ++counts[image.pixel(x, y) | 0xFF000000u];
        }
    }
    QRgb best = 0;
    int bestCount = -1;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
        if (it.value() > bestCount) {
            best = it.key();
            bestCount = it.value();
        }
    }
    return best;
}

struct TextContrast
{
    QRgb background;
    QRgb text;
    double ratio;
};

// The text's colour is the pixel that stands out most from the background: the solid middle of
// a stroke, where antialiasing has not mixed in the background.
TextContrast ContrastIn(const QImage &image, const QRect &area)
{
    const QRgb background = MostCommon(image, area);
    TextContrast result{background, background, 1.0};
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            const QRgb pixel = image.pixel(x, y) | 0xFF000000u;
            const double ratio = Contrast(pixel, background);
            if (ratio > result.ratio) {
                result = {background, pixel, ratio};
            }
        }
    }
    return result;
}

// The same for a text of one hue, where a frame line in grey crosses it: only pixels of about
// that hue count as the text. None found leaves the text at the background's colour.
TextContrast ContrastOfHueIn(const QImage &image, const QRect &area, int hue)
{
    const QRgb background = MostCommon(image, area);
    TextContrast result{background, background, 1.0};
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            const QColor pixel(image.pixel(x, y));
            const int chroma = std::max({pixel.red(), pixel.green(), pixel.blue()}) -
                               std::min({pixel.red(), pixel.green(), pixel.blue()});
            const int hueOff = std::abs(pixel.hslHue() - hue);
            const double ratio = Contrast(pixel.rgb(), background);
            if (chroma >= 16 && std::min(hueOff, 360 - hueOff) <= 4 && ratio > result.ratio) {
                result = {background, pixel.rgb(), ratio};
            }
        }
    }
    return result;
}

// A desktop's dark palette, as a dark theme gives it.
QPalette DarkPalette()
{
    QPalette dark;
    const QColor window(0x35, 0x35, 0x35);
    const QColor base(0x2A, 0x2A, 0x2A);
    const QColor text(0xEE, 0xEE, 0xEE);
    const QColor disabledText(0xA0, 0xA0, 0xA0);
    dark.setColor(QPalette::Window, window);
    dark.setColor(QPalette::WindowText, text);
    dark.setColor(QPalette::Base, base);
    dark.setColor(QPalette::AlternateBase, window);
    dark.setColor(QPalette::Text, text);
    dark.setColor(QPalette::Button, window);
    dark.setColor(QPalette::ButtonText, text);
    dark.setColor(QPalette::Light, window.lighter(150));
    dark.setColor(QPalette::Midlight, window.lighter(125));
    dark.setColor(QPalette::Mid, window.darker(120));
    dark.setColor(QPalette::Dark, window.darker(150));
    dark.setColor(QPalette::Shadow, Qt::black);
    dark.setColor(QPalette::Highlight, QColor(0x2A, 0x82, 0xDA));
    dark.setColor(QPalette::HighlightedText, Qt::white);
    dark.setColor(QPalette::PlaceholderText, disabledText);
    for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText}) {
        dark.setColor(QPalette::Disabled, role, disabledText);
    }
    dark.setColor(QPalette::Disabled, QPalette::Base, window);
    return dark;
}

// A high-contrast desktop palette: one colour for every face, the other for every text.
QPalette HighContrastPalette(QColor face, QColor text)
{
    QPalette palette(text, face, face, face, face, text, text, face, face);
    palette.setColor(QPalette::Highlight, text);
    palette.setColor(QPalette::HighlightedText, face);
    palette.setColor(QPalette::PlaceholderText, text);
    return palette;
}

// A palette with a mid-grey face, on which only a darker text reaches a readable contrast.
QPalette GreyPalette()
{
    const QColor face(0x80, 0x80, 0x80);
    QPalette palette(Qt::black, face, face.lighter(140), face.darker(140), face.darker(115),
                     Qt::black, Qt::white, QColor(0x90, 0x90, 0x90), face);
    return palette;
}

// How a palette reaches the window: as the desktop's, or also handed to every widget as its own,
// as some desktop themes do when their settings change.
enum class Handed { ToApplication, ToEveryWidget };

void ApplyPalette(const QPalette &palette, Handed handed)
{
    QApplication::setPalette(palette);
    if (handed == Handed::ToEveryWidget) {
        QPalette full = palette;
        full.setResolveMask(~QPalette::ResolveMask(0));
        for (QWidget *widget : QApplication::allWidgets()) {
            widget->setPalette(full);
        }
    }
}

// A style that calls a dark palette its standard one, as Qt's styles do under the GTK theme of a
// dark desktop.
class DarkStandardStyle : public QProxyStyle
{
public:
    DarkStandardStyle() : QProxyStyle(QStyleFactory::create("Fusion")) {}
    QPalette standardPalette() const override { return DarkPalette(); }
};

struct ShownText
{
    QString name;
    QWidget *widget;
    QRect area; // where the text is drawn, in the widget's coordinates
};

QRect Inset(const QWidget &widget, int pixels)
{
    return widget.rect().adjusted(pixels, pixels, -pixels, -pixels);
}

// Every text of the window that is shown in a system colour, with the area it is drawn in.
std::vector<ShownText> TextsInSystemColours()
{
    TForm1 &f = *Form1;
    std::vector<ShownText> texts;
    for (TStaticText *text :
         {f.StaticText1, f.StaticText2, f.StaticText3, f.StaticText4, f.StaticText5, f.StaticText6,
          f.StaticText7, f.StaticText9, f.StaticText10, f.StaticText11}) {
        texts.push_back({text->text(), text, text->rect()});
    }
    for (TGroupBox *box : {f.GroupBox1, f.GroupBox2, f.GroupBox3}) {
        QStyleOptionGroupBox option;
        option.initFrom(box);
        option.text = box->title();
        option.subControls = QStyle::SC_GroupBoxLabel;
        const QRect title = box->style()->subControlRect(QStyle::CC_GroupBox, &option,
                                                         QStyle::SC_GroupBoxLabel, box);
        texts.push_back({box->title(), box, title});
    }
    {
        QStyleOptionButton option;
        option.initFrom(f.CheckBox1);
        texts.push_back({f.CheckBox1->text(), f.CheckBox1,
                         f.CheckBox1->style()->subElementRect(QStyle::SE_CheckBoxContents, &option,
                                                              f.CheckBox1)});
    }
    // The glyph sits left of the caption, which always reaches into the right half.
    for (TBitBtn *button : {f.BitBtn1, f.BitBtn2, f.BitBtn3, f.BitBtn4, f.BitBtn5, f.BitBtn6}) {
        const QRect inner = Inset(*button, 4);
        texts.push_back({button->text(), button, inner.adjusted(inner.width() / 2, 0, 0, 0)});
    }
    for (TEdit *edit : {f.Edit1, f.Edit2, f.Edit3}) {
        texts.push_back({edit->accessibleName() + " " + edit->text(), edit, Inset(*edit, 4)});
    }
    for (QLabel *panel : f.StatusBar1->findChildren<QLabel *>()) {
        if (!panel->text().isEmpty()) {
            texts.push_back({"status panel " + panel->text(), panel, Inset(*panel, 2)});
        }
    }
    TStringGrid &grid = *f.StringGrid1;
    const QRect firstRows(grid.viewport()->pos(),
                          QSize(grid.columnWidth(0) + grid.columnWidth(1), 3 * grid.rowHeight(0)));
    texts.push_back({"grid rows 0 to 2", &grid, firstRows.adjusted(2, 1, -2, -1)});
    return texts;
}

QImage RenderedWindow()
{
    // A palette change reaches the widgets from the event loop, and what they work out from it
    // follows in posted events of their own: both have run before the window is read.
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents();
    return Form1->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// The area in the rendered window's pixels, which on a screen with a pixel ratio above 1 are
// more than the window's logical ones.
QRect InWindow(const QWidget &widget, const QRect &area)
{
    const double ratio = Form1->devicePixelRatioF();
    const QRectF logical(widget.mapTo(Form1, area.topLeft()), area.size());
    return QRectF(logical.topLeft() * ratio, logical.size() * ratio).toRect();
}

} // namespace

class TestPalette : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { light_ = QApplication::palette(); }
    void init()
    {
        QApplication::setPalette(light_);
        QVERIFY(StartForm1());
        // Enough lines for the list's scroll bar and text in the grid.
        QTest::keyClick(Form1->ScrollBar1, Qt::Key_End);
        QTest::keyClick(Form1->ScrollBar1, Qt::Key_Return);
        QCOMPARE(Form1->ListBox1->Items().Count(), 10000);
    }
    void cleanup()
    {
        StopForm1();
        QApplication::setPalette(light_);
    }

    void textsStayReadableLightDarkLight();
    void fixedTextColoursStayReadable_data();
    void fixedTextColoursStayReadable();
    void listColoursStayFixed_data();
    void listColoursStayFixed();
    void selectionReadable_data();
    void selectionReadable();
    void fixedTextReadableOnTheFaceFromTheStart();

private:
    QPalette light_;
    DarkStandardStyle darkStandardStyle_; // outlives the forms that use it
};

void TestPalette::textsStayReadableLightDarkLight()
{
    const struct
    {
        const char *name;
        QPalette palette;
        const char *shot;
    } stages[] = {{"light", light_, "light"},
                  {"dark", DarkPalette(), "dark"},
                  {"light again", light_, "light-again"}};
    const QString folder = qEnvironmentVariable("FELD_ARTIFACTS", QDir::tempPath());
    const QString shots = folder + "/" + qEnvironmentVariable("FELD_PALETTE_SHOTS", "palette");
    QDir().mkpath(folder);
    QStringList faults;
    for (const auto &stage : stages) {
        QApplication::setPalette(stage.palette);
        const QImage window = RenderedWindow();
        QVERIFY(window.save(shots + "-" + stage.shot + ".png"));
        for (const ShownText &text : TextsInSystemColours()) {
            const TextContrast found = ContrastIn(window, InWindow(*text.widget, text.area));
            if (found.ratio < 4.5) {
                faults << QString("%1: \"%2\" has a contrast of %3:1 (#%4 on #%5)")
                              .arg(stage.name, text.name)
                              .arg(found.ratio, 0, 'f', 2)
                              .arg(found.text & 0xFFFFFF, 6, 16, QChar('0'))
                              .arg(found.background & 0xFFFFFF, 6, 16, QChar('0'));
            }
        }
        // The list's scroll bar looks like the grid's, which has no colours of its own.
        QScrollBar *listBar = Form1->ListBox1->verticalScrollBar();
        QScrollBar *gridBar = Form1->StringGrid1->verticalScrollBar();
        QVERIFY(listBar->isVisible() && gridBar->isVisible());
        const QRgb listGroove = MostCommon(window, InWindow(*listBar, listBar->rect()));
        const QRgb gridGroove = MostCommon(window, InWindow(*gridBar, gridBar->rect()));
        if (listGroove != gridGroove) {
            faults << QString("%1: the list's scroll bar is #%2, the grid's #%3")
                          .arg(stage.name)
                          .arg(listGroove & 0xFFFFFF, 6, 16, QChar('0'))
                          .arg(gridGroove & 0xFFFFFF, 6, 16, QChar('0'));
        }
    }
    for (const QString &fault : faults) {
        qWarning("%s", qPrintable(fault));
    }
    QVERIFY2(faults.isEmpty(), "unreadable texts or a list scroll bar off the palette (above)");
}

void TestPalette::fixedTextColoursStayReadable_data()
{
    QTest::addColumn<QPalette>("before");
    QTest::addColumn<QPalette>("palette");
    QTest::addColumn<QString>("control");
    QTest::addColumn<QColor>("designed");
    QTest::addColumn<bool>("asDesigned");
    QTest::addColumn<Handed>("handed");
    QTest::addColumn<bool>("darkStandard");
    const Handed app = Handed::ToApplication;
    const struct
    {
        const char *name;
        QPalette before;
        QPalette palette;
        bool asDesigned; // the design's own light palette
        Handed handed;
        bool darkStandard = false; // the style calls the dark palette its standard one
    } palettes[] = {
        {"light", light_, light_, true, app},
        {"light after dark", DarkPalette(), light_, true, app},
        {"dark", light_, DarkPalette(), false, app},
        {"dark on every widget", light_, DarkPalette(), false, Handed::ToEveryWidget},
        {"dark, the style's standard palette", light_, DarkPalette(), false, app, true},
        {"high contrast black", light_, HighContrastPalette(Qt::black, Qt::white), false, app},
        {"high contrast white", DarkPalette(), HighContrastPalette(Qt::white, Qt::black), false,
         app},
        {"grey", DarkPalette(), GreyPalette(), false, app},
        // What Qt's KDE theme hands over without a colour scheme: KDE's default faces, on
        // which the group boxes' face is a shade darker than the window's.
        {"KDE default", light_, QPalette(QColor(0xDF, 0xDC, 0xD9), QColor(0xD6, 0xD2, 0xD0)), false,
         app},
    };
    const struct
    {
        const char *control;
        QColor designed;
    } texts[] = {{"StaticText8", QColor(0x80, 0x00, 0x00)}, {"Label1", QColor(0x00, 0x80, 0x00)}};
    for (const auto &palette : palettes) {
        for (const auto &text : texts) {
            QTest::addRow("%s, %s", palette.name, text.control)
                << palette.before << palette.palette << QString(text.control) << text.designed
                << palette.asDesigned << palette.handed << palette.darkStandard;
        }
    }
}

// The design's fixed text colours on the face they stand on: as designed in the design's light
// palette, elsewhere of the same hue and at least 4.5:1, also after a switch at run time.
void TestPalette::fixedTextColoursStayReadable()
{
    QFETCH(QPalette, before);
    QFETCH(QPalette, palette);
    QFETCH(QString, control);
    QFETCH(QColor, designed);
    QFETCH(bool, asDesigned);
    QFETCH(Handed, handed);
    QFETCH(bool, darkStandard);
    QWidget *widget = nullptr;
    for (const auto &[name, named] : NamedControls()) {
        if (name == control) {
            widget = &named->Widget();
        }
    }
    QVERIFY(widget != nullptr);
    if (darkStandard) {
        widget->setStyle(&darkStandardStyle_);
    }
    QApplication::setPalette(before);
    RenderedWindow();
    ApplyPalette(palette, handed);
    // Where the label lays its text out, clear of the button that overlaps its lower edge.
    auto *label = qobject_cast<QLabel *>(widget);
    QVERIFY(label != nullptr);
    const QRect textArea = label->style()->itemTextRect(
        label->fontMetrics(), label->contentsRect(), static_cast<int>(label->alignment().toInt()),
        true, label->text());
    const TextContrast found =
        ContrastOfHueIn(RenderedWindow(), InWindow(*label, textArea), designed.hslHue());
    qInfo("#%06x on #%06x: %.2f:1", found.text & 0xFFFFFF, found.background & 0xFFFFFF,
          found.ratio);
    if (asDesigned) {
        QCOMPARE(widget->palette().color(QPalette::WindowText), designed);
        QCOMPARE(QColor(found.text), designed);
        return;
    }
    QVERIFY2(found.text != found.background, "no text of the designed hue");
    QVERIFY2(found.ratio >= 4.5, qPrintable(QString::number(found.ratio, 'f', 2)));
}

void TestPalette::listColoursStayFixed_data()
{
    QTest::addColumn<Handed>("handed");
    QTest::newRow("dark desktop palette") << Handed::ToApplication;
    QTest::newRow("dark palette on every widget") << Handed::ToEveryWidget;
}

void TestPalette::listColoursStayFixed()
{
    QFETCH(Handed, handed);
    ApplyPalette(DarkPalette(), handed);
    const QImage window = RenderedWindow();
    TListBox &list = *Form1->ListBox1;
    QCOMPARE(QColor(MostCommon(window, InWindow(*list.viewport(), list.viewport()->rect()))),
             QColor(0x00, 0x00, 0x80));
    QCOMPARE(list.palette().color(QPalette::Text), QColor(0xFF, 0xFF, 0x00));
}

// Breeze Dark's faces as Qt's KDE theme hands them on, its selection a light blue under
// near-white text.
QPalette BreezeDarkPalette()
{
    QPalette palette = DarkPalette();
    palette.setColor(QPalette::Window, QColor(0x20, 0x23, 0x26));
    palette.setColor(QPalette::Base, QColor(0x14, 0x16, 0x18));
    palette.setColor(QPalette::Button, QColor(0x29, 0x2C, 0x30));
    for (QPalette::ColorRole role :
         {QPalette::WindowText, QPalette::Text, QPalette::ButtonText, QPalette::HighlightedText}) {
        palette.setColor(role, QColor(0xFC, 0xFC, 0xFC));
    }
    palette.setColor(QPalette::Highlight, QColor(0x3D, 0xAE, 0xE9));
    return palette;
}

void TestPalette::selectionReadable_data()
{
    QTest::addColumn<QPalette>("palette");
    QTest::addColumn<bool>("list");
    const struct
    {
        const char *name;
        QPalette palette;
    } palettes[] = {{"light", light_},
                    {"dark", DarkPalette()},
                    {"Breeze Dark", BreezeDarkPalette()},
                    {"high contrast black", HighContrastPalette(Qt::black, Qt::white)}};
    for (const auto &palette : palettes) {
        QTest::addRow("%s, list's current line", palette.name) << palette.palette << true;
        QTest::addRow("%s, table's selected cell", palette.name) << palette.palette << false;
    }
}

// The list's current line and the table's selected cell, in the desktop's selection colours,
// read at 4.5:1 on the screen.
void TestPalette::selectionReadable()
{
    QFETCH(QPalette, palette);
    QFETCH(bool, list);
    QApplication::setPalette(palette);
    QAbstractItemView *view = list ? static_cast<QAbstractItemView *>(Form1->ListBox1)
                                   : static_cast<QAbstractItemView *>(Form1->StringGrid1);
    view->setFocus();
    QTest::keyClick(view, Qt::Key_Home, list ? Qt::NoModifier : Qt::ControlModifier);
    QTest::keyClick(view, Qt::Key_Down);
    // The second line, or the position 2 in the table, the same text in every run.
    const QModelIndex item = view->model()->index(1, 0);
    QVERIFY(view->selectionModel()->isSelected(item));
    const QRect place(view->viewport()->mapTo(view, view->visualRect(item).topLeft()),
                      view->visualRect(item).size());
    const TextContrast found = ContrastIn(RenderedWindow(), InWindow(*view, place));
    qInfo("#%06x on #%06x: %.2f:1", found.text & 0xFFFFFF, found.background & 0xFFFFFF,
          found.ratio);
    QVERIFY2(found.ratio >= 4.5, qPrintable(QString::number(found.ratio, 'f', 2)));
}

// A window started on a desktop whose palette it never sees change (KDE's theme hands its own
// at start): the green index is held at 4.5:1 against the group box's face it is drawn on,
// which is a shade darker than the palette's window colour.
void TestPalette::fixedTextReadableOnTheFaceFromTheStart()
{
    StopForm1();
    const QPalette kde(QColor(0xDF, 0xDC, 0xD9), QColor(0xD6, 0xD2, 0xD0));
    QApplication::setPalette(kde);
    QVERIFY(StartForm1());
    TLabel &label = *Form1->Label1;
    const QRect textArea = label.style()->itemTextRect(label.fontMetrics(), label.contentsRect(),
                                                       static_cast<int>(label.alignment().toInt()),
                                                       true, label.text());
    const TextContrast found =
        ContrastOfHueIn(RenderedWindow(), InWindow(label, textArea), QColor(0, 0x80, 0).hslHue());
    qInfo("#%06x on #%06x: %.2f:1", found.text & 0xFFFFFF, found.background & 0xFFFFFF,
          found.ratio);
    QVERIFY2(found.background != kde.color(QPalette::Window).rgb(), "no face of its own");
    QVERIFY2(found.ratio >= 4.5, qPrintable(QString::number(found.ratio, 'f', 2)));
}

QTEST_MAIN(TestPalette)
#include "tst_palette.moc"
