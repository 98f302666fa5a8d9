#pragma once

#include "TControl.h"

#include <vector>

// A control that holds other controls: the form, panels and group boxes. Its children are the
// Qt children of its widgets, so a control that is destroyed leaves its parent by itself.
class TWinControl : public TControl
{
public:
    // The widget the children are placed in; their bounds are relative to it.
    virtual QWidget &ClientWidget() const { return Widget(); }

    // The children in the order they were created (Qt's order of children, which only raise()
    // would change); bars docked to an edge of the control come after those placed in its
    // client area.
    std::vector<TControl *> Controls() const;

    // The tab stops below this control in tab order, container by container.
    std::vector<TControl *> TabStops() const;

    // Every control below this one, depth first in the order of Controls.
    std::vector<TControl *> AllControls() const;

protected:
    using TControl::TControl;
};

// The widget a control made on a container is placed in; none for a control on no container.
QWidget *ClientOf(const TWinControl *container);
