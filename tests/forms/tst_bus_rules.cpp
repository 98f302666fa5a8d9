// The table that guards Qt's bridge to the accessibility bus: every row is the one that decides
// some call to some object of the window's kinds, and a row for a member is found even where
// another row of the same member takes other arguments.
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

#include <map>
#include <string>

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
    for (QWidget *widget : std::initializer_list<QWidget *>{&form, panel, edit, bar, button, list,
                                                            grid, memo, &menu}) {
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
