#include "AccessibilityBusGuard.h"

#include <QAccessible>
#include <QDBusConnection>
#include <QDBusError>
#include <QDBusMessage>
#include <QDBusVirtualObject>
#include <QHash>
#include <QPointer>
#include <QTimer>
#include <QXmlStreamReader>

#include <optional>

namespace {

const QString accessiblePath = QStringLiteral("/org/a11y/atspi/accessible");

class BusGuard : public QDBusVirtualObject
{
public:
    explicit BusGuard(QDBusVirtualObject *bridge) : bridge_(bridge) {}

    QString introspect(const QString &path) const override
    {
        return bridge_ ? bridge_->introspect(path) : QString();
    }

    bool handleMessage(const QDBusMessage &message, const QDBusConnection &connection) override
    {
        if (bridge_ == nullptr) {
            return false;
        }
        if (const QString refusal = Refusal(message); !refusal.isEmpty()) {
            connection.send(message.createErrorReply(QDBusError::InvalidArgs, refusal));
            return true;
        }
        return bridge_->handleMessage(message, connection);
    }

private:
    // Why a call is refused, or nothing.
    QString Refusal(const QDBusMessage &message)
    {
        const QString key = message.interface() + u'.' + message.member();
        const auto declared = Declared(message.path(), key);
        if (declared.has_value() && *declared != message.signature()) {
            return QStringLiteral("%1 takes (%2), not (%3)")
                .arg(key, *declared, message.signature());
        }
        // The bridge reads this method's value where a property write carries it, reads a
        // property name that GetAll does not have, and never answers GetBoundedRanges.
        if (key == QLatin1String("org.a11y.atspi.Value.SetCurrentValue")) {
            return QStringLiteral("set the property CurrentValue instead");
        }
        if (key == QLatin1String("org.freedesktop.DBus.Properties.GetAll") ||
            key == QLatin1String("org.a11y.atspi.Text.GetBoundedRanges")) {
            return QStringLiteral("%1 is not supported").arg(key);
        }
        if (key == QLatin1String("org.a11y.atspi.Text.GetRangeExtents")) {
            return TextRangeRefusal(message);
        }
        return {};
    }

    // The in-arguments a method declares, from the bridge's own description of the object.
    std::optional<QString> Declared(const QString &path, const QString &key)
    {
        static const QHash<QString, QString> properties = {
            {"org.freedesktop.DBus.Properties.Get", "ss"},
            {"org.freedesktop.DBus.Properties.Set", "ssv"},
            {"org.freedesktop.DBus.Properties.GetAll", "s"}};
        if (const auto found = properties.constFind(key); found != properties.constEnd()) {
            return *found;
        }
        if (const auto found = signatures_.constFind(key); found != signatures_.constEnd()) {
            return *found;
        }
        QXmlStreamReader xml(QStringLiteral("<node>") + introspect(path) +
                             QStringLiteral("</node>"));
        QString interface, method, in;
        while (!xml.atEnd()) {
            xml.readNext();
            const QStringView tag = xml.name();
            if (xml.isStartElement() && tag == u"interface") {
                interface = xml.attributes().value(QLatin1String("name")).toString();
            } else if (xml.isStartElement() && tag == u"method") {
                method = xml.attributes().value(QLatin1String("name")).toString();
                in.clear();
            } else if (xml.isStartElement() && tag == u"arg" && !method.isEmpty() &&
                       xml.attributes().value(QLatin1String("direction")) != u"out") {
                in += xml.attributes().value(QLatin1String("type"));
            } else if (xml.isEndElement() && tag == u"method") {
                signatures_.insert(interface + u'.' + method, in);
                method.clear();
            }
        }
        if (const auto found = signatures_.constFind(key); found != signatures_.constEnd()) {
            return *found;
        }
        return std::nullopt;
    }

    // The bridge measures every character of the range, one by one.
    static QString TextRangeRefusal(const QDBusMessage &message)
    {
        const QString id = message.path().section(u'/', -1);
        QAccessibleInterface *accessible = QAccessible::accessibleInterface(id.toUInt());
        QAccessibleTextInterface *text = accessible ? accessible->textInterface() : nullptr;
        if (text == nullptr || message.arguments().size() < 2) {
            return {};
        }
        const int start = message.arguments().at(0).toInt();
        const int end = message.arguments().at(1).toInt();
        const int count = text->characterCount();
        if (start < 0 || start > count || end < -1 || end > count) {
            return QStringLiteral("the range %1..%2 is not within the text of %3 characters")
                .arg(start)
                .arg(end)
                .arg(count);
        }
        return {};
    }

    QPointer<QDBusVirtualObject> bridge_;
    QHash<QString, QString> signatures_;
};

// Puts the guard in front of the bridge's object, once the bridge has registered it.
void TakePlace()
{
    QDBusConnection bus(QStringLiteral("a11y"));
    if (!bus.isConnected()) {
        return;
    }
    QObject *registered = bus.objectRegisteredAt(accessiblePath);
    auto *bridge = qobject_cast<QDBusVirtualObject *>(registered);
    if (bridge == nullptr || dynamic_cast<BusGuard *>(bridge) != nullptr) {
        return;
    }
    bus.unregisterObject(accessiblePath, QDBusConnection::UnregisterTree);
    auto *guard = new BusGuard(bridge);
    guard->setParent(bridge);
    if (!bus.registerVirtualObject(accessiblePath, guard, QDBusConnection::SubPath)) {
        bus.registerVirtualObject(accessiblePath, bridge, QDBusConnection::SubPath);
        delete guard;
    }
}

class BridgeWatch : public QAccessible::ActivationObserver
{
public:
    // The bridge registers its object right after it turns accessibility on.
    void accessibilityActiveChanged(bool active) override
    {
        if (active) {
            QTimer::singleShot(0, [] { TakePlace(); });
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
        watch.accessibilityActiveChanged(true);
    }
}
