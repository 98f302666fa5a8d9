// One frame of the array's bars while a replay steps: the values of the step (two of them
// swapped against the frame before), its two marks, its step and counts lines, and the control
// painted, at 10,000 bars and at 10; beside the same frame of the same control holding no
// values, the baseline. The bars' frame must fit a frame of a 60 Hz screen (16.7 ms) with room.
//
// Usage: bench_bars [--rounds=N] [--x11]
#include "BenchSupport.h"

#include "Startup.h"
#include "TArrayBars.h"
#include "TForm.h"
#include "TGroupBox.h"

#include <QApplication>

#include <numeric>
#include <string>
#include <vector>

namespace {

constexpr double frameAt60HzMs = 1000.0 / 60.0;

double Milliseconds(double nanoseconds)
{
    return nanoseconds / 1e6;
}

// The bars on a group box of a shown form, as a function of one's own places them.
struct Shown
{
    TForm form;
    TArrayBars *bars;

    Shown()
    {
        form.SetBounds(0, 0, 400, 400);
        auto *page = new TGroupBox(&form);
        page->SetBounds(8, 8, 337, 313);
        bars = new TArrayBars(page);
        bars->SetBounds(8, 16, 321, 289);
        bars->SetStepCount(1'000'000);
        form.Loaded();
        form.Show();
        for (int i = 0; i < 3; ++i) {
            QApplication::processEvents();
        }
    }
};

// The median time of a frame: each one a step that swaps two values (where there are any),
// shown and painted.
double FrameNanoseconds(Shown &shown, std::vector<std::int32_t> values, int frames)
{
    std::vector<double> times;
    const auto n = static_cast<int>(values.size());
    for (int frame = 0; frame < frames; ++frame) {
        const auto start = bench::Clock::now();
        std::vector<int> marks;
        if (n > 1) {
            const int first = frame * 7919 % n;
            const int second = (first + n / 2) % n;
            std::swap(values[static_cast<std::size_t>(first)],
                      values[static_cast<std::size_t>(second)]);
            marks = {first + 1, second + 1};
        }
        shown.bars->SetValues(values);
        shown.bars->SetMarks(TBarMark::Swap, marks);
        shown.bars->SetPosition(static_cast<std::size_t>(frame + 1));
        shown.bars->SetStepLine("Schritt " + std::to_string(frame + 1) +
                                " von 1000000: Vertauschen von Position 1 (5) und Position 2 (7)");
        shown.bars->SetCountsLine("Vergleiche: " + std::to_string(frame) +
                                  ", Lesen: 0, Schreiben: 0, Vertauschungen: 0");
        shown.bars->repaint();
        times.push_back(bench::NanosecondsSince(start));
    }
    return bench::Median(times);
}

std::vector<std::int32_t> Shuffled(int n)
{
    std::vector<std::int32_t> values(static_cast<std::size_t>(n));
    std::iota(values.begin(), values.end(), 1);
    for (std::size_t i = values.size(); i > 1; --i) {
        std::swap(values[i - 1], values[(i * 2654435761U) % i]);
    }
    return values;
}

} // namespace

int main(int argc, char **argv)
{
    const auto rounds = bench::RoundsOnChosenPlatform(argc, argv, "bench_bars", 600);
    if (!rounds) {
        return 2;
    }
    const TApplicationScope qt = StartApplication();
    bench::PrintMachine();
    bench::Info("platform", QGuiApplication::platformName().toStdString());
    bench::Info("frames", std::to_string(*rounds));

    Shown shown;
    // Warm: the first frames build fonts and the backing store.
    FrameNanoseconds(shown, Shuffled(10000), 20);
    const double empty = FrameNanoseconds(shown, {}, *rounds);
    const double ten = FrameNanoseconds(shown, Shuffled(10), *rounds);
    const double full = FrameNanoseconds(shown, Shuffled(10000), *rounds);

    bench::Figure("frame_empty_ms", Milliseconds(empty), "ms");
    bench::Figure("frame_10_bars_ms", Milliseconds(ten), "ms");
    bench::Figure("frame_10000_bars_ms", Milliseconds(full), "ms");
    bench::Figure("frame_10000_bars_vs_empty_ratio", full / empty, "x");
    bench::Figure("frame_10000_bars_share_of_60hz_frame", Milliseconds(full) / frameAt60HzMs, "x");
    bench::Verdict("frame_10000_bars_within_60hz_frame", Milliseconds(full), frameAt60HzMs);
    return 0;
}
