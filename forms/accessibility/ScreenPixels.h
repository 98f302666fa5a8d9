#pragma once

#include <QPoint>
#include <QRect>

class QWindow;

// Qt places widgets in device-independent pixels; the accessibility bus, and every client on it
// (a screen reader's review, a magnifier, a tool that clicks where the bus says), counts in the
// screen's own pixels. Under a scale factor (QT_SCALE_FACTOR, Xft.dpi above 96) the two differ,
// and Qt's bridge to the bus passes its places on unconverted. These turn one into the other
// with the scale and origin of the screen the window is on, as Qt places the window itself.
QRect ToScreenPixels(const QRect &place, const QWindow *window);
QPoint FromScreenPixels(const QPoint &point, const QWindow *window);
