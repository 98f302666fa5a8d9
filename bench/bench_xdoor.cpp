// What the guard at the X connection costs: a flood of 100,000 sent MotionNotify events, of the
// kind the guard lets through, at a window of the program's own, timed from the first sent until
// Qt has handled the last,
//   (a) with the guard installed, as the program runs;
//   (b) the baseline: the same flood in the same process before the guard is installed.
// Every round of (b) comes before the guard, every round of (a) after; one round first warms
// both up. Prints the times, the events per second and the cost per event.
//
// Usage: bench_xdoor [--rounds=N] [--events=N]; needs the X display that DISPLAY names.
#include "BenchSupport.h"

#include "platform/XEventGuard.h"

#include <QAbstractNativeEventFilter>
#include <QApplication>
#include <QTest>
#include <QWidget>

#include <xcb/xcb.h>

#include <cstring>

namespace {

// Counts the sent motion events that reach Qt. Installed before the guard, it runs after it:
// the newest filter runs first.
class ArrivalCount : public QAbstractNativeEventFilter
{
public:
    bool nativeEventFilter(const QByteArray &, void *message, qintptr *) override
    {
        const auto *event = static_cast<const xcb_generic_event_t *>(message);
        arrived += event->response_type == (XCB_MOTION_NOTIFY | 0x80) ? 1 : 0;
        return false;
    }

    long arrived = 0;
};

double FloodNanoseconds(xcb_connection_t *connection, const QWidget &window, ArrivalCount &count,
                        long events)
{
    xcb_motion_notify_event_t motion{};
    motion.response_type = XCB_MOTION_NOTIFY;
    motion.time = 1; // a time long past: the guard passes it without asking the server
    motion.event = static_cast<xcb_window_t>(window.winId());
    motion.event_x = motion.event_y = 20;
    motion.same_screen = 1;
    count.arrived = 0;
    const auto start = bench::Clock::now();
    for (long i = 0; i < events; ++i) {
        // No event mask: the event goes to the window's maker, this process.
        xcb_send_event(connection, false, motion.event, XCB_EVENT_MASK_NO_EVENT,
                       reinterpret_cast<const char *>(&motion));
    }
    xcb_flush(connection);
    while (count.arrived < events && bench::NanosecondsSince(start) < 60e9) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    if (count.arrived < events) {
        std::fprintf(stderr, "bench_xdoor: %ld of %ld events arrived\n", count.arrived, events);
        std::exit(EXIT_FAILURE);
    }
    return bench::NanosecondsSince(start);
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
    ArrivalCount count;
    qt.installNativeEventFilter(&count);

    bench::PrintMachine();
    bench::Info("events", std::to_string(events));
    bench::Info("rounds", std::to_string(rounds));
    bench::Info("summary", "median of the rounds; min beside it");

    std::vector<double> without;
    std::vector<double> with;
    FloodNanoseconds(x11->connection(), window, count, events);
    for (int round = 0; round < rounds; ++round) {
        without.push_back(FloodNanoseconds(x11->connection(), window, count, events));
    }
    GuardXEvents();
    FloodNanoseconds(x11->connection(), window, count, events);
    for (int round = 0; round < rounds; ++round) {
        with.push_back(FloodNanoseconds(x11->connection(), window, count, events));
    }
    qt.removeNativeEventFilter(&count);

    const double guarded = bench::Median(with);
    const double plain = bench::Median(without);
    const auto perSecond = [events](double nanoseconds) {
        return static_cast<double>(events) / (nanoseconds / 1e9);
    };
    bench::Figure("flood_guarded_ms", guarded / 1e6, "ms");
    bench::Figure("flood_unguarded_ms", plain / 1e6, "ms");
    bench::Figure("flood_ratio", guarded / plain, "x");
    bench::Figure("flood_guarded_min_ms", bench::Minimum(with) / 1e6, "ms");
    bench::Figure("flood_unguarded_min_ms", bench::Minimum(without) / 1e6, "ms");
    bench::Figure("events_per_second_guarded", perSecond(guarded), "1/s");
    bench::Figure("events_per_second_unguarded", perSecond(plain), "1/s");
    bench::Figure("guard_cost_per_event_ns", (guarded - plain) / static_cast<double>(events), "ns");
    return EXIT_SUCCESS;
}
