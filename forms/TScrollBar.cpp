#include "TScrollBar.h"

#include "TApplication.h"

#include <QPainter>
#include <QStyleOptionFocusRect>

TScrollBar::TScrollBar(TWinControl *parent)
    : QScrollBar(Qt::Horizontal, nullptr), TControl(*this, parent, true)
{
    connect(this, &QScrollBar::valueChanged, this, [this] { FireEvent(OnChange, this); });
}

// Qt's styles do not mark a focused scroll bar; a keyboard user needs to see where the focus is.
void TScrollBar::paintEvent(QPaintEvent *event)
{
    QScrollBar::paintEvent(event);
    if (!hasFocus()) {
        return;
    }
    QPainter painter(this);
    QStyleOptionFocusRect option;
    option.initFrom(this);
    option.rect = rect().adjusted(1, 1, -1, -1);
    style()->drawPrimitive(QStyle::PE_FrameFocusRect, &option, &painter, this);
}
