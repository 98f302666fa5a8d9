// What the guard at the X connection costs, and what refusing costs beside accepting: floods of
// 100,000 sent events at a window of the program's own, each sent in one go and then timed until
// Qt has handled a marked motion event sent after them (the time the window is held),
//   (a) plain Qt, the baseline: motion events of the kind the guard lets through, before the
//       guard is installed;
//   (b) the same motion events through the guard;
//   (c) events the guard refuses: of every row of its table that can refuse, one stamped an
//       hour ahead where the row carries a time, else one that fails the row's check, and of
//       kinds the table has no row for;
//   (d) of every row of the table, events stamped in the past, now and an hour ahead, as
//       other clients send them (but for the ones that would close the window, ping the
//       window manager or answer a request for the clipboard).
// Every round of (a) comes before the guard, every other round after; one round first warms
// each up. Beside each flood the longest the event loop went without a pass meanwhile: how long
// a call on the accessibility bus would have waited for its answer.
//
// Usage: bench_xdoor [--rounds=N] [--events=N]; needs the X display that DISPLAY names.
#include "BenchSupport.h"

#include "platform/XConnection.h"
#include "platform/XEventGuard.h"
#include "platform/XEventRules.h"

#include <QAbstractNativeEventFilter>
#include <QApplication>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <xcb/xcb.h>

#include <array>
#include <cstring>
#include <vector>

namespace {

using RawEvent = std::array<char, 32>;

constexpr int16_t sentinelX = 777;
constexpr uint32_t hourMs = 3'600'000;

// Sees the events that reach Qt: the sent ones counted, the marked motion event, and the time of
// a property change. Installed before the guard, it runs after it: the newest filter runs first.
class Arrivals : public QAbstractNativeEventFilter
{
public:
    bool nativeEventFilter(const QByteArray &, void *message, qintptr *) override
    {
        const auto &event = *static_cast<const xcb_generic_event_t *>(message);
        if (SentByAClient(event)) {
            ++sent;
            if (XEventType(event) == XCB_MOTION_NOTIFY &&
                reinterpret_cast<const xcb_motion_notify_event_t &>(event).event_x == sentinelX) {
                sentinelSeen = true;
            }
        } else if (XEventType(event) == XCB_PROPERTY_NOTIFY) {
            propertyTime = reinterpret_cast<const xcb_property_notify_event_t &>(event).time;
        }
        return false;
    }

    long sent = 0;
    bool sentinelSeen = false;
    uint32_t propertyTime = 0;
};

class Bench
{
public:
    Bench(xcb_connection_t *connection, const QWidget &window, Arrivals &arrivals)
        : connection_(connection), window_(static_cast<xcb_window_t>(window.winId())),
          root_(xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root), arrivals_(arrivals)
    {
        gapTimer_.setTimerType(Qt::PreciseTimer);
        gapTimer_.setInterval(1);
        QObject::connect(&gapTimer_, &QTimer::timeout, [this] { Tick(); });
    }

    struct Flood
    {
        double nanoseconds;
        double longestGapMs;
        long reachedQt; // of the events sent, without the marked one
    };

    Flood Send(const std::vector<RawEvent> &kinds, long events)
    {
        arrivals_.sent = 0;
        arrivals_.sentinelSeen = false;
        longestGap_ = 0;
        for (long i = 0; i < events; ++i) {
            // No event mask: the event goes to the window's maker, this process.
            xcb_send_event(connection_, false, window_, XCB_EVENT_MASK_NO_EVENT,
                           kinds[static_cast<std::size_t>(i) % kinds.size()].data());
        }
        const RawEvent sentinel = Motion(1, sentinelX);
        xcb_send_event(connection_, false, window_, XCB_EVENT_MASK_NO_EVENT, sentinel.data());
        xcb_flush(connection_);
        // The flood is out: from here the event loop works through it, and the window is held.
        gapTimer_.start();
        lastTick_ = bench::Clock::now();
        const auto start = bench::Clock::now();
        while (!arrivals_.sentinelSeen && bench::NanosecondsSince(start) < 120e9) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        }
        const double took = bench::NanosecondsSince(start);
        gapTimer_.stop();
        if (!arrivals_.sentinelSeen) {
            std::fprintf(stderr, "bench_xdoor: the marked event did not arrive\n");
            std::exit(EXIT_FAILURE);
        }
        return {took, std::max(longestGap_, bench::NanosecondsSince(lastTick_)) / 1e6,
                arrivals_.sent - 1};
    }

    // A motion event the guard lets through: a time long past.
    RawEvent Motion(uint32_t time, int16_t x = 20) const
    {
        xcb_motion_notify_event_t motion{};
        motion.response_type = XCB_MOTION_NOTIFY;
        motion.time = time;
        motion.root = root_;
        motion.event = window_;
        motion.event_x = x;
        motion.event_y = 20;
        motion.same_screen = 1;
        return Raw(motion);
    }

    // The server's time now: that of a property change of the window.
    uint32_t ServerTime()
    {
        arrivals_.propertyTime = 0;
        xcb_change_property(connection_, XCB_PROP_MODE_REPLACE, window_, Atom("_FELD_BENCH_CLOCK"),
                            XCB_ATOM_STRING, 8, 0, nullptr);
        xcb_flush(connection_);
        while (arrivals_.propertyTime == 0) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        }
        return arrivals_.propertyTime;
    }

    // One event of the row, stamped with the time where the row carries one, and failing its
    // check where failing.
    RawEvent OfRow(const XRule &rule, uint32_t time, bool failing)
    {
        RawEvent event{};
        event[0] = static_cast<char>(rule.type);
        Put(event, 4, window_); // the window most events name first
        if (rule.type == XCB_CLIENT_MESSAGE) {
            event[1] = 32;
            Put(event, offsetof(xcb_client_message_event_t, type), Atom(rule.messageType));
            if (rule.protocol != nullptr) {
                Put(event, offsetof(xcb_client_message_event_t, data), Atom(rule.protocol));
            }
        }
        switch (rule.check) {
        case XCheck::None:
            break;
        case XCheck::RealFocus:
            event[1] = failing ? 8 : XCB_NOTIFY_DETAIL_NONLINEAR; // 8: no detail X defines
            break;
        case XCheck::WindowPlace:
            Put(event, offsetof(xcb_configure_notify_event_t, window), failing ? root_ : window_);
            break;
        case XCheck::OneTarget:
            Put(event, offsetof(xcb_selection_request_event_t, requestor), root_);
            Put(event, offsetof(xcb_selection_request_event_t, target), Atom("MULTIPLE"));
            break;
        case XCheck::DropTarget:
            Put(event, offsetof(xcb_client_message_event_t, data), window_); // our own source
            break;
        }
        if (rule.timeAt != 0) {
            Put(event, rule.timeAt, time);
        }
        return event;
    }

    // A sent event of a kind the table has no row for, and messages of no protocol of ours.
    std::vector<RawEvent> WithoutRows()
    {
        std::vector<RawEvent> events(4, RawEvent{});
        events[0][0] = XCB_MAP_NOTIFY;
        events[1][0] = 90; // an extension's
        events[2][0] = XCB_CLIENT_MESSAGE;
        events[2][1] = 32;
        Put(events[2], offsetof(xcb_client_message_event_t, type), Atom("FELD_NOBODY_SPEAKS"));
        events[3][0] = XCB_CLIENT_MESSAGE;
        events[3][1] = 8;
        for (RawEvent &event : events) {
            Put(event, 4, window_);
        }
        return events;
    }

private:
    template <class Event> static RawEvent Raw(const Event &event)
    {
        static_assert(sizeof event == sizeof(RawEvent));
        RawEvent raw{};
        std::memcpy(raw.data(), &event, sizeof event);
        return raw;
    }

    static void Put(RawEvent &event, std::size_t at, uint32_t value)
    {
        std::memcpy(event.data() + at, &value, sizeof value);
    }

    xcb_atom_t Atom(const char *name) { return InternAtom(connection_, name); }

    void Tick()
    {
        const auto now = bench::Clock::now();
        longestGap_ = std::max(longestGap_,
                               std::chrono::duration<double, std::nano>(now - lastTick_).count());
        lastTick_ = now;
    }

    xcb_connection_t *connection_;
    xcb_window_t window_;
    xcb_window_t root_;
    Arrivals &arrivals_;
    QTimer gapTimer_;
    bench::Clock::time_point lastTick_;
    double longestGap_ = 0;
};

struct Rounds
{
    std::vector<double> nanoseconds;
    double longestGapMs = 0;
    long reachedQt = 0;

    void Add(const Bench::Flood &flood)
    {
        nanoseconds.push_back(flood.nanoseconds);
        longestGapMs = std::max(longestGapMs, flood.longestGapMs);
        reachedQt = flood.reachedQt;
    }
};

Rounds Measure(Bench &bench, const std::vector<RawEvent> &kinds, long events, int rounds)
{
    bench.Send(kinds, events);
    Rounds measured;
    for (int round = 0; round < rounds; ++round) {
        measured.Add(bench.Send(kinds, events));
    }
    return measured;
}

void Print(const char *name, const Rounds &rounds)
{
    const std::string base = std::string("flood_") + name;
    bench::Figure((base + "_ms").c_str(), bench::Median(rounds.nanoseconds) / 1e6, "ms");
    bench::Figure((base + "_min_ms").c_str(), bench::Minimum(rounds.nanoseconds) / 1e6, "ms");
    bench::Figure((base + "_longest_loop_gap_ms").c_str(), rounds.longestGapMs, "ms");
    bench::Figure((base + "_reached_qt").c_str(), rounds.reachedQt, "events");
}

void Ratio(const char *name, const Rounds &measured, const Rounds &baseline)
{
    bench::Figure(name, bench::Median(measured.nanoseconds) / bench::Median(baseline.nanoseconds),
                  "x");
}

} // namespace

int main(int argc, char **argv)
{
    int rounds = 7;
    long events = 100000;
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], "--rounds=", 9) == 0) {
            rounds = std::max(1, std::atoi(argv[i] + 9));
        } else if (std::strncmp(argv[i], "--events=", 9) == 0) {
            events = std::max(1L, std::atol(argv[i] + 9));
        } else {
            std::fprintf(stderr, "usage: bench_xdoor [--rounds=N] [--events=N]\n");
            return EXIT_FAILURE;
        }
    }
    if (!bench::ChoosePlatform(true, "bench_xdoor")) {
        return EXIT_FAILURE;
    }
    QApplication qt(argc, argv);
    // Qt would otherwise drop a motion event that the next one follows before any filter sees
    // it; here every event is to pass through the guard. The application object sets it on.
    QCoreApplication::setAttribute(Qt::AA_CompressHighFrequencyEvents, false);
    auto *x11 = qt.nativeInterface<QNativeInterface::QX11Application>();
    QWidget window;
    window.resize(200, 200);
    window.show();
    if (x11 == nullptr || !QTest::qWaitForWindowExposed(&window)) {
        std::fprintf(stderr, "bench_xdoor: no window on the X display\n");
        return EXIT_FAILURE;
    }
    Arrivals arrivals;
    qt.installNativeEventFilter(&arrivals);
    Bench bench(x11->connection(), window, arrivals);

    bench::PrintMachine();
    bench::Info("events", std::to_string(events));
    bench::Info("rounds", std::to_string(rounds));
    bench::Info("summary", "median of the rounds; min beside it");

    const std::vector<RawEvent> motion{bench.Motion(1)};
    const Rounds plainQt = Measure(bench, motion, events, rounds);
    InstallXEventGuard();
    const Rounds guardedMotion = Measure(bench, motion, events, rounds);

    const uint32_t now = bench.ServerTime();
    std::vector<RawEvent> refused = bench.WithoutRows();
    std::vector<RawEvent> everyRow;
    for (const XRule &rule : XAllowList()) {
        const bool timed = rule.timeAt != 0;
        if (timed || rule.check != XCheck::None) {
            refused.push_back(bench.OfRow(rule, now + hourMs, true));
        }
        const bool leftOut =
            (rule.protocol != nullptr && (std::strcmp(rule.protocol, "WM_DELETE_WINDOW") == 0 ||
                                          std::strcmp(rule.protocol, "_NET_WM_PING") == 0));
        for (const uint32_t time : {now - 1000, now, now + hourMs}) {
            const bool answered = rule.type == XCB_SELECTION_REQUEST && time != now + hourMs;
            if (!leftOut && !answered) {
                everyRow.push_back(bench.OfRow(rule, time, false));
            }
        }
    }
    const Rounds refusals = Measure(bench, refused, events, rounds);
    const Rounds rows = Measure(bench, everyRow, events, rounds);
    qt.removeNativeEventFilter(&arrivals);

    bench::Info("refused_kinds", std::to_string(refused.size()));
    bench::Info("every_row_kinds", std::to_string(everyRow.size()));
    Print("plain_qt_motion", plainQt);
    Print("guarded_motion", guardedMotion);
    Print("refused", refusals);
    Print("every_row", rows);
    Ratio("ratio_guarded_motion_to_plain_qt", guardedMotion, plainQt);
    Ratio("ratio_refused_to_guarded_motion", refusals, guardedMotion);
    Ratio("ratio_refused_to_plain_qt", refusals, plainQt);
    Ratio("ratio_every_row_to_plain_qt", rows, plainQt);
    bench::Figure("guard_cost_per_motion_event_ns",
                  (bench::Median(guardedMotion.nanoseconds) - bench::Median(plainQt.nanoseconds)) /
                      static_cast<double>(events),
                  "ns");
    bench::Verdict("refusing_no_dearer_than_accepting",
                   bench::Median(refusals.nanoseconds) / bench::Median(guardedMotion.nanoseconds),
                   1.0);
    return EXIT_SUCCESS;
}
