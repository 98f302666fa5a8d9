// Start-up: from main to the first painted frame of the program's window, beside an ordinary Qt
// Widgets window of the same layout, each in a fresh process. The ordinary window has a plain
// Qt widget for each widget of the program's window (scroll bars, edit boxes, labels, buttons,
// group boxes, a list, a table, a text box, with their places, fonts and texts), read from the
// program's own window at the start of the run, so both do the same work: start Qt and the font
// system, build the widgets, lay out and paint their texts. Beside them, for comparison, an
// empty window of the same client size and the same with one line of text. The benchmark runs
// itself once per measurement with --side=..., rotating the order, and takes the median of
// each. It also prints the peak resident memory (VmHWM) of each at the first frame.
//
// Usage: bench_startup [--runs=N] [--x11]
//   Runs on Qt's offscreen platform unless QT_QPA_PLATFORM is set, or, with --x11, on the X
//   display that DISPLAY names.
#include "BenchSupport.h"

#include "TApplication.h"
#include "Unit1.h"
#include "accessibility/Accessibility.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QEvent>
#include <QFile>
#include <QGroupBox>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTableView>
#include <QTableWidget>
#include <QTimer>
#include <QWidget>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <iostream>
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
    const TApplicationScope qt = Application->Initialize();
    InstallAccessibleRoles();
    milestones.qtStarted = bench::Clock::now();
    Application->CreateForm(Form1);
    milestones.windowBuilt = bench::Clock::now();
    FirstFrame frame(*Form1);
    const int status = Application->Run();
    ReportSide(mainEntered, milestones, frame);
    return status;
}

// A window of Qt's own widgets, made by build once Qt has started, from main to its first
// frame.
int RunPlainQt(bench::Clock::time_point mainEntered, const std::function<void(QWidget &)> &build)
{
    static int argc = 1;
    static char programName[] = "bench_startup";
    static char *argv[] = {programName, nullptr};
    Milestones milestones;
    QApplication application(argc, argv);
    milestones.qtStarted = bench::Clock::now();
    QWidget window;
    build(window);
    milestones.windowBuilt = bench::Clock::now();
    FirstFrame frame(window);
    window.show();
    const int status = QApplication::exec();
    ReportSide(mainEntered, milestones, frame);
    return status;
}

// The baselines beside the ordinary window: an empty window of the program's client size, and
// with withText the same showing one line of text in the default font, which shows what
// starting the font system costs any window that has text.
void BuildMinimal(QWidget &window, bool withText)
{
    window.resize(clientWidth, clientHeight);
    if (withText) {
        auto *label = new QLabel(QStringLiteral("Anzahl der Elemente:"), &window);
        label->move(8, 8);
    }
}

// The program's window as a list of plain widgets, one a line, tab-separated:
//   kind x y width height font-family point-size bold italic count text
// with the place in the window's coordinates; count is a list's or a table's rows (a table's
// columns follow as "columns n"), and a table's shown cells follow as "cell row col text".
// Containers (group boxes, panels) come before what they hold, so that it paints over them.
constexpr int mirroredRows = 60; // more than the list and the table show at once

std::string Flat(QString text)
{
    text.replace(u'\t', u' ').replace(u'\n', u' ');
    return text.toStdString();
}

// The kinds of plain widgets the description names, each with the Qt class a widget of the
// program's window must inherit to be of it (the first that fits decides) and how the ordinary
// window makes one with its text.
struct WidgetKind
{
    const char *name;
    const char *qtClass;
    std::function<QWidget *(QWidget &window, const QString &text)> make;
};

const std::vector<WidgetKind> &WidgetKinds()
{
    static const std::vector<WidgetKind> kinds{
        {"hbar", "QScrollBar",
         [](QWidget &w, const QString &) { return new QScrollBar(Qt::Horizontal, &w); }},
        {"vbar", "QScrollBar",
         [](QWidget &w, const QString &) { return new QScrollBar(Qt::Vertical, &w); }},
        {"edit", "QLineEdit", [](QWidget &w, const QString &t) { return new QLineEdit(t, &w); }},
        {"check", "QCheckBox", [](QWidget &w, const QString &t) { return new QCheckBox(t, &w); }},
        {"button", "QPushButton",
         [](QWidget &w, const QString &t) { return new QPushButton(t, &w); }},
        {"list", "QListView", [](QWidget &w, const QString &) { return new QListWidget(&w); }},
        {"table", "QTableView", [](QWidget &w, const QString &) { return new QTableWidget(&w); }},
        {"memo", "QPlainTextEdit",
         [](QWidget &w, const QString &t) { return new QPlainTextEdit(t, &w); }},
        {"label", "QLabel", [](QWidget &w, const QString &t) { return new QLabel(t, &w); }},
        {"group", "QGroupBox", [](QWidget &w, const QString &t) { return new QGroupBox(t, &w); }},
        {"panel", "QFrame",
         [](QWidget &w, const QString &) {
             auto *panel = new QFrame(&w);
             panel->setFrameShape(QFrame::Panel);
             return panel;
         }},
    };
    return kinds;
}

// A widget's kind; none for a plain container (a frame without a frame is one), of which only
// what it holds is mirrored.
const char *KindOf(const QWidget &widget)
{
    for (const WidgetKind &kind : WidgetKinds()) {
        if (!widget.inherits(kind.qtClass)) {
            continue;
        }
        if (const auto *bar = qobject_cast<const QScrollBar *>(&widget)) {
            return bar->orientation() == Qt::Horizontal ? "hbar" : "vbar";
        }
        if (const auto *frame = qobject_cast<const QFrame *>(&widget);
            std::strcmp(kind.qtClass, "QFrame") == 0 && frame->frameShape() == QFrame::NoFrame) {
            return nullptr;
        }
        return kind.name;
    }
    return nullptr;
}

QString TextOf(const QWidget &widget)
{
    if (const auto *edit = qobject_cast<const QLineEdit *>(&widget)) {
        return edit->text();
    }
    if (const auto *button = qobject_cast<const QAbstractButton *>(&widget)) {
        return button->text();
    }
    if (const auto *label = qobject_cast<const QLabel *>(&widget)) {
        return label->text();
    }
    if (const auto *group = qobject_cast<const QGroupBox *>(&widget)) {
        return group->title();
    }
    if (const auto *memo = qobject_cast<const QPlainTextEdit *>(&widget)) {
        return memo->toPlainText();
    }
    return {};
}

void Describe(const QWidget &window, const QWidget &widget, std::ostream &out)
{
    if (!widget.isVisibleTo(&window)) {
        return;
    }
    const char *kind = KindOf(widget);
    if (kind != nullptr) {
        const QPoint at = widget.mapTo(&window, QPoint(0, 0));
        const QFont font = widget.font();
        const auto *view = qobject_cast<const QAbstractItemView *>(&widget);
        const QAbstractItemModel *model = view != nullptr ? view->model() : nullptr;
        out << kind << '\t' << at.x() << '\t' << at.y() << '\t' << widget.width() << '\t'
            << widget.height() << '\t' << font.family().toStdString() << '\t' << font.pointSizeF()
            << '\t' << font.bold() << '\t' << font.italic() << '\t'
            << (model != nullptr ? model->rowCount() : 0) << '\t' << Flat(TextOf(widget)) << '\n';
        if (model != nullptr) {
            out << "columns\t" << model->columnCount() << '\n';
            for (int row = 0; row < std::min(model->rowCount(), mirroredRows); ++row) {
                for (int col = 0; col < model->columnCount(); ++col) {
                    out << "cell\t" << row << '\t' << col << '\t'
                        << Flat(model->index(row, col).data().toString()) << '\n';
                }
            }
        }
        if (std::strcmp(kind, "group") != 0 && std::strcmp(kind, "panel") != 0) {
            return; // the parts of a control are its own
        }
    }
    for (const QObject *child : widget.children()) {
        if (child->isWidgetType()) {
            Describe(window, *static_cast<const QWidget *>(child), out);
        }
    }
}

// Builds the program's window as it starts, without showing it to anyone, and writes its
// description.
int RunLayout()
{
    const TApplicationScope qt = Application->Initialize();
    Application->CreateForm(Form1);
    Form1->Show();
    QCoreApplication::processEvents();
    std::cout << "window\t" << Form1->width() << '\t' << Form1->height() << '\t'
              << Form1->windowTitle().toStdString() << '\n';
    Describe(*Form1, *Form1, std::cout);
    std::cout.flush();
    return 0;
}

QWidget *Mirror(const std::string &kind, QWidget &window, const QString &text)
{
    for (const WidgetKind &known : WidgetKinds()) {
        if (kind == known.name) {
            return known.make(window, text);
        }
    }
    return new QWidget(&window);
}

// Builds the ordinary window from the description, as a program written with Qt's own widgets
// would build it.
void BuildOrdinary(QWidget &window, std::istream &description)
{
    std::string line;
    QWidget *last = nullptr;
    while (std::getline(description, line)) {
        std::vector<std::string> fields;
        std::istringstream split(line);
        for (std::string field; std::getline(split, field, '\t');) {
            fields.push_back(field);
        }
        if (fields.empty()) {
            continue;
        }
        const std::string &kind = fields[0];
        if (kind == "window" && fields.size() >= 4) {
            window.resize(std::stoi(fields[1]), std::stoi(fields[2]));
            window.setWindowTitle(QString::fromStdString(fields[3]));
        } else if (kind == "columns" && fields.size() >= 2) {
            if (auto *table = qobject_cast<QTableWidget *>(last)) {
                table->setColumnCount(std::stoi(fields[1]));
            }
        } else if (kind == "cell" && fields.size() >= 3) {
            const int row = std::stoi(fields[1]);
            const QString text = QString::fromStdString(fields.size() > 3 ? fields[3] : "");
            if (auto *table = qobject_cast<QTableWidget *>(last)) {
                table->setItem(row, std::stoi(fields[2]), new QTableWidgetItem(text));
            } else if (auto *list = qobject_cast<QListWidget *>(last)) {
                list->item(row)->setText(text);
            }
        } else if (fields.size() >= 10) {
            const QString text = QString::fromStdString(fields.size() > 10 ? fields[10] : "");
            last = Mirror(kind, window, text);
            last->setGeometry(std::stoi(fields[1]), std::stoi(fields[2]), std::stoi(fields[3]),
                              std::stoi(fields[4]));
            QFont font(QString::fromStdString(fields[5]));
            font.setPointSizeF(std::stod(fields[6]));
            font.setBold(fields[7] == "1");
            font.setItalic(fields[8] == "1");
            last->setFont(font);
            const int rows = std::stoi(fields[9]);
            if (auto *table = qobject_cast<QTableWidget *>(last)) {
                table->setRowCount(rows);
            } else if (auto *list = qobject_cast<QListWidget *>(last)) {
                for (int row = 0; row < rows; ++row) {
                    list->addItem(QString());
                }
            }
        }
    }
}

// The ordinary Qt window of the program's layout, described in the file at layoutPath. The
// program loads its icon as it starts; so does this side.
void BuildOrdinaryFrom(QWidget &window, const char *layoutPath)
{
    const QString iconPath = QStringLiteral(":/feldoperationen.png");
    if (QFile::exists(iconPath)) {
        QApplication::setWindowIcon(QIcon(iconPath));
    }
    std::ifstream description(layoutPath);
    BuildOrdinary(window, description);
}

// What one fresh process of one side writes on its standard output; exits where it fails.
std::string ChildOutput(const char *side)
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
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::fprintf(stderr, "bench_startup: the %s side failed\n", side);
        std::exit(EXIT_FAILURE);
    }
    return output;
}

// One fresh process of one side; its report as name -> value.
std::map<std::string, std::string> RunChild(const char *side)
{
    std::map<std::string, std::string> report;
    std::istringstream lines(ChildOutput(side));
    std::string name;
    std::string value;
    while (lines >> name >> value) {
        report[name] = value;
    }
    if (report["painted"] != "1") {
        std::fprintf(stderr, "bench_startup: the %s side did not paint a frame\n", side);
        std::exit(EXIT_FAILURE);
    }
    return report;
}

// The program's layout, written by a process of its own into a file that the ordinary side
// reads; the file's path is in layoutVariable.
constexpr const char *layoutVariable = "FELD_BENCH_LAYOUT";

bool WriteLayout()
{
    char path[] = "/tmp/bench_startup_layout_XXXXXX";
    const int file = mkstemp(path);
    if (file < 0) {
        std::perror("mkstemp");
        return false;
    }
    close(file);
    std::ofstream(path) << ChildOutput("layout");
    setenv(layoutVariable, path, 1);
    return true;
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

    if (!WriteLayout()) {
        return EXIT_FAILURE;
    }
    const std::array<const char *, 4> sides{"program", "ordinary", "minimal", "minimal_text"};
    // One run of each first, untimed, so that all find the libraries in the page cache.
    for (const char *side : sides) {
        RunChild(side);
    }
    std::array<SideFigures, 4> figures;
    for (int run = 0; run < runs; ++run) {
        // Rotate the order, so that no side always runs right after the same other one.
        for (std::size_t step = 0; step < sides.size(); ++step) {
            const std::size_t side = (static_cast<std::size_t>(run) + step) % sides.size();
            Record(figures[side], RunChild(sides[side]));
        }
    }
    std::remove(std::getenv(layoutVariable));
    for (std::size_t side = 0; side < sides.size(); ++side) {
        PrintSide(sides[side], figures[side]);
    }

    const SideFigures &program = figures[0];
    const SideFigures &ordinary = figures[1];
    const SideFigures &minimal = figures[2];
    const SideFigures &minimalText = figures[3];
    // The target: beside the ordinary Qt window of the same layout, which does the same work.
    const double ratio = bench::Median(program.mainToPaint) / bench::Median(ordinary.mainToPaint);
    bench::Figure("startup_main_to_paint_ratio", ratio, "x");
    bench::Verdict("startup_main_to_paint_target_1.3x", ratio, 1.3);
    bench::Figure("startup_spawn_to_paint_ratio",
                  bench::Median(program.spawnToPaint) / bench::Median(ordinary.spawnToPaint), "x");
    bench::Figure("startup_vmhwm_ratio",
                  bench::Median(program.peakResident) / bench::Median(ordinary.peakResident), "x");
    // Beside the empty window, and the one with one line of text, which has started the font
    // system too: what a window that shows anything costs at least.
    bench::Figure("startup_main_to_paint_ratio_to_minimal",
                  bench::Median(program.mainToPaint) / bench::Median(minimal.mainToPaint), "x");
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
            return RunPlainQt(mainEntered, [](QWidget &window) { BuildMinimal(window, false); });
        }
        if (std::strcmp(argv[i], "--side=minimal_text") == 0) {
            return RunPlainQt(mainEntered, [](QWidget &window) { BuildMinimal(window, true); });
        }
        if (std::strcmp(argv[i], "--side=layout") == 0) {
            return RunLayout();
        }
        if (std::strcmp(argv[i], "--side=ordinary") == 0) {
            const char *layout = std::getenv(layoutVariable);
            if (layout == nullptr) {
                return EXIT_FAILURE;
            }
            return RunPlainQt(mainEntered,
                              [layout](QWidget &window) { BuildOrdinaryFrom(window, layout); });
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
