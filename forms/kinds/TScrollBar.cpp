#include "TScrollBar.h"

#include "../events/Events.h"
#include "TWinControl.h"

#include <QKeyEvent>
#include <QPainter>

TScrollBar::TScrollBar(TWinControl *parent)
    : QScrollBar(Qt::Horizontal, nullptr), TControl(*this, ClientOf(parent), true)
{
    connect(this, &QScrollBar::valueChanged, this, [this] { FireEvent(OnChange, this); });
}

// The keys of a desktop scroll bar: Left/Up and Page Up towards the minimum, Right/Down and
// Page Down towards the maximum, Home and End to the ends. Qt's own mapping for a horizontal
// bar runs the arrows the other way. Other keys are left to the form.
void TScrollBar::keyPressEvent(QKeyEvent *event)
{
    SliderAction action = SliderNoAction;
    switch (event->key()) {
    case Qt::Key_Left:
    case Qt::Key_Up:
        action = SliderSingleStepSub;
        break;
    case Qt::Key_Right:
    case Qt::Key_Down:
        action = SliderSingleStepAdd;
        break;
    case Qt::Key_PageUp:
        action = SliderPageStepSub;
        break;
    case Qt::Key_PageDown:
        action = SliderPageStepAdd;
        break;
    case Qt::Key_Home:
        action = SliderToMinimum;
        break;
    case Qt::Key_End:
        action = SliderToMaximum;
        break;
    default:
        event->ignore();
        return;
    }
    triggerAction(action);
    event->accept();
}

// Qt's styles do not mark a focused scroll bar; a keyboard user needs to see where the focus is.
void TScrollBar::paintEvent(QPaintEvent *event)
{
    QScrollBar::paintEvent(event);
    if (!hasFocus()) {
        return;
    }
    QPainter painter(this);
    DrawFocusFrame(painter, *this, rect().adjusted(1, 1, -1, -1), 2);
}
