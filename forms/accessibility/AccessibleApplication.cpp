#include "AccessibleApplication.h"

#include <QGuiApplication>
#include <QWindow>

namespace {

// In the order of the application's windows.
QList<QAccessibleInterface *> OpenMenus()
{
    QList<QAccessibleInterface *> menus;
    for (QWindow *window : QGuiApplication::topLevelWindows()) {
        if (window->type() != Qt::Popup || !window->isVisible()) {
            continue;
        }
        QAccessibleInterface *root = window->accessibleRoot();
        if (root != nullptr && root->role() == QAccessible::PopupMenu) {
            menus.append(root);
        }
    }
    return menus;
}

} // namespace

int AccessibleApplication::childCount() const
{
    return QAccessibleApplication::childCount() + static_cast<int>(OpenMenus().size());
}

QAccessibleInterface *AccessibleApplication::child(int index) const
{
    const int windows = QAccessibleApplication::childCount();
    if (index < windows) {
        return QAccessibleApplication::child(index);
    }
    const QList<QAccessibleInterface *> menus = OpenMenus();
    return index - windows < menus.size() ? menus.at(index - windows) : nullptr;
}

int AccessibleApplication::indexOfChild(const QAccessibleInterface *child) const
{
    if (const int window = QAccessibleApplication::indexOfChild(child); window != -1) {
        return window;
    }
    const int menu = static_cast<int>(OpenMenus().indexOf(child));
    return menu == -1 ? -1 : QAccessibleApplication::childCount() + menu;
}
