// The log-log chart of counts over n: a series has a value for each x or the chart refuses it,
// each series' colour stands at 3:1 against the chart's face on light and dark palettes, a
// series is drawn where its values are and not where it has none, the legend stays inside the
// plot however many series there are, and a screen reader gets a chart with the name and
// description the function set.
#include "Startup.h"
#include "TForm.h"
#include "TGrowthChart.h"
#include "look/Contrast.h"

#include <QAccessible>
#include <QImage>
#include <QTest>

#include <stdexcept>

namespace {

QPalette Palette(QColor base, QColor text)
{
    QPalette palette;
    palette.setColor(QPalette::Base, base);
    palette.setColor(QPalette::Text, text);
    palette.setColor(QPalette::Window, base);
    palette.setColor(QPalette::WindowText, text);
    return palette;
}

// The pixels of the colour in the image's right half, where the legend never stands.
int PixelsOnTheRight(const QImage &image, QColor color)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = image.width() / 2; x < image.width(); ++x) {
            count += image.pixelColor(x, y).rgb() == color.rgb() ? 1 : 0;
        }
    }
    return count;
}

} // namespace

class TestGrowthChart : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { const TApplicationScope qt = StartApplication(); }
    void init()
    {
        form_ = std::make_unique<TForm>();
        chart_ = new TGrowthChart(form_.get());
        chart_->SetBounds(8, 8, 321, 134);
    }
    void cleanup() { form_.reset(); }

    void aValueForEachX()
    {
        chart_->SetPoints({10, 100}, {{"Vergleiche", {45, 4950}}});
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument,
                                 chart_->SetPoints({10, 100, 1000}, {{"Lesen", {1, 2}}}));
        QCOMPARE(chart_->Xs(), (std::vector<double>{10, 100}));
        QCOMPARE(chart_->Series(), (std::vector<TChartSeries>{{"Vergleiche", {45, 4950}}}));
    }

    void coloursAtThreeToOne_data()
    {
        QTest::addColumn<QPalette>("palette");
        QTest::newRow("light") << Palette(Qt::white, Qt::black);
        QTest::newRow("dark") << Palette(QColor(0x1E1E1E), QColor(0xEEEEEE));
        QTest::newRow("grey") << Palette(QColor(0x777777), Qt::white);
        QTest::newRow("navy") << Palette(QColor(0x000080), Qt::yellow);
    }

    // Every series colour reads against the face, and the face is what the chart is painted on.
    void coloursAtThreeToOne()
    {
        QFETCH(QPalette, palette);
        chart_->setPalette(palette);
        for (std::size_t series = 0; series < 8; ++series) {
            const double contrast =
                ContrastRatio(chart_->SeriesColor(series), palette.color(QPalette::Base));
            QVERIFY2(contrast >= 3.0, qPrintable(QString::number(contrast)));
        }
        QCOMPARE(chart_->SeriesColor(0) == chart_->SeriesColor(1), false);
        const QImage image = chart_->grab().toImage();
        QCOMPARE(image.pixelColor(image.width() / 2, 2).rgb(), palette.color(QPalette::Base).rgb());
    }

    void drawnWhereItsValuesAre_data()
    {
        QTest::addColumn<bool>("focused");
        QTest::newRow("unfocused") << false;
        QTest::newRow("focused by Tab") << true;
    }

    // A rising series reaches the plot's right half; one whose values are all 0 has no place on
    // a logarithmic axis and leaves no pixel there. With the focus from the keyboard, which some
    // styles mark with a tint, the colours are the same.
    void drawnWhereItsValuesAre()
    {
        QFETCH(bool, focused);
        chart_->SetPoints({10, 100, 1000, 10000}, {{"Vergleiche", {45, 4950, 499500, 49995000}},
                                                   {"Vertauschungen", {0, 0, 0, 0}}});
        chart_->setPalette(Palette(Qt::white, Qt::black));
        if (focused) {
            form_->Show();
            form_->activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(form_.get()));
            QTest::keyClick(form_.get(), Qt::Key_Tab);
            QVERIFY(chart_->hasFocus() && form_->testAttribute(Qt::WA_KeyboardFocusChange));
        }
        const QImage image = chart_->grab().toImage();
        QVERIFY(PixelsOnTheRight(image, chart_->SeriesColor(0)) > 20);
        QCOMPARE(PixelsOnTheRight(image, chart_->SeriesColor(1)), 0);
    }

    // As many series as the chart takes (16, as many as a placed chart carries): the legend
    // stays inside the plot, and the axis and its labels below the plot look as with one series.
    void legendWithinThePlot()
    {
        chart_->setPalette(Palette(Qt::white, Qt::black));
        const std::vector<double> xs{10, 100, 1000, 10000};
        const auto series = [&](std::size_t count) {
            std::vector<TChartSeries> lines;
            for (std::size_t line = 0; line < count; ++line) {
                lines.push_back({"Funktion " + std::to_string(line + 1), {0, 0, 0, 0}});
            }
            return lines;
        };
        chart_->SetPoints(xs, series(1));
        const QImage one = chart_->grab().toImage();
        chart_->SetPoints(xs, series(16));
        const QImage sixteen = chart_->grab().toImage();
        const int line = chart_->fontMetrics().height();
        const int below = line + 2 * (line / 3 + 1);
        for (int y = one.height() - below; y < one.height(); ++y) {
            for (int x = 0; x < one.width(); ++x) {
                QVERIFY2(one.pixel(x, y) == sixteen.pixel(x, y),
                         qPrintable(QString("the legend reaches %1, %2").arg(x).arg(y)));
            }
        }
    }

    void readAsAChart()
    {
        chart_->SetAccessibleName("Kosten über n");
        chart_->SetAccessibleDescription("Vergleiche wachsen etwa wie n^2,01");
        QAccessibleInterface *reader = QAccessible::queryAccessibleInterface(chart_);
        QVERIFY(reader != nullptr);
        QCOMPARE(reader->role(), QAccessible::Chart);
        QCOMPARE(reader->text(QAccessible::Name), QString("Kosten über n"));
        QCOMPARE(reader->text(QAccessible::Description),
                 QString("Vergleiche wachsen etwa wie n^2,01"));
    }

private:
    std::unique_ptr<TForm> form_;
    TGrowthChart *chart_ = nullptr;
};

QTEST_MAIN(TestGrowthChart)
#include "tst_growth_chart.moc"
