// One frame of the array's bars while a replay steps: the values of the step (two of them
// swapped against the frame before), its two marks, its step and counts lines, and the control
// painted, at 10,000 bars and at 10; beside the same frame of a control alike holding no values,
// the baseline. The medians of the frames, the three controls stepped in turn. The bars' frame must
// fit a frame of a 60 Hz screen (16.7 ms) with room.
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

// One frame: a step that swaps two values (where there are any), shown and painted.
class Stepping
{
public:
    Stepping(Shown &shown, std::vector<std::int32_t> values)
        : shown_(shown), values_(std::move(values))
    {}

    double FrameNanoseconds()
    {
        const auto start = bench::Clock::now();
        const auto n = static_cast<int>(values_.size());
        std::vector<int> marks;
        if (n > 1) {
            const int first = frame_ * 7919 % n;
            const int second = (first + n / 2) % n;
            std::swap(values_[static_cast<std::size_t>(first)],
                      values_[static_cast<std::size_t>(second)]);
            marks = {first + 1, second + 1};
        }
        ++frame_;
        TArrayBars &bars = *shown_.bars;
        bars.SetValues(values_);
        bars.SetMarks(TBarMark::Swap, marks);
        bars.SetPosition(static_cast<std::size_t>(frame_));
        bars.SetStepLine("Schritt " + std::to_string(frame_) +
                         " von 1000000: Vertauschen von Position 1 (5) und Position 2 (7)");
        bars.SetCountsLine("Vergleiche: " + std::to_string(frame_) +
                           ", Lesen: 0, Schreiben: 0, Vertauschungen: 0");
        bars.repaint();
        return bench::NanosecondsSince(start);
    }

private:
    Shown &shown_;
    std::vector<std::int32_t> values_;
    int frame_ = 0;
};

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

    // Three controls alike, stepped in turn each round, so that the machine's load falls on
    // all three alike.
    Shown emptyShown;
    Shown tenShown;
    Shown fullShown;
    Stepping emptySteps(emptyShown, {});
    Stepping tenSteps(tenShown, Shuffled(10));
    Stepping fullSteps(fullShown, Shuffled(10000));
    std::vector<double> emptyTimes;
    std::vector<double> tenTimes;
    std::vector<double> fullTimes;
    // The first frames build fonts and backing stores.
    for (int round = -20; round < *rounds; ++round) {
        const double emptyFrame = emptySteps.FrameNanoseconds();
        const double tenFrame = tenSteps.FrameNanoseconds();
        const double fullFrame = fullSteps.FrameNanoseconds();
        if (round >= 0) {
            emptyTimes.push_back(emptyFrame);
            tenTimes.push_back(tenFrame);
            fullTimes.push_back(fullFrame);
        }
    }
    const double empty = bench::Median(emptyTimes);
    const double ten = bench::Median(tenTimes);
    const double full = bench::Median(fullTimes);

    bench::Figure("frame_empty_ms", Milliseconds(empty), "ms");
    bench::Figure("frame_10_bars_ms", Milliseconds(ten), "ms");
    bench::Figure("frame_10000_bars_ms", Milliseconds(full), "ms");
    bench::Figure("frame_10000_bars_vs_empty_ratio", full / empty, "x");
    bench::Figure("frame_10000_bars_share_of_60hz_frame", Milliseconds(full) / frameAt60HzMs, "x");
    bench::Verdict("frame_10000_bars_within_60hz_frame", Milliseconds(full), frameAt60HzMs);
    return 0;
}
