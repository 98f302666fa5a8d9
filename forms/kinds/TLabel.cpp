#include "TLabel.h"

#include "TWinControl.h"

TLabel::TLabel(TWinControl *parent) : QLabel(nullptr), TControl(*this, ClientOf(parent), false)
{
    setMargin(0);
    setIndent(0);
}

void TLabel::SetCaption(const std::string &caption)
{
    setText(QString::fromStdString(caption));
    ApplyBounds();
    TextChanged(text());
}

void TLabel::SetAlignment(TAlignment alignment)
{
    alignment_ = alignment;
    setAlignment((alignment == taRightJustify ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignTop);
    ApplyBounds();
}

void TLabel::ApplyBounds()
{
    const QRect design = DesignBounds();
    const int width = fontMetrics().horizontalAdvance(text());
    const int height = fontMetrics().height();
    const int right = Scaled(design.left() + design.width());
    const int left = alignment_ == taRightJustify ? right - width : Scaled(design.left());
    setGeometry(left, Scaled(design.top()), width, height);
}
