#include "AccessibilityBusGuard.h"

#include "AccessibleEdit.h"
#include "AccessibleItemView.h"
#include "AccessibleScrollBar.h"

#include <QAccessible>
#include <QCoreApplication>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusError>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusVariant>
#include <QDBusVirtualObject>
#include <QLoggingCategory>
#include <QPointer>

#include <optional>
#include <variant>

// Each refusal, for QT_LOGGING_RULES="feld.accessibility.guard.debug=true".
Q_LOGGING_CATEGORY(lcGuard, "feld.accessibility.guard", QtWarningMsg)

namespace {

const QString accessiblePath = QStringLiteral("/org/a11y/atspi/accessible");
const QString rootPath = QStringLiteral("/org/a11y/atspi/accessible/root");
// Qt's bridge registers itself here right before it creates its adaptor for accessiblePath, a
// child of it.
const QString bridgePath = QStringLiteral("/org/a11y/atspi/registry/deviceeventcontroller");
const QString propertiesInterface = QStringLiteral("org.freedesktop.DBus.Properties");
const QString introspectableInterface = QStringLiteral("org.freedesktop.DBus.Introspectable");
const QLatin1String atspiPrefix("org.a11y.atspi.");

enum class Interface {
    Accessible,
    Application,
    Component,
    Action,
    Text,
    EditableText,
    Value,
    Table
};

constexpr const char *interfaceNames[] = {"Accessible", "Application",  "Component", "Action",
                                          "Text",       "EditableText", "Value",     "Table"};

// Which objects a row is for. A row for one of our own kinds comes before the row for Any of
// the same member: the first row that fits decides.
enum class Kind { Any, ItemView, Edit, ScrollBar, Menu };

enum class Call { Method, Get, Set };

// What is checked of a call's arguments before the bridge gets it.
enum class Check {
    None,         // no argument that could be outside the object
    OwnCheck,     // our own interface (AccessibleEdit, AccessibleItemView, AccessibleScrollBar)
                  // answers every value: outside the object it answers empty, false or -1
    BridgeCheck,  // the bridge itself answers an error outside the object
    ChildIndex,   // 0 <= index < child count
    Boundary,     // a text boundary type, 0 to 6
    Point,        // the bridge adds the window's place to the point, so it stays within a screen
    TextRange,    // 0 <= start <= end <= text length, or end -1 for the end: the bridge measures
                  // every character of the range
    InsertLength, // 0 <= length <= the given text's length: the bridge makes the text that long
};

// Who answers a call that passes: the bridge; the guard once the bridge has taken it, where
// the bridge takes the call and answers nothing; or the guard alone, with the menu role.
enum class Answer { Bridge, Guard, MenuRole };

struct Rule
{
    Kind kind;
    Interface interface;
    Call call;
    const char *member;    // a method's name, or a property's
    const char *signature; // a method's in-arguments; for Set, the type of the value written
    Check check;
    Answer answer = Answer::Bridge;
};

using enum Interface;
using enum Call;
using enum Check;

// The calls Qt's bridge gets, one row each. A call passes when it goes to an object that claims
// the interface (Claims), names a member with a row for the object's kind, carries the row's
// signature and passes its check. Properties are read (Get, "ss") and written (Set, "ssv", the
// variant holding a value of the row's type) through org.freedesktop.DBus.Properties; GetAll has no
// row (the bridge reads a property name it does not carry). Declared by the bridge but left out:
// Text.GetBoundedRanges (never answered), Value.SetCurrentValue (the bridge reads the value where a
// property write carries it: write the property CurrentValue) and
// Application.GetApplicationBusAddress (declined by the bridge; libatspi asks for it and goes on
// without). Not declared but called by libatspi: Accessible.GetInterfaces.
constexpr Rule allowList[] = {
    {Kind::Any, Accessible, Get, "Name", "ss", None},
    {Kind::Any, Accessible, Get, "Description", "ss", None},
    {Kind::Any, Accessible, Get, "Parent", "ss", None},
    {Kind::Any, Accessible, Get, "ChildCount", "ss", None},
    {Kind::ItemView, Accessible, Method, "GetChildAtIndex", "i", OwnCheck},
    {Kind::Any, Accessible, Method, "GetChildAtIndex", "i", ChildIndex},
    {Kind::Any, Accessible, Method, "GetChildren", "", None},
    {Kind::Any, Accessible, Method, "GetIndexInParent", "", None},
    {Kind::Any, Accessible, Method, "GetRelationSet", "", None},
    // The bridge calls a menu that pops up (a context menu, every menu of Qt's own) a "popup
    // menu", a role screen readers pass over in silence as the focus enters the menu; to them it
    // is a "menu", the role the other toolkits give such a menu.
    {Kind::Menu, Accessible, Method, "GetRole", "", None, Answer::MenuRole},
    {Kind::Menu, Accessible, Method, "GetRoleName", "", None, Answer::MenuRole},
    {Kind::Menu, Accessible, Method, "GetLocalizedRoleName", "", None, Answer::MenuRole},
    {Kind::Any, Accessible, Method, "GetRole", "", None},
    {Kind::Any, Accessible, Method, "GetRoleName", "", None},
    {Kind::Any, Accessible, Method, "GetLocalizedRoleName", "", None},
    {Kind::Any, Accessible, Method, "GetState", "", None},
    {Kind::Any, Accessible, Method, "GetAttributes", "", None},
    {Kind::Any, Accessible, Method, "GetApplication", "", None},
    {Kind::Any, Accessible, Method, "GetInterfaces", "", None},

    {Kind::Any, Application, Get, "ToolkitName", "ss", None},
    {Kind::Any, Application, Get, "Version", "ss", None},
    {Kind::Any, Application, Get, "Id", "ss", None},
    // The bridge keeps the id it is given and sends no reply.
    {Kind::Any, Application, Set, "Id", "i", None, Answer::Guard},
    {Kind::Any, Application, Method, "GetLocale", "u", None},

    {Kind::Any, Component, Method, "Contains", "iiu", None},
    {Kind::Any, Component, Method, "GetAccessibleAtPoint", "iiu", Point},
    {Kind::Any, Component, Method, "GetExtents", "u", None},
    {Kind::Any, Component, Method, "GetPosition", "u", None},
    {Kind::Any, Component, Method, "GetSize", "", None},
    {Kind::Any, Component, Method, "GetLayer", "", None},
    {Kind::Any, Component, Method, "GetMDIZOrder", "", None},
    {Kind::Any, Component, Method, "GrabFocus", "", None},
    {Kind::Any, Component, Method, "GetAlpha", "", None},
    {Kind::Any, Component, Method, "SetExtents", "iiiiu", None}, // answered false
    {Kind::Any, Component, Method, "SetPosition", "iiu", None},  // answered false
    {Kind::Any, Component, Method, "SetSize", "ii", None},       // answered false

    {Kind::Any, Action, Get, "NActions", "ss", None},
    {Kind::Any, Action, Method, "GetActions", "", None},
    {Kind::Any, Action, Method, "GetName", "i", BridgeCheck},
    {Kind::Any, Action, Method, "GetDescription", "i", BridgeCheck},
    {Kind::Any, Action, Method, "GetKeyBinding", "i", BridgeCheck},
    {Kind::Any, Action, Method, "DoAction", "i", BridgeCheck},

    {Kind::Edit, Text, Get, "CharacterCount", "ss", None},
    {Kind::Edit, Text, Get, "CaretOffset", "ss", None},
    {Kind::Edit, Text, Method, "GetText", "ii", OwnCheck},
    {Kind::Edit, Text, Method, "GetTextBeforeOffset", "iu", Boundary},
    {Kind::Edit, Text, Method, "GetTextAtOffset", "iu", Boundary},
    {Kind::Edit, Text, Method, "GetTextAfterOffset", "iu", Boundary},
    {Kind::Edit, Text, Method, "GetCharacterAtOffset", "i", OwnCheck},
    {Kind::Edit, Text, Method, "GetCharacterExtents", "iu", OwnCheck},
    {Kind::Edit, Text, Method, "GetRangeExtents", "iiu", TextRange},
    {Kind::Edit, Text, Method, "GetOffsetAtPoint", "iiu", Point},
    {Kind::Edit, Text, Method, "GetAttributes", "i", OwnCheck},
    {Kind::Edit, Text, Method, "GetAttributeValue", "is", OwnCheck},
    {Kind::Edit, Text, Method, "GetAttributeRun", "ib", OwnCheck},
    {Kind::Edit, Text, Method, "GetDefaultAttributes", "", None},
    {Kind::Edit, Text, Method, "GetDefaultAttributeSet", "", None},
    {Kind::Edit, Text, Method, "SetCaretOffset", "i", OwnCheck},
    {Kind::Edit, Text, Method, "GetNSelections", "", None},
    {Kind::Edit, Text, Method, "GetSelection", "i", OwnCheck},
    {Kind::Edit, Text, Method, "AddSelection", "ii", OwnCheck},
    {Kind::Edit, Text, Method, "SetSelection", "iii", OwnCheck},
    {Kind::Edit, Text, Method, "RemoveSelection", "i", OwnCheck},

    // A box that takes no input refuses every write; the box's maximum length bounds a text.
    {Kind::Edit, EditableText, Method, "SetTextContents", "s", OwnCheck},
    {Kind::Edit, EditableText, Method, "InsertText", "isi", InsertLength},
    {Kind::Edit, EditableText, Method, "DeleteText", "ii", OwnCheck},
    {Kind::Edit, EditableText, Method, "CopyText", "ii", OwnCheck},
    // The bridge copies what it cuts before the box deletes it: only a range the box deletes.
    {Kind::Edit, EditableText, Method, "CutText", "ii", TextRange},
    {Kind::Edit, EditableText, Method, "PasteText", "i", OwnCheck},

    {Kind::Any, Value, Get, "CurrentValue", "ss", None},
    {Kind::Any, Value, Get, "MinimumValue", "ss", None},
    {Kind::Any, Value, Get, "MaximumValue", "ss", None},
    {Kind::Any, Value, Get, "MinimumIncrement", "ss", None},
    // The nearest position; Qt's own conversion of a far-off value to a position is undefined.
    {Kind::ScrollBar, Value, Set, "CurrentValue", "d", OwnCheck},

    {Kind::ItemView, Table, Get, "NRows", "ss", None},
    {Kind::ItemView, Table, Get, "NColumns", "ss", None},
    {Kind::ItemView, Table, Get, "NSelectedRows", "ss", None},
    {Kind::ItemView, Table, Get, "NSelectedColumns", "ss", None},
    {Kind::ItemView, Table, Get, "Caption", "ss", None},
    {Kind::ItemView, Table, Get, "Summary", "ss", None},
    {Kind::ItemView, Table, Method, "GetAccessibleAt", "ii", BridgeCheck},
    {Kind::ItemView, Table, Method, "GetIndexAt", "ii", OwnCheck},
    {Kind::ItemView, Table, Method, "GetRowAtIndex", "i", OwnCheck},
    {Kind::ItemView, Table, Method, "GetColumnAtIndex", "i", OwnCheck},
    {Kind::ItemView, Table, Method, "GetRowColumnExtentsAtIndex", "i", OwnCheck},
    {Kind::ItemView, Table, Method, "GetRowExtentAt", "ii", OwnCheck},
    {Kind::ItemView, Table, Method, "GetColumnExtentAt", "ii", OwnCheck},
    {Kind::ItemView, Table, Method, "GetRowDescription", "i", OwnCheck},
    {Kind::ItemView, Table, Method, "GetColumnDescription", "i", OwnCheck},
    {Kind::ItemView, Table, Method, "GetRowHeader", "i", OwnCheck},
    {Kind::ItemView, Table, Method, "GetColumnHeader", "i", OwnCheck},
    {Kind::ItemView, Table, Method, "GetSelectedRows", "", None},
    {Kind::ItemView, Table, Method, "GetSelectedColumns", "", None},
    {Kind::ItemView, Table, Method, "IsRowSelected", "i", OwnCheck},
    {Kind::ItemView, Table, Method, "IsColumnSelected", "i", OwnCheck},
    {Kind::ItemView, Table, Method, "IsSelected", "ii", OwnCheck},
    {Kind::ItemView, Table, Method, "AddRowSelection", "i", OwnCheck},
    {Kind::ItemView, Table, Method, "AddColumnSelection", "i", OwnCheck},
    {Kind::ItemView, Table, Method, "RemoveRowSelection", "i", OwnCheck},
    {Kind::ItemView, Table, Method, "RemoveColumnSelection", "i", OwnCheck},
};

// Far beyond any screen, and far from overflowing when a window's place is added.
constexpr int maxCoordinate = 1 << 24;

bool OnAScreen(int coordinate)
{
    return -maxCoordinate <= coordinate && coordinate <= maxCoordinate;
}
constexpr uint lastTextBoundary = 6; // line end
constexpr uint atspiRoleMenu = 33;   // ATSPI_ROLE_MENU

struct Refusal
{
    QDBusError::ErrorType type;
    QString why;
};

std::optional<Interface> InterfaceNamed(const QString &name)
{
    if (!name.startsWith(atspiPrefix)) {
        return std::nullopt;
    }
    const QStringView shortName = QStringView(name).mid(atspiPrefix.size());
    for (int i = 0; i < static_cast<int>(std::size(interfaceNames)); ++i) {
        if (shortName == QLatin1String(interfaceNames[i])) {
            return static_cast<Interface>(i);
        }
    }
    return std::nullopt;
}

// The object a path names, as the bridge finds it: the application at the root path, every
// other object by its accessible id.
QAccessibleInterface *ObjectAt(const QString &path)
{
    if (path == rootPath) {
        return QAccessible::queryAccessibleInterface(qApp);
    }
    if (!path.startsWith(accessiblePath + u'/')) {
        return nullptr;
    }
    bool isNumber = false;
    const QAccessible::Id id = path.mid(accessiblePath.size() + 1).toUInt(&isNumber);
    QAccessibleInterface *object = isNumber ? QAccessible::accessibleInterface(id) : nullptr;
    return object != nullptr && object->isValid() ? object : nullptr;
}

// Whether the object lists the interface in its answer to GetInterfaces: the bridge's own
// rule. The bridge answers Application only at the root path.
bool Claims(QAccessibleInterface *object, bool atRoot, Interface interface)
{
    switch (interface) {
    case Accessible:
        return true;
    case Application:
        return atRoot;
    case Component: {
        const QObject *own = object->object();
        const QAccessible::Role role = object->role();
        return !object->rect().isEmpty() || (own != nullptr && own->isWidgetType()) ||
               role == QAccessible::ListItem || role == QAccessible::Cell ||
               role == QAccessible::TreeItem || role == QAccessible::Row ||
               (own != nullptr && own->inherits("QSGItem"));
    }
    case Action:
        return object->actionInterface() != nullptr || object->valueInterface() != nullptr;
    case Text:
        return object->textInterface() != nullptr;
    case EditableText:
        return object->editableTextInterface() != nullptr;
    case Value:
        return object->valueInterface() != nullptr;
    case Table:
        return object->tableInterface() != nullptr;
    }
    return false;
}

bool IsKind(Kind kind, QAccessibleInterface *object)
{
    switch (kind) {
    case Kind::Any:
        return true;
    case Kind::ItemView:
        return dynamic_cast<AccessibleItemView *>(object) != nullptr;
    case Kind::Edit:
        return dynamic_cast<AccessibleEdit *>(object) != nullptr;
    case Kind::ScrollBar:
        return dynamic_cast<AccessibleScrollBar *>(object) != nullptr;
    case Kind::Menu:
        return object->role() == QAccessible::PopupMenu;
    }
    return false;
}

// The answer to the member's call that the bridge gives for its own roles, for the menu role.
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

// Why the arguments lie outside what the object can answer, or nothing. The signature has been
// checked, so every argument the check reads is there and of its type.
std::optional<QString> OutsideTheObject(Check check, QAccessibleInterface *object,
                                        const QVariantList &arguments)
{
    const auto integer = [&arguments](int at) { return arguments.at(at).toInt(); };
    switch (check) {
    case None:
    case OwnCheck:
    case BridgeCheck:
        return std::nullopt;
    case ChildIndex: {
        const int count = object->childCount();
        if (integer(0) < 0 || integer(0) >= count) {
            return QStringLiteral("there is no child %1 of %2").arg(integer(0)).arg(count);
        }
        return std::nullopt;
    }
    case Boundary:
        if (arguments.at(1).toUInt() > lastTextBoundary) {
            return QStringLiteral("%1 is no text boundary").arg(arguments.at(1).toUInt());
        }
        return std::nullopt;
    case Point:
        if (!OnAScreen(integer(0)) || !OnAScreen(integer(1))) {
            return QStringLiteral("(%1, %2) is off any screen").arg(integer(0)).arg(integer(1));
        }
        return std::nullopt;
    case TextRange: {
        const int count = object->textInterface()->characterCount();
        const int start = integer(0);
        const int end = integer(1) == -1 ? count : integer(1);
        if (start < 0 || start > end || end > count) {
            return QStringLiteral("%1..%2 is no range of the text of %3 characters")
                .arg(start)
                .arg(integer(1))
                .arg(count);
        }
        return std::nullopt;
    }
    case InsertLength: {
        const qsizetype given = arguments.at(1).toString().size();
        if (integer(2) < 0 || integer(2) > given) {
            return QStringLiteral("the length %1 is not within the %2 characters given")
                .arg(integer(2))
                .arg(given);
        }
        return std::nullopt;
    }
    }
    return std::nullopt;
}

// The D-Bus type of the value a property write carries.
QString WrittenType(const QVariant &argument)
{
    const QVariant value = qvariant_cast<QDBusVariant>(argument).variant();
    if (value.metaType() == QMetaType::fromType<QDBusArgument>()) {
        return qvariant_cast<QDBusArgument>(value).currentSignature();
    }
    return QLatin1String(QDBusMetaType::typeToSignature(value.metaType()));
}

// The row that lets the call reach the bridge, or why it must not.
std::variant<const Rule *, Refusal> Judge(const QDBusMessage &message)
{
    QAccessibleInterface *object = ObjectAt(message.path());
    if (object == nullptr) {
        return Refusal{QDBusError::UnknownObject,
                       QStringLiteral("no accessible object at %1").arg(message.path())};
    }
    Call call = Method;
    QString interfaceName = message.interface();
    QString member = message.member();
    if (interfaceName == propertiesInterface) {
        const bool get = member == QLatin1String("Get") && message.signature() == u"ss";
        const bool set = member == QLatin1String("Set") && message.signature() == u"ssv";
        if (!get && !set) {
            return Refusal{QDBusError::UnknownMethod,
                           QStringLiteral("%1.%2(%3) is not answered: read one property with "
                                          "Get(ss), write one with Set(ssv)")
                               .arg(interfaceName, member, message.signature())};
        }
        call = get ? Get : Set;
        interfaceName = message.arguments().at(0).toString();
        member = message.arguments().at(1).toString();
    }
    const std::optional<Interface> interface = InterfaceNamed(interfaceName);
    if (!interface || !Claims(object, message.path() == rootPath, *interface)) {
        return Refusal{QDBusError::UnknownInterface,
                       QStringLiteral("the object at %1 has no interface %2")
                           .arg(message.path(), interfaceName)};
    }
    for (const Rule &rule : allowList) {
        if (rule.interface != *interface || rule.call != call ||
            member != QLatin1String(rule.member) || !IsKind(rule.kind, object)) {
            continue;
        }
        if (call == Method && message.signature() != QLatin1String(rule.signature)) {
            return Refusal{QDBusError::InvalidArgs,
                           QStringLiteral("%1.%2 takes (%3), not (%4)")
                               .arg(interfaceName, member, QLatin1String(rule.signature),
                                    message.signature())};
        }
        if (call == Set) {
            if (const QString written = WrittenType(message.arguments().at(2));
                written != QLatin1String(rule.signature)) {
                return Refusal{
                    QDBusError::InvalidArgs,
                    QStringLiteral("%1.%2 takes a value of type %3, not %4")
                        .arg(interfaceName, member, QLatin1String(rule.signature), written)};
            }
        }
        if (const auto outside = OutsideTheObject(rule.check, object, message.arguments())) {
            return Refusal{QDBusError::InvalidArgs,
                           QStringLiteral("%1.%2: %3").arg(interfaceName, member, *outside)};
        }
        return &rule;
    }
    if (call == Method) {
        return Refusal{QDBusError::UnknownMethod,
                       QStringLiteral("%1.%2 is not answered here").arg(interfaceName, member)};
    }
    return Refusal{QDBusError::UnknownProperty,
                   QStringLiteral("%1 has no property %2 to %3")
                       .arg(interfaceName, member,
                            call == Get ? QStringLiteral("read") : QStringLiteral("write"))};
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
        // Qt's D-Bus answers an introspection itself, from introspect() above.
        if (message.member() == QLatin1String("Introspect") && message.signature().isEmpty() &&
            (message.interface().isEmpty() || message.interface() == introspectableInterface)) {
            return false;
        }
        const auto verdict = Judge(message);
        if (const auto *refusal = std::get_if<Refusal>(&verdict)) {
            qCDebug(lcGuard).noquote() << "refused" << message.interface() << message.member()
                                       << message.path() << refusal->why;
            connection.send(message.createErrorReply(refusal->type, refusal->why));
            return true;
        }
        const Rule &rule = *std::get<const Rule *>(verdict);
        if (rule.answer == Answer::MenuRole) {
            connection.send(message.createReply(MenuRoleAnswer(message.member())));
            return true;
        }
        QDBusVirtualObject *bridge = Bridge(connection);
        if (bridge == nullptr) {
            connection.send(message.createErrorReply(
                QDBusError::Failed, QStringLiteral("the accessibility bridge is not there yet")));
            return true;
        }
        if (!bridge->handleMessage(message, connection)) {
            // The bridge answers nothing where it declines a call.
            connection.send(message.createErrorReply(
                QDBusError::Failed,
                QStringLiteral("%1.%2 was declined").arg(message.interface(), message.member())));
        } else if (rule.answer == Answer::Guard) {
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
    QObject *registered = bus.objectRegisteredAt(accessiblePath);
    if (registered == &Guard()) {
        return;
    }
    if (auto *bridge = qobject_cast<QDBusVirtualObject *>(registered)) {
        bus.unregisterObject(accessiblePath, QDBusConnection::UnregisterTree);
        Guard().Replaces(bridge);
    }
    bus.registerVirtualObject(accessiblePath, &Guard(), QDBusConnection::SubPath);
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
