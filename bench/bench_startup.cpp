// Start-up: from main to the first painted frame of the program's window, beside a minimal Qt
// Widgets window of the same client size, each in a fresh process. The benchmark runs itself
// once per measurement with --side=program, --side=minimal or --side=minimal_text (the minimal
// window with one line of text, for comparison), rotating the order, and takes the median of
// each. It also prints the peak resident memory (VmHWM) of each at the first frame.
//
// Usage: bench_startup [--runs=N] [--x11]
//   Runs on Qt's offscreen platform unless QT_QPA_PLATFORM is set, or, with --x11, on the X
//   display that DISPLAY names.
#include "BenchSupport.h"

#include "Startup.h"
#include "Unit1.h"

#include <QApplication>
#include <QEvent>
#include <QLabel>
#include <QTimer>
#include <QWidget>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <map>
#include <sstream>

extern char **environ;

namespace {

constexpr int clientWidth = 937;
constexpr int clientHeight = 540;
constexpr const char *spawnClockVariable = "FELD_BENCH_SPAWNED_AT_NS";

std::int64_t MonotonicNanoseconds(bench::Clock::time_point at)
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(at.time_since_epoch()).count();
}

// Watches every widget of one window and ends the event loop once its first frame has been
// painted: the first paint event starts the frame, and the frame is complete when control is
// back in the event loop (the whole backing store is painted and flushed in one go).
class FirstFrame : public QObject
{
public:
    explicit FirstFrame(QWidget &window) : window_(window) { qApp->installEventFilter(this); }

    bench::Clock::time_point PaintedAt() const { return paintedAt_; }
    bool Painted() const { return painted_; }
    long PeakResidentKiB() const { return peakResidentKiB_; }
    QSize ClientSize() const { return clientSize_; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (!seenPaint_ && event->type() == QEvent::Paint && watched->isWidgetType() &&
            static_cast<QWidget *>(watched)->window() == &window_) {
            seenPaint_ = true;
            QTimer::singleShot(0, this, [this] { FramePainted(); });
        }
        return false;
    }

private:
    void FramePainted()
    {
        paintedAt_ = bench::Clock::now();
        painted_ = true;
        peakResidentKiB_ = bench::PeakResidentKiB();
        clientSize_ = window_.size();
        QCoreApplication::exit(0);
    }

    QWidget &window_;
    bool seenPaint_ = false;
    bool painted_ = false;
    bench::Clock::time_point paintedAt_;
    long peakResidentKiB_ = -1;
    QSize clientSize_;
};

// Milestones on the way to the first frame, each reported as the time since main was entered.
struct Milestones
{
    bench::Clock::time_point qtStarted;
    bench::Clock::time_point windowBuilt;
};

void ReportSide(bench::Clock::time_point mainEntered, const Milestones &milestones,
                const FirstFrame &frame)
{
    if (!frame.Painted()) {
        std::printf("painted 0\n");
        return;
    }
    const auto paintedNs = MonotonicNanoseconds(frame.PaintedAt());
    std::printf("painted 1\n");
    std::printf("main_to_paint_ns %lld\n",
                static_cast<long long>(paintedNs - MonotonicNanoseconds(mainEntered)));
    if (const char *spawned = std::getenv(spawnClockVariable)) {
        std::printf("spawn_to_paint_ns %lld\n",
                    static_cast<long long>(paintedNs - std::atoll(spawned)));
    }
    std::printf("qt_started_ns %lld\n",
                static_cast<long long>(MonotonicNanoseconds(milestones.qtStarted) -
                                       MonotonicNanoseconds(mainEntered)));
    std::printf("window_built_ns %lld\n",
                static_cast<long long>(MonotonicNanoseconds(milestones.windowBuilt) -
                                       MonotonicNanoseconds(mainEntered)));
    std::printf("vmhwm_kib %ld\n", frame.PeakResidentKiB());
    std::printf("client %dx%d\n", frame.ClientSize().width(), frame.ClientSize().height());
    std::fflush(stdout);
}

// The program's own start-up, as its main block does it; the event loop ends at the first frame.
int RunProgram(bench::Clock::time_point mainEntered)
{
    Milestones milestones;
    const TApplicationScope qt = StartApplication();
    milestones.qtStarted = bench::Clock::now();
    Application->CreateForm(Form1);
    milestones.windowBuilt = bench::Clock::now();
    FirstFrame frame(*Form1);
    const int status = Application->Run();
    ReportSide(mainEntered, milestones, frame);
    return status;
}

// The baseline: an empty window of the program's client size. With withText, the same window
// shows one line of text in the default font, which shows what starting the font system costs
// any window that has text.
int RunMinimal(bench::Clock::time_point mainEntered, bool withText)
{
    static int argc = 1;
    static char programName[] = "bench_startup";
    static char *argv[] = {programName, nullptr};
    Milestones milestones;
    QApplication application(argc, argv);
    milestones.qtStarted = bench::Clock::now();
    QWidget window;
    window.resize(clientWidth, clientHeight);
    if (withText) {
        auto *label = new QLabel(QStringLiteral("Anzahl der Elemente:"), &window);
        label->move(8, 8);
    }
    milestones.windowBuilt = bench::Clock::now();
    FirstFrame frame(window);
    window.show();
    const int status = QApplication::exec();
    ReportSide(mainEntered, milestones, frame);
    return status;
}

// One fresh process of one side; its report as name -> value.
std::map<std::string, std::string> RunChild(const char *side)
{
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0) {
        std::perror("pipe");
        std::exit(EXIT_FAILURE);
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, pipeEnds[0]);
    posix_spawn_file_actions_addclose(&actions, pipeEnds[1]);

    static char self[] = "/proc/self/exe";
    std::string sideArgument = std::string("--side=") + side;
    char *childArgv[] = {self, sideArgument.data(), nullptr};

    const std::string spawnedAt = std::to_string(MonotonicNanoseconds(bench::Clock::now()));
    setenv(spawnClockVariable, spawnedAt.c_str(), 1);
    pid_t child = 0;
    const int spawnError = posix_spawn(&child, self, &actions, nullptr, childArgv, environ);
    posix_spawn_file_actions_destroy(&actions);
    close(pipeEnds[1]);
    if (spawnError != 0) {
        std::fprintf(stderr, "posix_spawn: %s\n", std::strerror(spawnError));
        std::exit(EXIT_FAILURE);
    }

    std::string output;
    char buffer[4096];
    for (;;) {
        const ssize_t got = read(pipeEnds[0], buffer, sizeof buffer);
        if (got > 0) {
            output.append(buffer, static_cast<std::size_t>(got));
        } else if (got == 0 || errno != EINTR) {
            break;
        }
    }
    close(pipeEnds[0]);
    int status = 0;
    waitpid(child, &status, 0);

    std::map<std::string, std::string> report;
    std::istringstream lines(output);
    std::string name;
    std::string value;
    while (lines >> name >> value) {
        report[name] = value;
    }
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || report["painted"] != "1") {
        std::fprintf(stderr, "bench_startup: the %s side did not paint a frame\n", side);
        std::exit(EXIT_FAILURE);
    }
    return report;
}

struct SideFigures
{
    std::vector<double> mainToPaint;
    std::vector<double> spawnToPaint;
    std::vector<double> qtStarted;
    std::vector<double> windowBuilt;
    std::vector<double> peakResident;
    std::string client;
};

void Record(SideFigures &figures, const std::map<std::string, std::string> &report)
{
    figures.mainToPaint.push_back(std::stod(report.at("main_to_paint_ns")) / 1e6);
    figures.spawnToPaint.push_back(std::stod(report.at("spawn_to_paint_ns")) / 1e6);
    figures.qtStarted.push_back(std::stod(report.at("qt_started_ns")) / 1e6);
    figures.windowBuilt.push_back(std::stod(report.at("window_built_ns")) / 1e6);
    figures.peakResident.push_back(std::stod(report.at("vmhwm_kib")));
    figures.client = report.at("client");
}

void PrintSide(const char *side, const SideFigures &figures)
{
    const std::string prefix = std::string("startup_") + side;
    bench::Info((prefix + "_client").c_str(), figures.client);
    bench::Figure((prefix + "_main_to_paint_ms").c_str(), bench::Median(figures.mainToPaint), "ms");
    bench::Figure((prefix + "_main_to_paint_min_ms").c_str(), bench::Minimum(figures.mainToPaint),
                  "ms");
    // The way there: Qt started, the window built (not yet shown), the first frame.
    const double qtStarted = bench::Median(figures.qtStarted);
    const double windowBuilt = bench::Median(figures.windowBuilt);
    bench::Figure((prefix + "_phase_qt_start_ms").c_str(), qtStarted, "ms");
    bench::Figure((prefix + "_phase_build_ms").c_str(), windowBuilt - qtStarted, "ms");
    bench::Figure((prefix + "_phase_show_to_paint_ms").c_str(),
                  bench::Median(figures.mainToPaint) - windowBuilt, "ms");
    bench::Figure((prefix + "_spawn_to_paint_ms").c_str(), bench::Median(figures.spawnToPaint),
                  "ms");
    bench::Figure((prefix + "_vmhwm_kib").c_str(), bench::Median(figures.peakResident), "KiB");
}

int RunAll(int runs)
{
    bench::PrintMachine();
    bench::Info("platform", std::getenv("QT_QPA_PLATFORM"));
    bench::Info("runs_per_side", std::to_string(runs));
    bench::Info("summary", "median of the runs; min beside it");

    const std::array<const char *, 3> sides{"program", "minimal", "minimal_text"};
    // One run of each first, untimed, so that all find the libraries in the page cache.
    for (const char *side : sides) {
        RunChild(side);
    }
    std::array<SideFigures, 3> figures;
    for (int run = 0; run < runs; ++run) {
        // Rotate the order, so that no side always runs right after the same other one.
        for (std::size_t step = 0; step < sides.size(); ++step) {
            const std::size_t side = (static_cast<std::size_t>(run) + step) % sides.size();
            Record(figures[side], RunChild(sides[side]));
        }
    }
    for (std::size_t side = 0; side < sides.size(); ++side) {
        PrintSide(sides[side], figures[side]);
    }

    const SideFigures &program = figures[0];
    const SideFigures &minimal = figures[1];
    const SideFigures &minimalText = figures[2];
    const double ratio = bench::Median(program.mainToPaint) / bench::Median(minimal.mainToPaint);
    bench::Figure("startup_main_to_paint_ratio", ratio, "x");
    bench::Verdict("startup_main_to_paint_target_1.3x", ratio, 1.3);
    bench::Figure("startup_spawn_to_paint_ratio",
                  bench::Median(program.spawnToPaint) / bench::Median(minimal.spawnToPaint), "x");
    bench::Figure("startup_vmhwm_ratio",
                  bench::Median(program.peakResident) / bench::Median(minimal.peakResident), "x");
    // Beside the window with one line of text, which has started the font system too.
    bench::Figure("startup_main_to_paint_ratio_to_minimal_text",
                  bench::Median(program.mainToPaint) / bench::Median(minimalText.mainToPaint), "x");
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    const auto mainEntered = bench::Clock::now();
    int runs = 15;
    bool x11 = false;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--side=program") == 0) {
            return RunProgram(mainEntered);
        }
        if (std::strcmp(argv[i], "--side=minimal") == 0) {
            return RunMinimal(mainEntered, false);
        }
        if (std::strcmp(argv[i], "--side=minimal_text") == 0) {
            return RunMinimal(mainEntered, true);
        }
        if (std::strncmp(argv[i], "--runs=", 7) == 0) {
            runs = std::max(1, std::atoi(argv[i] + 7));
        } else if (std::strcmp(argv[i], "--x11") == 0) {
            x11 = true;
        } else {
            std::fprintf(stderr, "usage: bench_startup [--runs=N] [--x11]\n");
            return EXIT_FAILURE;
        }
    }
    if (!bench::ChoosePlatform(x11, "bench_startup")) {
        return EXIT_FAILURE;
    }
    return RunAll(runs);
}
