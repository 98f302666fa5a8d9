#pragma once

#include "TControl.h"

#include <QLabel>

#include <string>

class TWinControl;

// A fixed text. Where the run-time font needs more room than the design gave, it grows to the
// right instead of clipping.
class TStaticText : public QLabel, public TControl
{
public:
    explicit TStaticText(TWinControl *parent);

    void SetCaption(const std::string &caption);

protected:
    void ApplyBounds() override { ApplyBoundsGrownTo(sizeHint()); }
};
