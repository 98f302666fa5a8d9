#include "XEventRules.h"

#include <array>
#include <cstring>

namespace {

constexpr std::size_t DataLong(int index)
{
    return offsetof(xcb_client_message_event_t, data) + 4 * static_cast<std::size_t>(index);
}

using enum XCheck;

// The events another client may send our windows, one row each; a ClientMessage passes when
// its type (and, for WM_PROTOCOLS, the protocol) has a row, and every message of these
// protocols has format 32. The first row that fits decides. Left out on purpose, among others:
// SelectionClear (only the server tells an owner it lost a selection; Qt drops what it offers
// on a sent one), Enter/Leave, Map/Unmap/Destroy/Reparent notices and MappingNotify (only the
// server knows these), every extension's events (screens, keyboard maps), _XEMBED (the window
// is embedded nowhere), _NET_ACTIVE_WINDOW (a request to the window manager, not to us),
// XdndStatus and XdndFinished (the program starts no drags).
constexpr XRule allowList[] = {
    // Input as automation tools send it.
    {XCB_KEY_PRESS, nullptr, nullptr, None, offsetof(xcb_key_press_event_t, time)},
    {XCB_KEY_RELEASE, nullptr, nullptr, None, offsetof(xcb_key_release_event_t, time)},
    {XCB_BUTTON_PRESS, nullptr, nullptr, None, offsetof(xcb_button_press_event_t, time)},
    {XCB_BUTTON_RELEASE, nullptr, nullptr, None, offsetof(xcb_button_release_event_t, time)},
    {XCB_MOTION_NOTIFY, nullptr, nullptr, None, offsetof(xcb_motion_notify_event_t, time)},
    {XCB_FOCUS_IN, nullptr, nullptr, RealFocus},
    {XCB_FOCUS_OUT, nullptr, nullptr, RealFocus},
    {XCB_EXPOSE, nullptr, nullptr, None},
    // The window manager tells where it has put the window without resizing it (ICCCM 4.1.5).
    {XCB_CONFIGURE_NOTIFY, nullptr, nullptr, WindowPlace},
    {XCB_PROPERTY_NOTIFY, nullptr, nullptr, None, offsetof(xcb_property_notify_event_t, time)},
    // Any client asks for a selection with ConvertSelection, which the server passes on as its
    // own SelectionRequest with the time the client chose; a refused request is answered as
    // refused. A selection's owner answers a request with a sent SelectionNotify (ICCCM 2.2).
    {XCB_SELECTION_REQUEST, nullptr, nullptr, OneTarget,
     offsetof(xcb_selection_request_event_t, time), true},
    {XCB_SELECTION_NOTIFY, nullptr, nullptr, None, offsetof(xcb_selection_notify_event_t, time)},
    // The window manager's protocols, as Qt lists them in the window's WM_PROTOCOLS.
    {XCB_CLIENT_MESSAGE, "WM_PROTOCOLS", "WM_DELETE_WINDOW", None},
    {XCB_CLIENT_MESSAGE, "WM_PROTOCOLS", "WM_TAKE_FOCUS", None, DataLong(1)},
    {XCB_CLIENT_MESSAGE, "WM_PROTOCOLS", "_NET_WM_PING", None},
    {XCB_CLIENT_MESSAGE, "WM_PROTOCOLS", "_NET_WM_SYNC_REQUEST", None, DataLong(1)},
    // Qt asks the window manager for a window state by a message to the root window, and hears
    // its own message there; it reads the state from the property, never from a message.
    {XCB_CLIENT_MESSAGE, "_NET_WM_STATE", nullptr, None},
    // Drag and drop, where a control takes drops.
    {XCB_CLIENT_MESSAGE, "XdndEnter", nullptr, DropTarget},
    {XCB_CLIENT_MESSAGE, "XdndPosition", nullptr, DropTarget, DataLong(3)},
    {XCB_CLIENT_MESSAGE, "XdndLeave", nullptr, DropTarget},
    {XCB_CLIENT_MESSAGE, "XdndDrop", nullptr, DropTarget, DataLong(2)},
};

constexpr std::array<const char *, 36> coreEventNames = {nullptr,
                                                         nullptr,
                                                         "KeyPress",
                                                         "KeyRelease",
                                                         "ButtonPress",
                                                         "ButtonRelease",
                                                         "MotionNotify",
                                                         "EnterNotify",
                                                         "LeaveNotify",
                                                         "FocusIn",
                                                         "FocusOut",
                                                         "KeymapNotify",
                                                         "Expose",
                                                         "GraphicsExposure",
                                                         "NoExposure",
                                                         "VisibilityNotify",
                                                         "CreateNotify",
                                                         "DestroyNotify",
                                                         "UnmapNotify",
                                                         "MapNotify",
                                                         "MapRequest",
                                                         "ReparentNotify",
                                                         "ConfigureNotify",
                                                         "ConfigureRequest",
                                                         "GravityNotify",
                                                         "ResizeRequest",
                                                         "CirculateNotify",
                                                         "CirculateRequest",
                                                         "PropertyNotify",
                                                         "SelectionClear",
                                                         "SelectionRequest",
                                                         "SelectionNotify",
                                                         "ColormapNotify",
                                                         "ClientMessage",
                                                         "MappingNotify",
                                                         "GenericEvent"};

template <class Event> const Event &As(const xcb_generic_event_t &event)
{
    return reinterpret_cast<const Event &>(event);
}

// Qt takes the notice's place and size as those of the window it went to (event), whatever
// window it names (window): both must be that window, there.
bool InItsPlace(const xcb_configure_notify_event_t &notice, XEventFacts &facts)
{
    if (notice.window != notice.event) {
        return false;
    }
    const auto place = facts.PlaceOf(notice.window);
    // A window gone: Qt has forgotten it, and so ignores the notice.
    return !place || (place->x == notice.x && place->y == notice.y &&
                      place->width == notice.width && place->height == notice.height);
}

bool Holds(XCheck check, const xcb_generic_event_t &event, XEventFacts &facts)
{
    switch (check) {
    case None:
        return true;
    case RealFocus: {
        const auto &focus = As<xcb_focus_in_event_t>(event);
        if (focus.detail > XCB_NOTIFY_DETAIL_NONE || focus.mode > XCB_NOTIFY_MODE_WHILE_GRABBED) {
            return false;
        }
        return facts.FocusIsOurs() == (XEventType(event) == XCB_FOCUS_IN);
    }
    case WindowPlace:
        return InItsPlace(As<xcb_configure_notify_event_t>(event), facts);
    case OneTarget:
        return As<xcb_selection_request_event_t>(event).target != facts.Atom("MULTIPLE");
    case DropTarget: {
        const auto &message = As<xcb_client_message_event_t>(event);
        return !facts.IsOurs(message.data.data32[0]) && facts.TakesDrops(message.window);
    }
    }
    return false;
}

XVerdict ByRow(std::size_t row, const xcb_generic_event_t &event, XEventFacts &facts)
{
    const XRule &rule = allowList[row];
    if (rule.timeAt != 0 && facts.Ahead(XEventLong(event, rule.timeAt))) {
        return {XRefusal::StampedAhead, row};
    }
    if (!Holds(rule.check, event, facts)) {
        return {XRefusal::CheckFailed, row};
    }
    return {XRefusal::None, row};
}

std::string RuleName(const XRule &rule, bool sent)
{
    if (rule.protocol != nullptr) {
        return std::string("a ") + rule.protocol + " message";
    }
    if (rule.messageType != nullptr) {
        return std::string("an ") + rule.messageType + " message";
    }
    return std::string(sent ? "a sent " : "a ") + std::string(XEventName(rule.type));
}

const char *CheckName(XCheck check)
{
    switch (check) {
    case None:
        break;
    case RealFocus:
        return "does not tell where the input focus is";
    case WindowPlace:
        return "does not tell the window's real place and size";
    case OneTarget:
        return "asks for several targets at once (MULTIPLE)";
    case DropTarget:
        return "goes where no control takes drops, or names our own window as the drag's "
               "source";
    }
    return "";
}

} // namespace

std::span<const XRule> XAllowList()
{
    return allowList;
}

uint32_t XEventLong(const xcb_generic_event_t &event, std::size_t at)
{
    uint32_t value = 0;
    std::memcpy(&value, reinterpret_cast<const char *>(&event) + at, sizeof value);
    return value;
}

XVerdict JudgeXEvent(const xcb_generic_event_t &event, XEventFacts &facts)
{
    const uint8_t type = XEventType(event);
    if (!SentByAClient(event)) {
        for (std::size_t row = 0; row < std::size(allowList); ++row) {
            if (allowList[row].type == type && allowList[row].fromTheServerToo) {
                return ByRow(row, event, facts);
            }
        }
        return {};
    }
    const auto &message = As<xcb_client_message_event_t>(event);
    if (type == XCB_CLIENT_MESSAGE && message.format != 32) {
        return {XRefusal::MessageFormat, std::nullopt};
    }
    for (std::size_t row = 0; row < std::size(allowList); ++row) {
        const XRule &rule = allowList[row];
        if (rule.type != type) {
            continue;
        }
        if (type == XCB_CLIENT_MESSAGE &&
            (message.type != facts.Atom(rule.messageType) ||
             (rule.protocol != nullptr && message.data.data32[0] != facts.Atom(rule.protocol)))) {
            continue;
        }
        return ByRow(row, event, facts);
    }
    return {type == XCB_CLIENT_MESSAGE ? XRefusal::UnknownMessage : XRefusal::UnknownKind,
            std::nullopt};
}

bool TimeLater(uint32_t a, uint32_t b)
{
    return static_cast<int32_t>(a - b) > 0;
}

bool TimeAhead(uint32_t time, uint32_t now)
{
    return time != XCB_CURRENT_TIME && (TimeLater(time, now) || time > now);
}

std::optional<uint32_t> ServerStampedTime(const xcb_generic_event_t &event)
{
    if (SentByAClient(event)) {
        return std::nullopt;
    }
    switch (XEventType(event)) {
    case XCB_KEY_PRESS:
    case XCB_KEY_RELEASE:
    case XCB_BUTTON_PRESS:
    case XCB_BUTTON_RELEASE:
    case XCB_MOTION_NOTIFY:
    case XCB_ENTER_NOTIFY:
    case XCB_LEAVE_NOTIFY:
        return XEventLong(event, offsetof(xcb_key_press_event_t, time));
    case XCB_PROPERTY_NOTIFY:
        return XEventLong(event, offsetof(xcb_property_notify_event_t, time));
    default:
        return std::nullopt;
    }
}

std::string_view XEventName(uint8_t type)
{
    if (type < coreEventNames.size() && coreEventNames[type] != nullptr) {
        return coreEventNames[type];
    }
    return "extension event";
}

std::string RefusalKind(const xcb_generic_event_t &event, const XVerdict &verdict)
{
    const bool sent = SentByAClient(event);
    switch (verdict.refusal) {
    case XRefusal::None:
        break;
    case XRefusal::MessageFormat:
        return "a client message of format 8 or 16";
    case XRefusal::UnknownMessage:
        return "a client message of a type we do not speak";
    case XRefusal::UnknownKind:
        return "a sent " + std::string(XEventName(XEventType(event)));
    case XRefusal::StampedAhead:
        return RuleName(allowList[*verdict.row], sent) + " stamped ahead of the server's time";
    case XRefusal::CheckFailed:
        return RuleName(allowList[*verdict.row], sent) + " that " +
               CheckName(allowList[*verdict.row].check);
    }
    return {};
}
