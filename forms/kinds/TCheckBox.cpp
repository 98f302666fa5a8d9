#include "TCheckBox.h"

#include "TWinControl.h"

TCheckBox::TCheckBox(TWinControl *parent)
    : QCheckBox(nullptr), TControl(*this, ClientOf(parent), true)
{}

void TCheckBox::SetCaption(const std::string &caption)
{
    setText(QString::fromStdString(caption));
    ApplyBounds();
}
