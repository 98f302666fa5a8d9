// The quicksort example of a function of one's own, from the click on "... und ab der Fisch!!!"
// to the painted list and grid, at 10000 random elements (range 10000), beside the figure of the
// random fill that made those elements, from its click to its painted list and grid. Both are
// measured in each round, the fill first; the ratio is sort over fill. The target is at most
// 50 ms for the sort.
//
// Usage: bench_sort [--rounds=N] [--x11]
#include "BenchSupport.h"
#include "PaintWatch.h"

#include "Startup.h"
#include "Unit1.h"

#include <QApplication>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace {

double ClickedUntilPainted(TBitBtn &button, PaintWatch &watch, bool &failed)
{
    Settle();
    watch.Reset();
    const auto start = bench::Clock::now();
    button.click();
    if (!ProcessUntilPainted(watch)) {
        failed = true;
    }
    return bench::NanosecondsSince(start) / 1e6;
}

bool ListIsSorted()
{
    const TListBoxStrings &lines = Form1->ListBox1->Items();
    for (int line = 1; line < lines.Count(); ++line) {
        if (std::stol(lines.Strings(line - 1)) > std::stol(lines.Strings(line))) {
            return false;
        }
    }
    return lines.Count() == MaxElementCount;
}

int Run(int rounds)
{
    const TApplicationScope qt = StartProgram(Form1);
    Form1->Show();
    if (!QTest::qWaitForWindowExposed(Form1)) {
        std::fprintf(stderr, "bench_sort: the window was not shown\n");
        return EXIT_FAILURE;
    }
    Form1->ScrollBar1->SetPosition(MaxElementCount);
    Form1->ScrollBar3->SetPosition(10000);
    RandomSource.Seed(1234567);

    bench::PrintMachine();
    bench::Info("platform", QGuiApplication::platformName().toStdString());
    bench::Info("elements", std::to_string(MaxElementCount));
    bench::Info("rounds", std::to_string(rounds));
    bench::Info("summary", "median of the rounds; min beside it");

    PaintWatch watch({Form1->ListBox1->viewport(), Form1->StringGrid1->viewport()});
    std::vector<double> fills;
    std::vector<double> sorts;
    bool failed = false;
    bool sorted = true;
    for (int round = 0; round < rounds; ++round) {
        fills.push_back(ClickedUntilPainted(*Form1->BitBtn2, watch, failed));
        sorts.push_back(ClickedUntilPainted(*Form1->BitBtn6, watch, failed));
        sorted = sorted && ListIsSorted();
    }
    if (failed || !sorted || Application->ExceptionCount() != 0) {
        std::fprintf(stderr, "bench_sort: %s\n",
                     failed ? "the list and grid were not repainted" : "the list is not sorted");
        return EXIT_FAILURE;
    }
    const double fill = bench::Median(fills);
    const double sort = bench::Median(sorts);
    bench::Figure("fill_click_until_painted_ms", fill, "ms");
    bench::Figure("quicksort_click_until_painted_ms", sort, "ms");
    bench::Figure("fill_min_ms", bench::Minimum(fills), "ms");
    bench::Figure("quicksort_min_ms", bench::Minimum(sorts), "ms");
    bench::Figure("ratio_quicksort_fill", sort / fill, "x");
    bench::Info("quicksort_target_50ms", sort <= 50.0 ? "met" : "missed");

    QTimer::singleShot(0, Form1, [] { Form1->Close(); });
    return Application->Run();
}

} // namespace

int main(int argc, char **argv)
{
    const std::optional<int> rounds = bench::RoundsOnChosenPlatform(argc, argv, "bench_sort", 21);
    return rounds ? Run(*rounds) : EXIT_FAILURE;
}
