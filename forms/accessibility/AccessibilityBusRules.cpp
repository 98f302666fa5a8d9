#include "AccessibilityBusRules.h"

#include "../kinds/TMemo.h"
#include "AccessibleEdit.h"
#include "AccessibleItemView.h"
#include "AccessibleScrollBar.h"

#include <QAccessible>
#include <QCoreApplication>
#include <QDBusArgument>
#include <QDBusMetaType>
#include <QDBusVariant>

#include <algorithm>
#include <vector>

const QString accessibleObjectsPath = QStringLiteral("/org/a11y/atspi/accessible");

namespace {

const QString rootPath = QStringLiteral("/org/a11y/atspi/accessible/root");
const QString propertiesInterface = QStringLiteral("org.freedesktop.DBus.Properties");

// When an object claims an interface: the bridge's own rule for GetInterfaces.
enum class Claim {
    Always,           // every object
    AtRoot,           // the application, at the root path
    OnScreen,         // a widget, an object with extents, or an item of a list, table or tree
    HasActionOrValue, // actions, or a value (whose actions the bridge makes)
    HasText,          // a text interface
    HasEditableText,  // an editable text interface
    HasValue,         // a value interface
    HasTable,         // a table interface
};

struct InterfaceRule
{
    BusInterface interface;
    const char *name;
    Claim claim;
};

constexpr InterfaceRule interfaceRules[] = {
    {BusInterface::Accessible, "org.a11y.atspi.Accessible", Claim::Always},
    {BusInterface::ApplicationRoot, "org.a11y.atspi.Application", Claim::AtRoot},
    {BusInterface::Component, "org.a11y.atspi.Component", Claim::OnScreen},
    {BusInterface::Action, "org.a11y.atspi.Action", Claim::HasActionOrValue},
    {BusInterface::Text, "org.a11y.atspi.Text", Claim::HasText},
    {BusInterface::EditableText, "org.a11y.atspi.EditableText", Claim::HasEditableText},
    {BusInterface::Value, "org.a11y.atspi.Value", Claim::HasValue},
    {BusInterface::Table, "org.a11y.atspi.Table", Claim::HasTable},
    {BusInterface::Introspectable, "org.freedesktop.DBus.Introspectable", Claim::Always},
};

using enum BusInterface;
using enum CallKind;
using enum ArgumentCheck;

// The calls Qt's bridge gets, one row each.
constexpr BusRule busRules[] = {
    {ObjectKind::Any, Accessible, Get, "Name", "ss", None},
    {ObjectKind::Any, Accessible, Get, "Description", "ss", None},
    {ObjectKind::Any, Accessible, Get, "Parent", "ss", None},
    {ObjectKind::Any, Accessible, Get, "ChildCount", "ss", None},
    {ObjectKind::ItemView, Accessible, Method, "GetChildAtIndex", "i", None},
    {ObjectKind::Any, Accessible, Method, "GetChildAtIndex", "i", ChildIndex},
    {ObjectKind::Any, Accessible, Method, "GetChildren", "", None},
    {ObjectKind::Any, Accessible, Method, "GetIndexInParent", "", None},
    {ObjectKind::Any, Accessible, Method, "GetRelationSet", "", None},
    // The bridge calls a menu that pops up a "popup menu", a role screen readers pass over in
    // silence as the focus enters the menu; to them it is a "menu", the role the other toolkits
    // give such a menu.
    {ObjectKind::Menu, Accessible, Method, "GetRole", "", None, Answer::MenuRole},
    {ObjectKind::Menu, Accessible, Method, "GetRoleName", "", None, Answer::MenuRole},
    {ObjectKind::Menu, Accessible, Method, "GetLocalizedRoleName", "", None, Answer::MenuRole},
    {ObjectKind::Any, Accessible, Method, "GetRole", "", None},
    {ObjectKind::Any, Accessible, Method, "GetRoleName", "", None},
    {ObjectKind::Any, Accessible, Method, "GetLocalizedRoleName", "", None},
    {ObjectKind::Any, Accessible, Method, "GetState", "", None},
    {ObjectKind::Any, Accessible, Method, "GetAttributes", "", None},
    {ObjectKind::Any, Accessible, Method, "GetApplication", "", None},
    // Not declared by the bridge but called by libatspi.
    {ObjectKind::Any, Accessible, Method, "GetInterfaces", "", None},

    {ObjectKind::Any, ApplicationRoot, Get, "ToolkitName", "ss", None},
    {ObjectKind::Any, ApplicationRoot, Get, "Version", "ss", None},
    {ObjectKind::Any, ApplicationRoot, Get, "Id", "ss", None},
    // The bridge keeps the id it is given and sends no reply.
    {ObjectKind::Any, ApplicationRoot, Set, "Id", "i", None, Answer::Guard},
    {ObjectKind::Any, ApplicationRoot, Method, "GetLocale", "u", None},
    // Declined by the bridge; libatspi asks for it and goes on without.
    {ObjectKind::Any, ApplicationRoot, Method, "GetApplicationBusAddress", "", None,
     Answer::Refused},

    {ObjectKind::Any, Component, Method, "Contains", "iiu", None, Answer::Places},
    {ObjectKind::Any, Component, Method, "GetAccessibleAtPoint", "iiu", Point,
     Answer::PointInQtPixels},
    {ObjectKind::Any, Component, Method, "GetExtents", "u", None, Answer::Places},
    {ObjectKind::Any, Component, Method, "GetPosition", "u", None, Answer::Places},
    {ObjectKind::Any, Component, Method, "GetSize", "", None, Answer::Places},
    {ObjectKind::Any, Component, Method, "GetLayer", "", None},
    {ObjectKind::Any, Component, Method, "GetMDIZOrder", "", None},
    {ObjectKind::Any, Component, Method, "GrabFocus", "", None},
    {ObjectKind::Any, Component, Method, "GetAlpha", "", None},
    {ObjectKind::Any, Component, Method, "SetExtents", "iiiiu", None}, // answered false
    {ObjectKind::Any, Component, Method, "SetPosition", "iiu", None},  // answered false
    {ObjectKind::Any, Component, Method, "SetSize", "ii", None},       // answered false

    {ObjectKind::Any, Action, Get, "NActions", "ss", None},
    {ObjectKind::Any, Action, Method, "GetActions", "", None},
    // The bridge answers an error for an action index outside the object.
    {ObjectKind::Any, Action, Method, "GetName", "i", None},
    {ObjectKind::Any, Action, Method, "GetDescription", "i", None},
    {ObjectKind::Any, Action, Method, "GetKeyBinding", "i", None},
    {ObjectKind::Any, Action, Method, "DoAction", "i", None},

    {ObjectKind::Edit, Text, Get, "CharacterCount", "ss", None},
    {ObjectKind::Edit, Text, Get, "CaretOffset", "ss", None},
    {ObjectKind::Edit, Text, Method, "GetText", "ii", None},
    {ObjectKind::Edit, Text, Method, "GetTextBeforeOffset", "iu", Boundary},
    {ObjectKind::Edit, Text, Method, "GetTextAtOffset", "iu", Boundary},
    {ObjectKind::Edit, Text, Method, "GetTextAfterOffset", "iu", Boundary},
    {ObjectKind::Edit, Text, Method, "GetCharacterAtOffset", "i", None},
    {ObjectKind::Edit, Text, Method, "GetCharacterExtents", "iu", None, Answer::Places},
    {ObjectKind::Edit, Text, Method, "GetRangeExtents", "iiu", TextRange, Answer::Places},
    {ObjectKind::Edit, Text, Method, "GetOffsetAtPoint", "iiu", Point, Answer::PointInQtPixels},
    {ObjectKind::Edit, Text, Method, "GetAttributes", "i", None},
    {ObjectKind::Edit, Text, Method, "GetAttributeValue", "is", None},
    {ObjectKind::Edit, Text, Method, "GetAttributeRun", "ib", None},
    {ObjectKind::Edit, Text, Method, "GetDefaultAttributes", "", None},
    {ObjectKind::Edit, Text, Method, "GetDefaultAttributeSet", "", None},
    {ObjectKind::Edit, Text, Method, "SetCaretOffset", "i", None},
    {ObjectKind::Edit, Text, Method, "GetNSelections", "", None},
    {ObjectKind::Edit, Text, Method, "GetSelection", "i", None},
    {ObjectKind::Edit, Text, Method, "AddSelection", "ii", None},
    {ObjectKind::Edit, Text, Method, "SetSelection", "iii", None},
    {ObjectKind::Edit, Text, Method, "RemoveSelection", "i", None},
    // Never answered by the bridge.
    {ObjectKind::Any, Text, Method, "GetBoundedRanges", "iiiiuuu", None, Answer::Refused},

    // A memo has Qt's own text interface, which takes an offset only within the text; a reader
    // reads it, the program alone writes it.
    {ObjectKind::Memo, Text, Get, "CharacterCount", "ss", None},
    {ObjectKind::Memo, Text, Get, "CaretOffset", "ss", None},
    {ObjectKind::Memo, Text, Method, "GetText", "ii", TextRange},
    {ObjectKind::Memo, Text, Method, "GetTextBeforeOffset", "iu", BoundaryAt},
    {ObjectKind::Memo, Text, Method, "GetTextAtOffset", "iu", BoundaryAt},
    {ObjectKind::Memo, Text, Method, "GetTextAfterOffset", "iu", BoundaryAt},
    {ObjectKind::Memo, Text, Method, "GetCharacterAtOffset", "i", TextOffset},
    {ObjectKind::Memo, Text, Method, "GetCharacterExtents", "iu", TextOffset, Answer::Places},
    {ObjectKind::Memo, Text, Method, "GetRangeExtents", "iiu", TextRange, Answer::Places},
    {ObjectKind::Memo, Text, Method, "GetOffsetAtPoint", "iiu", Point, Answer::PointInQtPixels},
    {ObjectKind::Memo, Text, Method, "GetAttributes", "i", TextOffset},
    {ObjectKind::Memo, Text, Method, "GetAttributeValue", "is", TextOffset},
    {ObjectKind::Memo, Text, Method, "GetAttributeRun", "ib", TextOffset},
    {ObjectKind::Memo, Text, Method, "GetDefaultAttributes", "", None},
    {ObjectKind::Memo, Text, Method, "GetDefaultAttributeSet", "", None},
    {ObjectKind::Memo, Text, Method, "SetCaretOffset", "i", TextOffset},
    {ObjectKind::Memo, Text, Method, "GetNSelections", "", None},
    // Qt answers an empty selection for any index but the first.
    {ObjectKind::Memo, Text, Method, "GetSelection", "i", None},

    // A box that takes no input refuses every write; the box's maximum length bounds a text.
    {ObjectKind::Edit, EditableText, Method, "SetTextContents", "s", None},
    {ObjectKind::Edit, EditableText, Method, "InsertText", "isi", InsertLength},
    {ObjectKind::Edit, EditableText, Method, "DeleteText", "ii", None},
    {ObjectKind::Edit, EditableText, Method, "CopyText", "ii", None},
    // The bridge copies what it cuts before the box deletes it: only a range the box deletes.
    {ObjectKind::Edit, EditableText, Method, "CutText", "ii", TextRange},
    // Not PasteText: the bridge reads the clipboard itself and waits for its owner, with the
    // window frozen up to five seconds a request where the owner does not answer. A screen
    // reader pastes with Ctrl+V, which waits for nobody.

    {ObjectKind::Any, Value, Get, "CurrentValue", "ss", None},
    {ObjectKind::Any, Value, Get, "MinimumValue", "ss", None},
    {ObjectKind::Any, Value, Get, "MaximumValue", "ss", None},
    {ObjectKind::Any, Value, Get, "MinimumIncrement", "ss", None},
    // The nearest position; Qt's own conversion of a far-off value to a position is undefined.
    {ObjectKind::ScrollBar, Value, Set, "CurrentValue", "d", None},
    // The bridge reads the value where a property write carries it: write CurrentValue.
    {ObjectKind::Any, Value, Method, "SetCurrentValue", "d", None, Answer::Refused},

    {ObjectKind::ItemView, Table, Get, "NRows", "ss", None},
    {ObjectKind::ItemView, Table, Get, "NColumns", "ss", None},
    {ObjectKind::ItemView, Table, Get, "NSelectedRows", "ss", None},
    {ObjectKind::ItemView, Table, Get, "NSelectedColumns", "ss", None},
    {ObjectKind::ItemView, Table, Get, "Caption", "ss", None},
    {ObjectKind::ItemView, Table, Get, "Summary", "ss", None},
    // The bridge answers an error for a cell outside the table.
    {ObjectKind::ItemView, Table, Method, "GetAccessibleAt", "ii", None},
    {ObjectKind::ItemView, Table, Method, "GetIndexAt", "ii", None},
    {ObjectKind::ItemView, Table, Method, "GetRowAtIndex", "i", None},
    {ObjectKind::ItemView, Table, Method, "GetColumnAtIndex", "i", None},
    {ObjectKind::ItemView, Table, Method, "GetRowColumnExtentsAtIndex", "i", None},
    {ObjectKind::ItemView, Table, Method, "GetRowExtentAt", "ii", None},
    {ObjectKind::ItemView, Table, Method, "GetColumnExtentAt", "ii", None},
    {ObjectKind::ItemView, Table, Method, "GetRowDescription", "i", None},
    {ObjectKind::ItemView, Table, Method, "GetColumnDescription", "i", None},
    {ObjectKind::ItemView, Table, Method, "GetRowHeader", "i", None},
    {ObjectKind::ItemView, Table, Method, "GetColumnHeader", "i", None},
    {ObjectKind::ItemView, Table, Method, "GetSelectedRows", "", None},
    {ObjectKind::ItemView, Table, Method, "GetSelectedColumns", "", None},
    {ObjectKind::ItemView, Table, Method, "IsRowSelected", "i", None},
    {ObjectKind::ItemView, Table, Method, "IsColumnSelected", "i", None},
    {ObjectKind::ItemView, Table, Method, "IsSelected", "ii", None},
    {ObjectKind::ItemView, Table, Method, "AddRowSelection", "i", None},
    {ObjectKind::ItemView, Table, Method, "AddColumnSelection", "i", None},
    {ObjectKind::ItemView, Table, Method, "RemoveRowSelection", "i", None},
    {ObjectKind::ItemView, Table, Method, "RemoveColumnSelection", "i", None},

    // Qt's D-Bus answers an introspection itself, of every path, from the bridge's text.
    {ObjectKind::AnyPath, Introspectable, Method, "Introspect", "", None, Answer::QtDBus},
};

// Far beyond any screen, and far from overflowing when a window's place is added.
constexpr int maxCoordinate = 1 << 24;
constexpr uint lastTextBoundary = 6; // line end

bool OnAScreen(int coordinate)
{
    return -maxCoordinate <= coordinate && coordinate <= maxCoordinate;
}

const InterfaceRule *InterfaceNamed(const QString &name)
{
    const auto *found = std::find_if(
        std::begin(interfaceRules), std::end(interfaceRules),
        [&name](const InterfaceRule &rule) { return name == QLatin1String(rule.name); });
    return found == std::end(interfaceRules) ? nullptr : found;
}

QString NameOf(BusInterface interface)
{
    const auto *found = std::find_if(
        std::begin(interfaceRules), std::end(interfaceRules),
        [interface](const InterfaceRule &rule) { return rule.interface == interface; });
    return QLatin1String(found->name);
}

// The object a path names, as the bridge finds it: the application at the root path, every
// other object by its accessible id.
QAccessibleInterface *ObjectAt(const QString &path)
{
    if (path == rootPath) {
        return QAccessible::queryAccessibleInterface(qApp);
    }
    if (!path.startsWith(accessibleObjectsPath + u'/')) {
        return nullptr;
    }
    bool isNumber = false;
    const QAccessible::Id id = path.mid(accessibleObjectsPath.size() + 1).toUInt(&isNumber);
    QAccessibleInterface *object = isNumber ? QAccessible::accessibleInterface(id) : nullptr;
    return object != nullptr && object->isValid() ? object : nullptr;
}

bool Claims(Claim claim, QAccessibleInterface *object, bool atRoot)
{
    switch (claim) {
    case Claim::Always:
        return true;
    case Claim::AtRoot:
        return atRoot;
    case Claim::OnScreen: {
        const QObject *own = object->object();
        const QAccessible::Role role = object->role();
        return !object->rect().isEmpty() || (own != nullptr && own->isWidgetType()) ||
               role == QAccessible::ListItem || role == QAccessible::Cell ||
               role == QAccessible::TreeItem || role == QAccessible::Row ||
               (own != nullptr && own->inherits("QSGItem"));
    }
    case Claim::HasActionOrValue:
        return object->actionInterface() != nullptr || object->valueInterface() != nullptr;
    case Claim::HasText:
        return object->textInterface() != nullptr;
    case Claim::HasEditableText:
        return object->editableTextInterface() != nullptr;
    case Claim::HasValue:
        return object->valueInterface() != nullptr;
    case Claim::HasTable:
        return object->tableInterface() != nullptr;
    }
    return false;
}

bool IsKind(ObjectKind kind, QAccessibleInterface *object)
{
    switch (kind) {
    case ObjectKind::AnyPath:
        return true;
    case ObjectKind::Any:
        return object != nullptr;
    case ObjectKind::ItemView:
        return dynamic_cast<AccessibleItemView *>(object) != nullptr;
    case ObjectKind::Edit:
        return dynamic_cast<AccessibleEdit *>(object) != nullptr;
    case ObjectKind::ScrollBar:
        return dynamic_cast<AccessibleScrollBar *>(object) != nullptr;
    case ObjectKind::Memo:
        return object != nullptr && dynamic_cast<TMemo *>(object->object()) != nullptr;
    case ObjectKind::Menu:
        return object != nullptr && object->role() == QAccessible::PopupMenu;
    }
    return false;
}

bool IsOwnKind(ObjectKind kind)
{
    return kind != ObjectKind::AnyPath && kind != ObjectKind::Any;
}

// Why the arguments lie outside what the object can answer, or nothing.
std::optional<QString> OutsideTheObject(ArgumentCheck check, QAccessibleInterface *object,
                                        const QVariantList &arguments)
{
    const auto integer = [&arguments](int at) { return arguments.at(at).toInt(); };
    switch (check) {
    case None:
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
    case TextOffset:
    case BoundaryAt: {
        const int count = object->textInterface()->characterCount();
        if (integer(0) < 0 || integer(0) > count) {
            return QStringLiteral("%1 is no offset in the text of %2 characters")
                .arg(integer(0))
                .arg(count);
        }
        if (check == BoundaryAt && arguments.at(1).toUInt() > lastTextBoundary) {
            return QStringLiteral("%1 is no text boundary").arg(arguments.at(1).toUInt());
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

// Why the frame a place is asked in is none the guard tells places in, or nothing: the frame is
// the last argument of every call the guard answers with a place or a point that takes one.
std::optional<QString> NoFrame(const BusRule &rule, const QVariantList &arguments)
{
    const bool placed = rule.answer == Answer::Places || rule.answer == Answer::PointInQtPixels;
    if (!placed || !QLatin1String(rule.signature).endsWith(u'u')) {
        return std::nullopt;
    }
    const uint frame = arguments.constLast().toUInt();
    if (frame > lastBusFrame) {
        return QStringLiteral("%1 is no frame: screen 0, window 1 or parent 2").arg(frame);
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

BusVerdict Refused(QDBusError::ErrorType type, QString why, const BusRule *rule = nullptr)
{
    return {rule, BusRefusal{type, std::move(why)}};
}

} // namespace

std::span<const BusRule> BusRules()
{
    return busRules;
}

BusVerdict JudgeBusCall(const BusCall &message, std::span<const BusRule> rules)
{
    // The call's kind, interface and member: a property's through Properties.Get and Set.
    CallKind call = Method;
    QString interfaceName = message.interface;
    QString member = message.member;
    if (interfaceName == propertiesInterface) {
        const bool get = member == QLatin1String("Get") && message.signature == u"ss";
        const bool set = member == QLatin1String("Set") && message.signature == u"ssv";
        if (!get && !set) {
            return Refused(QDBusError::UnknownMethod,
                           QStringLiteral("%1.%2(%3) is not answered: read one property with "
                                          "Get(ss), write one with Set(ssv)")
                               .arg(interfaceName, member, message.signature));
        }
        call = get ? Get : Set;
        interfaceName = message.arguments.at(0).toString();
        member = message.arguments.at(1).toString();
    } else if (interfaceName.isEmpty() && member == QLatin1String("Introspect")) {
        // Qt's D-Bus takes an Introspect that names no interface as Introspectable's.
        interfaceName = NameOf(Introspectable);
    }
    const InterfaceRule *interface = InterfaceNamed(interfaceName);

    // The rows of that member, and of them those for the object at the path.
    std::vector<const BusRule *> named;
    for (const BusRule &rule : rules) {
        if (interface != nullptr && rule.interface == interface->interface && rule.call == call &&
            member == QLatin1String(rule.member)) {
            named.push_back(&rule);
        }
    }
    QAccessibleInterface *object = ObjectAt(message.path);
    const bool forAnyPath = std::any_of(named.begin(), named.end(), [](const BusRule *rule) {
        return rule->kind == ObjectKind::AnyPath;
    });
    if (object == nullptr && !forAnyPath) {
        return Refused(QDBusError::UnknownObject,
                       QStringLiteral("no accessible object at %1").arg(message.path));
    }
    if (interface == nullptr ||
        (object != nullptr && !Claims(interface->claim, object, message.path == rootPath))) {
        return Refused(QDBusError::UnknownInterface, QStringLiteral("the object at %1 has no "
                                                                    "interface %2")
                                                         .arg(message.path, interfaceName));
    }
    std::vector<const BusRule *> fitting;
    std::copy_if(named.begin(), named.end(), std::back_inserter(fitting),
                 [object](const BusRule *rule) { return IsKind(rule->kind, object); });
    // The rows for the object's own kind first.
    std::stable_partition(fitting.begin(), fitting.end(),
                          [](const BusRule *rule) { return IsOwnKind(rule->kind); });
    if (fitting.empty()) {
        if (call == Method) {
            return Refused(QDBusError::UnknownMethod,
                           QStringLiteral("%1.%2 is not answered here").arg(interfaceName, member));
        }
        return Refused(QDBusError::UnknownProperty,
                       QStringLiteral("%1 has no property %2 to %3")
                           .arg(interfaceName, member,
                                call == Get ? QStringLiteral("read") : QStringLiteral("write")));
    }

    // The first of them whose signature the call carries decides.
    const QString signature =
        call == Set ? WrittenType(message.arguments.at(2)) : message.signature;
    const auto decides = std::find_if(fitting.begin(), fitting.end(), [&](const BusRule *rule) {
        return signature == QLatin1String(rule->signature);
    });
    if (decides == fitting.end()) {
        QStringList taken;
        for (const BusRule *rule : fitting) {
            taken << QLatin1String(rule->signature);
        }
        taken.removeDuplicates();
        const QString form = call == Set ? QStringLiteral("%1.%2 takes a value of type %3, not %4")
                                         : QStringLiteral("%1.%2 takes (%3), not (%4)");
        return Refused(
            QDBusError::InvalidArgs,
            form.arg(interfaceName, member,
                     taken.join(call == Set ? QStringLiteral(" or ") : QStringLiteral(") or (")),
                     signature));
    }
    const BusRule *rule = *decides;
    if (rule->answer == Answer::Refused) {
        return Refused(QDBusError::UnknownMethod,
                       QStringLiteral("%1.%2 is not answered here").arg(interfaceName, member),
                       rule);
    }
    if (const auto outside = OutsideTheObject(rule->check, object, message.arguments)) {
        return Refused(QDBusError::InvalidArgs,
                       QStringLiteral("%1.%2: %3").arg(interfaceName, member, *outside), rule);
    }
    if (const auto frame = NoFrame(*rule, message.arguments)) {
        return Refused(QDBusError::InvalidArgs,
                       QStringLiteral("%1.%2: %3").arg(interfaceName, member, *frame), rule);
    }
    return {rule, std::nullopt, object};
}
