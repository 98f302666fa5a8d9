#pragma once

#include <QAccessibleWidget>

class QScrollBar;

// A scroll bar's position as an accessible value. A value set from outside is taken as the
// nearest position within the bar's range (Qt's own conversion of a far-off value to a
// position is undefined in Qt 6.4; tst_accessibility, scrollBarValueFromOutside); not-a-number
// is ignored.
class AccessibleScrollBar : public QAccessibleWidget, public QAccessibleValueInterface
{
public:
    explicit AccessibleScrollBar(QScrollBar *bar);

    QString text(QAccessible::Text t) const override;
    void *interface_cast(QAccessible::InterfaceType type) override;

    QVariant currentValue() const override;
    void setCurrentValue(const QVariant &value) override;
    QVariant maximumValue() const override;
    QVariant minimumValue() const override;
    QVariant minimumStepSize() const override;

private:
    QScrollBar *Bar() const;
};
