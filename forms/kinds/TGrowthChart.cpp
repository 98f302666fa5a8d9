#include "TGrowthChart.h"

#include "../look/Contrast.h"
#include "TWinControl.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace {

// A line and its marks read as part of the picture, not as text: 3:1 against the face.
constexpr double lineContrast = 3.0;

// Hues far apart, as the series take them in turn; the mark shapes differ too, for a reader
// who does not tell the hues apart.
constexpr QRgb seriesHues[] = {0x1F77B4, 0xD62728, 0x2CA02C, 0x9467BD, 0xFF7F0E, 0x8C564B};

// The decades an axis spans: from the one at or below the smallest positive value to the one
// at or above the largest, at least one.
struct Decades
{
    int first = 0;
    int last = 1;
};

Decades DecadesOf(const std::vector<double> &values)
{
    double smallest = 0;
    double largest = 0;
    for (const double value : values) {
        if (value > 0 && std::isfinite(value)) {
            smallest = smallest == 0 ? value : std::min(smallest, value);
            largest = std::max(largest, value);
        }
    }
    if (largest == 0) {
        return {};
    }
    // A value a hair past a decade (1000.0000001 from a logarithm) stays in it.
    const double slack = 1e-9;
    Decades decades{static_cast<int>(std::floor(std::log10(smallest) + slack)),
                    static_cast<int>(std::ceil(std::log10(largest) - slack))};
    decades.last = std::max(decades.last, decades.first + 1);
    return decades;
}

// "1", "10", "10²", ... "10⁻¹".
QString DecadeLabel(int exponent)
{
    if (exponent == 0) {
        return QStringLiteral("1");
    }
    if (exponent == 1) {
        return QStringLiteral("10");
    }
    static const char16_t superscripts[] = {u'\u2070', u'\u00B9', u'\u00B2', u'\u00B3', u'\u2074',
                                            u'\u2075', u'\u2076', u'\u2077', u'\u2078', u'\u2079'};
    QString digits;
    for (const QChar digit : QString::number(std::abs(exponent))) {
        digits += QChar(superscripts[digit.digitValue()]);
    }
    return QStringLiteral("10") + (exponent < 0 ? QStringLiteral("\u207B") : QString()) + digits;
}

void DrawMark(QPainter &painter, QPointF at, std::size_t series, double size)
{
    const double r = size / 2;
    switch (series % 4) {
    case 0:
        painter.drawEllipse(at, r, r);
        break;
    case 1:
        painter.drawRect(QRectF(at.x() - r, at.y() - r, size, size));
        break;
    case 2:
        painter.drawPolygon(
            QPolygonF{{at.x(), at.y() - r}, {at.x() + r, at.y() + r}, {at.x() - r, at.y() + r}});
        break;
    default:
        painter.drawPolygon(QPolygonF{{at.x(), at.y() - r},
                                      {at.x() + r, at.y()},
                                      {at.x(), at.y() + r},
                                      {at.x() - r, at.y()}});
        break;
    }
}

} // namespace

TGrowthChart::TGrowthChart(TWinControl *parent)
    : QWidget(nullptr), TControl(*this, ClientOf(parent), true)
{
    setAutoFillBackground(false);
}

void TGrowthChart::SetPoints(std::vector<double> xs, std::vector<TChartSeries> series)
{
    for (const TChartSeries &line : series) {
        if (line.Values.size() != xs.size()) {
            throw std::invalid_argument("Die Reihe \u201E" + line.Name + "\u201C hat " +
                                        std::to_string(line.Values.size()) + " Werte f\u00FCr " +
                                        std::to_string(xs.size()) + " Stellen");
        }
    }
    xs_ = std::move(xs);
    series_ = std::move(series);
    update();
}

void TGrowthChart::SetAxisNames(std::string x, std::string y)
{
    xAxisName_ = std::move(x);
    yAxisName_ = std::move(y);
    update();
}

QColor TGrowthChart::FaceColor() const
{
    return palette().color(QPalette::Base);
}

QColor TGrowthChart::SeriesColor(std::size_t index) const
{
    const QColor hue(seriesHues[index % std::size(seriesHues)]);
    return ReadableOn(hue, FaceColor(), lineContrast);
}

void TGrowthChart::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const QColor face = FaceColor();
    const QColor text = palette().color(QPalette::Text);
    painter.fillRect(rect(), face);
    painter.setPen(palette().color(QPalette::Mid));
    painter.drawRect(rect().adjusted(0, 0, -1, -1));

    std::vector<double> ys;
    for (const TChartSeries &line : series_) {
        ys.insert(ys.end(), line.Values.begin(), line.Values.end());
    }
    const Decades xDecades = DecadesOf(xs_);
    const Decades yDecades = DecadesOf(ys);

    // The plot's place: the y axis's name above it, room for the y labels on its left, for the
    // x labels and the x axis's name below it, and for half the last x label on its right.
    const QFontMetrics metrics = fontMetrics();
    const int gap = metrics.height() / 3 + 1;
    int labelWidth = 0;
    for (int decade = yDecades.first; decade <= yDecades.last; ++decade) {
        labelWidth = std::max(labelWidth, metrics.horizontalAdvance(DecadeLabel(decade)));
    }
    const int lastXLabel = metrics.horizontalAdvance(DecadeLabel(xDecades.last));
    const QRectF plot(
        QPointF(gap + labelWidth + gap, gap + metrics.height() + gap),
        QPointF(width() - gap - lastXLabel / 2.0, height() - gap - metrics.height() - gap));
    if (plot.width() < 10 || plot.height() < 10) {
        return;
    }
    const auto place = [](double value, Decades decades, double from, double to) {
        const double share =
            (std::log10(value) - decades.first) / double(decades.last - decades.first);
        return from + share * (to - from);
    };
    const auto at = [&](double x, double y) {
        return QPointF(place(x, xDecades, plot.left(), plot.right()),
                       place(y, yDecades, plot.bottom(), plot.top()));
    };

    // The decades: a grid line each, and a label on every one, or on every second, third, ...
    // where they stand too close for their labels.
    QColor gridColor = text;
    gridColor.setAlphaF(0.25);
    painter.setFont(font());
    const auto labelEvery = [](double room, double need) {
        return need <= room ? 1 : static_cast<int>(std::ceil(need / std::max(room, 1.0)));
    };
    const double xRoom = plot.width() / (xDecades.last - xDecades.first);
    const int xEvery = labelEvery(xRoom, lastXLabel + gap);
    for (int decade = xDecades.first; decade <= xDecades.last; ++decade) {
        const double x = at(std::pow(10.0, decade), std::pow(10.0, yDecades.first)).x();
        painter.setPen(gridColor);
        painter.drawLine(QPointF(x, plot.top()), QPointF(x, plot.bottom()));
        if ((decade - xDecades.first) % xEvery != 0) {
            continue;
        }
        painter.setPen(text);
        const QString label = DecadeLabel(decade);
        painter.drawText(QPointF(x - metrics.horizontalAdvance(label) / 2.0,
                                 plot.bottom() + gap + metrics.ascent()),
                         label);
    }
    const double yRoom = plot.height() / (yDecades.last - yDecades.first);
    const int yEvery = labelEvery(yRoom, metrics.height());
    for (int decade = yDecades.first; decade <= yDecades.last; ++decade) {
        const double y = at(std::pow(10.0, xDecades.first), std::pow(10.0, decade)).y();
        painter.setPen(gridColor);
        painter.drawLine(QPointF(plot.left(), y), QPointF(plot.right(), y));
        if ((decade - yDecades.first) % yEvery != 0) {
            continue;
        }
        painter.setPen(text);
        const QString label = DecadeLabel(decade);
        painter.drawText(QPointF(plot.left() - gap - metrics.horizontalAdvance(label),
                                 y + metrics.ascent() / 2.0 - 1),
                         label);
    }
    painter.setPen(text);
    painter.drawLine(plot.bottomLeft(), plot.bottomRight());
    painter.drawLine(plot.bottomLeft(), plot.topLeft());
    // The axes' names: x in the corner left of its labels, y above its axis.
    painter.drawText(QPointF(gap, plot.bottom() + gap + metrics.ascent()),
                     QString::fromStdString(xAxisName_));
    painter.drawText(QPointF(gap, gap + metrics.ascent()), QString::fromStdString(yAxisName_));

    // The series.
    painter.setRenderHint(QPainter::Antialiasing);
    const double markSize = std::max(4.0, metrics.height() / 3.0);
    for (std::size_t index = 0; index < series_.size(); ++index) {
        const QColor color = SeriesColor(index);
        painter.setPen(QPen(color, std::max(1.5, markSize / 3.0)));
        painter.setBrush(Qt::NoBrush);
        QPainterPath path;
        bool drawing = false;
        for (std::size_t point = 0; point < xs_.size(); ++point) {
            const double x = xs_[point];
            const double y = series_[index].Values[point];
            if (!(x > 0 && y > 0 && std::isfinite(x) && std::isfinite(y))) {
                drawing = false;
                continue;
            }
            const QPointF where = at(x, y);
            drawing ? path.lineTo(where) : path.moveTo(where);
            drawing = true;
        }
        painter.drawPath(path);
        painter.setBrush(color);
        for (std::size_t point = 0; point < xs_.size(); ++point) {
            const double x = xs_[point];
            const double y = series_[index].Values[point];
            if (x > 0 && y > 0 && std::isfinite(x) && std::isfinite(y)) {
                DrawMark(painter, at(x, y), index, markSize);
            }
        }
    }

    // The legend, top left in the plot, where rising lines leave room, on the face so that no
    // line runs through its names. It keeps inside the plot: where not every series' name fits,
    // the last row says how many more there are (the description names them all).
    const double row = metrics.height();
    const auto fitting = static_cast<std::size_t>(std::max(0.0, (plot.height() - gap) / row));
    const std::size_t listed =
        series_.size() <= fitting ? series_.size() : (fitting > 0 ? fitting - 1 : 0);
    const QString more = listed < series_.size() && fitting > 0
                             ? QStringLiteral("und %1 weitere").arg(series_.size() - listed)
                             : QString();
    double legendWidth = metrics.horizontalAdvance(more);
    for (std::size_t index = 0; index < listed; ++index) {
        legendWidth = std::max<double>(
            legendWidth, metrics.horizontalAdvance(QString::fromStdString(series_[index].Name)));
    }
    const std::size_t rows = listed + (more.isEmpty() ? 0 : 1);
    if (rows > 0) {
        QColor backdrop = face;
        backdrop.setAlphaF(0.875f);
        painter.fillRect(QRectF(plot.left() + 1, plot.top() + gap / 2.0,
                                2 * markSize + gap + legendWidth + 2 * gap,
                                static_cast<double>(rows) * row + gap),
                         backdrop);
    }
    double legendY = plot.top() + gap;
    for (std::size_t index = 0; index < listed; ++index) {
        const QColor color = SeriesColor(index);
        const QPointF mark(plot.left() + gap + markSize, legendY + row / 2.0);
        painter.setPen(QPen(color, std::max(1.5, markSize / 3.0)));
        painter.setBrush(color);
        painter.drawLine(mark - QPointF(markSize, 0), mark + QPointF(markSize, 0));
        DrawMark(painter, mark, index, markSize);
        painter.setPen(text);
        painter.drawText(QPointF(mark.x() + markSize + gap, legendY + metrics.ascent()),
                         QString::fromStdString(series_[index].Name));
        legendY += row;
    }
    if (!more.isEmpty()) {
        painter.setPen(text);
        painter.drawText(QPointF(plot.left() + gap, legendY + metrics.ascent()), more);
    }

    if (hasFocus()) {
        DrawFocusFrame(painter, *this, rect().adjusted(1, 1, -1, -1), 2);
    }
}
