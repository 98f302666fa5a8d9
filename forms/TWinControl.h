#pragma once

#include "TControl.h"

#include <vector>

// A control that holds other controls: the form, panels and group boxes.
class TWinControl : public TControl
{
public:
    // The widget the children are placed in; their bounds are relative to it.
    virtual QWidget &ClientWidget() { return Widget(); }

    // The children in the order they were created.
    const std::vector<TControl *> &Controls() const { return controls_; }
    void InsertControl(TControl *control) { controls_.push_back(control); }

    // The tab stops below this control in tab order, container by container.
    std::vector<TControl *> TabStops() const;

    // Every control below this one, depth first in creation order.
    std::vector<TControl *> AllControls() const;

protected:
    using TControl::TControl;

private:
    std::vector<TControl *> controls_;
};
