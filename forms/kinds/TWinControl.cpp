#include "TWinControl.h"

#include <QWidget>

#include <algorithm>

QWidget *ClientOf(const TWinControl *container)
{
    return container != nullptr ? &container->ClientWidget() : nullptr;
}

namespace {

// The controls among a widget's Qt children, in the order they became its children.
void AppendControlsOf(const QWidget &widget, std::vector<TControl *> &controls)
{
    for (QObject *child : widget.children()) {
        if (auto *control = dynamic_cast<TControl *>(child)) {
            controls.push_back(control);
        }
    }
}

} // namespace

std::vector<TControl *> TWinControl::Controls() const
{
    std::vector<TControl *> controls;
    AppendControlsOf(ClientWidget(), controls);
    if (&ClientWidget() != &Widget()) {
        AppendControlsOf(Widget(), controls);
    }
    return controls;
}

std::vector<TControl *> TWinControl::TabStops() const
{
    std::vector<TControl *> ordered = Controls();
    std::stable_sort(ordered.begin(), ordered.end(), [](const TControl *a, const TControl *b) {
        return a->TabOrder() < b->TabOrder();
    });
    std::vector<TControl *> stops;
    for (TControl *control : ordered) {
        if (control->TabStop()) {
            stops.push_back(control);
        }
        if (const auto *container = dynamic_cast<const TWinControl *>(control)) {
            const auto inner = container->TabStops();
            stops.insert(stops.end(), inner.begin(), inner.end());
        }
    }
    return stops;
}

std::vector<TControl *> TWinControl::AllControls() const
{
    std::vector<TControl *> all;
    for (TControl *control : Controls()) {
        all.push_back(control);
        if (const auto *container = dynamic_cast<const TWinControl *>(control)) {
            const auto inner = container->AllControls();
            all.insert(all.end(), inner.begin(), inner.end());
        }
    }
    return all;
}
