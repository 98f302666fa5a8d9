// "Alle kopieren" with 10000 elements, from the table and from the list, beside a plain loop
// that builds the same text:
//   (a) the program: after a random fill of 10000 through BitBtn2, the table's and the list's
//       CopyAll, which is what the menu item runs: the text built and put on the clipboard as
//       plain text and as the RTF and HTML tables spreadsheets paste;
//   (b) the baseline: the same text concatenated from the cells and lines, one piece after the
//       other into a std::string, nothing reserved, not put anywhere.
// The clipboard's text is checked once against (b), and that it holds both tables. Target: (a)
// at most 20 ms for the table.
//
// Usage: bench_copy [--rounds=N] [--x11]
#include "BenchSupport.h"

#include "Startup.h"
#include "Unit1.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QTest>
#include <QTimer>

#include <functional>

namespace {

constexpr int elementCount = MaxElementCount;

double Milliseconds(double nanoseconds)
{
    return nanoseconds / 1e6;
}

std::string PlainTableText()
{
    const TStringGrid &grid = *Form1->StringGrid1;
    std::string text = "Position\tWert";
    for (int row = 0; row < elementCount; ++row) {
        text += "\n" + grid.Cells(0, row) + "\t" + grid.Cells(1, row);
    }
    return text;
}

std::string PlainListText()
{
    TListBoxStrings &lines = Form1->ListBox1->Items();
    std::string text;
    for (int line = 0; line < lines.Count(); ++line) {
        if (line > 0) {
            text += "\n";
        }
        text += lines.Strings(line);
    }
    return text;
}

struct Times
{
    std::vector<double> copy;
    std::vector<double> plain;
};

void TimeRound(Times &times, const std::function<void()> &copy,
               const std::function<std::string()> &plain)
{
    auto start = bench::Clock::now();
    copy();
    times.copy.push_back(bench::NanosecondsSince(start));
    QCoreApplication::processEvents();
    start = bench::Clock::now();
    const std::string text = plain();
    times.plain.push_back(bench::NanosecondsSince(start));
    bench::KeepStores(text.data());
}

void Report(const char *name, const Times &times)
{
    const double copy = bench::Median(times.copy);
    const double plain = bench::Median(times.plain);
    const std::string prefix = std::string("copy_") + name;
    bench::Figure((prefix + "_ms").c_str(), Milliseconds(copy), "ms");
    bench::Figure((prefix + "_plain_loop_ms").c_str(), Milliseconds(plain), "ms");
    bench::Figure((prefix + "_ratio").c_str(), copy / plain, "x");
    bench::Figure((prefix + "_min_ms").c_str(), Milliseconds(bench::Minimum(times.copy)), "ms");
    bench::Figure((prefix + "_plain_loop_min_ms").c_str(),
                  Milliseconds(bench::Minimum(times.plain)), "ms");
    bench::Info((prefix + "_target_20ms").c_str(), Milliseconds(copy) <= 20.0 ? "met" : "missed");
}

bool ClipboardHolds(const std::string &text)
{
    const QMimeData *data = QGuiApplication::clipboard()->mimeData();
    return data != nullptr && data->text() == QString::fromStdString(text) &&
           data->hasFormat(QStringLiteral("text/rtf")) &&
           data->hasFormat(QStringLiteral("text/html"));
}

int Run(int rounds)
{
    const TApplicationScope qt = StartProgram(Form1);
    Form1->Show();
    if (!QTest::qWaitForWindowExposed(Form1)) {
        std::fprintf(stderr, "bench_copy: the window was not shown\n");
        return EXIT_FAILURE;
    }
    Form1->ScrollBar1->SetPosition(elementCount);
    Form1->ScrollBar3->SetPosition(10000);
    RandomSource.Seed(1234567);
    Form1->BitBtn2->click();
    QCoreApplication::processEvents();

    bench::PrintMachine();
    bench::Info("platform", QGuiApplication::platformName().toStdString());
    bench::Info("elements", std::to_string(elementCount));
    bench::Info("rounds", std::to_string(rounds));
    bench::Info("summary", "median of the rounds; min beside it");

    Form1->StringGrid1->CopyAll();
    const bool tableSame = ClipboardHolds(PlainTableText());
    Form1->ListBox1->CopyAll();
    const bool listSame = ClipboardHolds(PlainListText());
    bench::Info("copy_same_text", tableSame && listSame ? "yes" : "no");

    Times table;
    Times list;
    for (int round = 0; round < rounds; ++round) {
        TimeRound(
            table, [] { Form1->StringGrid1->CopyAll(); }, PlainTableText);
        TimeRound(
            list, [] { Form1->ListBox1->CopyAll(); }, PlainListText);
    }
    Report("table", table);
    Report("list", list);

    QTimer::singleShot(0, Form1, [] { Form1->Close(); });
    const int status = Application->Run();
    return tableSame && listSame && status == 0 ? 0 : EXIT_FAILURE;
}

} // namespace

int main(int argc, char **argv)
{
    const std::optional<int> rounds = bench::RoundsOnChosenPlatform(argc, argv, "bench_copy", 51);
    return rounds ? Run(*rounds) : EXIT_FAILURE;
}
