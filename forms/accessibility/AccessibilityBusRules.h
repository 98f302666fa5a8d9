#pragma once

#include <QDBusError>
#include <QString>
#include <QVariantList>

#include <optional>
#include <span>

class QAccessibleInterface;

// The rule of the guard in front of Qt's bridge to the accessibility bus: a table of the calls
// the bridge gets, one row each, and the judge that holds a call against it. A call passes when
// one row fits it in every column: its object's kind, its interface (which the object must
// claim), the kind of call, the member, the signature and the row's check of the arguments.

// The interfaces, each claimed by an object as the bridge's GetInterfaces lists it.
enum class BusInterface {
    Accessible,
    ApplicationRoot, // org.a11y.atspi.Application, answered at the root path
    Component,
    Action,
    Text,
    EditableText,
    Value,
    Table,
    Introspectable, // org.freedesktop.DBus.Introspectable, which Qt's D-Bus answers itself
};

// Which objects a row is for. A row for one of our own kinds decides before a row for Any of the
// same call. Our own kinds' interfaces (AccessibleItemView, AccessibleEdit, AccessibleScrollBar)
// answer every argument value, outside the object empty, false or -1, so their rows need no
// check of the values.
enum class ObjectKind {
    AnyPath,   // any path at or below the bridge's, whether an object is there or not
    Any,       // any object at the path
    ItemView,  // a list or a grid (AccessibleItemView)
    Edit,      // an edit box (AccessibleEdit)
    ScrollBar, // a scroll bar (AccessibleScrollBar)
    Memo,      // a memo, with Qt's own text interface, whose rows check the offsets
    Menu,      // a menu that pops up: a context menu, every menu of Qt's own
};

// How the call reaches the member. A property is read with org.freedesktop.DBus.Properties
// Get(ss) and written with Set(ssv), whose first two arguments name the interface and the
// property; GetAll has no row (the bridge reads a property name it does not carry).
enum class CallKind {
    Method, // the signature column is the method's in-arguments
    Get,    // the signature column is Get's own, "ss"
    Set,    // the signature column is the type of the value the variant carries
};

// What is checked of a call's arguments before the bridge gets it. The signature has been
// checked first, so every argument a check reads is there and of its type.
enum class ArgumentCheck {
    None,         // nothing: no argument the bridge could take outside the object
    ChildIndex,   // 0 <= index < child count
    Boundary,     // a text boundary type, 0 to 6
    Point,        // the bridge adds the window's place to the point, so it stays within a screen
    TextRange,    // 0 <= start <= end <= text length, or end -1 for the end: the bridge measures
                  // every character of the range
    InsertLength, // 0 <= length <= the given text's length: the bridge makes the text that long
    TextOffset,   // 0 <= offset <= text length: Qt's own text interface moves a cursor there
    BoundaryAt,   // TextOffset, and a text boundary type, 0 to 6
};

// Who answers a call that fits the row.
enum class Answer {
    Bridge,   // the bridge
    Guard,    // the guard, once the bridge has taken the call, where the bridge sends no reply
    QtDBus,   // Qt's D-Bus, from the bridge's introspection
    Refused,  // nobody: the bridge declares the member but must not get it
    MenuRole, // the guard alone, with what the bridge answers for the role "menu"
    // The guard alone, with the object's places in the screen's pixels (BusPlaces.h): the
    // bridge would tell Qt's device-independent ones.
    Places,
    // The bridge, given the call's point in Qt's pixels on the screen; the call names it in the
    // screen's pixels, in the frame its last argument names.
    PointInQtPixels,
};

struct BusRule
{
    ObjectKind kind;
    BusInterface interface;
    CallKind call;
    const char *member;    // a method's name, or a property's
    const char *signature; // as CallKind says
    ArgumentCheck check;
    Answer answer = Answer::Bridge;
};

// The frames a place or a point is told in, as AT-SPI numbers them: the last argument of every
// call the guard answers with a place or hands on with a point.
enum class BusFrame : uint { Screen = 0, Window = 1, Parent = 2 };
inline constexpr uint lastBusFrame = static_cast<uint>(BusFrame::Parent);

// Every row, in the order they are listed.
std::span<const BusRule> BusRules();

// A call as it comes from the bus.
struct BusCall
{
    QString path, interface, member, signature;
    QVariantList arguments;
};

struct BusRefusal
{
    QDBusError::ErrorType type;
    QString why;
};

// What the table says of a call: the row that decided it (none where no row fits its object,
// interface and member), and why it is refused, where it is.
struct BusVerdict
{
    const BusRule *rule = nullptr;
    std::optional<BusRefusal> refusal;
    QAccessibleInterface *object = nullptr; // the object at the call's path, where there is one
};

// Judges the call by the table, or by another one.
BusVerdict JudgeBusCall(const BusCall &call, std::span<const BusRule> rules = BusRules());

// The path on the bus under which the bridge puts every object.
extern const QString accessibleObjectsPath;
