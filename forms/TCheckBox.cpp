#include "TCheckBox.h"

TCheckBox::TCheckBox(TWinControl *parent) : QCheckBox(nullptr), TControl(*this, parent, true) {}

void TCheckBox::SetCaption(const std::string &caption)
{
    setText(QString::fromStdString(caption));
    ApplyBounds();
}
