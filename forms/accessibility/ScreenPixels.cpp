#include "ScreenPixels.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWindow>
#include <QtGui/private/qhighdpiscaling_p.h>
#include <QtGui/qpa/qplatformwindow.h>
#include <QtMath>

namespace {

// A point both ways: where the window's client area starts in Qt's pixels and in the screen's,
// or where there is no window shown, the screen's origin, which both count alike.
struct Origins
{
    QPoint inQt;
    QPoint onScreen;
    qreal factor;
};

Origins OriginsOf(const QWindow *window)
{
    const qreal factor = QHighDpiScaling::factor(window);
    if (window != nullptr && window->handle() != nullptr) {
        // The window's own place on the screen, not its place in Qt's pixels scaled back: that
        // loses a pixel where the scale factor does not divide it.
        return {window->geometry().topLeft(), window->handle()->geometry().topLeft(), factor};
    }
    const QScreen *screen = window != nullptr ? window->screen() : QGuiApplication::primaryScreen();
    const QPoint origin = screen != nullptr ? screen->geometry().topLeft() : QPoint();
    return {origin, origin, factor};
}

} // namespace

// Both corners are mapped, so that a place covers the pixels Qt paints it on, also where the
// scale factor is not a whole number.
QRect ToScreenPixels(const QRect &place, const QWindow *window)
{
    if (place.isNull()) {
        return place; // no place: an object that is not shown
    }
    const Origins origins = OriginsOf(window);
    const auto onScreen = [&origins](const QPoint &point) {
        return origins.onScreen + (point - origins.inQt) * origins.factor;
    };
    const QPoint topLeft = onScreen(place.topLeft());
    if (place.isEmpty()) {
        return {topLeft, place.size()};
    }
    const QPoint end = onScreen(place.bottomRight() + QPoint(1, 1));
    return {topLeft, QSize(end.x() - topLeft.x(), end.y() - topLeft.y())};
}

QPoint FromScreenPixels(const QPoint &point, const QWindow *window)
{
    // A pixel of the screen lies in the pixel of Qt's that covers it: the quotient rounded down.
    const Origins origins = OriginsOf(window);
    const QPoint offset = point - origins.onScreen;
    return origins.inQt +
           QPoint(qFloor(offset.x() / origins.factor), qFloor(offset.y() / origins.factor));
}
