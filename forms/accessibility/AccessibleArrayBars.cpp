#include "AccessibleArrayBars.h"

#include "../kinds/TArrayBars.h"

AccessibleArrayBars::AccessibleArrayBars(TArrayBars *bars)
    : QAccessibleWidget(bars, QAccessible::Chart)
{}

QString AccessibleArrayBars::text(QAccessible::Text t) const
{
    if (t == QAccessible::Value) {
        return QString::fromStdString(static_cast<TArrayBars *>(widget())->StepLine());
    }
    return QAccessibleWidget::text(t);
}
