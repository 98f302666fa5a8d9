#include "PlacedControls.h"

#include "TArrayBars.h"
#include "TEdit.h"
#include "TGrowthChart.h"
#include "TLabel.h"
#include "TMemo.h"
#include "TStaticText.h"
#include "TStringGrid.h"
#include "TWinControl.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <typeinfo>

namespace {

PlacedControl Described(const TControl &control, PlacedControl::Kind kind,
                        std::vector<std::string> lines)
{
    const QRect bounds = control.DesignBounds();
    return {kind,
            bounds.left(),
            bounds.top(),
            bounds.width(),
            bounds.height(),
            control.Widget().accessibleName().toStdString(),
            std::move(lines)};
}

// The sizes, the column names, then the used rows, or every row where the grid marks none as
// used.
std::vector<std::string> GridLines(const TStringGrid &grid, std::vector<std::string> &notCarried)
{
    const int content = grid.UsedRowCount() > 0 ? grid.UsedRowCount() : grid.RowCount();
    const int columns = std::min(grid.ColCount(), int{MaxPlacedGridColumns});
    const int rows = std::min(content, int{MaxPlacedGridRows});
    if (columns < grid.ColCount() || rows < content) {
        notCarried.push_back("Tabellenzellen nach " + std::to_string(MaxPlacedGridColumns) +
                             " Spalten und " + std::to_string(MaxPlacedGridRows) + " Zeilen");
    }
    // Each line holds at most MaxRunTextBytes.
    const std::size_t cellBytes = MaxRunTextBytes / MaxPlacedGridColumns - 1;
    std::vector<std::string> cells;
    for (int col = 0; col < columns; ++col) {
        cells.push_back(grid.AccessibleColumnName(col).substr(0, cellBytes));
    }
    const auto size = [](int pixels) {
        return std::to_string(std::clamp(pixels, 0, int{MaxPlacedCoordinate}));
    };
    std::vector<std::string> sizes{size(grid.DefaultRowHeight())};
    for (int col = 0; col < columns; ++col) {
        sizes.push_back(size(grid.ColWidth(col)));
    }
    std::vector<std::string> lines{PlacedLine(sizes), PlacedLine(cells)};
    for (int row = 0; row < rows; ++row) {
        for (int col = 0; col < columns; ++col) {
            cells[static_cast<std::size_t>(col)] = grid.Cells(col, row).substr(0, cellBytes);
        }
        lines.push_back(PlacedLine(cells));
    }
    return lines;
}

// A chart's values travel as whole numbers: rounded, below 2^64, and 0 for none above 0, which
// the chart leaves out.
std::string ChartValue(double value)
{
    constexpr double largest = 18446744073709549568.0; // the largest double below 2^64
    if (!(value > 0)) {
        return "0";
    }
    return std::to_string(static_cast<std::uint64_t>(std::round(std::min(value, largest))));
}

std::vector<std::string> ChartLines(const TGrowthChart &chart, std::vector<std::string> &notCarried)
{
    const std::size_t points = std::min(chart.Xs().size(), MaxPlacedChartPoints);
    const std::size_t series = std::min(chart.Series().size(), MaxPlacedChartSeries);
    if (points < chart.Xs().size() || series < chart.Series().size()) {
        notCarried.push_back("Diagrammpunkte nach " + std::to_string(MaxPlacedChartSeries) +
                             " Reihen und " + std::to_string(MaxPlacedChartPoints) + " Stellen");
    }
    const std::size_t nameBytes = MaxRunTextBytes / 2;
    std::vector<std::string> lines{
        chart.Widget().accessibleDescription().toStdString().substr(0, MaxRunTextBytes),
        PlacedLine(
            {chart.XAxisName().substr(0, nameBytes), chart.YAxisName().substr(0, nameBytes)})};
    std::vector<std::string> xs;
    for (std::size_t point = 0; point < points; ++point) {
        xs.push_back(ChartValue(chart.Xs()[point]));
    }
    lines.push_back(PlacedLine(xs));
    for (std::size_t line = 0; line < series; ++line) {
        const TChartSeries &values = chart.Series()[line];
        std::vector<std::string> cells{values.Name.substr(0, nameBytes)};
        for (std::size_t point = 0; point < points; ++point) {
            cells.push_back(ChartValue(values.Values[point]));
        }
        lines.push_back(PlacedLine(cells));
    }
    return lines;
}

std::vector<double> ChartValues(const std::vector<std::string> &cells, std::size_t from)
{
    std::vector<double> values;
    for (std::size_t cell = from; cell < cells.size(); ++cell) {
        values.push_back(static_cast<double>(PlacedValue(cells[cell]).value_or(0)));
    }
    return values;
}

TControl *PlacedGrid(const PlacedControl &placed, TWinControl &page)
{
    auto *grid = new TStringGrid(&page);
    const std::vector<std::string> sizes = PlacedCells(placed.lines[0]);
    const auto pixels = [](const std::string &text) {
        return static_cast<int>(PlacedValue(text).value_or(0));
    };
    const std::vector<std::string> names = PlacedCells(placed.lines[1]);
    const auto rows = static_cast<int>(placed.lines.size() - 2);
    grid->SetColCount(static_cast<int>(names.size()));
    grid->SetRowCount(rows);
    grid->SetDefaultRowHeight(pixels(sizes[0]));
    for (std::size_t col = 0; col < names.size(); ++col) {
        grid->SetColWidth(static_cast<int>(col), pixels(sizes[col + 1]));
    }
    for (int row = 0; row < rows; ++row) {
        const std::vector<std::string> cells =
            PlacedCells(placed.lines[static_cast<std::size_t>(row) + 2]);
        for (std::size_t col = 0; col < cells.size(); ++col) {
            grid->SetCells(static_cast<int>(col), row, cells[col]);
        }
    }
    grid->SetUsedRowCount(rows);
    bool named = false;
    for (std::size_t col = 0; col < names.size(); ++col) {
        grid->SetAccessibleColumnName(static_cast<int>(col), names[col]);
        named = named || !names[col].empty();
    }
    grid->SetColumnNamesShown(named);
    return grid;
}

TControl *PlacedChart(const PlacedControl &placed, TWinControl &page)
{
    auto *chart = new TGrowthChart(&page);
    chart->SetAccessibleDescription(placed.lines[0]);
    const std::vector<std::string> axes = PlacedCells(placed.lines[1]);
    chart->SetAxisNames(axes[0], axes[1]);
    std::vector<TChartSeries> series;
    for (std::size_t line = 3; line < placed.lines.size(); ++line) {
        const std::vector<std::string> cells = PlacedCells(placed.lines[line]);
        series.push_back({cells.front(), ChartValues(cells, 1)});
    }
    chart->SetPoints(ChartValues(PlacedCells(placed.lines[2]), 0), std::move(series));
    return chart;
}

} // namespace

std::vector<PlacedControl> DescribePlacedControls(const TWinControl &page,
                                                  std::vector<std::string> &notCarried)
{
    std::vector<PlacedControl> described;
    for (TControl *control : page.Controls()) {
        if (described.size() == MaxPlacedControls) {
            notCarried.push_back("mehr als " + std::to_string(MaxPlacedControls) +
                                 " Steuerelemente");
            break;
        }
        if (auto *memo = dynamic_cast<TMemo *>(control)) {
            std::vector<std::string> lines;
            for (int line = 0; line < memo->Lines().Count() && line < int{MaxPlacedLines}; ++line) {
                lines.push_back(memo->Lines().Strings(line).substr(0, MaxRunTextBytes));
            }
            described.push_back(Described(*memo, PlacedControl::Memo, std::move(lines)));
        } else if (auto *label = dynamic_cast<TLabel *>(control)) {
            described.push_back(Described(*label, PlacedControl::Label, {label->Caption()}));
        } else if (auto *edit = dynamic_cast<TEdit *>(control)) {
            described.push_back(Described(*edit, PlacedControl::Edit, {edit->Text()}));
        } else if (auto *grid = dynamic_cast<TStringGrid *>(control)) {
            described.push_back(
                Described(*grid, PlacedControl::Grid, GridLines(*grid, notCarried)));
        } else if (auto *chart = dynamic_cast<TGrowthChart *>(control)) {
            described.push_back(
                Described(*chart, PlacedControl::Chart, ChartLines(*chart, notCarried)));
        } else if (auto *bars = dynamic_cast<TArrayBars *>(control)) {
            described.push_back(Described(*bars, PlacedControl::Bars, {}));
        } else if (auto *text = dynamic_cast<TStaticText *>(control)) {
            described.push_back(
                Described(*text, PlacedControl::StaticText, {text->text().toStdString()}));
        } else {
            notCarried.push_back(typeid(*control).name());
        }
    }
    return described;
}

void PlaceControls(const std::vector<PlacedControl> &controls, TWinControl &page)
{
    for (const PlacedControl &placed : controls) {
        TControl *control = nullptr;
        const std::string line = placed.lines.empty() ? std::string() : placed.lines.front();
        switch (placed.kind) {
        case PlacedControl::Memo: {
            auto *memo = new TMemo(&page);
            for (const std::string &text : placed.lines) {
                memo->Lines().Add(text);
            }
            control = memo;
            break;
        }
        case PlacedControl::Label: {
            auto *label = new TLabel(&page);
            label->SetCaption(line);
            control = label;
            break;
        }
        case PlacedControl::Edit: {
            auto *edit = new TEdit(&page);
            edit->SetText(line);
            control = edit;
            break;
        }
        case PlacedControl::StaticText: {
            auto *text = new TStaticText(&page);
            text->SetCaption(line);
            control = text;
            break;
        }
        case PlacedControl::Grid:
            control = PlacedGrid(placed, page);
            break;
        case PlacedControl::Chart:
            control = PlacedChart(placed, page);
            break;
        case PlacedControl::Bars:
            control = new TArrayBars(&page);
            break;
        }
        control->SetBounds(placed.left, placed.top, placed.width, placed.height);
        if (!placed.accessibleName.empty()) {
            control->SetAccessibleName(placed.accessibleName);
        }
        control->Widget().show();
    }
}
