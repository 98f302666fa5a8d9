#include "XClipboard.h"

#include "XConnection.h"

#include <QAbstractNativeEventFilter>
#include <QGuiApplication>
#include <QTimer>
#include <QWindow>

#include <utility>

namespace {

// Asked for once per connection: a copy asks the server who owns the clipboard and nothing
// more.
xcb_atom_t ClipboardAtom(xcb_connection_t *connection)
{
    static xcb_connection_t *askedOn = nullptr;
    static xcb_atom_t clipboard = XCB_NONE;
    if (askedOn != connection) {
        clipboard = InternAtom(connection, "CLIPBOARD");
        askedOn = connection;
    }
    return clipboard;
}

// Long enough for a busy server, short enough that nobody waits for it.
constexpr int noticeWaitMs = 200;

// Watches for the notice of one property change on its way to Qt, and tells of it once Qt has
// handled it (Qt takes the notice's time as its own), or of its absence after noticeWaitMs.
// A child of the context: it goes with it, unheard.
class TimeCatchUp : public QObject, public QAbstractNativeEventFilter
{
public:
    TimeCatchUp(QObject &context, xcb_window_t window, xcb_atom_t property,
                std::function<void(bool)> done)
        : QObject(&context), window_(window), property_(property), done_(std::move(done))
    {
        QCoreApplication::instance()->installNativeEventFilter(this);
        QTimer::singleShot(noticeWaitMs, this, [this] { Finish(false); });
    }

    ~TimeCatchUp() override { QCoreApplication::instance()->removeNativeEventFilter(this); }

    bool nativeEventFilter(const QByteArray &, void *message, qintptr *) override
    {
        const auto *event = static_cast<const xcb_generic_event_t *>(message);
        if (!seen_ && event->response_type == XCB_PROPERTY_NOTIFY) {
            const auto *notice = static_cast<const xcb_property_notify_event_t *>(message);
            if (notice->window == window_ && notice->atom == property_) {
                seen_ = true;
                // Queued: Qt handles the notice, and takes its time, first.
                QMetaObject::invokeMethod(
                    this, [this] { Finish(true); }, Qt::QueuedConnection);
            }
        }
        return false;
    }

private:
    void Finish(bool caughtUp)
    {
        if (done_ == nullptr) {
            return;
        }
        QCoreApplication::instance()->removeNativeEventFilter(this);
        std::exchange(done_, nullptr)(caughtUp);
        deleteLater();
    }

    xcb_window_t window_;
    xcb_atom_t property_;
    std::function<void(bool)> done_;
    bool seen_ = false;
};

} // namespace

bool OwnsXClipboard()
{
    xcb_connection_t *connection = QtXcbConnection();
    if (connection == nullptr) {
        return true;
    }
    const auto reply = Owned(xcb_get_selection_owner_reply(
        connection, xcb_get_selection_owner(connection, ClipboardAtom(connection)), nullptr));
    return reply != nullptr && reply->owner != XCB_NONE && CreatedBy(connection, reply->owner);
}

void AfterCatchingUpWithXServerTime(QObject &context, std::function<void(bool)> done)
{
    xcb_connection_t *connection = QtXcbConnection();
    const QWindowList windows = QGuiApplication::topLevelWindows();
    if (connection == nullptr || windows.isEmpty()) {
        QMetaObject::invokeMethod(
            &context, [done = std::move(done)] { done(false); }, Qt::QueuedConnection);
        return;
    }
    // Qt hears the property changes of every window it made.
    const auto window = static_cast<xcb_window_t>(windows.first()->winId());
    const xcb_atom_t clock = InternAtom(connection, "_FELD_SERVER_TIME");
    new TimeCatchUp(context, window, clock, std::move(done));
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, window, clock, XCB_ATOM_STRING, 8, 0,
                        nullptr);
    xcb_flush(connection);
}
