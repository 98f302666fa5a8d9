// "Alle kopieren" with 10000 elements, from the table and from the list, beside an ordinary Qt
// copy of the same rows in the same process:
//   (a) the program: after a random fill of 10000 through BitBtn2, the table's and the list's
//       CopyAll, which is what the menu item runs: the text built and put on the clipboard,
//       which offers it as plain text and as the RTF and HTML tables spreadsheets paste;
//   (b) the baseline: a QTableWidget and a QListWidget holding the same texts, whose text is
//       gathered with item() in a loop and put on the clipboard with QClipboard::setText.
// Then the reads: the HTML and the RTF table of (a), each from a copy of its own (the first
// read of a copy makes the table), beside the plain text of (b). With --x11 two other clients
// read them: an X connection of its own on a thread of its own, which times the transfer alone,
// and xclip, a program that starts, asks once and writes what it got; without --x11 the reads
// are in the process, where no other program asks, and have no target.
// Targets: setting the clipboard at most 0.5x (b); each table read by another X client at most
// 1.2x the plain-text read of (b). The texts are checked once against each other.
//
// Usage: bench_copy [--rounds=N] [--x11]
#include "BenchSupport.h"

#include "TApplication.h"
#include "Unit1.h"
#include "accessibility/Accessibility.h"

#include <QClipboard>
#include <QEventLoop>
#include <QGuiApplication>
#include <QListWidget>
#include <QMimeData>
#include <QProcess>
#include <QTableWidget>
#include <QTest>
#include <QTimer>

#include <xcb/xcb.h>

#include <array>
#include <cstring>
#include <functional>
#include <limits>
#include <memory>
#include <thread>

namespace {

constexpr int elementCount = MaxElementCount;
constexpr double setTarget = 0.5;
constexpr double readTarget = 1.2;

double Milliseconds(double nanoseconds)
{
    return nanoseconds / 1e6;
}

// The same rows in Qt's ordinary item widgets.
struct OrdinaryViews
{
    QTableWidget table{elementCount, 2};
    QListWidget list;

    OrdinaryViews()
    {
        const TStringGrid &grid = *Form1->StringGrid1;
        for (int row = 0; row < elementCount; ++row) {
            for (int col = 0; col < 2; ++col) {
                table.setItem(row, col,
                              new QTableWidgetItem(QString::fromStdString(grid.Cells(col, row))));
            }
            list.addItem(QString::fromStdString(Form1->ListBox1->Items().Strings(row)));
        }
    }

    // What such a program's "copy all" does.
    void CopyTable()
    {
        QString text = QStringLiteral("Position\tWert");
        for (int row = 0; row < table.rowCount(); ++row) {
            text += u'\n' + table.item(row, 0)->text() + u'\t' + table.item(row, 1)->text();
        }
        QGuiApplication::clipboard()->setText(text);
    }

    void CopyList()
    {
        QString text;
        for (int line = 0; line < list.count(); ++line) {
            if (line > 0) {
                text += u'\n';
            }
            text += list.item(line)->text();
        }
        QGuiApplication::clipboard()->setText(text);
    }
};

// Reads the clipboard in a format, as a program that is not this one does, and how long that
// took.
class Reader
{
public:
    virtual ~Reader() = default;
    virtual QByteArray Read(const char *format, double &nanoseconds) = 0;
};

// In the process: what the clipboard's content gives for the format.
class InProcessReader : public Reader
{
public:
    QByteArray Read(const char *format, double &nanoseconds) override
    {
        const auto start = bench::Clock::now();
        QByteArray data =
            QGuiApplication::clipboard()->mimeData()->data(QString::fromLatin1(format));
        nanoseconds = bench::NanosecondsSince(start);
        return data;
    }
};

// Another X client: its own connection, asking for the CLIPBOARD in a target from a thread of
// its own while this thread's event loop lets Qt answer. Times from the request until the last
// byte is read, incremental transfers included.
class XClientReader : public Reader
{
public:
    XClientReader() : connection_(xcb_connect(nullptr, nullptr))
    {
        const xcb_screen_t *screen = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data;
        window_ = xcb_generate_id(connection_);
        const std::uint32_t events = XCB_EVENT_MASK_PROPERTY_CHANGE;
        xcb_create_window(connection_, XCB_COPY_FROM_PARENT, window_, screen->root, 0, 0, 1, 1, 0,
                          XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual, XCB_CW_EVENT_MASK,
                          &events);
        clipboard_ = Atom("CLIPBOARD");
        property_ = Atom("FELD_BENCH_READ");
        incr_ = Atom("INCR");
    }
    ~XClientReader() override { xcb_disconnect(connection_); }

    bool Connected() const { return xcb_connection_has_error(connection_) == 0; }

    QByteArray Read(const char *format, double &nanoseconds) override
    {
        // text/plain is asked for as other programs ask for text.
        const xcb_atom_t target =
            Atom(std::strcmp(format, "text/plain") == 0 ? "UTF8_STRING" : format);
        QEventLoop loop;
        QByteArray data;
        std::thread reading([&] {
            const auto start = bench::Clock::now();
            data = Transfer(target);
            nanoseconds = bench::NanosecondsSince(start);
            QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
        });
        loop.exec();
        reading.join();
        return data;
    }

private:
    xcb_atom_t Atom(const char *name)
    {
        const auto cookie =
            xcb_intern_atom(connection_, 0, static_cast<std::uint16_t>(std::strlen(name)), name);
        const std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> reply(
            xcb_intern_atom_reply(connection_, cookie, nullptr), &std::free);
        return reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
    }

    // The event of a type (without the sent flag) that comes next.
    std::unique_ptr<xcb_generic_event_t, decltype(&std::free)> Next(std::uint8_t type)
    {
        while (true) {
            std::unique_ptr<xcb_generic_event_t, decltype(&std::free)> event(
                xcb_wait_for_event(connection_), &std::free);
            if (!event || (event->response_type & 0x7f) == type) {
                return event;
            }
        }
    }

    // The property's value, deleted as it is read; its type in type.
    QByteArray Take(xcb_atom_t &type)
    {
        const auto cookie =
            xcb_get_property(connection_, 1, window_, property_, XCB_GET_PROPERTY_TYPE_ANY, 0,
                             std::numeric_limits<std::uint32_t>::max() / 4);
        const std::unique_ptr<xcb_get_property_reply_t, decltype(&std::free)> reply(
            xcb_get_property_reply(connection_, cookie, nullptr), &std::free);
        if (!reply) {
            type = XCB_ATOM_NONE;
            return {};
        }
        type = reply->type;
        return {static_cast<const char *>(xcb_get_property_value(reply.get())),
                xcb_get_property_value_length(reply.get())};
    }

    QByteArray Transfer(xcb_atom_t target)
    {
        xcb_convert_selection(connection_, window_, clipboard_, target, property_,
                              XCB_CURRENT_TIME);
        xcb_flush(connection_);
        const auto notify = Next(XCB_SELECTION_NOTIFY);
        if (!notify || reinterpret_cast<xcb_selection_notify_event_t *>(notify.get())->property ==
                           XCB_ATOM_NONE) {
            return {};
        }
        xcb_atom_t type = XCB_ATOM_NONE;
        QByteArray data = Take(type);
        if (type != incr_) {
            return data;
        }
        // An incremental transfer: each new value is the next piece, an empty one the end.
        data.clear();
        while (true) {
            std::unique_ptr<xcb_generic_event_t, decltype(&std::free)> event{nullptr, &std::free};
            do {
                event = Next(XCB_PROPERTY_NOTIFY);
            } while (event && reinterpret_cast<xcb_property_notify_event_t *>(event.get())->state !=
                                  XCB_PROPERTY_NEW_VALUE);
            const QByteArray piece = Take(type);
            if (!event || piece.isEmpty()) {
                return data;
            }
            data += piece;
        }
    }

    xcb_connection_t *connection_;
    xcb_window_t window_ = 0;
    xcb_atom_t clipboard_ = XCB_ATOM_NONE;
    xcb_atom_t property_ = XCB_ATOM_NONE;
    xcb_atom_t incr_ = XCB_ATOM_NONE;
};

// xclip, a program of its own, as the suite and many scripts read the clipboard: what a reader
// that starts, connects and asks once waits for.
class XclipReader : public Reader
{
public:
    QByteArray Read(const char *format, double &nanoseconds) override
    {
        QProcess xclip;
        QEventLoop loop;
        QObject::connect(&xclip, &QProcess::finished, &loop, &QEventLoop::quit);
        QObject::connect(&xclip, &QProcess::errorOccurred, &loop, &QEventLoop::quit);
        const auto start = bench::Clock::now();
        xclip.start(
            QStringLiteral("xclip"),
            {QStringLiteral("-o"), QStringLiteral("-selection"), QStringLiteral("clipboard"),
             QStringLiteral("-t"),
             QString::fromLatin1(std::strcmp(format, "text/plain") == 0 ? "UTF8_STRING" : format)});
        loop.exec();
        QByteArray data = xclip.readAllStandardOutput();
        nanoseconds = bench::NanosecondsSince(start);
        return data;
    }
};

struct Times
{
    std::vector<double> program;
    std::vector<double> ordinary;
};

double Timed(const std::function<void()> &work)
{
    const auto start = bench::Clock::now();
    work();
    return bench::NanosecondsSince(start);
}

void Report(const std::string &prefix, const char *programName, const char *ordinaryName,
            const Times &times, double target, bool withVerdict)
{
    const double program = bench::Median(times.program);
    const double ordinary = bench::Median(times.ordinary);
    bench::Figure((prefix + "_" + programName + "_ms").c_str(), Milliseconds(program), "ms");
    bench::Figure((prefix + "_" + ordinaryName + "_ms").c_str(), Milliseconds(ordinary), "ms");
    bench::Figure((prefix + "_ratio").c_str(), program / ordinary, "x");
    bench::Figure((prefix + "_" + programName + "_min_ms").c_str(),
                  Milliseconds(bench::Minimum(times.program)), "ms");
    bench::Figure((prefix + "_" + ordinaryName + "_min_ms").c_str(),
                  Milliseconds(bench::Minimum(times.ordinary)), "ms");
    if (withVerdict) {
        char key[96];
        std::snprintf(key, sizeof key, "%s_target_%.1fx", prefix.c_str(), target);
        bench::Verdict(key, program / ordinary, target);
    }
}

struct Side
{
    const char *name;
    std::function<void()> copy;
    std::function<void()> ordinaryCopy;
};

int Run(int rounds, bool x11)
{
    const TApplicationScope qt = Application->Initialize();
    InstallAccessibleRoles();
    Application->CreateForm(Form1);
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
    OrdinaryViews ordinary;

    // Each reader with its name in the figures.
    std::vector<std::pair<std::string, std::unique_ptr<Reader>>> readers;
    if (x11) {
        auto client = std::make_unique<XClientReader>();
        if (!client->Connected()) {
            std::fprintf(stderr, "bench_copy: no connection to the X display\n");
            return EXIT_FAILURE;
        }
        readers.emplace_back("x_client", std::move(client));
        readers.emplace_back("xclip", std::make_unique<XclipReader>());
    } else {
        readers.emplace_back("in_process", std::make_unique<InProcessReader>());
    }

    bench::PrintMachine();
    bench::Info("platform", QGuiApplication::platformName().toStdString());
    bench::Info("elements", std::to_string(elementCount));
    bench::Info("rounds", std::to_string(rounds));
    bench::Info("summary", "median of the rounds; min beside it");

    const std::array<Side, 2> sides{{
        {"table", [] { Form1->StringGrid1->CopyAll(); }, [&ordinary] { ordinary.CopyTable(); }},
        {"list", [] { Form1->ListBox1->CopyAll(); }, [&ordinary] { ordinary.CopyList(); }},
    }};

    bool same = true;
    for (const auto &[readerName, reader] : readers) {
        for (const Side &side : sides) {
            double ignored = 0;
            side.ordinaryCopy();
            const QByteArray plain = reader->Read("text/plain", ignored);
            side.copy();
            const QByteArray copied = reader->Read("text/plain", ignored);
            const QByteArray html = reader->Read("text/html", ignored);
            const QByteArray rtf = reader->Read("text/rtf", ignored);
            const bool sideSame = !plain.isEmpty() && copied == plain && html.contains("<table>") &&
                                  rtf.startsWith("{\\rtf1");
            bench::Info(("copy_" + std::string(side.name) + "_same_text_" + readerName).c_str(),
                        sideSame ? "yes" : "no");
            same = same && sideSame;
        }
    }

    // Alternate which side goes first in a round, so that neither always finds the caches the
    // other left behind.
    const auto alternating = [rounds](const std::function<void()> &program,
                                      const std::function<void()> &ordinarySide) {
        for (int round = 0; round < rounds; ++round) {
            const bool ordinaryFirst = round % 2 == 0;
            (ordinaryFirst ? ordinarySide : program)();
            QCoreApplication::processEvents();
            (ordinaryFirst ? program : ordinarySide)();
            QCoreApplication::processEvents();
        }
    };
    for (const Side &side : sides) {
        const std::string prefix = std::string("copy_") + side.name;
        Times set;
        alternating([&] { set.program.push_back(Timed(side.copy)); },
                    [&] { set.ordinary.push_back(Timed(side.ordinaryCopy)); });
        Report(prefix + "_set", "program", "ordinary_qt", set, setTarget, true);
        for (const auto &[readerName, reader] : readers) {
            Times html;
            Times rtf;
            double read = 0;
            // Each table is read from a copy of its own: the first read of a copy makes it.
            alternating(
                [&] {
                    side.copy();
                    reader->Read("text/html", read);
                    html.program.push_back(read);
                    side.copy();
                    reader->Read("text/rtf", read);
                    rtf.program.push_back(read);
                },
                [&] {
                    side.ordinaryCopy();
                    reader->Read("text/plain", read);
                    html.ordinary.push_back(read);
                    rtf.ordinary.push_back(read);
                });
            // Only another program's read is what the targets are about.
            Report(prefix + "_html_read_" + readerName, "program", "ordinary_qt_plain_read", html,
                   readTarget, x11);
            Report(prefix + "_rtf_read_" + readerName, "program", "ordinary_qt_plain_read", rtf,
                   readTarget, x11);
        }
    }

    QTimer::singleShot(0, Form1, [] { Form1->Close(); });
    const int status = Application->Run();
    return same && status == 0 ? 0 : EXIT_FAILURE;
}

} // namespace

int main(int argc, char **argv)
{
    bool x11 = false;
    for (int i = 1; i < argc; ++i) {
        x11 = x11 || std::strcmp(argv[i], "--x11") == 0;
    }
    const std::optional<int> rounds = bench::RoundsOnChosenPlatform(argc, argv, "bench_copy", 51);
    return rounds ? Run(*rounds, x11) : EXIT_FAILURE;
}
