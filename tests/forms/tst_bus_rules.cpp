// The table that guards Qt's bridge to the accessibility bus: every row is the one that decides
// some call to some object of the window's kinds, and a row for a member is found even where
// another row of the same member takes other arguments.
#include "OneOfEachKind.h"
#include "Startup.h"
#include "TBitBtn.h"
#include "TEdit.h"
#include "TForm.h"
#include "TListBox.h"
#include "TMemo.h"
#include "TPanel.h"
#include "TScrollBar.h"
#include "TStringGrid.h"
#include "accessibility/AccessibilityBusRules.h"

#include <QAccessible>
#include <QDBusVariant>
#include <QMenu>
#include <QTest>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

namespace {

// The bus names of the interfaces, as AT-SPI has them.
QString BusName(BusInterface interface)
{
    static const std::map<BusInterface, QString> names = {
        {BusInterface::Accessible, "org.a11y.atspi.Accessible"},
        {BusInterface::ApplicationRoot, "org.a11y.atspi.Application"},
        {BusInterface::Component, "org.a11y.atspi.Component"},
        {BusInterface::Action, "org.a11y.atspi.Action"},
        {BusInterface::Text, "org.a11y.atspi.Text"},
        {BusInterface::EditableText, "org.a11y.atspi.EditableText"},
        {BusInterface::Value, "org.a11y.atspi.Value"},
        {BusInterface::Table, "org.a11y.atspi.Table"},
        {BusInterface::Introspectable, "org.freedesktop.DBus.Introspectable"},
    };
    return names.at(interface);
}

// A value of the D-Bus type named by one letter: zero, empty or false.
QVariant ZeroOf(QChar type)
{
    switch (type.toLatin1()) {
    case 'i':
        return 0;
    case 'u':
        return 0u;
    case 'd':
        return 0.0;
    case 'b':
        return false;
    case 's':
        return QString();
    }
    qFatal("no value for the D-Bus type %c", type.toLatin1());
}

// A call of the form the row names, with arguments that lie inside any object.
BusCall CallFor(const BusRule &rule, const QString &path)
{
    const QString interface = BusName(rule.interface);
    const QString member = QLatin1String(rule.member);
    const QString signature = QLatin1String(rule.signature);
    switch (rule.call) {
    case CallKind::Method: {
        QVariantList arguments;
        for (const QChar type : signature) {
            arguments << ZeroOf(type);
        }
        return {path, interface, member, signature, arguments};
    }
    case CallKind::Get:
        return {path, "org.freedesktop.DBus.Properties", "Get", "ss", {interface, member}};
    case CallKind::Set:
        return {path,
                "org.freedesktop.DBus.Properties",
                "Set",
                "ssv",
                {interface, member, QVariant::fromValue(QDBusVariant(ZeroOf(signature.at(0))))}};
    }
    return {};
}

// A member of an AT-SPI interface as a screen reader calls it, with the D-Bus types of its
// in-arguments (a property: the type a write carries), and whether it only reads. Members the
// bridge itself never answers (Text.GetBoundedRanges, Value.SetCurrentValue,
// Application.GetApplicationBusAddress) are left out: they are refused for every object.
struct Member
{
    BusInterface interface;
    CallKind call;
    const char *name;
    const char *signature;
    bool reads;
};

constexpr bool reads = true;
constexpr bool writes = false;

constexpr Member members[] = {
    {BusInterface::Accessible, CallKind::Get, "Name", "ss", reads},
    {BusInterface::Accessible, CallKind::Get, "Description", "ss", reads},
    {BusInterface::Accessible, CallKind::Get, "Parent", "ss", reads},
    {BusInterface::Accessible, CallKind::Get, "ChildCount", "ss", reads},
    {BusInterface::Accessible, CallKind::Method, "GetChildAtIndex", "i", reads},
    {BusInterface::Accessible, CallKind::Method, "GetChildren", "", reads},
    {BusInterface::Accessible, CallKind::Method, "GetIndexInParent", "", reads},
    {BusInterface::Accessible, CallKind::Method, "GetRelationSet", "", reads},
    {BusInterface::Accessible, CallKind::Method, "GetRole", "", reads},
    {BusInterface::Accessible, CallKind::Method, "GetRoleName", "", reads},
    {BusInterface::Accessible, CallKind::Method, "GetLocalizedRoleName", "", reads},
    {BusInterface::Accessible, CallKind::Method, "GetState", "", reads},
    {BusInterface::Accessible, CallKind::Method, "GetAttributes", "", reads},
    {BusInterface::Accessible, CallKind::Method, "GetApplication", "", reads},
    {BusInterface::Accessible, CallKind::Method, "GetInterfaces", "", reads},
    {BusInterface::ApplicationRoot, CallKind::Get, "ToolkitName", "ss", reads},
    {BusInterface::ApplicationRoot, CallKind::Get, "Version", "ss", reads},
    {BusInterface::ApplicationRoot, CallKind::Get, "Id", "ss", reads},
    {BusInterface::ApplicationRoot, CallKind::Set, "Id", "i", writes},
    {BusInterface::ApplicationRoot, CallKind::Method, "GetLocale", "u", reads},
    {BusInterface::Component, CallKind::Method, "Contains", "iiu", reads},
    {BusInterface::Component, CallKind::Method, "GetAccessibleAtPoint", "iiu", reads},
    {BusInterface::Component, CallKind::Method, "GetExtents", "u", reads},
    {BusInterface::Component, CallKind::Method, "GetPosition", "u", reads},
    {BusInterface::Component, CallKind::Method, "GetSize", "", reads},
    {BusInterface::Component, CallKind::Method, "GetLayer", "", reads},
    {BusInterface::Component, CallKind::Method, "GetMDIZOrder", "", reads},
    {BusInterface::Component, CallKind::Method, "GetAlpha", "", reads},
    {BusInterface::Component, CallKind::Method, "GrabFocus", "", writes},
    {BusInterface::Component, CallKind::Method, "SetExtents", "iiiiu", writes},
    {BusInterface::Component, CallKind::Method, "SetPosition", "iiu", writes},
    {BusInterface::Component, CallKind::Method, "SetSize", "ii", writes},
    {BusInterface::Action, CallKind::Get, "NActions", "ss", reads},
    {BusInterface::Action, CallKind::Method, "GetActions", "", reads},
    {BusInterface::Action, CallKind::Method, "GetName", "i", reads},
    {BusInterface::Action, CallKind::Method, "GetDescription", "i", reads},
    {BusInterface::Action, CallKind::Method, "GetKeyBinding", "i", reads},
    {BusInterface::Action, CallKind::Method, "DoAction", "i", writes},
    {BusInterface::Text, CallKind::Get, "CharacterCount", "ss", reads},
    {BusInterface::Text, CallKind::Get, "CaretOffset", "ss", reads},
    {BusInterface::Text, CallKind::Method, "GetText", "ii", reads},
    {BusInterface::Text, CallKind::Method, "GetTextBeforeOffset", "iu", reads},
    {BusInterface::Text, CallKind::Method, "GetTextAtOffset", "iu", reads},
    {BusInterface::Text, CallKind::Method, "GetTextAfterOffset", "iu", reads},
    {BusInterface::Text, CallKind::Method, "GetCharacterAtOffset", "i", reads},
    {BusInterface::Text, CallKind::Method, "GetCharacterExtents", "iu", reads},
    {BusInterface::Text, CallKind::Method, "GetRangeExtents", "iiu", reads},
    {BusInterface::Text, CallKind::Method, "GetOffsetAtPoint", "iiu", reads},
    {BusInterface::Text, CallKind::Method, "GetAttributes", "i", reads},
    {BusInterface::Text, CallKind::Method, "GetAttributeValue", "is", reads},
    {BusInterface::Text, CallKind::Method, "GetAttributeRun", "ib", reads},
    {BusInterface::Text, CallKind::Method, "GetDefaultAttributes", "", reads},
    {BusInterface::Text, CallKind::Method, "GetDefaultAttributeSet", "", reads},
    {BusInterface::Text, CallKind::Method, "GetNSelections", "", reads},
    {BusInterface::Text, CallKind::Method, "GetSelection", "i", reads},
    {BusInterface::Text, CallKind::Method, "SetCaretOffset", "i", writes},
    {BusInterface::Text, CallKind::Method, "AddSelection", "ii", writes},
    {BusInterface::Text, CallKind::Method, "SetSelection", "iii", writes},
    {BusInterface::Text, CallKind::Method, "RemoveSelection", "i", writes},
    {BusInterface::EditableText, CallKind::Method, "SetTextContents", "s", writes},
    {BusInterface::EditableText, CallKind::Method, "InsertText", "isi", writes},
    {BusInterface::EditableText, CallKind::Method, "DeleteText", "ii", writes},
    {BusInterface::EditableText, CallKind::Method, "CopyText", "ii", writes},
    {BusInterface::EditableText, CallKind::Method, "CutText", "ii", writes},
    {BusInterface::EditableText, CallKind::Method, "PasteText", "i", writes},
    {BusInterface::Value, CallKind::Get, "CurrentValue", "ss", reads},
    {BusInterface::Value, CallKind::Get, "MinimumValue", "ss", reads},
    {BusInterface::Value, CallKind::Get, "MaximumValue", "ss", reads},
    {BusInterface::Value, CallKind::Get, "MinimumIncrement", "ss", reads},
    {BusInterface::Value, CallKind::Set, "CurrentValue", "d", writes},
    {BusInterface::Table, CallKind::Get, "NRows", "ss", reads},
    {BusInterface::Table, CallKind::Get, "NColumns", "ss", reads},
    {BusInterface::Table, CallKind::Get, "NSelectedRows", "ss", reads},
    {BusInterface::Table, CallKind::Get, "NSelectedColumns", "ss", reads},
    {BusInterface::Table, CallKind::Get, "Caption", "ss", reads},
    {BusInterface::Table, CallKind::Get, "Summary", "ss", reads},
    {BusInterface::Table, CallKind::Method, "GetAccessibleAt", "ii", reads},
    {BusInterface::Table, CallKind::Method, "GetIndexAt", "ii", reads},
    {BusInterface::Table, CallKind::Method, "GetRowAtIndex", "i", reads},
    {BusInterface::Table, CallKind::Method, "GetColumnAtIndex", "i", reads},
    {BusInterface::Table, CallKind::Method, "GetRowColumnExtentsAtIndex", "i", reads},
    {BusInterface::Table, CallKind::Method, "GetRowExtentAt", "ii", reads},
    {BusInterface::Table, CallKind::Method, "GetColumnExtentAt", "ii", reads},
    {BusInterface::Table, CallKind::Method, "GetRowDescription", "i", reads},
    {BusInterface::Table, CallKind::Method, "GetColumnDescription", "i", reads},
    {BusInterface::Table, CallKind::Method, "GetRowHeader", "i", reads},
    {BusInterface::Table, CallKind::Method, "GetColumnHeader", "i", reads},
    {BusInterface::Table, CallKind::Method, "GetSelectedRows", "", reads},
    {BusInterface::Table, CallKind::Method, "GetSelectedColumns", "", reads},
    {BusInterface::Table, CallKind::Method, "IsRowSelected", "i", reads},
    {BusInterface::Table, CallKind::Method, "IsColumnSelected", "i", reads},
    {BusInterface::Table, CallKind::Method, "IsSelected", "ii", reads},
    {BusInterface::Table, CallKind::Method, "AddRowSelection", "i", writes},
    {BusInterface::Table, CallKind::Method, "AddColumnSelection", "i", writes},
    {BusInterface::Table, CallKind::Method, "RemoveRowSelection", "i", writes},
    {BusInterface::Table, CallKind::Method, "RemoveColumnSelection", "i", writes},
};

// The interfaces an object claims, as the bridge's GetInterfaces lists them for an object of
// the window's tree: every one is on screen.
std::vector<BusInterface> ClaimedBy(QAccessibleInterface &object)
{
    std::vector<BusInterface> claimed{BusInterface::Accessible, BusInterface::Component};
    if (object.actionInterface() != nullptr || object.valueInterface() != nullptr) {
        claimed.push_back(BusInterface::Action);
    }
    if (object.textInterface() != nullptr) {
        claimed.push_back(BusInterface::Text);
    }
    if (object.editableTextInterface() != nullptr) {
        claimed.push_back(BusInterface::EditableText);
    }
    if (object.valueInterface() != nullptr) {
        claimed.push_back(BusInterface::Value);
    }
    if (object.tableInterface() != nullptr) {
        claimed.push_back(BusInterface::Table);
    }
    return claimed;
}

// The object and every object below it in the accessible tree.
void CollectTree(QAccessibleInterface *object, std::vector<QAccessibleInterface *> &tree)
{
    tree.push_back(object);
    for (int i = 0; i < object->childCount(); ++i) {
        if (QAccessibleInterface *child = object->child(i)) {
            CollectTree(child, tree);
        }
    }
}

const QString rootPath = QStringLiteral("/org/a11y/atspi/accessible/root");

QString PathOf(QAccessibleInterface *object)
{
    return accessibleObjectsPath + '/' + QString::number(QAccessible::uniqueId(object));
}

QString ObjectText(QAccessibleInterface *object)
{
    const QObject *own = object->object();
    return QStringLiteral("%1 %2 (role %3)")
        .arg(own != nullptr ? QLatin1String(own->metaObject()->className())
                            : QLatin1String("a child"),
             object->text(QAccessible::Name))
        .arg(int(object->role()));
}

QString RowText(const BusRule &rule)
{
    return QStringLiteral("%1.%2(%3) for kind %4, call kind %5")
        .arg(BusName(rule.interface), QLatin1String(rule.member), QLatin1String(rule.signature))
        .arg(int(rule.kind))
        .arg(int(rule.call));
}

} // namespace

class TestBusRules : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { const TApplicationScope qt = StartApplication(); }

    void everyRowDecidesACall();
    void everyClaimedInterfaceAnswered();
    void rowOfAnotherSignatureDoesNotHideTheRowThatFits();
};

void TestBusRules::everyRowDecidesACall()
{
    // One object of each kind the window has or a function of one's own places, the application
    // and the cells of a list and a grid.
    TForm form;
    form.SetBounds(0, 0, 400, 300);
    auto *panel = new TPanel(&form);
    panel->SetBounds(0, 0, 400, 300);
    auto *edit = new TEdit(panel);
    edit->SetBounds(8, 8, 80, 21);
    edit->SetText("12");
    auto *bar = new TScrollBar(panel);
    bar->SetBounds(8, 40, 200, 17);
    auto *button = new TBitBtn(panel);
    button->SetBounds(8, 64, 100, 25);
    button->SetCaption("Knopf");
    auto *list = new TListBox(panel);
    list->SetBounds(8, 96, 100, 100);
    for (int i = 0; i < 3; ++i) {
        list->Items().Add(std::to_string(i));
    }
    list->Items().Publish();
    auto *grid = new TStringGrid(panel);
    grid->SetBounds(120, 96, 200, 100);
    grid->SetColCount(2);
    grid->SetRowCount(3);
    grid->SetCells(0, 1, "1");
    auto *memo = new TMemo(panel);
    memo->SetBounds(220, 8, 100, 60);
    memo->Lines().Add("Zeile");
    memo->Lines().Publish();
    form.Show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    QMenu menu(&form);
    menu.addAction(QStringLiteral("Kopieren"));
    menu.popup(form.mapToGlobal(QPoint(10, 10)));
    QVERIFY(QTest::qWaitForWindowExposed(&menu));

    QStringList paths = {QStringLiteral("/org/a11y/atspi/accessible/root"), accessibleObjectsPath};
    const auto addPath = [&paths](QAccessibleInterface *object) {
        QVERIFY(object != nullptr);
        paths << accessibleObjectsPath + '/' + QString::number(QAccessible::uniqueId(object));
    };
    // A memo's scroll bar is one of Qt's own.
    for (QWidget *widget : std::initializer_list<QWidget *>{
             &form, panel, edit, bar, button, list, grid, memo, memo->verticalScrollBar(), &menu}) {
        addPath(QAccessible::queryAccessibleInterface(widget));
    }
    for (QWidget *view : std::initializer_list<QWidget *>{list, grid}) {
        QAccessibleInterface *object = QAccessible::queryAccessibleInterface(view);
        QVERIFY(object->childCount() > 0);
        addPath(object->child(0));
    }

    for (const BusRule &rule : BusRules()) {
        bool decides = false;
        for (const QString &path : paths) {
            if (JudgeBusCall(CallFor(rule, path)).rule == &rule) {
                decides = true;
                break;
            }
        }
        QVERIFY2(decides, qPrintable("no call to any object reaches the row " + RowText(rule)));
        // A row for paths without an object cannot check arguments against one.
        QVERIFY2(rule.kind != ObjectKind::AnyPath || rule.check == ArgumentCheck::None,
                 qPrintable(RowText(rule)));
    }
}

// Every object of a window with one control of every kind (the kinds a function of one's own
// can place), its children, a list's and a grid's cells among them: each member of each
// interface it claims, called with arguments inside the object, finds a row, and a call that
// only reads passes. A new kind, or a kind that claims a new interface, fails here until its
// rows are written.
void TestBusRules::everyClaimedInterfaceAnswered()
{
    TForm form;
    form.SetBounds(0, 0, 500, 560);
    auto *page = new TGroupBox(&form);
    page->SetBounds(0, 0, 480, 500);
    page->SetCaption("Ausgabeseite");
    PlaceOneOfEachKind(*page, form);
    form.Show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));

    // The application at the root path, then the window's tree.
    QAccessibleInterface *application = QAccessible::queryAccessibleInterface(qApp);
    std::vector<QAccessibleInterface *> tree{application};
    CollectTree(QAccessible::queryAccessibleInterface(&form), tree);
    QVERIFY(tree.size() > 30);
    QStringList faults;
    for (QAccessibleInterface *object : tree) {
        const bool atRoot = object == application;
        const std::vector<BusInterface> claimed =
            atRoot ? std::vector{BusInterface::Accessible, BusInterface::ApplicationRoot}
                   : ClaimedBy(*object);
        for (const Member &member : members) {
            if (std::find(claimed.begin(), claimed.end(), member.interface) == claimed.end() ||
                (QLatin1String(member.name) == QLatin1String("GetChildAtIndex") &&
                 object->childCount() == 0)) {
                continue;
            }
            const BusRule asRow{ObjectKind::Any, member.interface, member.call,
                                member.name,     member.signature, ArgumentCheck::None};
            const BusVerdict verdict =
                JudgeBusCall(CallFor(asRow, atRoot ? rootPath : PathOf(object)));
            // Every call finds the row that decides it; one that only reads passes.
            if (verdict.rule == nullptr || (member.reads && verdict.refusal)) {
                faults << QStringLiteral("%1: %2.%3(%4): %5")
                              .arg(ObjectText(object), BusName(member.interface),
                                   QLatin1String(member.name), QLatin1String(member.signature),
                                   verdict.refusal->why);
            }
        }
    }
    for (const QString &fault : faults) {
        qWarning("%s", qPrintable(fault));
    }
    QVERIFY2(faults.isEmpty(), "calls that find no row, or reads refused, are listed above");
}

void TestBusRules::rowOfAnotherSignatureDoesNotHideTheRowThatFits()
{
    using enum BusInterface;
    using enum CallKind;
    const BusRule rules[] = {
        {ObjectKind::Any, Accessible, Method, "GetRole", "i", ArgumentCheck::None},
        {ObjectKind::Any, Accessible, Method, "GetRole", "", ArgumentCheck::None},
    };
    TForm form;
    const QString path =
        accessibleObjectsPath + '/' +
        QString::number(QAccessible::uniqueId(QAccessible::queryAccessibleInterface(&form)));

    const BusVerdict fits = JudgeBusCall({path, BusName(Accessible), "GetRole", "", {}}, rules);
    QCOMPARE(fits.rule, &rules[1]);
    QVERIFY(!fits.refusal);

    const BusVerdict neither =
        JudgeBusCall({path, BusName(Accessible), "GetRole", "s", {QString()}}, rules);
    QVERIFY(neither.refusal);
    QCOMPARE(neither.refusal->type, QDBusError::InvalidArgs);
}

QTEST_MAIN(TestBusRules)
#include "tst_bus_rules.moc"
