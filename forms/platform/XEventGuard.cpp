#include "XEventGuard.h"

#include "XConnection.h"
#include "XEventRules.h"
#include "XServerClock.h"

#include <QAbstractNativeEventFilter>
#include <QGuiApplication>
#include <QHash>
#include <QLoggingCategory>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <cstring>
#include <string_view>
#include <utility>
#include <vector>

// The first refusal of each kind, and the counts at the end; every refusal with
// QT_LOGGING_RULES="feld.xeventguard.debug=true".
Q_LOGGING_CATEGORY(lcXEventGuard, "feld.xeventguard", QtInfoMsg)

namespace {

// The guard's name among the application object's children.
constexpr const char *guardName = "XEventGuard";

class XEventGuard : public QObject, public QAbstractNativeEventFilter, private XEventFacts
{
public:
    explicit XEventGuard(xcb_connection_t *connection)
        : QObject(qApp), connection_(connection), clock_(connection)
    {
        InternAtoms();
        setObjectName(QLatin1String(guardName));
        // It takes itself out of the list again as it goes, with the application object.
        QCoreApplication::instance()->installNativeEventFilter(this);
        connect(qApp, &QCoreApplication::aboutToQuit, this, [this] { ReportCounts(); });
    }

    bool nativeEventFilter(const QByteArray &, void *message, qintptr *) override
    {
        const auto &event = *static_cast<const xcb_generic_event_t *>(message);
        if (const auto time = ServerStampedTime(event)) {
            clock_.Saw(*time);
        }
        ForgetWhatChanged(event);
        const XVerdict verdict = JudgeXEvent(event, *this);
        if (verdict.Passes()) {
            return false;
        }
        Refuse(event, verdict);
        return true;
    }

private:
    // -- the facts the judge asks for --------------------------------------------------------
    // What the server has to be asked is asked once a pass of the event loop at most, and
    // what a change of focus or place of the server's own makes out of date is forgotten with
    // it: a flood of refused events costs no question each.

    xcb_atom_t Atom(const char *name) override
    {
        for (const auto &[atomName, atom] : atoms_) {
            if (std::strcmp(atomName, name) == 0) {
                return atom;
            }
        }
        return XCB_NONE;
    }

    bool Ahead(uint32_t time) override
    {
        const bool ahead = clock_.Ahead(time);
        if (clock_.Asked()) {
            EndOfPassForgets();
        }
        return ahead;
    }

    bool FocusIsOurs() override
    {
        if (!focusIsOurs_) {
            const auto now = Owned(
                xcb_get_input_focus_reply(connection_, xcb_get_input_focus(connection_), nullptr));
            focusIsOurs_ = now != nullptr && IsOurs(now->focus);
            EndOfPassForgets();
        }
        return *focusIsOurs_;
    }

    std::optional<Place> PlaceOf(xcb_window_t window) override
    {
        if (const auto known = places_.constFind(window); known != places_.cend()) {
            return *known;
        }
        std::optional<Place> place;
        const auto geometry = Owned(
            xcb_get_geometry_reply(connection_, xcb_get_geometry(connection_, window), nullptr));
        if (geometry != nullptr) {
            const auto origin = Owned(xcb_translate_coordinates_reply(
                connection_, xcb_translate_coordinates(connection_, window, geometry->root, 0, 0),
                nullptr));
            // Without an origin the window has gone between the two questions.
            if (origin != nullptr) {
                place = Place{origin->dst_x, origin->dst_y, geometry->width, geometry->height};
            }
        }
        places_.insert(window, place);
        EndOfPassForgets();
        return place;
    }

    bool TakesDrops(xcb_window_t window) override
    {
        const QWidget *widget = QWidget::find(window);
        if (widget == nullptr) {
            return false;
        }
        if (widget->acceptDrops()) {
            return true;
        }
        const auto controls = widget->findChildren<QWidget *>();
        return std::any_of(controls.begin(), controls.end(),
                           [](const QWidget *control) { return control->acceptDrops(); });
    }

    bool IsOurs(xcb_window_t window) override { return CreatedBy(connection_, window); }

    // The server tells the program of every change of its input focus and of its windows' sizes
    // (Qt selects them); a window's place on the screen changes also where the window manager
    // moves its frame, which only the pass's end forgets.
    void ForgetWhatChanged(const xcb_generic_event_t &event)
    {
        if (SentByAClient(event)) {
            return;
        }
        switch (event.response_type) {
        case XCB_FOCUS_IN:
        case XCB_FOCUS_OUT:
            focusIsOurs_.reset();
            break;
        case XCB_CONFIGURE_NOTIFY:
            places_.remove(reinterpret_cast<const xcb_configure_notify_event_t &>(event).window);
            break;
        default:
            break;
        }
    }

    void EndOfPassForgets()
    {
        if (passEndPending_) {
            return;
        }
        passEndPending_ = true;
        QTimer::singleShot(0, this, [this] {
            passEndPending_ = false;
            clock_.NewPass();
            focusIsOurs_.reset();
            places_.clear();
        });
    }

    void InternAtoms()
    {
        std::vector<const char *> names{"MULTIPLE"};
        for (const XRule &rule : XAllowList()) {
            for (const char *name : {rule.messageType, rule.protocol}) {
                if (name != nullptr &&
                    std::none_of(names.begin(), names.end(),
                                 [name](const char *n) { return std::strcmp(n, name) == 0; })) {
                    names.push_back(name);
                }
            }
        }
        std::vector<xcb_intern_atom_cookie_t> cookies;
        for (const char *name : names) {
            cookies.push_back(xcb_intern_atom(connection_, false,
                                              static_cast<uint16_t>(std::strlen(name)), name));
        }
        for (std::size_t i = 0; i < names.size(); ++i) {
            const auto reply = Owned(xcb_intern_atom_reply(connection_, cookies[i], nullptr));
            atoms_.emplace_back(names[i], reply != nullptr ? reply->atom : XCB_NONE);
        }
    }

    // -- refusals -----------------------------------------------------------------------------

    // Counts the refusal; a refused request for a selection is answered as refused, so that
    // its requestor does not wait for an answer.
    void Refuse(const xcb_generic_event_t &event, const XVerdict &verdict)
    {
        Count(event, verdict);
        if (XEventType(event) != XCB_SELECTION_REQUEST) {
            return;
        }
        const auto &request = reinterpret_cast<const xcb_selection_request_event_t &>(event);
        xcb_selection_notify_event_t refused{};
        refused.response_type = XCB_SELECTION_NOTIFY;
        refused.time = request.time;
        refused.requestor = request.requestor;
        refused.selection = request.selection;
        refused.target = request.target;
        refused.property = XCB_NONE;
        xcb_send_event(connection_, false, request.requestor, XCB_EVENT_MASK_NO_EVENT,
                       reinterpret_cast<const char *>(&refused));
        xcb_flush(connection_);
    }

    // A refusal's kind: its reason, its row and, where no row has the kind, the event's code.
    static uint32_t KindKey(const xcb_generic_event_t &event, const XVerdict &verdict)
    {
        const uint32_t row = verdict.row ? static_cast<uint32_t>(*verdict.row) + 1 : 0;
        const uint32_t code = verdict.row ? 0 : XEventType(event);
        return static_cast<uint32_t>(verdict.refusal) << 16 | row << 8 | code;
    }

    // The texts are made where a line is written, not for every refusal: the details of a
    // client message ask the server for atoms' names.
    void Count(const xcb_generic_event_t &event, const XVerdict &verdict)
    {
        auto &[count, kind] = counts_[KindKey(event, verdict)];
        if (++count == 1) {
            kind = QString::fromStdString(RefusalKind(event, verdict));
            qCWarning(lcXEventGuard).noquote()
                << "X11: refused" << kind
                << "from another program (" + Detail(event, verdict) +
                       "); further ones of this kind are counted";
        }
        if (lcXEventGuard().isDebugEnabled()) {
            qCDebug(lcXEventGuard).noquote() << "refused" << kind << Detail(event, verdict);
        }
    }

    QString Detail(const xcb_generic_event_t &event, const XVerdict &verdict)
    {
        const auto &message = reinterpret_cast<const xcb_client_message_event_t &>(event);
        switch (verdict.refusal) {
        case XRefusal::None:
            break;
        case XRefusal::MessageFormat:
            return QStringLiteral("format %1, type %2")
                .arg(message.format)
                .arg(AtomName(message.type));
        case XRefusal::UnknownMessage:
            if (message.type == Atom("WM_PROTOCOLS")) {
                return QStringLiteral("WM_PROTOCOLS %1").arg(AtomName(message.data.data32[0]));
            }
            return AtomName(message.type);
        case XRefusal::UnknownKind:
            return QStringLiteral("event code %1").arg(XEventType(event));
        case XRefusal::StampedAhead:
            return QStringLiteral("time %1").arg(
                XEventLong(event, XAllowList()[*verdict.row].timeAt));
        case XRefusal::CheckFailed:
            return CheckDetail(event, XAllowList()[*verdict.row].check);
        }
        return {};
    }

    static QString CheckDetail(const xcb_generic_event_t &event, XCheck check)
    {
        switch (check) {
        case XCheck::None:
            break;
        case XCheck::RealFocus: {
            const auto &focus = reinterpret_cast<const xcb_focus_in_event_t &>(event);
            return QStringLiteral("detail %1, mode %2").arg(focus.detail).arg(focus.mode);
        }
        case XCheck::WindowPlace: {
            const auto &notice = reinterpret_cast<const xcb_configure_notify_event_t &>(event);
            return QStringLiteral("window 0x%1 told to 0x%2: %3x%4 at %5,%6")
                .arg(notice.window, 0, 16)
                .arg(notice.event, 0, 16)
                .arg(notice.width)
                .arg(notice.height)
                .arg(notice.x)
                .arg(notice.y);
        }
        case XCheck::OneTarget:
            return QStringLiteral("target MULTIPLE");
        case XCheck::DropTarget: {
            const auto &message = reinterpret_cast<const xcb_client_message_event_t &>(event);
            return QStringLiteral("source 0x%1, window 0x%2")
                .arg(message.data.data32[0], 0, 16)
                .arg(message.window, 0, 16);
        }
        }
        return {};
    }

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

    void ReportCounts() const
    {
        if (counts_.isEmpty()) {
            return;
        }
        QStringList counted;
        for (const auto &[count, kind] : counts_) {
            counted << QStringLiteral("%1 %2").arg(count).arg(kind);
        }
        counted.sort();
        qCInfo(lcXEventGuard).noquote() << "X11: refused from other programs in this run:"
                                        << counted.join(QStringLiteral("; "));
    }

    xcb_connection_t *connection_;
    XServerClock clock_;
    std::vector<std::pair<const char *, xcb_atom_t>> atoms_;
    std::optional<bool> focusIsOurs_;
    QHash<xcb_window_t, std::optional<Place>> places_;
    bool passEndPending_ = false;
    QHash<uint32_t, std::pair<int, QString>> counts_;
};

} // namespace

void InstallXEventGuard()
{
    xcb_connection_t *connection = QtXcbConnection();
    if (connection == nullptr ||
        qApp->findChild<QObject *>(QLatin1String(guardName), Qt::FindDirectChildrenOnly) !=
            nullptr) {
        return;
    }
    new XEventGuard(connection); // a child of the application object: it goes with it
}
