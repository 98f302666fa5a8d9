#include "AccessibilityBusGuard.h"

#include "AccessibilityBusRules.h"
#include "BusPlaces.h"

#include <QAccessible>
#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVirtualObject>
#include <QLoggingCategory>
#include <QPointer>

// Each refusal, for QT_LOGGING_RULES="feld.accessibility.guard.debug=true".
Q_LOGGING_CATEGORY(lcGuard, "feld.accessibility.guard", QtWarningMsg)

namespace {

// Qt's bridge registers itself here right before it creates its adaptor for the objects' path, a
// child of it.
const QString bridgePath = QStringLiteral("/org/a11y/atspi/registry/deviceeventcontroller");

constexpr uint atspiRoleMenu = 33; // ATSPI_ROLE_MENU

// What the bridge answers for its own roles, for the role "menu".
QVariant MenuRoleAnswer(const QString &member)
{
    if (member == QLatin1String("GetRole")) {
        return QVariant::fromValue(atspiRoleMenu);
    }
    if (member == QLatin1String("GetRoleName")) {
        return QStringLiteral("menu");
    }
    // The bridge's own translation context for its role names.
    return QCoreApplication::translate("QSpiAccessibleBridge", "menu");
}

class BusGuard : public QDBusVirtualObject
{
public:
    // The bridge's adaptor, where it was registered before the guard came.
    void Replaces(QDBusVirtualObject *bridge) { bridge_ = bridge; }

    QString introspect(const QString &path) const override
    {
        QDBusVirtualObject *bridge = Bridge(QDBusConnection(QStringLiteral("a11y")));
        return bridge ? bridge->introspect(path) : QString();
    }

    bool handleMessage(const QDBusMessage &message, const QDBusConnection &connection) override
    {
        const BusCall call{message.path(), message.interface(), message.member(),
                           message.signature(), message.arguments()};
        const BusVerdict verdict = JudgeBusCall(call);
        if (const auto &refusal = verdict.refusal) {
            qCDebug(lcGuard).noquote() << "refused" << message.interface() << message.member()
                                       << message.path() << refusal->why;
            connection.send(message.createErrorReply(refusal->type, refusal->why));
            return true;
        }
        if (verdict.rule->answer == Answer::QtDBus) {
            // From introspect() above.
            return false;
        }
        if (verdict.rule->answer == Answer::MenuRole) {
            connection.send(message.createReply(MenuRoleAnswer(message.member())));
            return true;
        }
        if (verdict.rule->answer == Answer::Places) {
            if (const auto places = PlaceAnswer(call, *verdict.object)) {
                connection.send(message.createReply(*places));
            } else {
                connection.send(message.createErrorReply(
                    QDBusError::Failed,
                    QStringLiteral("%1.%2 has no place").arg(call.interface, call.member)));
            }
            return true;
        }
        QDBusMessage forBridge = message;
        if (verdict.rule->answer == Answer::PointInQtPixels) {
            forBridge.setArguments(PointInQtPixels(call, *verdict.object));
        }
        QDBusVirtualObject *bridge = Bridge(connection);
        if (bridge == nullptr) {
            connection.send(message.createErrorReply(
                QDBusError::Failed, QStringLiteral("the accessibility bridge is not there yet")));
            return true;
        }
        if (!bridge->handleMessage(forBridge, connection)) {
            // The bridge answers nothing where it declines a call.
            connection.send(message.createErrorReply(
                QDBusError::Failed,
                QStringLiteral("%1.%2 was declined").arg(message.interface(), message.member())));
        } else if (verdict.rule->answer == Answer::Guard) {
            connection.send(message.createReply());
        }
        return true;
    }

private:
    // Found once it is there: the bridge's only child that is a virtual object.
    QDBusVirtualObject *Bridge(const QDBusConnection &connection) const
    {
        if (bridge_ == nullptr) {
            if (QObject *owner = connection.objectRegisteredAt(bridgePath)) {
                bridge_ =
                    owner->findChild<QDBusVirtualObject *>(QString(), Qt::FindDirectChildrenOnly);
            }
            if (bridge_ == nullptr && !missed_) {
                missed_ = true;
                qWarning("Accessibility: Qt's bridge to the accessibility bus was not found "
                         "at %s; calls from the bus are refused",
                         qPrintable(bridgePath));
            }
        }
        return bridge_;
    }

    mutable QPointer<QDBusVirtualObject> bridge_;
    mutable bool missed_ = false;
};

BusGuard &Guard()
{
    static auto *guard = new BusGuard;
    return *guard;
}

// Takes the bridge's path on the accessibility bus's connection, which is up by the time
// accessibility comes on; where the bridge is there already, the guard takes its place.
void StandInFront()
{
    QDBusConnection bus(QStringLiteral("a11y"));
    if (!bus.isConnected()) {
        return;
    }
    QObject *registered = bus.objectRegisteredAt(accessibleObjectsPath);
    if (registered == &Guard()) {
        return;
    }
    if (auto *bridge = qobject_cast<QDBusVirtualObject *>(registered)) {
        bus.unregisterObject(accessibleObjectsPath, QDBusConnection::UnregisterTree);
        Guard().Replaces(bridge);
    }
    bus.registerVirtualObject(accessibleObjectsPath, &Guard(), QDBusConnection::SubPath);
}

// The bridge turns accessibility on, which tells this observer at once, before it creates its
// adaptor and registers it: the guard's registration comes first, and the bridge's fails.
class BridgeWatch : public QAccessible::ActivationObserver
{
public:
    void accessibilityActiveChanged(bool active) override
    {
        if (active) {
            StandInFront();
        }
    }
};

} // namespace

void GuardAccessibilityBus()
{
    static BridgeWatch watch;
    QAccessible::removeActivationObserver(&watch);
    QAccessible::installActivationObserver(&watch);
    if (QAccessible::isActive()) {
        StandInFront();
    }
}
