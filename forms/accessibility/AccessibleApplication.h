#pragma once

#include <QAccessibleObject>

// The application with its windows, as Qt lists them, and after them the menus that are open.
// Qt (6.4) leaves every popup out of the application's children, so an open menu, whose parent
// is the application, would have no place among them: screen readers take such an object for
// one that is already gone and skip it as the focus enters its items
// (tst_accessibility, openMenuAmongTheApplicationsChildren).
class AccessibleApplication : public QAccessibleApplication
{
public:
    int childCount() const override;
    QAccessibleInterface *child(int index) const override;
    int indexOfChild(const QAccessibleInterface *child) const override;
};
