// The quicksort example of a function of one's own, from the click on "... und ab der Fisch!!!"
// to the painted list and grid, at 10000 random elements (range 10000), beside the figure of the
// random fill that made those elements, from its click to its painted list and grid, and beside
// the same sort run in the window's own process, as the fish button ran it before it had runners.
// The fish button's runner is warm, as it is when a user clicks: each round waits for it. The
// ratios are sort over fill and runner over the window's own process. The target is at most
// 50 ms for the sort.
//
// Usage: bench_sort [--rounds=N] [--x11]
#include "BenchSupport.h"
#include "PaintWatch.h"

#include "MeineFunktion.h"
#include "Runner.h"
#include "SysUtils.h"
#include "TApplication.h"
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

// The sort as the fish button ran it in the window's process: the function on the store, then
// the array shown again.
double InWindowUntilPainted(PaintWatch &watch, bool &failed)
{
    Settle();
    watch.Reset();
    const auto start = bench::Clock::now();
    TGroupBox page(nullptr);
    CountedArray array(Store);
    MeineFunktion(array, page);
    Form1->ListBox1->Items().Clear();
    for (int position = 1; position <= Store.ElementCount; ++position) {
        Form1->ListBox1->Items().Add(IntToStr(Store.At(position)));
        Form1->StringGrid1->SetCells(0, position - 1, IntToStr(position));
        Form1->StringGrid1->SetCells(1, position - 1, IntToStr(Store.At(position)));
    }
    if (!ProcessUntilPainted(watch)) {
        failed = true;
    }
    return bench::NanosecondsSince(start) / 1e6;
}

bool RunnerReady()
{
    const auto deadline = bench::Clock::now() + std::chrono::seconds(10);
    while (!Form1->Runner->Ready()) {
        if (bench::Clock::now() > deadline) {
            return false;
        }
        QCoreApplication::processEvents();
    }
    return true;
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
    const TApplicationScope qt = Application->Initialize();
    Application->CreateForm(Form1);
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
    std::vector<double> inWindow;
    bool failed = false;
    bool sorted = true;
    for (int round = 0; round < rounds; ++round) {
        fills.push_back(ClickedUntilPainted(*Form1->BitBtn2, watch, failed));
        failed = failed || !RunnerReady();
        sorts.push_back(ClickedUntilPainted(*Form1->BitBtn6, watch, failed));
        sorted = sorted && ListIsSorted();
        ClickedUntilPainted(*Form1->BitBtn2, watch, failed);
        inWindow.push_back(InWindowUntilPainted(watch, failed));
        sorted = sorted && ListIsSorted();
    }
    if (failed || !sorted || Application->ExceptionCount() != 0) {
        std::fprintf(stderr, "bench_sort: %s\n",
                     failed ? "the list and grid were not repainted, or no runner started"
                            : "the list is not sorted");
        return EXIT_FAILURE;
    }
    const double fill = bench::Median(fills);
    const double sort = bench::Median(sorts);
    const double own = bench::Median(inWindow);
    bench::Figure("fill_click_until_painted_ms", fill, "ms");
    bench::Figure("quicksort_click_until_painted_ms", sort, "ms");
    bench::Figure("quicksort_in_window_process_ms", own, "ms");
    bench::Figure("fill_min_ms", bench::Minimum(fills), "ms");
    bench::Figure("quicksort_min_ms", bench::Minimum(sorts), "ms");
    bench::Figure("quicksort_in_window_process_min_ms", bench::Minimum(inWindow), "ms");
    bench::Figure("ratio_quicksort_fill", sort / fill, "x");
    bench::Figure("ratio_runner_window_process", sort / own, "x");
    bench::Info("quicksort_target_50ms", sort <= 50.0 ? "met" : "missed");

    QTimer::singleShot(0, Form1, [] { Form1->Close(); });
    return Application->Run();
}

} // namespace

int main(int argc, char **argv)
{
    if (const std::optional<int> status = ServeAsRunner()) {
        return *status;
    }
    const std::optional<int> rounds = bench::RoundsOnChosenPlatform(argc, argv, "bench_sort", 21);
    return rounds ? Run(*rounds) : EXIT_FAILURE;
}
