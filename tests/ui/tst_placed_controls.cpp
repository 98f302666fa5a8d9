// The grids and charts a function places, carried from the runner's Ausgabeseite to the
// window's: described, sent through the messages' encoding and reader, and made again, they
// show the same cells, column names and widths, row height, points, axes and description. A
// function measured over n without a name is named by its number in the table, chart and memo.
#include "MeineFunktion.h"
#include "PlacedControls.h"
#include "RunMessages.h"
#include "Startup.h"
#include "TGrowthChart.h"
#include "TMemo.h"
#include "TStringGrid.h"

#include <QTest>

#include <memory>

// The window links the fish button's function; this test serves as no runner, so the window
// never calls it.
void MeineFunktion(CountedArray &, TGroupBox &) {}

namespace {

// What the window makes of the page the runner described.
std::unique_ptr<TGroupBox> Carried(const TGroupBox &runners)
{
    std::vector<std::string> notCarried;
    const RunFinished finished{{}, {}, DescribePlacedControls(runners, notCarried)};
    if (!notCarried.empty()) {
        return nullptr;
    }
    RunMessageReader reader;
    const std::string bytes = EncodeRunMessage(finished);
    reader.Append(bytes.data(), bytes.size());
    const std::optional<RunMessage> read = reader.Next();
    if (!read || !std::holds_alternative<RunFinished>(*read)) {
        return nullptr;
    }
    auto windows = std::make_unique<TGroupBox>(nullptr);
    PlaceControls(std::get<RunFinished>(*read).controls, *windows);
    return windows;
}

template <class Kind> Kind *Only(const TGroupBox &page)
{
    const std::vector<TControl *> controls = page.Controls();
    return controls.size() == 1 ? dynamic_cast<Kind *>(controls.front()) : nullptr;
}

} // namespace

class TestPlacedControls : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { const TApplicationScope qt = StartApplication(); }

    // The used rows travel, the rows below them not; a tab within a cell becomes a space.
    void gridCarried()
    {
        TGroupBox runners(nullptr);
        auto *grid = new TStringGrid(&runners);
        grid->SetBounds(8, 16, 321, 92);
        grid->SetAccessibleName("Kosten über n");
        grid->SetColCount(3);
        grid->SetRowCount(3);
        grid->SetDefaultRowHeight(20);
        grid->SetColWidth(0, 118);
        grid->SetColWidth(2, 30);
        for (int col = 0; col < 3; ++col) {
            grid->SetAccessibleColumnName(col, "Spalte " + std::to_string(col));
            for (int row = 0; row < 3; ++row) {
                grid->SetCells(col, row, std::to_string(10 * row + col));
            }
        }
        grid->SetCells(1, 1, "a\tb");
        grid->SetColumnNamesShown(true);
        grid->SetUsedRowCount(2);

        const auto windows = Carried(runners);
        QVERIFY(windows != nullptr);
        auto *copy = Only<TStringGrid>(*windows);
        QVERIFY(copy != nullptr);
        QCOMPARE(copy->DesignBounds(), QRect(8, 16, 321, 92));
        QCOMPARE(copy->Widget().accessibleName(), QString("Kosten über n"));
        QCOMPARE(copy->ColCount(), 3);
        QCOMPARE(copy->RowCount(), 2);
        QCOMPARE(copy->UsedRowCount(), 2);
        QCOMPARE(copy->DefaultRowHeight(), 20);
        for (int col = 0; col < 3; ++col) {
            QCOMPARE(copy->ColWidth(col), grid->ColWidth(col));
            QCOMPARE(copy->AccessibleColumnName(col), "Spalte " + std::to_string(col));
        }
        QCOMPARE(copy->Cells(1, 1), std::string("a b"));
        QCOMPARE(copy->Cells(2, 1), std::string("12"));
        QCOMPARE(copy->AllText().text,
                 std::string("Spalte 0\tSpalte 1\tSpalte 2\n0\t1\t2\n10\ta b\t12"));
    }

    // The values travel as whole numbers: rounded, and 0 for those a log axis leaves out.
    void chartCarried()
    {
        TGroupBox runners(nullptr);
        auto *chart = new TGrowthChart(&runners);
        chart->SetBounds(8, 112, 321, 134);
        chart->SetAccessibleName("Kosten über n, doppelt logarithmisch");
        chart->SetAccessibleDescription("Vergleiche wachsen etwa wie n^2,01");
        chart->SetAxisNames("n", "Anzahl");
        chart->SetPoints({10, 100, 1000},
                         {{"Vergleiche", {45, 4950, 499500}}, {"Lesen", {2.6, -5, 0}}});

        const auto windows = Carried(runners);
        QVERIFY(windows != nullptr);
        auto *copy = Only<TGrowthChart>(*windows);
        QVERIFY(copy != nullptr);
        QCOMPARE(copy->DesignBounds(), QRect(8, 112, 321, 134));
        QCOMPARE(copy->Widget().accessibleName(), QString("Kosten über n, doppelt logarithmisch"));
        QCOMPARE(copy->Widget().accessibleDescription(),
                 QString("Vergleiche wachsen etwa wie n^2,01"));
        QCOMPARE(copy->XAxisName(), std::string("n"));
        QCOMPARE(copy->YAxisName(), std::string("Anzahl"));
        QCOMPARE(copy->Xs(), (std::vector<double>{10, 100, 1000}));
        QCOMPARE(copy->Series(), (std::vector<TChartSeries>{{"Vergleiche", {45, 4950, 499500}},
                                                            {"Lesen", {3, 0, 0}}}));
    }

    // {"", ...} in the list: "Funktion 1" in its rows, its line of the chart and its sentences,
    // not an empty cell and ": Vergleiche ...".
    void namelessFunctionNumbered()
    {
        TGroupBox page(nullptr);
        WachstumZeigen(page,
                       {{"", [](CountedArray &Feld) { Feld.Read(1); }},
                        {"Lesen", [](CountedArray &Feld) { Feld.Read(Feld.ElementCount()); }}});
        auto *table = dynamic_cast<TStringGrid *>(page.Controls().at(0));
        auto *chart = dynamic_cast<TGrowthChart *>(page.Controls().at(1));
        auto *memo = dynamic_cast<TMemo *>(page.Controls().at(2));
        QVERIFY(table != nullptr && chart != nullptr && memo != nullptr);
        QCOMPARE(table->Cells(0, 0), std::string("Funktion 1"));
        QCOMPARE(table->Cells(0, 10), std::string("Lesen"));
        QCOMPARE(chart->Series().at(0).Name, std::string("Funktion 1: Vergleiche"));
        QCOMPARE(memo->Lines().Strings(1),
                 std::string("Funktion 1: Lesezugriffe wachsen etwa wie n^0,00"));
    }
};

QTEST_MAIN(TestPlacedControls)
#include "tst_placed_controls.moc"
