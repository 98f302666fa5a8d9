#include "Accessibility.h"

#include "TForm.h"
#include "TPanel.h"
#include "TStatusBar.h"

#include <QAccessible>
#include <QAccessibleWidget>

namespace {

QAccessibleInterface *OwnKindRoles(const QString &, QObject *object)
{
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
    return nullptr;
}

} // namespace

void InstallAccessibleRoles()
{
    // Qt keeps a factory once however often it is installed, and drops it with the application
    // object, so every new application object needs it again.
    QAccessible::installFactory(OwnKindRoles);
}
