#include "TStaticText.h"

#include "TWinControl.h"

TStaticText::TStaticText(TWinControl *parent)
    : QLabel(nullptr), TControl(*this, ClientOf(parent), false)
{
    setMargin(0);
    setIndent(0);
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
}

void TStaticText::SetCaption(const std::string &caption)
{
    setText(QString::fromStdString(caption));
    ApplyBounds();
}
