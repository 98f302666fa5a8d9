#include "XEventGuard.h"

#include <QAbstractNativeEventFilter>
#include <QGuiApplication>
#include <QHash>
#include <QLoggingCategory>
#include <QWidget>

#include <xcb/sync.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>

// The first refusal of each kind, and the counts at the end; every refusal with
// QT_LOGGING_RULES="feld.x11.guard.debug=true".
Q_LOGGING_CATEGORY(lcXGuard, "feld.x11.guard", QtInfoMsg)

namespace {

// The send-event bit: the server sets it on every event a client sent with SendEvent.
constexpr uint8_t sentByAClient = 0x80;

// What is checked of an event's data before Qt gets it.
enum class Check {
    None,
    RealFocus,   // the server's input focus is where the event says it went: Qt takes a
                 // FocusOut as the window's end of input, and hands it no keys until the next
                 // FocusIn; detail and mode are values X defines
    WindowPlace, // the place and size the window really has: Qt takes them as its geometry
    WholePairs,  // a MULTIPLE request's list of targets and properties, in the requestor's
                 // property, is whole pairs of atoms: Qt copies all of a list into room for
                 // its whole pairs alone, and writes past the heap block
    DropTarget,  // a control of the window takes drops, and the drag's source is no window of
                 // ours: Qt starts to watch the source window as if it were the drag's, and
                 // stops handling it as its own
};

struct Rule
{
    uint8_t type;            // the event's code
    const char *messageType; // for a ClientMessage: its type
    const char *protocol;    // for WM_PROTOCOLS: the protocol named in the first long
    Check check;
    // Where the event carries a time that Qt takes as its own, in bytes from the event's start;
    // 0 for none. Qt's clock only goes forward, and the server refuses a selection stamped
    // ahead of its own time: a time that lies ahead of the server's is not taken.
    std::size_t timeAt = 0;
    // Whether the check holds for the server's own events of the type too: those that another
    // client's request makes the server send.
    bool fromTheServerToo = false;
};

constexpr std::size_t DataLong(int index)
{
    return offsetof(xcb_client_message_event_t, data) + 4 * static_cast<std::size_t>(index);
}

using enum Check;

// The events another client may send our windows, one row each; a ClientMessage passes when
// its type (and, for WM_PROTOCOLS, the protocol) has a row, and every message of these
// protocols has format 32. The first row that fits decides. Left out on purpose, among others:
// SelectionClear (only the server tells an owner it lost a selection; Qt drops what it offers
// on a sent one), Enter/Leave, Map/Unmap/Destroy/Reparent notices and MappingNotify (only the
// server knows these), every extension's events (screens, keyboard maps), _XEMBED (the window
// is embedded nowhere), _NET_ACTIVE_WINDOW (a request to the window manager, not to us),
// XdndStatus and XdndFinished (the program starts no drags).
constexpr Rule allowList[] = {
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
    // own SelectionRequest; a refused request is answered as refused. A selection's owner
    // answers a request with a sent SelectionNotify (ICCCM 2.2).
    {XCB_SELECTION_REQUEST, nullptr, nullptr, WholePairs,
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

constexpr const char *coreEventNames[] = {nullptr,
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

QString EventName(uint8_t type)
{
    if (type < std::size(coreEventNames) && coreEventNames[type] != nullptr) {
        return QLatin1String(coreEventNames[type]);
    }
    return QStringLiteral("extension event");
}

uint32_t ReadLong(const xcb_generic_event_t *event, std::size_t at)
{
    uint32_t value = 0;
    std::memcpy(&value, reinterpret_cast<const char *>(event) + at, sizeof value);
    return value;
}

// X times are milliseconds that wrap round after 49 days: a is later than b where it lies less
// than half the circle ahead, as the server compares them.
bool Later(uint32_t a, uint32_t b)
{
    return static_cast<int32_t>(a - b) > 0;
}

template <class Reply> using ReplyPointer = std::unique_ptr<Reply, decltype(&std::free)>;

template <class Reply> ReplyPointer<Reply> Owned(Reply *reply)
{
    return ReplyPointer<Reply>(reply, &std::free);
}

// The server's time: the latest the server's own events carried, and where that is not late
// enough for a time to judge, the SYNC extension's SERVERTIME counter, asked for at once.
class ServerClock
{
public:
    explicit ServerClock(xcb_connection_t *connection) : connection_(connection) {}

    void Saw(uint32_t time)
    {
        if (!known_ || Later(time, *known_)) {
            known_ = time;
        }
    }

    // Whether the time lies ahead of the server's; CurrentTime (0) never does.
    bool Ahead(uint32_t time)
    {
        if (time == XCB_CURRENT_TIME || (known_ && !Later(time, *known_))) {
            return false;
        }
        if (const auto now = Ask()) {
            Saw(*now);
        }
        return !known_ || Later(time, *known_);
    }

private:
    std::optional<uint32_t> Ask()
    {
        if (!counter_) {
            counter_ = FindCounter();
        }
        if (*counter_ == XCB_NONE) {
            return std::nullopt;
        }
        const auto reply = Owned(xcb_sync_query_counter_reply(
            connection_, xcb_sync_query_counter(connection_, *counter_), nullptr));
        if (reply == nullptr) {
            return std::nullopt;
        }
        return reply->counter_value.lo; // the low 32 bits are the X time
    }

    xcb_sync_counter_t FindCounter()
    {
        const xcb_query_extension_reply_t *sync = xcb_get_extension_data(connection_, &xcb_sync_id);
        if (sync == nullptr || !sync->present) {
            return XCB_NONE;
        }
        Owned(xcb_sync_initialize_reply(connection_, xcb_sync_initialize(connection_, 3, 1),
                                        nullptr));
        const auto list = Owned(xcb_sync_list_system_counters_reply(
            connection_, xcb_sync_list_system_counters(connection_), nullptr));
        if (list == nullptr) {
            return XCB_NONE;
        }
        // Read by hand: libxcb's iterator takes the padded size of its struct for the
        // counter's 14 bytes on the wire and finds every name two bytes late.
        const auto *entry = reinterpret_cast<const uint8_t *>(list.get() + 1);
        const uint8_t *end = entry + 4 * static_cast<std::size_t>(list->length);
        for (uint32_t i = 0; i < list->counters_len && entry + 14 <= end; ++i) {
            uint32_t counter = 0;
            uint16_t nameLength = 0;
            std::memcpy(&counter, entry, sizeof counter);
            std::memcpy(&nameLength, entry + 12, sizeof nameLength);
            const auto *name = reinterpret_cast<const char *>(entry + 14);
            if (entry + 14 + nameLength <= end &&
                QLatin1String(name, nameLength) == QLatin1String("SERVERTIME")) {
                return counter;
            }
            entry += (14 + nameLength + 3) & ~std::size_t{3};
        }
        return XCB_NONE;
    }

    xcb_connection_t *connection_;
    std::optional<uint32_t> known_;
    std::optional<xcb_sync_counter_t> counter_;
};

// Where the server's own events carry their time.
std::optional<uint32_t> ServerEventTime(uint8_t type, const xcb_generic_event_t *event)
{
    switch (type) {
    case XCB_KEY_PRESS:
    case XCB_KEY_RELEASE:
    case XCB_BUTTON_PRESS:
    case XCB_BUTTON_RELEASE:
    case XCB_MOTION_NOTIFY:
    case XCB_ENTER_NOTIFY:
    case XCB_LEAVE_NOTIFY:
        return ReadLong(event, offsetof(xcb_key_press_event_t, time));
    case XCB_PROPERTY_NOTIFY:
        return ReadLong(event, offsetof(xcb_property_notify_event_t, time));
    case XCB_SELECTION_CLEAR:
    case XCB_SELECTION_REQUEST:
    case XCB_SELECTION_NOTIFY:
        return ReadLong(event, offsetof(xcb_selection_clear_event_t, time));
    default:
        return std::nullopt;
    }
}

struct Refusal
{
    QString kind;   // one of a few fixed texts: counted, and said once
    QString detail; // what this event carried
};

// The guard's name among the application object's children.
constexpr const char *guardName = "feld-x11-guard";

class XDoor : public QObject, public QAbstractNativeEventFilter
{
public:
    explicit XDoor(xcb_connection_t *connection)
        : QObject(qApp), connection_(connection), clock_(connection)
    {
        const xcb_setup_t *setup = xcb_get_setup(connection);
        ownIdBase_ = setup->resource_id_base;
        ownIdMask_ = setup->resource_id_mask;
        InternAtoms();
        const auto multiple = Owned(xcb_intern_atom_reply(
            connection, xcb_intern_atom(connection, false, 8, "MULTIPLE"), nullptr));
        multiple_ = multiple != nullptr ? multiple->atom : XCB_NONE;
        setObjectName(QLatin1String(guardName));
        // It takes itself out of the list again as it goes, with the application object.
        QCoreApplication::instance()->installNativeEventFilter(this);
        connect(qApp, &QCoreApplication::aboutToQuit, this, [this] { ReportCounts(); });
    }

    bool nativeEventFilter(const QByteArray &, void *message, qintptr *) override
    {
        const auto *event = static_cast<const xcb_generic_event_t *>(message);
        const auto type = static_cast<uint8_t>(event->response_type & ~sentByAClient);
        if ((event->response_type & sentByAClient) == 0) {
            if (const auto time = ServerEventTime(type, event)) {
                clock_.Saw(*time);
            }
            const std::optional<Refusal> refusal = Judge(type, event, false);
            if (refusal) {
                Refuse(type, event, *refusal);
            }
            return refusal.has_value();
        }
        const std::optional<Refusal> refusal = Judge(type, event, true);
        if (!refusal) {
            return false;
        }
        Refuse(type, event, *refusal);
        return true;
    }

private:
    void InternAtoms()
    {
        std::array<xcb_intern_atom_cookie_t, 2 * std::size(allowList)> cookies{};
        for (std::size_t row = 0; row < std::size(allowList); ++row) {
            for (std::size_t part = 0; part < 2; ++part) {
                const char *name = part == 0 ? allowList[row].messageType : allowList[row].protocol;
                if (name != nullptr) {
                    cookies[2 * row + part] = xcb_intern_atom(
                        connection_, false, static_cast<uint16_t>(std::strlen(name)), name);
                }
            }
        }
        for (std::size_t row = 0; row < std::size(allowList); ++row) {
            for (std::size_t part = 0; part < 2; ++part) {
                const char *name = part == 0 ? allowList[row].messageType : allowList[row].protocol;
                xcb_atom_t &atom = part == 0 ? atoms_[row].messageType : atoms_[row].protocol;
                if (name != nullptr) {
                    const auto reply =
                        Owned(xcb_intern_atom_reply(connection_, cookies[2 * row + part], nullptr));
                    atom = reply != nullptr ? reply->atom : XCB_NONE;
                }
            }
            if (allowList[row].protocol != nullptr) {
                wmProtocols_ = atoms_[row].messageType;
            }
        }
    }

    // Nothing where the event may reach Qt, else why not.
    std::optional<Refusal> Judge(uint8_t type, const xcb_generic_event_t *event, bool sent)
    {
        if (!sent) {
            return JudgeServerEvent(type, event);
        }
        const auto *message = reinterpret_cast<const xcb_client_message_event_t *>(event);
        if (type == XCB_CLIENT_MESSAGE && message->format != 32) {
            return Refusal{QStringLiteral("a client message of format 8 or 16"),
                           QStringLiteral("format %1, type %2")
                               .arg(message->format)
                               .arg(AtomName(message->type))};
        }
        for (std::size_t row = 0; row < std::size(allowList); ++row) {
            const Rule &rule = allowList[row];
            if (rule.type != type) {
                continue;
            }
            if (type == XCB_CLIENT_MESSAGE &&
                (message->type != atoms_[row].messageType ||
                 (rule.protocol != nullptr && message->data.data32[0] != atoms_[row].protocol))) {
                continue;
            }
            if (rule.timeAt != 0) {
                if (const uint32_t time = ReadLong(event, rule.timeAt); clock_.Ahead(time)) {
                    return Refusal{
                        QStringLiteral("%1 stamped ahead of the server's time").arg(RuleName(rule)),
                        QStringLiteral("time %1").arg(time)};
                }
            }
            if (const auto why = Fails(rule.check, event)) {
                return Refusal{
                    QStringLiteral("%1 that %2").arg(RuleName(rule), CheckName(rule.check)), *why};
            }
            return std::nullopt;
        }
        if (type == XCB_CLIENT_MESSAGE) {
            const bool protocols = message->type == wmProtocols_;
            return Refusal{
                QStringLiteral("a client message of a type we do not speak"),
                protocols ? QStringLiteral("WM_PROTOCOLS %1").arg(AtomName(message->data.data32[0]))
                          : AtomName(message->type)};
        }
        return Refusal{QStringLiteral("a sent %1").arg(EventName(type)),
                       QStringLiteral("event code %1").arg(type)};
    }

    // The server's own events pass, but for those a row checks from the server too.
    std::optional<Refusal> JudgeServerEvent(uint8_t type, const xcb_generic_event_t *event)
    {
        for (const Rule &rule : allowList) {
            if (rule.type == type && rule.fromTheServerToo) {
                if (const auto why = Fails(rule.check, event)) {
                    return Refusal{
                        QStringLiteral("a %1 that %2").arg(EventName(type), CheckName(rule.check)),
                        *why};
                }
                return std::nullopt;
            }
        }
        return std::nullopt;
    }

    // Counts the refusal; a refused request for a selection is answered as refused, so that
    // its requestor does not wait for an answer.
    void Refuse(uint8_t type, const xcb_generic_event_t *event, const Refusal &refusal)
    {
        Count(refusal);
        if (type != XCB_SELECTION_REQUEST) {
            return;
        }
        const auto *request = reinterpret_cast<const xcb_selection_request_event_t *>(event);
        xcb_selection_notify_event_t refused{};
        refused.response_type = XCB_SELECTION_NOTIFY;
        refused.time = request->time;
        refused.requestor = request->requestor;
        refused.selection = request->selection;
        refused.target = request->target;
        refused.property = XCB_NONE;
        xcb_send_event(connection_, false, request->requestor, XCB_EVENT_MASK_NO_EVENT,
                       reinterpret_cast<const char *>(&refused));
        xcb_flush(connection_);
    }

    static QString RuleName(const Rule &rule)
    {
        if (rule.protocol != nullptr) {
            return QStringLiteral("a %1 message").arg(QLatin1String(rule.protocol));
        }
        if (rule.messageType != nullptr) {
            return QStringLiteral("an %1 message").arg(QLatin1String(rule.messageType));
        }
        return QStringLiteral("a sent %1").arg(EventName(rule.type));
    }

    static QString CheckName(Check check)
    {
        switch (check) {
        case None:
            break;
        case RealFocus:
            return QStringLiteral("does not tell where the input focus is");
        case WindowPlace:
            return QStringLiteral("does not tell the window's real place and size");
        case WholePairs:
            return QStringLiteral("lists no whole pairs of targets and properties");
        case DropTarget:
            return QStringLiteral("goes where no control takes drops, or names our own window "
                                  "as the drag's source");
        }
        return {};
    }

    // Why the event's data fails the check, or nothing.
    std::optional<QString> Fails(Check check, const xcb_generic_event_t *event)
    {
        switch (check) {
        case None:
            return std::nullopt;
        case RealFocus: {
            const auto *focus = reinterpret_cast<const xcb_focus_in_event_t *>(event);
            if (focus->detail > XCB_NOTIFY_DETAIL_NONE ||
                focus->mode > XCB_NOTIFY_MODE_WHILE_GRABBED) {
                return QStringLiteral("detail %1, mode %2").arg(focus->detail).arg(focus->mode);
            }
            const auto now = Owned(
                xcb_get_input_focus_reply(connection_, xcb_get_input_focus(connection_), nullptr));
            const bool cameIn = (focus->response_type & ~sentByAClient) == XCB_FOCUS_IN;
            if (now == nullptr || IsOurs(now->focus) != cameIn) {
                return QStringLiteral("the input focus is on 0x%1")
                    .arg(now != nullptr ? now->focus : 0, 0, 16);
            }
            return std::nullopt;
        }
        case WindowPlace:
            return OffItsPlace(*reinterpret_cast<const xcb_configure_notify_event_t *>(event));
        case WholePairs:
            return BrokenPairs(*reinterpret_cast<const xcb_selection_request_event_t *>(event));
        case DropTarget: {
            const auto *message = reinterpret_cast<const xcb_client_message_event_t *>(event);
            if (IsOurs(message->data.data32[0])) {
                return QStringLiteral("source 0x%1").arg(message->data.data32[0], 0, 16);
            }
            if (!TakesDrops(QWidget::find(message->window))) {
                return QStringLiteral("window 0x%1").arg(message->window, 0, 16);
            }
            return std::nullopt;
        }
        }
        return std::nullopt;
    }

    // Qt takes the notice's place and size as those of the window it went to (event), whatever
    // window it names (window): both must be that window, there.
    std::optional<QString> OffItsPlace(const xcb_configure_notify_event_t &notice)
    {
        if (notice.window != notice.event) {
            return QStringLiteral("window 0x%1 told to 0x%2")
                .arg(notice.window, 0, 16)
                .arg(notice.event, 0, 16);
        }
        const auto geometry = Owned(xcb_get_geometry_reply(
            connection_, xcb_get_geometry(connection_, notice.window), nullptr));
        if (geometry == nullptr) {
            return std::nullopt; // a window gone: Qt has forgotten it, and so ignores the notice
        }
        const auto place = Owned(xcb_translate_coordinates_reply(
            connection_,
            xcb_translate_coordinates(connection_, notice.window, geometry->root, 0, 0), nullptr));
        if (place == nullptr || place->dst_x != notice.x || place->dst_y != notice.y ||
            geometry->width != notice.width || geometry->height != notice.height) {
            return QStringLiteral("%1x%2 at %3,%4")
                .arg(notice.width)
                .arg(notice.height)
                .arg(notice.x)
                .arg(notice.y);
        }
        return std::nullopt;
    }

    std::optional<QString> BrokenPairs(const xcb_selection_request_event_t &request)
    {
        if (request.target != multiple_ || request.property == XCB_NONE) {
            return std::nullopt;
        }
        // Only the length: the pairs themselves Qt reads.
        const auto list = Owned(xcb_get_property_reply(
            connection_,
            xcb_get_property(connection_, false, request.requestor, request.property,
                             XCB_GET_PROPERTY_TYPE_ANY, 0, 0),
            nullptr));
        constexpr uint32_t pairBytes = 2 * sizeof(xcb_atom_t);
        // Qt refuses a list of another format itself.
        if (list == nullptr || list->format != 32 || list->bytes_after % pairBytes == 0) {
            return std::nullopt;
        }
        return QStringLiteral("a list of %1 bytes").arg(list->bytes_after);
    }

    static bool TakesDrops(const QWidget *window)
    {
        if (window == nullptr) {
            return false;
        }
        if (window->acceptDrops()) {
            return true;
        }
        const auto controls = window->findChildren<QWidget *>();
        return std::any_of(controls.begin(), controls.end(),
                           [](const QWidget *control) { return control->acceptDrops(); });
    }

    // A resource this program's connection created: its id lies in the connection's range.
    bool IsOurs(uint32_t id) const { return (id & ~ownIdMask_) == ownIdBase_; }

    QString AtomName(xcb_atom_t atom) const
    {
        const auto reply = Owned(
            xcb_get_atom_name_reply(connection_, xcb_get_atom_name(connection_, atom), nullptr));
        if (reply == nullptr) {
            return QStringLiteral("atom %1").arg(atom);
        }
        return QString::fromLatin1(xcb_get_atom_name_name(reply.get()),
                                   xcb_get_atom_name_name_length(reply.get()));
    }

    void Count(const Refusal &refusal)
    {
        int &count = counts_[refusal.kind];
        if (++count == 1) {
            qCWarning(lcXGuard).noquote() << "X11: refused" << refusal.kind
                                          << "from another program (" + refusal.detail +
                                                 "); further ones of this kind are counted";
        }
        qCDebug(lcXGuard).noquote() << "refused" << refusal.kind << refusal.detail;
    }

    void ReportCounts() const
    {
        if (counts_.isEmpty()) {
            return;
        }
        QStringList counted;
        for (auto it = counts_.cbegin(); it != counts_.cend(); ++it) {
            counted << QStringLiteral("%1 %2").arg(it.value()).arg(it.key());
        }
        counted.sort();
        qCInfo(lcXGuard).noquote() << "X11: refused from other programs in this run:"
                                   << counted.join(QStringLiteral("; "));
    }

    struct RowAtoms
    {
        xcb_atom_t messageType = XCB_NONE;
        xcb_atom_t protocol = XCB_NONE;
    };

    xcb_connection_t *connection_;
    ServerClock clock_;
    uint32_t ownIdBase_ = 0;
    uint32_t ownIdMask_ = 0;
    std::array<RowAtoms, std::size(allowList)> atoms_{};
    xcb_atom_t wmProtocols_ = XCB_NONE;
    xcb_atom_t multiple_ = XCB_NONE;
    QHash<QString, int> counts_;
};

} // namespace

xcb_connection_t *QtXcbConnection()
{
    if (qGuiApp == nullptr || QGuiApplication::platformName() != QLatin1String("xcb")) {
        return nullptr;
    }
    auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 != nullptr ? x11->connection() : nullptr;
}

void GuardXEvents()
{
    xcb_connection_t *connection = QtXcbConnection();
    if (connection == nullptr ||
        qApp->findChild<QObject *>(QLatin1String(guardName), Qt::FindDirectChildrenOnly) !=
            nullptr) {
        return;
    }
    new XDoor(connection); // a child of the application object: it goes with it
}
