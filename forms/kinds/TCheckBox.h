#pragma once

#include "TControl.h"

#include <QCheckBox>

#include <string>

class TWinControl;

// A check box; it grows to the right where its caption needs more room than designed.
class TCheckBox : public QCheckBox, public TControl
{
public:
    explicit TCheckBox(TWinControl *parent);

    void SetCaption(const std::string &caption);
    bool Checked() const { return isChecked(); }
    void SetChecked(bool checked) { setChecked(checked); }

protected:
    void ApplyBounds() override { ApplyBoundsGrownTo(sizeHint()); }
};
