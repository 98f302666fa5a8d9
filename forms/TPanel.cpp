#include "TPanel.h"

TPanel::TPanel(TWinControl *parent) : QFrame(nullptr), TWinControl(*this, parent, false)
{
    setFrameShape(QFrame::Panel);
    setFrameShadow(QFrame::Raised);
    setLineWidth(1);
}
