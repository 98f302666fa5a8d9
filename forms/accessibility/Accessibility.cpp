#include "Accessibility.h"

#include "AccessibilityBusGuard.h"

#include "../kinds/TArrayBars.h"
#include "../kinds/TEdit.h"
#include "../kinds/TForm.h"
#include "../kinds/TGrowthChart.h"
#include "../kinds/TListBox.h"
#include "../kinds/TPanel.h"
#include "../kinds/TScrollBar.h"
#include "../kinds/TStatusBar.h"
#include "../kinds/TStringGrid.h"
#include "AccessibleApplication.h"
#include "AccessibleArrayBars.h"
#include "AccessibleEdit.h"
#include "AccessibleItemView.h"
#include "AccessibleScrollBar.h"
#include "PopupFocus.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QCoreApplication>

namespace {

QAccessibleInterface *OwnKindRoles(const QString &, QObject *object)
{
    if (object == qApp) {
        return new AccessibleApplication;
    }
    auto *widget = qobject_cast<QWidget *>(object);
    if (widget == nullptr) {
        return nullptr;
    }
    if (dynamic_cast<TForm *>(widget) != nullptr) {
        return new QAccessibleWidget(widget, QAccessible::Window);
    }
    if (dynamic_cast<TPanel *>(widget) != nullptr) {
        return new QAccessibleWidget(widget, QAccessible::Pane);
    }
    if (dynamic_cast<TStatusBar *>(widget) != nullptr) {
        return new QAccessibleWidget(widget, QAccessible::StatusBar);
    }
    if (dynamic_cast<TStatusMessage *>(widget) != nullptr) {
        return new QAccessibleWidget(widget, QAccessible::Notification);
    }
    if (dynamic_cast<TGrowthChart *>(widget) != nullptr) {
        return new QAccessibleWidget(widget, QAccessible::Chart);
    }
    if (auto *bar = dynamic_cast<TScrollBar *>(widget)) {
        return new AccessibleScrollBar(bar);
    }
    if (auto *edit = dynamic_cast<TEdit *>(widget)) {
        return new AccessibleEdit(edit);
    }
    if (auto *list = dynamic_cast<TListBox *>(widget)) {
        return new AccessibleItemView(list, QAccessible::List);
    }
    if (auto *grid = dynamic_cast<TStringGrid *>(widget)) {
        return new AccessibleItemView(grid, QAccessible::Table);
    }
    if (auto *bars = dynamic_cast<TArrayBars *>(widget)) {
        return new AccessibleArrayBars(bars);
    }
    return nullptr;
}

} // namespace

void InstallAccessibleRoles()
{
    // Qt keeps a factory once however often it is installed, and drops it with the application
    // object, so every new application object needs it again.
    QAccessible::installFactory(OwnKindRoles);
    GuardAccessibilityBus();
    QuietPopupFocusChanges();
}
