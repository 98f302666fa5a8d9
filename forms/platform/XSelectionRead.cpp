#include "XSelectionRead.h"

#include "XConnection.h"

#include <QAbstractNativeEventFilter>
#include <QCoreApplication>
#include <QTimer>

#include <utility>

namespace {

// How long an owner may take to answer, or to send the next piece of a long text.
constexpr int answerWaitMs = 500;
// More than any edit box holds: a longer text is not read to its end.
constexpr qsizetype mostBytes = 16 * 1024 * 1024;

// One read: a window of its own, unseen by Qt, receives the owner's answer in a property.
class Read : public QObject, public QAbstractNativeEventFilter
{
public:
    Read(QObject &context, xcb_connection_t *connection, const char *selection,
         std::function<void(SelectionRead, const QString &)> done)
        : QObject(&context), connection_(connection), done_(std::move(done)),
          window_(xcb_generate_id(connection))
    {
        const xcb_screen_t *screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
        const uint32_t events = XCB_EVENT_MASK_PROPERTY_CHANGE;
        xcb_create_window(connection, XCB_COPY_FROM_PARENT, window_, screen->root, -1, -1, 1, 1, 0,
                          XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, XCB_CW_EVENT_MASK,
                          &events);
        const xcb_atom_t selectionAtom = InternAtom(connection, selection);
        utf8_ = InternAtom(connection, "UTF8_STRING");
        incr_ = InternAtom(connection, "INCR");
        property_ = InternAtom(connection, "_FELD_SELECTION_TEXT");
        QCoreApplication::instance()->installNativeEventFilter(this);
        xcb_convert_selection(connection, window_, selectionAtom, utf8_, property_,
                              XCB_CURRENT_TIME);
        xcb_flush(connection);
        deadline_.setSingleShot(true);
        deadline_.setInterval(answerWaitMs);
        connect(&deadline_, &QTimer::timeout, this, [this] { Finish(SelectionRead::NoAnswer); });
        deadline_.start();
    }

    ~Read() override
    {
        QCoreApplication::instance()->removeNativeEventFilter(this);
        xcb_destroy_window(connection_, window_);
        xcb_flush(connection_);
    }

    bool nativeEventFilter(const QByteArray &, void *message, qintptr *) override
    {
        const auto *event = static_cast<const xcb_generic_event_t *>(message);
        switch (event->response_type & 0x7f) {
        case XCB_SELECTION_NOTIFY: {
            const auto *answer = static_cast<const xcb_selection_notify_event_t *>(message);
            if (answer->requestor != window_ || answered_) {
                return false;
            }
            answered_ = true;
            if (answer->property == XCB_NONE) {
                Finish(SelectionRead::NoText);
            } else {
                TakeProperty();
            }
            return true;
        }
        case XCB_PROPERTY_NOTIFY: {
            const auto *notice = static_cast<const xcb_property_notify_event_t *>(message);
            if (notice->window != window_) {
                return false;
            }
            if (inPieces_ && notice->atom == property_ && notice->state == XCB_PROPERTY_NEW_VALUE) {
                TakeProperty();
            }
            return true;
        }
        default:
            return false;
        }
    }

private:
    // Reads and deletes the property; deleting it asks an owner that sends in pieces for the
    // next, and a piece of none ends the text.
    void TakeProperty()
    {
        const auto reply = Owned(
            xcb_get_property_reply(connection_,
                                   xcb_get_property(connection_, true, window_, property_,
                                                    XCB_GET_PROPERTY_TYPE_ANY, 0, mostBytes / 4),
                                   nullptr));
        xcb_flush(connection_);
        if (reply == nullptr) {
            Finish(SelectionRead::NoText);
            return;
        }
        if (reply->type == incr_) {
            inPieces_ = true;
            deadline_.start();
            return;
        }
        if (reply->format != 8) {
            Finish(SelectionRead::NoText);
            return;
        }
        const auto length = xcb_get_property_value_length(reply.get());
        if (inPieces_ && length == 0) {
            Finish(SelectionRead::Text);
            return;
        }
        bytes_.append(static_cast<const char *>(xcb_get_property_value(reply.get())), length);
        if (!inPieces_) {
            Finish(SelectionRead::Text);
        } else if (bytes_.size() > mostBytes) {
            Finish(SelectionRead::NoText);
        } else {
            deadline_.start();
        }
    }

    void Finish(SelectionRead how)
    {
        if (done_ == nullptr) {
            return;
        }
        deadline_.stop();
        const QString text = how == SelectionRead::Text ? QString::fromUtf8(bytes_) : QString();
        std::exchange(done_, nullptr)(how, text);
        deleteLater();
    }

    xcb_connection_t *connection_;
    std::function<void(SelectionRead, const QString &)> done_;
    xcb_window_t window_;
    xcb_atom_t utf8_ = XCB_NONE;
    xcb_atom_t incr_ = XCB_NONE;
    xcb_atom_t property_ = XCB_NONE;
    QTimer deadline_;
    QByteArray bytes_;
    bool answered_ = false;
    bool inPieces_ = false;
};

} // namespace

bool ReadXSelectionText(QObject &context, const char *selection,
                        std::function<void(SelectionRead, const QString &)> done)
{
    xcb_connection_t *connection = QtXcbConnection();
    if (connection == nullptr) {
        return false;
    }
    new Read(context, connection, selection, std::move(done)); // a child of the context
    return true;
}

std::optional<bool> XSelectionHasOwner(const char *selection)
{
    xcb_connection_t *connection = QtXcbConnection();
    if (connection == nullptr) {
        return std::nullopt;
    }
    const auto reply = Owned(xcb_get_selection_owner_reply(
        connection, xcb_get_selection_owner(connection, InternAtom(connection, selection)),
        nullptr));
    return reply != nullptr && reply->owner != XCB_NONE;
}
