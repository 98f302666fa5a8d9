#pragma once

#include <QAccessibleWidget>

class TArrayBars;

// The bars as a chart whose value is the line about the step shown; its name is the control's
// (a sensible default or the one its maker gave), its description the keys it takes.
class AccessibleArrayBars : public QAccessibleWidget
{
public:
    explicit AccessibleArrayBars(TArrayBars *bars);

    QString text(QAccessible::Text t) const override;
};
