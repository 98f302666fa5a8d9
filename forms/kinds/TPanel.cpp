#include "TPanel.h"

TPanel::TPanel(TWinControl *parent) : QFrame(nullptr), TWinControl(*this, ClientOf(parent), false)
{
    setFrameShape(QFrame::Panel);
    setFrameShadow(QFrame::Raised);
    setLineWidth(1);
}
