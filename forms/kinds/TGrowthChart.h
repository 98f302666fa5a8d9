#pragma once

#include "TControl.h"

#include <QColor>
#include <QWidget>

#include <string>
#include <vector>

class TWinControl;

// One line of a chart: its name in the legend and a value for each x.
struct TChartSeries
{
    std::string Name;
    std::vector<double> Values;
    bool operator==(const TChartSeries &) const = default;
};

// Series of values over x on logarithmic axes, e.g. counts over an element count: each axis
// from the decade below its smallest value to the one above its largest, each decade a grid
// line with its label ("10³"), each series a line with a mark at each point, in a colour of its
// own and named in the legend. A value of 0 or below has no place on such an axis and is left
// out; the line breaks there. The name and the description a screen reader gets say what the
// chart shows, as the function sets them; the chart is a tab stop so that they can be reached.
class TGrowthChart : public QWidget, public TControl
{
public:
    explicit TGrowthChart(TWinControl *parent);

    // Throws std::invalid_argument where a series has not one value for each x, and leaves the
    // chart as it was.
    void SetPoints(std::vector<double> xs, std::vector<TChartSeries> series);
    const std::vector<double> &Xs() const { return xs_; }
    const std::vector<TChartSeries> &Series() const { return series_; }

    void SetAxisNames(std::string x, std::string y);
    const std::string &XAxisName() const { return xAxisName_; }
    const std::string &YAxisName() const { return yAxisName_; }

    // The colour series number index (from 0) is drawn in: its own hue, made just light or dark
    // enough to stand at 3:1 against the chart's face in the current palette.
    QColor SeriesColor(std::size_t index) const;
    QColor FaceColor() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    std::vector<double> xs_;
    std::vector<TChartSeries> series_;
    std::string xAxisName_;
    std::string yAxisName_;
};
