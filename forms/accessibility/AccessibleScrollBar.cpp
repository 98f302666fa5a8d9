#include "AccessibleScrollBar.h"

#include <QScrollBar>

#include <algorithm>
#include <cmath>

AccessibleScrollBar::AccessibleScrollBar(QScrollBar *bar)
    : QAccessibleWidget(bar, QAccessible::ScrollBar)
{}

QScrollBar *AccessibleScrollBar::Bar() const
{
    return static_cast<QScrollBar *>(widget());
}

QString AccessibleScrollBar::text(QAccessible::Text t) const
{
    if (t == QAccessible::Value) {
        return QString::number(Bar()->value());
    }
    return QAccessibleWidget::text(t);
}

void *AccessibleScrollBar::interface_cast(QAccessible::InterfaceType type)
{
    if (type == QAccessible::ValueInterface) {
        return static_cast<QAccessibleValueInterface *>(this);
    }
    return QAccessibleWidget::interface_cast(type);
}

QVariant AccessibleScrollBar::currentValue() const
{
    return Bar()->value();
}

void AccessibleScrollBar::setCurrentValue(const QVariant &value)
{
    bool isNumber = false;
    const double wanted = value.toDouble(&isNumber);
    if (!isNumber || std::isnan(wanted) || !Bar()->isEnabled()) {
        return;
    }
    const double nearest = std::clamp(wanted, double(Bar()->minimum()), double(Bar()->maximum()));
    Bar()->setValue(static_cast<int>(std::lround(nearest)));
}

QVariant AccessibleScrollBar::maximumValue() const
{
    return Bar()->maximum();
}

QVariant AccessibleScrollBar::minimumValue() const
{
    return Bar()->minimum();
}

QVariant AccessibleScrollBar::minimumStepSize() const
{
    return Bar()->singleStep();
}
