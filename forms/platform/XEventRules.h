#pragma once

// What the guard at the X connection lets through to Qt: the table of the events other clients
// may send our windows, and its judge, a function of the event and of the facts about the
// server and the window it asks for. Knows no Qt and asks the server nothing itself, so that
// every row can be tried without an X server.

#include <xcb/xcb.h>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

// The send-event bit: the server sets it on every event a client sent with SendEvent.
inline constexpr uint8_t sentByAClient = 0x80;

// The event's code, without the send-event bit.
inline uint8_t XEventType(const xcb_generic_event_t &event)
{
    return static_cast<uint8_t>(event.response_type & ~sentByAClient);
}

inline bool SentByAClient(const xcb_generic_event_t &event)
{
    return (event.response_type & sentByAClient) != 0;
}

// What is checked of an event's data before Qt gets it.
enum class XCheck : uint8_t {
    None,
    RealFocus,   // the server's input focus is where the event says it went: Qt takes a
                 // FocusOut as the window's end of input, and hands it no keys until the next
                 // FocusIn; detail and mode are values X defines
    WindowPlace, // the place and size the window really has: Qt takes them as its geometry
    OneTarget,   // a request for a selection names one target, not MULTIPLE: Qt reads
                 // MULTIPLE's list of targets from the requestor's property twice, once for its
                 // length and once for its pairs, and writes past its buffer where the
                 // requestor has made the list longer in between; no check of ours can close
                 // that gap, so the request is answered as refused, as an owner may
    DropTarget,  // a control of the window takes drops, and the drag's source is no window of
                 // ours: Qt starts to watch the source window as if it were the drag's, and
                 // stops handling it as its own
};

struct XRule
{
    uint8_t type;            // the event's code
    const char *messageType; // for a ClientMessage: its type
    const char *protocol;    // for WM_PROTOCOLS: the protocol named in the first long
    XCheck check;
    // Where the event carries a time that Qt takes as its own, in bytes from the event's start;
    // 0 for none. Qt's clock only goes forward, and the server refuses a selection stamped
    // ahead of its own time: a time that lies ahead of the server's is not taken.
    std::size_t timeAt = 0;
    // Whether the row holds for the server's own events of the type too: those that another
    // client's request makes the server send, with the time that client chose.
    bool fromTheServerToo = false;
};

// The rows, in the order the judge tries them.
std::span<const XRule> XAllowList();

// The facts about the server and the program's windows that the judge may need for an event;
// it asks only for those the event's row checks.
class XEventFacts
{
public:
    struct Place
    {
        int16_t x, y; // of the window's origin on the screen
        uint16_t width, height;
    };

    // The atom of a name the table uses, or MULTIPLE.
    virtual xcb_atom_t Atom(const char *name) = 0;
    // Whether the time lies ahead of the server's clock.
    virtual bool Ahead(uint32_t time) = 0;
    // Whether the server's input focus is on a window of this program.
    virtual bool FocusIsOurs() = 0;
    // The window's real place and size; nothing for a window that is gone.
    virtual std::optional<Place> PlaceOf(xcb_window_t window) = 0;
    // Whether a window of this program, or a control in it, takes drops.
    virtual bool TakesDrops(xcb_window_t window) = 0;
    // Whether the program's connection created the window.
    virtual bool IsOurs(xcb_window_t window) = 0;

protected:
    ~XEventFacts() = default;
};

// Why an event does not reach Qt.
enum class XRefusal : uint8_t {
    None,
    MessageFormat,  // a client message of format 8 or 16: no protocol of ours has one
    UnknownMessage, // a client message of a type (or WM_PROTOCOLS protocol) with no row
    UnknownKind,    // a sent event of a kind with no row
    StampedAhead,   // the row's time lies ahead of the server's clock
    CheckFailed,    // the row's check fails
};

struct XVerdict
{
    XRefusal refusal = XRefusal::None;
    // The row that decided; none for a refusal by the table's want of a row, and for the
    // server's events no row checks.
    std::optional<std::size_t> row;

    bool Passes() const { return refusal == XRefusal::None; }
};

// Whether an event another client sent, or the server sent for its own reasons or on another
// client's request, may reach Qt.
XVerdict JudgeXEvent(const xcb_generic_event_t &event, XEventFacts &facts);

// Whether time lies ahead of now: later on the clock's circle, as the server compares times, or
// simply larger, as a clock that only goes forward by plain comparison takes it. CurrentTime (0)
// is never ahead.
bool TimeAhead(uint32_t time, uint32_t now);

// Whether a is later than b on the circle of X times (milliseconds, round after 49 days).
bool TimeLater(uint32_t a, uint32_t b);

// The time of an event that the server stamped with its own clock: input and property changes
// it made itself. Nothing for a sent event, and for the selection events, whose time is the
// one a client chose.
std::optional<uint32_t> ServerStampedTime(const xcb_generic_event_t &event);

// The refusal as the guard's one line about it tells it, e.g. "a sent KeyPress stamped ahead of
// the server's time".
std::string RefusalKind(const xcb_generic_event_t &event, const XVerdict &verdict);

// The name X gives the core event type; "extension event" past them.
std::string_view XEventName(uint8_t type);

// A long of an event, at a byte offset; events carry them unaligned for a struct's view.
uint32_t XEventLong(const xcb_generic_event_t &event, std::size_t at);
