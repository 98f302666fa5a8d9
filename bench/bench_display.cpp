// A random fill of 10000 elements, from the click to the repainted window, three ways in one run:
//   (a) the program: BitBtn2 clicked with count 10000 and range 10000, then events processed
//       until the list and the grid have both painted their new contents;
//   (b) the straightforward Qt build of the same display: a QListWidget and a QTableWidget
//       (10000 x 2) of the list's and the grid's sizes, fonts and row heights, filled item by
//       item with the same values, then events processed until both have painted;
//   (c) the floor: the same 20000 draws and 30000 decimal texts into plain arrays, and one
//       repaint of every widget of the unchanged window.
//
// Qt's QWidget::repaint() leaves out children that paint their whole area themselves (list and
// grid viewports, filled backgrounds), so "repainted" is decided by watching the paint events
// of the views, not by a repaint() call.
// All three draw from a random source seeded alike for each round, so they show the same values
// (checked once). Then 1000 fills in a row through BitBtn2, resident memory after the first and
// after the last.
//
// Usage: bench_display [--rounds=N] [--fills=N] [--x11]
#include "BenchSupport.h"
#include "PaintWatch.h"

#include "Fills.h"
#include "Startup.h"
#include "SysUtils.h"
#include "Unit1.h"

#include <QApplication>
#include <QHeaderView>
#include <QListWidget>
#include <QTableWidget>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

namespace {

constexpr int elementCount = MaxElementCount;
constexpr std::uint32_t seed = 1234567;

double Milliseconds(double nanoseconds)
{
    return nanoseconds / 1e6;
}

// A widget and everything in it painted once, in one pass: the children that a repaint of
// their parent would leave out are marked first.
void RepaintWidgetTree(QWidget &top)
{
    const auto widgets = top.findChildren<QWidget *>();
    for (QWidget *widget : widgets) {
        if (widget->isVisible() &&
            (widget->autoFillBackground() || widget->testAttribute(Qt::WA_OpaquePaintEvent))) {
            widget->update();
        }
    }
    top.repaint();
}

bool failed = false;

void Fail(const char *what)
{
    if (!failed) {
        std::fprintf(stderr, "bench_display: %s\n", what);
    }
    failed = true;
}

// (b): the same display made the way a Qt program would make it without a layer of its own.
class PlainDisplay
{
public:
    explicit PlainDisplay(const TForm1 &form)
    {
        window_.resize(form.size());
        window_.setWindowTitle(QStringLiteral("Qt-Widgets-Vergleich"));
        list_ = new QListWidget(&window_);
        list_->setGeometry(QRect(form.ListBox1->mapTo(&form, QPoint(0, 0)), form.ListBox1->size()));
        list_->setFont(form.ListBox1->font());
        list_->setPalette(form.ListBox1->palette());
        table_ =
            new QTableWidget(form.StringGrid1->RowCount(), form.StringGrid1->ColCount(), &window_);
        table_->setGeometry(
            QRect(form.StringGrid1->mapTo(&form, QPoint(0, 0)), form.StringGrid1->size()));
        table_->setFont(form.StringGrid1->font());
        table_->horizontalHeader()->hide();
        table_->verticalHeader()->hide();
        table_->verticalHeader()->setMinimumSectionSize(1);
        table_->verticalHeader()->setDefaultSectionSize(
            form.StringGrid1->verticalHeader()->defaultSectionSize());
        table_->horizontalHeader()->setDefaultSectionSize(
            form.StringGrid1->horizontalHeader()->defaultSectionSize());
        table_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        window_.move(form.pos() + QPoint(40, 40));
        window_.show();
        watch_ = std::make_unique<PaintWatch>(
            std::vector<QWidget *>{list_->viewport(), table_->viewport()});
    }

    PaintWatch &Watch() { return *watch_; }

    QWidget &Window() { return window_; }
    QListWidget &List() { return *list_; }
    QTableWidget &Table() { return *table_; }

    void Fill(Random &random, bool negativesIncluded)
    {
        store_.SetElementCount(Store.ElementCount);
        list_->clear();
        FillRandom(
            store_, random, Form1->ScrollBar3->Position(), negativesIncluded,
            [this](int position, std::int32_t value) {
                list_->addItem(QString::number(value));
                table_->setItem(position - 1, 0, new QTableWidgetItem(QString::number(position)));
                table_->setItem(position - 1, 1, new QTableWidgetItem(QString::number(value)));
            });
    }

private:
    QWidget window_;
    QListWidget *list_;
    QTableWidget *table_;
    std::unique_ptr<PaintWatch> watch_;
    ArrayStore store_;
};

// (c): the draws of the random fill and the texts of the list and the grid, into plain arrays.
struct Floor
{
    std::array<std::int32_t, elementCount> values{};
    std::array<std::string, elementCount> listTexts;
    std::array<std::string, 2 * elementCount> gridTexts;

    void Fill(Random &random, std::int32_t range, bool negativesIncluded)
    {
        for (int i = 0; i < elementCount; ++i) {
            std::int32_t value = random.Draw(range + 1);
            if (random.Draw(2) == 0 && negativesIncluded) {
                value = -value;
            }
            const auto at = static_cast<std::size_t>(i);
            values[at] = value;
            listTexts[at] = IntToStr(value);
            gridTexts[2 * at] = IntToStr(i + 1);
            gridTexts[2 * at + 1] = IntToStr(value);
        }
        bench::KeepStores(values.data());
        bench::KeepStores(listTexts.data());
        bench::KeepStores(gridTexts.data());
    }
};

struct ProgramTimes
{
    std::vector<double> total;
    std::vector<double> click;
    std::vector<double> untilPainted;
};

// The program's random fill through its button, until the list and the grid have painted.
void ClickAndWait(const PaintWatch &watch)
{
    Form1->BitBtn2->click();
    if (!ProcessUntilPainted(watch)) {
        Fail("the program's list and grid were not repainted");
    }
}

void TimeProgram(ProgramTimes &times, PaintWatch &watch, std::uint32_t roundSeed)
{
    RandomSource.Seed(roundSeed);
    watch.Reset();
    const auto start = bench::Clock::now();
    Form1->BitBtn2->click();
    const auto clicked = bench::Clock::now();
    if (!ProcessUntilPainted(watch)) {
        Fail("the program's list and grid were not repainted");
    }
    const auto end = bench::Clock::now();
    using ns = std::chrono::duration<double, std::nano>;
    times.total.push_back(ns(end - start).count());
    times.click.push_back(ns(clicked - start).count());
    times.untilPainted.push_back(ns(end - clicked).count());
}

double TimePlain(PlainDisplay &plain, std::uint32_t roundSeed)
{
    Random random(roundSeed);
    const bool negatives = Form1->CheckBox1->Checked();
    plain.Watch().Reset();
    const auto start = bench::Clock::now();
    plain.Fill(random, negatives);
    if (!ProcessUntilPainted(plain.Watch())) {
        Fail("the Qt widgets were not repainted");
    }
    return bench::NanosecondsSince(start);
}

struct FloorTimes
{
    std::vector<double> total;
    std::vector<double> fill;
    std::vector<double> repaint;
    std::vector<double> viewsRepaint;
};

void TimeFloor(FloorTimes &times, Floor &floor, std::uint32_t roundSeed)
{
    Random random(roundSeed);
    const std::int32_t range = Form1->ScrollBar3->Position();
    const bool negatives = Form1->CheckBox1->Checked();
    const auto start = bench::Clock::now();
    floor.Fill(random, range, negatives);
    const auto filled = bench::Clock::now();
    RepaintWidgetTree(*Form1);
    const auto end = bench::Clock::now();
    using ns = std::chrono::duration<double, std::nano>;
    times.total.push_back(ns(end - start).count());
    times.fill.push_back(ns(filled - start).count());
    times.repaint.push_back(ns(end - filled).count());

    // For comparison only: a repaint of just the two views, the part of the window a fill
    // changes.
    Settle();
    const auto viewsStart = bench::Clock::now();
    RepaintWidgetTree(*Form1->ListBox1);
    RepaintWidgetTree(*Form1->StringGrid1);
    times.viewsRepaint.push_back(bench::NanosecondsSince(viewsStart));
}

// The three sides showed the same values: the list lines and grid cells of the program, the
// items of the plain widgets and the floor's texts.
bool SameDisplay(PlainDisplay &plain, const Floor &floor)
{
    if (Form1->ListBox1->Items().Count() != elementCount ||
        Form1->ListBox1->model()->rowCount() != elementCount ||
        plain.List().count() != elementCount) {
        return false;
    }
    for (int i = 0; i < elementCount; ++i) {
        const auto at = static_cast<std::size_t>(i);
        const std::string &line = Form1->ListBox1->Items().Strings(i);
        if (line != floor.listTexts[at] || plain.List().item(i)->text().toStdString() != line ||
            Form1->StringGrid1->Cells(0, i) != floor.gridTexts[2 * at] ||
            Form1->StringGrid1->Cells(1, i) != floor.gridTexts[2 * at + 1] ||
            plain.Table().item(i, 0)->text().toStdString() != floor.gridTexts[2 * at] ||
            plain.Table().item(i, 1)->text().toStdString() != floor.gridTexts[2 * at + 1]) {
            return false;
        }
    }
    return true;
}

void MeasureMemory(const PaintWatch &watch, int fills)
{
    auto fill = [&watch] {
        const_cast<PaintWatch &>(watch).Reset();
        ClickAndWait(watch);
    };
    fill();
    const long afterFirst = bench::ResidentKiB();
    for (int i = 1; i < fills; ++i) {
        fill();
    }
    const long afterLast = bench::ResidentKiB();
    bench::Info("memory_fills", std::to_string(fills));
    bench::Figure("memory_vmrss_after_first_kib", afterFirst, "KiB");
    bench::Figure("memory_vmrss_after_last_kib", afterLast, "KiB");
    bench::Figure("memory_vmrss_growth_kib", afterLast - afterFirst, "KiB");
    bench::Info("memory_growth_target_1MiB", afterLast - afterFirst <= 1024 ? "met" : "missed");
}

int Run(int rounds, int fills)
{
    const TApplicationScope qt = StartProgram(Form1);
    Form1->Show();
    if (!QTest::qWaitForWindowExposed(Form1)) {
        std::fprintf(stderr, "bench_display: the window was not shown\n");
        return EXIT_FAILURE;
    }
    Form1->ScrollBar1->SetPosition(10000);
    Form1->ScrollBar3->SetPosition(10000);
    if (Store.ElementCount != elementCount || Store.NumberRange != 10000) {
        std::fprintf(stderr, "bench_display: count or range not set by the scroll bars\n");
        return EXIT_FAILURE;
    }
    Settle();

    bench::PrintMachine();
    bench::Info("platform", QGuiApplication::platformName().toStdString());
    bench::Info("elements", std::to_string(elementCount));
    bench::Info("rounds", std::to_string(rounds));
    bench::Info("summary", "median of the rounds; min beside it");

    PaintWatch programWatch({Form1->ListBox1->viewport(), Form1->StringGrid1->viewport()});
    // Memory first, so that its first fill is the first large fill of the process.
    MeasureMemory(programWatch, fills);
    Settle();

    auto plain = std::make_unique<PlainDisplay>(*Form1);
    if (!QTest::qWaitForWindowExposed(&plain->Window())) {
        std::fprintf(stderr, "bench_display: the comparison window was not shown\n");
        return EXIT_FAILURE;
    }
    auto floor = std::make_unique<Floor>();

    // Warm-up rounds, then a check that all three sides show the same values.
    for (int round = 0; round < 3; ++round) {
        ProgramTimes ignoredProgram;
        TimeProgram(ignoredProgram, programWatch, seed);
        Settle();
        TimePlain(*plain, seed);
        Settle();
        FloorTimes ignoredFloor;
        TimeFloor(ignoredFloor, *floor, seed);
        Settle();
    }
    const bool same = SameDisplay(*plain, *floor);
    bench::Info("display_same_values", same ? "yes" : "no");

    ProgramTimes program;
    std::vector<double> plainTimes;
    FloorTimes floorTimes;
    for (int round = 0; round < rounds; ++round) {
        const auto roundSeed = seed + static_cast<std::uint32_t>(round);
        // Rotate the order of the three, so that none always runs after the same other one.
        for (int step = 0; step < 3; ++step) {
            switch ((round + step) % 3) {
            case 0:
                TimeProgram(program, programWatch, roundSeed);
                break;
            case 1:
                plainTimes.push_back(TimePlain(*plain, roundSeed));
                break;
            default:
                TimeFloor(floorTimes, *floor, roundSeed);
                break;
            }
            Settle();
        }
    }

    const double a = bench::Median(program.total);
    const double b = bench::Median(plainTimes);
    const double c = bench::Median(floorTimes.total);
    bench::Figure("display_a_program_ms", Milliseconds(a), "ms");
    bench::Figure("display_b_qt_widgets_ms", Milliseconds(b), "ms");
    bench::Figure("display_c_floor_ms", Milliseconds(c), "ms");
    bench::Figure("display_ratio_a_b", a / b, "x");
    bench::Figure("display_ratio_a_c", a / c, "x");
    bench::Figure("display_a_program_min_ms", Milliseconds(bench::Minimum(program.total)), "ms");
    bench::Figure("display_b_qt_widgets_min_ms", Milliseconds(bench::Minimum(plainTimes)), "ms");
    bench::Figure("display_c_floor_min_ms", Milliseconds(bench::Minimum(floorTimes.total)), "ms");
    // Where (a) spends its time: the click (the fill into the list's and the grid's storage),
    // then the events until both views have painted (the views told, laid out and painted).
    bench::Figure("display_a_click_ms", Milliseconds(bench::Median(program.click)), "ms");
    bench::Figure("display_a_until_painted_ms", Milliseconds(bench::Median(program.untilPainted)),
                  "ms");
    bench::Figure("display_c_fill_ms", Milliseconds(bench::Median(floorTimes.fill)), "ms");
    bench::Figure("display_c_repaint_ms", Milliseconds(bench::Median(floorTimes.repaint)), "ms");
    // A tighter floor than (c): the same fill into plain arrays, but only the list and the grid
    // repainted.
    const double viewsFloor =
        bench::Median(floorTimes.fill) + bench::Median(floorTimes.viewsRepaint);
    bench::Figure("display_c_views_repaint_ms",
                  Milliseconds(bench::Median(floorTimes.viewsRepaint)), "ms");
    bench::Figure("display_c_views_floor_ms", Milliseconds(viewsFloor), "ms");
    bench::Figure("display_ratio_a_c_views", a / viewsFloor, "x");
    bench::Verdict("display_ratio_a_b_target_0.10", a / b, 0.10);
    bench::Verdict("display_ratio_a_c_target_3", a / c, 3.0);

    // End the way the program ends: the main form closes, the event loop ends, and the
    // application scope takes down the forms and Qt as this function returns.
    floor.reset();
    plain.reset();
    QTimer::singleShot(0, Form1, [] { Form1->Close(); });
    const int status = Application->Run();
    return same && !failed && status == 0 ? 0 : EXIT_FAILURE;
}

} // namespace

int main(int argc, char **argv)
{
    int rounds = 21;
    int fills = 1000;
    bool x11 = false;
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], "--rounds=", 9) == 0) {
            rounds = std::max(1, std::atoi(argv[i] + 9));
        } else if (std::strncmp(argv[i], "--fills=", 8) == 0) {
            fills = std::max(1, std::atoi(argv[i] + 8));
        } else if (std::strcmp(argv[i], "--x11") == 0) {
            x11 = true;
        } else {
            std::fprintf(stderr, "usage: bench_display [--rounds=N] [--fills=N] [--x11]\n");
            return EXIT_FAILURE;
        }
    }
    if (!bench::ChoosePlatform(x11, "bench_display")) {
        return EXIT_FAILURE;
    }
    return Run(rounds, fills);
}
