#include "GrowthDisplay.h"

#include "Growth.h"
#include "Runner.h"
#include "TGrowthChart.h"
#include "TMemo.h"
#include "TStringGrid.h"

#include <algorithm>

namespace {

// The same arrays on every run and machine, so that a class compares the same figures.
constexpr std::uint32_t GrowthSeed = 1;

GrowthFill FillOf(Fuellung fuellung)
{
    switch (fuellung) {
    case Fuellung::Aufsteigend:
        return GrowthFill::Ascending;
    case Fuellung::Absteigend:
        return GrowthFill::Descending;
    case Fuellung::AlleGleich:
        return GrowthFill::AllEqual;
    case Fuellung::Zufallszahlen:
        break;
    }
    return GrowthFill::Random;
}

struct Measured
{
    std::string name;
    std::vector<GrowthPoint> points;
};

// "12,345": the column says the unit.
std::string Milliseconds(std::chrono::nanoseconds time)
{
    const std::string text = MillisecondsText(time);
    return text.substr(0, text.size() - 3);
}

void PlaceTable(TGroupBox &page, const std::vector<Measured> &measured, bool named)
{
    std::vector<std::string> columns{"n"};
    for (const GrowthCount count : GrowthCounts) {
        columns.push_back(CountName(count));
    }
    columns.push_back("Zeit (ms)");
    if (named) {
        columns.insert(columns.begin(), "Funktion");
    }
    int rows = 0;
    for (const Measured &function : measured) {
        rows += static_cast<int>(function.points.size());
    }
    TStringGrid *table = new TStringGrid(&page);
    table->SetBounds(8, 16, 321, 92);
    table->SetAccessibleName("Kosten über n");
    table->SetColCount(static_cast<int>(columns.size()));
    table->SetRowCount(rows);
    table->SetDefaultRowHeight(18);
    table->SetDefaultColWidth(64);
    for (std::size_t col = 0; col < columns.size(); ++col) {
        table->SetAccessibleColumnName(static_cast<int>(col), columns[col]);
    }
    table->SetColumnNamesShown(true);
    // The function's name whole; n has at most five digits.
    if (named) {
        table->SetColWidth(0, 118);
    }
    table->SetColWidth(named ? 1 : 0, 44);
    int row = 0;
    for (const Measured &function : measured) {
        for (const GrowthPoint &point : function.points) {
            std::vector<std::string> cells{std::to_string(point.n)};
            for (const GrowthCount count : GrowthCounts) {
                cells.push_back(std::to_string(CountOf(point, count)));
            }
            cells.push_back(Milliseconds(point.time));
            if (named) {
                cells.insert(cells.begin(), function.name);
            }
            for (std::size_t col = 0; col < cells.size(); ++col) {
                table->SetCells(static_cast<int>(col), row, cells[col]);
            }
            ++row;
        }
    }
    table->SetUsedRowCount(rows);
}

std::vector<std::string> Sentences(const std::vector<Measured> &measured, bool named)
{
    std::vector<std::string> sentences;
    for (const Measured &function : measured) {
        for (const GrowthCount count : GrowthCounts) {
            const std::string sentence = GrowthSentence(function.points, count);
            sentences.push_back(named ? function.name + ": " + sentence : sentence);
        }
    }
    return sentences;
}

// One function: each of its counts that is above 0 somewhere. Several: each one's comparisons.
void PlaceChart(TGroupBox &page, const std::vector<Measured> &measured, bool named,
                const std::vector<std::string> &sentences)
{
    std::vector<double> xs;
    for (const GrowthPoint &point : measured.front().points) {
        xs.push_back(point.n);
    }
    std::vector<TChartSeries> series;
    for (const Measured &function : measured) {
        for (const GrowthCount count : GrowthCounts) {
            if (named && count != GrowthCount::Comparisons) {
                continue;
            }
            TChartSeries line{named ? function.name + ": " + CountName(count) : CountName(count),
                              {}};
            for (const GrowthPoint &point : function.points) {
                line.Values.push_back(static_cast<double>(CountOf(point, count)));
            }
            const bool seen =
                std::any_of(line.Values.begin(), line.Values.end(), [](double v) { return v > 0; });
            if (named || seen) {
                series.push_back(std::move(line));
            }
        }
    }
    TGrowthChart *chart = new TGrowthChart(&page);
    chart->SetBounds(8, 112, 321, 134);
    chart->SetAccessibleName("Kosten über n, doppelt logarithmisch");
    std::string description;
    for (const std::string &sentence : sentences) {
        description += (description.empty() ? "" : ". ") + sentence;
    }
    chart->SetAccessibleDescription(description);
    chart->SetAxisNames("n", "Anzahl");
    chart->SetPoints(std::move(xs), std::move(series));
}

void Show(TGroupBox &page, const std::vector<Measured> &measured, bool named)
{
    if (measured.empty()) {
        return;
    }
    const std::vector<std::string> sentences = Sentences(measured, named);
    PlaceTable(page, measured, named);
    PlaceChart(page, measured, named, sentences);
    TMemo *memo = new TMemo(&page);
    memo->SetBounds(8, 250, 321, 55);
    memo->SetAccessibleName("Wachstum in Worten");
    for (const std::string &sentence : sentences) {
        memo->Lines().Add(sentence);
    }
}

} // namespace

void WachstumZeigen(TGroupBox &Ausgabeseite, void (*Funktion)(CountedArray &Feld), Fuellung Art)
{
    Show(Ausgabeseite,
         {{{}, MeasureGrowth(Funktion, FillOf(Art), GrowthSeed, GrowthSizes, ShowProgressOf)}},
         false);
}

void WachstumZeigen(TGroupBox &Ausgabeseite, const std::vector<GemesseneFunktion> &Funktionen,
                    Fuellung Art)
{
    std::vector<Measured> measured;
    for (const GemesseneFunktion &function : Funktionen) {
        // One without a name goes by its number in the list.
        std::string name = function.Name.empty() ? "Funktion " + std::to_string(measured.size() + 1)
                                                 : function.Name;
        measured.push_back(
            {std::move(name), MeasureGrowth(function.Funktion, FillOf(Art), GrowthSeed, GrowthSizes,
                                            ShowProgressOf)});
    }
    Show(Ausgabeseite, measured, true);
}
