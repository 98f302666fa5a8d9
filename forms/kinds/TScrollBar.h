#pragma once

#include "TControl.h"

#include <QScrollBar>

class TWinControl;

// A horizontal scroll bar and tab stop. OnChange fires once for every change of position, from
// whatever source: the user (arrows and arrow keys, clicks in the track and Page Up/Down,
// Home/End, every step of a thumb drag), SetPosition, and a SetMin or SetMax that moves the
// position into the new range. It never fires when the position stays where it is. A form sets
// its bars up before it attaches their handlers, so none runs while the form is built.
class TScrollBar : public QScrollBar, public TControl
{
public:
    explicit TScrollBar(TWinControl *parent);

    void SetMin(int min) { setMinimum(min); }
    void SetMax(int max) { setMaximum(max); }
    int Position() const { return value(); }
    void SetPosition(int position) { setValue(position); }
    void SetSmallChange(int step) { setSingleStep(step); }
    void SetLargeChange(int step) { setPageStep(step); }

    TNotifyEvent OnChange;

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
};
