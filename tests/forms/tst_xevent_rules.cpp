// The table of the guard at the X connection and its judge, without an X server: events built
// byte by byte, the facts about the server and the window given by the test. Every row is the
// one that decides some event, for each of its outcomes.
#include "platform/XEventRules.h"

#include <QTest>

#include <cstring>
#include <map>
#include <string>

namespace {

using Place = XEventFacts::Place;

constexpr uint32_t serverNow = 1'000'000;
constexpr xcb_window_t ourWindow = 0x01200007;
constexpr xcb_window_t foreignWindow = 0x00a00001;
constexpr Place windowPlace{100, 50, 640, 480};

// What the test says of the server and the window, and what the judge asked.
class Facts final : public XEventFacts
{
public:
    bool focusIsOurs = true;
    std::optional<Place> place = windowPlace;
    bool takesDrops = true;
    int questions = 0; // facts only the server knows: its clock, the focus, a place

    // Atoms made up in the order they are first asked for, the same for every Facts.
    xcb_atom_t Atom(const char *name) override
    {
        static std::map<std::string, xcb_atom_t> atoms;
        return atoms.try_emplace(name, 400 + static_cast<xcb_atom_t>(atoms.size())).first->second;
    }
    bool Ahead(uint32_t time) override
    {
        ++questions;
        return TimeAhead(time, serverNow);
    }
    bool FocusIsOurs() override
    {
        ++questions;
        return focusIsOurs;
    }
    std::optional<Place> PlaceOf(xcb_window_t) override
    {
        ++questions;
        return place;
    }
    bool TakesDrops(xcb_window_t) override { return takesDrops; }
    bool IsOurs(xcb_window_t window) override { return (window & 0xffe00000) == 0x01200000; }
};

// The facts a case changes from those above.
enum Change { NoChange = 0, FocusElsewhere = 1, PlaceElsewhere = 2, NoDrops = 4, WindowGone = 8 };

void Apply(int changes, Facts &facts)
{
    if (changes & FocusElsewhere) {
        facts.focusIsOurs = false;
    }
    if (changes & PlaceElsewhere) {
        facts.place = Place{101, 50, 640, 480};
    }
    if (changes & NoDrops) {
        facts.takesDrops = false;
    }
    if (changes & WindowGone) {
        facts.place.reset();
    }
}

// An event as it comes off the wire: 32 bytes.
class Event
{
public:
    explicit Event(uint8_t type, bool sent = true)
    {
        bytes_[0] = static_cast<char>(type | (sent ? sentByAClient : 0));
    }
    template <class Value> Event &Set(std::size_t at, Value value)
    {
        std::memcpy(bytes_.data() + at, &value, sizeof value);
        return *this;
    }
    QByteArray Bytes() const { return bytes_; }

private:
    QByteArray bytes_{32, '\0'};
};

const xcb_generic_event_t &AsEvent(const QByteArray &bytes)
{
    return *reinterpret_cast<const xcb_generic_event_t *>(bytes.constData());
}

Event Timed(uint8_t type, uint32_t time, bool sent = true)
{
    return Event(type, sent).Set(offsetof(xcb_key_press_event_t, time), time);
}

Event Focus(uint8_t type, uint8_t detail = XCB_NOTIFY_DETAIL_NONLINEAR, uint8_t mode = 0)
{
    return Event(type)
        .Set(offsetof(xcb_focus_in_event_t, detail), detail)
        .Set(offsetof(xcb_focus_in_event_t, event), ourWindow)
        .Set(offsetof(xcb_focus_in_event_t, mode), mode);
}

Event Configure(xcb_window_t told, Place place = windowPlace)
{
    return Event(XCB_CONFIGURE_NOTIFY)
        .Set(offsetof(xcb_configure_notify_event_t, event), ourWindow)
        .Set(offsetof(xcb_configure_notify_event_t, window), told)
        .Set(offsetof(xcb_configure_notify_event_t, x), place.x)
        .Set(offsetof(xcb_configure_notify_event_t, y), place.y)
        .Set(offsetof(xcb_configure_notify_event_t, width), place.width)
        .Set(offsetof(xcb_configure_notify_event_t, height), place.height);
}

Event Request(const char *target, uint32_t time, bool sent = false)
{
    Facts atoms;
    return Event(XCB_SELECTION_REQUEST, sent)
        .Set(offsetof(xcb_selection_request_event_t, time), time)
        .Set(offsetof(xcb_selection_request_event_t, target), atoms.Atom(target));
}

// A client message of format 32 with up to five longs; names are turned into atoms.
Event Message(const char *type, std::initializer_list<uint32_t> longs,
              const char *protocol = nullptr, uint8_t format = 32)
{
    Facts atoms;
    Event message(XCB_CLIENT_MESSAGE);
    message.Set(offsetof(xcb_client_message_event_t, format), format)
        .Set(offsetof(xcb_client_message_event_t, window), ourWindow)
        .Set(offsetof(xcb_client_message_event_t, type), atoms.Atom(type));
    std::size_t at = offsetof(xcb_client_message_event_t, data);
    if (protocol != nullptr) {
        message.Set(at, atoms.Atom(protocol));
        at += 4;
    }
    for (const uint32_t value : longs) {
        message.Set(at, value);
        at += 4;
    }
    return message;
}

// The row of the table for an event type (and a client message's type and protocol).
int RowOf(uint8_t type, const char *messageType = nullptr, const char *protocol = nullptr)
{
    const auto rows = XAllowList();
    for (std::size_t row = 0; row < rows.size(); ++row) {
        const auto same = [](const char *a, const char *b) {
            return a == b || (a != nullptr && b != nullptr && std::strcmp(a, b) == 0);
        };
        if (rows[row].type == type && same(rows[row].messageType, messageType) &&
            same(rows[row].protocol, protocol)) {
            return static_cast<int>(row);
        }
    }
    qFatal("no row for event type %d", type);
}

constexpr int noRow = -1;
constexpr uint32_t past = serverNow - 5000;
constexpr uint32_t hourAhead = serverNow + 3'600'000;

// An event built from a row: one the row decides, with a time in the past and data that pass
// its check where facts are as the Facts class has them.
Event EventOfRow(const XRule &rule)
{
    Facts atoms;
    Event event(rule.type, true);
    switch (rule.check) {
    case XCheck::None:
        break;
    case XCheck::RealFocus:
        event = Focus(rule.type);
        break;
    case XCheck::WindowPlace:
        event = Configure(ourWindow);
        break;
    case XCheck::OneTarget:
        event = Request("UTF8_STRING", past, true);
        break;
    case XCheck::DropTarget:
        event.Set(offsetof(xcb_client_message_event_t, data), foreignWindow);
        break;
    }
    if (rule.type == XCB_CLIENT_MESSAGE) {
        event.Set(offsetof(xcb_client_message_event_t, format), uint8_t{32})
            .Set(offsetof(xcb_client_message_event_t, window), ourWindow)
            .Set(offsetof(xcb_client_message_event_t, type), atoms.Atom(rule.messageType));
        if (rule.protocol != nullptr) {
            event.Set(offsetof(xcb_client_message_event_t, data), atoms.Atom(rule.protocol));
        }
    }
    if (rule.timeAt != 0) {
        event.Set(rule.timeAt, past);
    }
    return event;
}

// Facts under which the row's check holds, or fails, for EventOfRow.
void SetFacts(const XRule &rule, bool holds, Facts &facts)
{
    switch (rule.check) {
    case XCheck::RealFocus:
        facts.focusIsOurs = (rule.type == XCB_FOCUS_IN) == holds;
        break;
    case XCheck::WindowPlace:
        Apply(holds ? NoChange : PlaceElsewhere, facts);
        break;
    case XCheck::DropTarget:
        facts.takesDrops = holds;
        break;
    case XCheck::None:
    case XCheck::OneTarget:
        break;
    }
}

} // namespace

class TestXEventRules : public QObject
{
    Q_OBJECT

private slots:
    void judge_data();
    void judge();
    void everyRowDecidesEachOfItsOutcomes();
    void refusalsByTheTableAskTheServerNothing();
    void timeAhead_data();
    void timeAhead();
    void serverStampedTime_data();
    void serverStampedTime();
    void refusalKinds();
};

void TestXEventRules::judge_data()
{
    QTest::addColumn<QByteArray>("event");
    QTest::addColumn<int>("changes");
    QTest::addColumn<int>("refusal");
    QTest::addColumn<int>("row");

    const auto add = [](const char *name, const Event &event, int changes, XRefusal refusal,
                        int row) {
        QTest::newRow(name) << event.Bytes() << changes << static_cast<int>(refusal) << row;
    };
    using enum XRefusal;
    const int key = RowOf(XCB_KEY_PRESS);
    add("key, past", Timed(XCB_KEY_PRESS, past), NoChange, None, key);
    add("key, now", Timed(XCB_KEY_PRESS, serverNow), NoChange, None, key);
    add("key, CurrentTime", Timed(XCB_KEY_PRESS, 0), NoChange, None, key);
    add("key, 10 ms ahead", Timed(XCB_KEY_PRESS, serverNow + 10), NoChange, StampedAhead, key);
    add("key, past half the circle", Timed(XCB_KEY_PRESS, serverNow + (1u << 31) + 5), NoChange,
        StampedAhead, key);
    add("key, the clock's end", Timed(XCB_KEY_PRESS, 0xffffffff), NoChange, StampedAhead, key);
    add("motion, an hour ahead", Timed(XCB_MOTION_NOTIFY, hourAhead), NoChange, StampedAhead,
        RowOf(XCB_MOTION_NOTIFY));
    add("the server's own key, ahead", Timed(XCB_KEY_PRESS, hourAhead, false), NoChange, None,
        noRow);

    const int focusIn = RowOf(XCB_FOCUS_IN);
    const int focusOut = RowOf(XCB_FOCUS_OUT);
    add("focus in, ours", Focus(XCB_FOCUS_IN), NoChange, None, focusIn);
    add("focus in, elsewhere", Focus(XCB_FOCUS_IN), FocusElsewhere, CheckFailed, focusIn);
    add("focus out, elsewhere", Focus(XCB_FOCUS_OUT), FocusElsewhere, None, focusOut);
    add("focus out, ours", Focus(XCB_FOCUS_OUT), NoChange, CheckFailed, focusOut);
    add("focus in, detail past X's", Focus(XCB_FOCUS_IN, 8), NoChange, CheckFailed, focusIn);
    add("focus in, mode past X's", Focus(XCB_FOCUS_IN, 0, 4), NoChange, CheckFailed, focusIn);

    const int configure = RowOf(XCB_CONFIGURE_NOTIFY);
    add("configure, in place", Configure(ourWindow), NoChange, None, configure);
    add("configure, a pixel off", Configure(ourWindow), PlaceElsewhere, CheckFailed, configure);
    add("configure, another size", Configure(ourWindow, {100, 50, 641, 480}), NoChange, CheckFailed,
        configure);
    add("configure, of another window", Configure(foreignWindow), NoChange, CheckFailed, configure);
    add("configure, window gone", Configure(ourWindow, {1, 2, 3, 4}), WindowGone, None, configure);

    add("property, past",
        Event(XCB_PROPERTY_NOTIFY).Set(offsetof(xcb_property_notify_event_t, time), past), NoChange,
        None, RowOf(XCB_PROPERTY_NOTIFY));
    add("property, ahead",
        Event(XCB_PROPERTY_NOTIFY).Set(offsetof(xcb_property_notify_event_t, time), hourAhead),
        NoChange, StampedAhead, RowOf(XCB_PROPERTY_NOTIFY));

    const int request = RowOf(XCB_SELECTION_REQUEST);
    add("the server's request, now", Request("UTF8_STRING", serverNow), NoChange, None, request);
    add("the server's request, CurrentTime", Request("TARGETS", 0), NoChange, None, request);
    add("the server's request, ahead", Request("TARGETS", hourAhead), NoChange, StampedAhead,
        request);
    add("the server's request, MULTIPLE", Request("MULTIPLE", serverNow), NoChange, CheckFailed,
        request);
    add("a sent request, ahead", Request("TARGETS", hourAhead, true), NoChange, StampedAhead,
        request);
    add("selection notify, ahead",
        Event(XCB_SELECTION_NOTIFY).Set(offsetof(xcb_selection_notify_event_t, time), hourAhead),
        NoChange, StampedAhead, RowOf(XCB_SELECTION_NOTIFY));

    add("delete window", Message("WM_PROTOCOLS", {0}, "WM_DELETE_WINDOW"), NoChange, None,
        RowOf(XCB_CLIENT_MESSAGE, "WM_PROTOCOLS", "WM_DELETE_WINDOW"));
    add("take focus, ahead", Message("WM_PROTOCOLS", {hourAhead}, "WM_TAKE_FOCUS"), NoChange,
        StampedAhead, RowOf(XCB_CLIENT_MESSAGE, "WM_PROTOCOLS", "WM_TAKE_FOCUS"));
    add("take focus, past", Message("WM_PROTOCOLS", {past}, "WM_TAKE_FOCUS"), NoChange, None,
        RowOf(XCB_CLIENT_MESSAGE, "WM_PROTOCOLS", "WM_TAKE_FOCUS"));
    add("a protocol we do not speak", Message("WM_PROTOCOLS", {0}, "WM_SAVE_YOURSELF"), NoChange,
        UnknownMessage, noRow);
    add("a type we do not speak", Message("FELD_MADE_UP", {}), NoChange, UnknownMessage, noRow);
    add("format 8", Message("WM_PROTOCOLS", {0}, "WM_DELETE_WINDOW", 8), NoChange, MessageFormat,
        noRow);
    add("format 16", Message("_NET_WM_STATE", {}, nullptr, 16), NoChange, MessageFormat, noRow);
    const int enter = RowOf(XCB_CLIENT_MESSAGE, "XdndEnter");
    add("drag enter", Message("XdndEnter", {foreignWindow}), NoChange, None, enter);
    add("drag enter, our window its source", Message("XdndEnter", {ourWindow}), NoChange,
        CheckFailed, enter);
    add("drag enter, no control takes drops", Message("XdndEnter", {foreignWindow}), NoDrops,
        CheckFailed, enter);
    add("drag position, ahead", Message("XdndPosition", {foreignWindow, 0, 0, hourAhead}), NoChange,
        StampedAhead, RowOf(XCB_CLIENT_MESSAGE, "XdndPosition"));

    add("a sent map notify", Event(XCB_MAP_NOTIFY), NoChange, UnknownKind, noRow);
    add("a sent selection clear", Event(XCB_SELECTION_CLEAR), NoChange, UnknownKind, noRow);
    add("a sent extension event", Event(90), NoChange, UnknownKind, noRow);
    add("a sent generic event", Event(XCB_GE_GENERIC), NoChange, UnknownKind, noRow);
    add("the server's map notify", Event(XCB_MAP_NOTIFY, false), NoChange, None, noRow);
}

void TestXEventRules::judge()
{
    QFETCH(QByteArray, event);
    QFETCH(int, changes);
    QFETCH(int, refusal);
    QFETCH(int, row);
    Facts facts;
    Apply(changes, facts);
    const XVerdict verdict = JudgeXEvent(AsEvent(event), facts);
    QCOMPARE(static_cast<int>(verdict.refusal), refusal);
    QCOMPARE(verdict.row ? static_cast<int>(*verdict.row) : noRow, row);
}

// No row stands behind an earlier one that takes all its events: each passes the event made
// from it, refuses it stamped ahead where it carries a time, and refuses it where the facts
// fail its check.
void TestXEventRules::everyRowDecidesEachOfItsOutcomes()
{
    const auto rows = XAllowList();
    for (std::size_t row = 0; row < rows.size(); ++row) {
        const XRule &rule = rows[row];
        const QByteArray name = QByteArray::number(static_cast<int>(row));
        Facts facts;
        SetFacts(rule, true, facts);
        XVerdict verdict = JudgeXEvent(AsEvent(EventOfRow(rule).Bytes()), facts);
        QVERIFY2(verdict.row == row && verdict.Passes(), "row " + name);
        if (rule.timeAt != 0) {
            Event ahead = EventOfRow(rule);
            ahead.Set(rule.timeAt, hourAhead);
            verdict = JudgeXEvent(AsEvent(ahead.Bytes()), facts);
            QVERIFY2(verdict.row == row && verdict.refusal == XRefusal::StampedAhead,
                     "row " + name + " stamped ahead");
        }
        if (rule.check != XCheck::None) {
            Facts against;
            SetFacts(rule, false, against);
            Event failing = EventOfRow(rule);
            if (rule.check == XCheck::OneTarget) {
                failing.Set(offsetof(xcb_selection_request_event_t, target),
                            against.Atom("MULTIPLE"));
            }
            verdict = JudgeXEvent(AsEvent(failing.Bytes()), against);
            QVERIFY2(verdict.row == row && verdict.refusal == XRefusal::CheckFailed,
                     "row " + name + " failing its check");
        }
    }
}

// What the table alone refuses, and what a time already known to be ahead refuses, costs no
// question to the server; nor do the server's own events.
void TestXEventRules::refusalsByTheTableAskTheServerNothing()
{
    Facts facts;
    for (const Event &event :
         {Event(XCB_MAP_NOTIFY), Event(90), Message("FELD_MADE_UP", {}),
          Message("WM_PROTOCOLS", {0}, "WM_DELETE_WINDOW", 8), Configure(foreignWindow),
          Focus(XCB_FOCUS_IN, 8), Timed(XCB_KEY_PRESS, hourAhead, false),
          Event(XCB_CONFIGURE_NOTIFY, false)}) {
        QVERIFY(!JudgeXEvent(AsEvent(event.Bytes()), facts).Passes() ||
                !SentByAClient(AsEvent(event.Bytes())));
    }
    QCOMPARE(facts.questions, 0);
}

void TestXEventRules::timeAhead_data()
{
    QTest::addColumn<uint>("time");
    QTest::addColumn<uint>("now");
    QTest::addColumn<bool>("ahead");
    QTest::newRow("CurrentTime") << 0u << 1000u << false;
    QTest::newRow("now") << 1000u << 1000u << false;
    QTest::newRow("a moment before") << 999u << 1000u << false;
    QTest::newRow("a moment after") << 1001u << 1000u << true;
    QTest::newRow("after, past half the circle") << 1000u + (1u << 31) + 1 << 1000u << true;
    QTest::newRow("the clock's end") << 0xffffffffu << 1000u << true;
    QTest::newRow("after the clock went round") << 5u << 0xfffffff0u << true;
    QTest::newRow("before the clock went round") << 0xffffffe0u << 0xfffffff0u << false;
}

void TestXEventRules::timeAhead()
{
    QFETCH(uint, time);
    QFETCH(uint, now);
    QFETCH(bool, ahead);
    QCOMPARE(TimeAhead(time, now), ahead);
}

void TestXEventRules::serverStampedTime_data()
{
    QTest::addColumn<QByteArray>("event");
    QTest::addColumn<bool>("stamped");
    QTest::newRow("the server's key") << Timed(XCB_KEY_PRESS, past, false).Bytes() << true;
    QTest::newRow("the server's motion") << Timed(XCB_MOTION_NOTIFY, past, false).Bytes() << true;
    QTest::newRow("the server's property notice")
        << Event(XCB_PROPERTY_NOTIFY, false)
               .Set(offsetof(xcb_property_notify_event_t, time), past)
               .Bytes()
        << true;
    QTest::newRow("a sent key") << Timed(XCB_KEY_PRESS, past).Bytes() << false;
    QTest::newRow("a sent property notice")
        << Event(XCB_PROPERTY_NOTIFY).Set(offsetof(xcb_property_notify_event_t, time), past).Bytes()
        << false;
    // The time of a request, and of the server's answer where the selection has no owner, is
    // the requestor's.
    QTest::newRow("the server's selection request") << Request("TARGETS", past).Bytes() << false;
    QTest::newRow("the server's selection notify")
        << Event(XCB_SELECTION_NOTIFY, false)
               .Set(offsetof(xcb_selection_notify_event_t, time), past)
               .Bytes()
        << false;
}

void TestXEventRules::serverStampedTime()
{
    QFETCH(QByteArray, event);
    QFETCH(bool, stamped);
    const auto time = ServerStampedTime(AsEvent(event));
    QCOMPARE(time.has_value(), stamped);
    if (stamped) {
        QCOMPARE(*time, past);
    }
}

// The texts of the guard's lines, which the journal and the end-of-run counts show.
void TestXEventRules::refusalKinds()
{
    Facts facts;
    const auto kind = [&facts](const Event &event) {
        const QByteArray bytes = event.Bytes();
        return RefusalKind(AsEvent(bytes), JudgeXEvent(AsEvent(bytes), facts));
    };
    QCOMPARE(kind(Event(XCB_MAP_NOTIFY)), std::string("a sent MapNotify"));
    QCOMPARE(kind(Message("FELD_MADE_UP", {})),
             std::string("a client message of a type we do not speak"));
    QCOMPARE(kind(Request("TARGETS", hourAhead)),
             std::string("a SelectionRequest stamped ahead of the server's time"));
    QCOMPARE(kind(Request("MULTIPLE", past)),
             std::string("a SelectionRequest that asks for several targets at once (MULTIPLE)"));
    QCOMPARE(kind(Message("WM_PROTOCOLS", {hourAhead}, "WM_TAKE_FOCUS")),
             std::string("a WM_TAKE_FOCUS message stamped ahead of the server's time"));
}

QTEST_APPLESS_MAIN(TestXEventRules)
#include "tst_xevent_rules.moc"
