#include "TGroupBox.h"

TGroupBox::TGroupBox(TWinControl *parent)
    : QGroupBox(nullptr), TWinControl(*this, ClientOf(parent), false)
{}

void TGroupBox::SetCaption(const std::string &caption)
{
    setTitle(QString::fromStdString(caption));
}
