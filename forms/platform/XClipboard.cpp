#include "XClipboard.h"

#include "XEventGuard.h"

#include <QAbstractNativeEventFilter>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QWindow>

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#include <memory>

namespace {

xcb_atom_t Atom(xcb_connection_t *connection, const char *name)
{
    std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> reply(
        xcb_intern_atom_reply(
            connection,
            xcb_intern_atom(connection, false, static_cast<uint16_t>(std::strlen(name)), name),
            nullptr),
        &std::free);
    return reply != nullptr ? reply->atom : XCB_NONE;
}

// Asked for once per connection: a copy asks the server who owns the clipboard and nothing
// more.
xcb_atom_t ClipboardAtom(xcb_connection_t *connection)
{
    static xcb_connection_t *askedOn = nullptr;
    static xcb_atom_t clipboard = XCB_NONE;
    if (askedOn != connection) {
        clipboard = Atom(connection, "CLIPBOARD");
        askedOn = connection;
    }
    return clipboard;
}

// Sees the notice of one property change go by on its way to Qt.
class PropertyNoticeWatch : public QAbstractNativeEventFilter
{
public:
    PropertyNoticeWatch(xcb_window_t window, xcb_atom_t property)
        : window_(window), property_(property)
    {}

    bool nativeEventFilter(const QByteArray &, void *message, qintptr *) override
    {
        const auto *event = static_cast<const xcb_generic_event_t *>(message);
        if ((event->response_type & 0x7f) == XCB_PROPERTY_NOTIFY) {
            const auto *notice = static_cast<const xcb_property_notify_event_t *>(message);
            seen_ = seen_ || (notice->window == window_ && notice->atom == property_);
        }
        return false;
    }

    bool Seen() const { return seen_; }

private:
    xcb_window_t window_;
    xcb_atom_t property_;
    bool seen_ = false;
};

// Long enough for a busy server, short enough that nobody waits for it.
constexpr int noticeWaitMs = 200;

} // namespace

bool OwnsXClipboard()
{
    xcb_connection_t *connection = QtXcbConnection();
    if (connection == nullptr) {
        return true;
    }
    std::unique_ptr<xcb_get_selection_owner_reply_t, decltype(&std::free)> reply(
        xcb_get_selection_owner_reply(
            connection, xcb_get_selection_owner(connection, ClipboardAtom(connection)), nullptr),
        &std::free);
    // The windows of a connection have ids in the range the server gave it.
    const xcb_setup_t *setup = xcb_get_setup(connection);
    return reply != nullptr && reply->owner != XCB_NONE &&
           (reply->owner & ~setup->resource_id_mask) == setup->resource_id_base;
}

bool CatchUpWithXServerTime()
{
    xcb_connection_t *connection = QtXcbConnection();
    const QWindowList windows = QGuiApplication::topLevelWindows();
    if (connection == nullptr || windows.isEmpty()) {
        return false;
    }
    // Qt hears the property changes of every window it made.
    const auto window = static_cast<xcb_window_t>(windows.first()->winId());
    const xcb_atom_t clock = Atom(connection, "_FELD_SERVER_TIME");
    PropertyNoticeWatch watch(window, clock);
    QCoreApplication::instance()->installNativeEventFilter(&watch);
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, window, clock, XCB_ATOM_STRING, 8, 0,
                        nullptr);
    xcb_flush(connection);
    QElapsedTimer waited;
    waited.start();
    while (!watch.Seen() && waited.elapsed() < noticeWaitMs) {
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents, 10);
    }
    QCoreApplication::instance()->removeNativeEventFilter(&watch);
    return watch.Seen();
}
