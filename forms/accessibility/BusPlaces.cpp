#include "BusPlaces.h"

#include "ScreenPixels.h"
#include "TextOnScreen.h"

#include <QAccessible>

namespace {

// The window an object is shown in: its own, or its nearest ancestor's (a list's line or a
// table's cell has none of its own).
const QWindow *WindowOf(QAccessibleInterface &object)
{
    for (QAccessibleInterface *at = &object; at != nullptr; at = at->parent()) {
        if (const QWindow *window = at->window()) {
            return window;
        }
    }
    return nullptr;
}

QRect InScreenPixels(QAccessibleInterface &object, const QRect &place)
{
    return ToScreenPixels(place, WindowOf(object));
}

// The top-level window or dialog an object belongs to, the one AT-SPI's window frame counts
// from.
QAccessibleInterface *TopLevelOf(QAccessibleInterface &object)
{
    for (QAccessibleInterface *at = &object; at != nullptr; at = at->parent()) {
        if (at->role() == QAccessible::Window || at->role() == QAccessible::Dialog) {
            return at;
        }
    }
    return nullptr;
}

// Where the frame the call names starts, in the screen's pixels.
QPoint FrameOrigin(QAccessibleInterface &object, uint frame)
{
    QAccessibleInterface *from = nullptr;
    switch (static_cast<BusFrame>(frame)) {
    case BusFrame::Screen:
        return {};
    case BusFrame::Window:
        from = TopLevelOf(object);
        break;
    case BusFrame::Parent:
        from = object.parent();
        break;
    }
    return from != nullptr ? InScreenPixels(*from, from->rect()).topLeft() : QPoint();
}

QRect InFrame(QAccessibleInterface &object, const QRect &place, uint frame)
{
    return InScreenPixels(object, place).translated(-FrameOrigin(object, frame));
}

// The characters of [start, end), the end -1 standing for the text's end.
QRect RangePlace(QAccessibleTextInterface &text, int start, int end)
{
    if (end == -1) {
        end = text.characterCount();
    }
    QRect place;
    for (int offset = start; offset < end; ++offset) {
        place |= text.characterRect(offset);
    }
    return place;
}

QVariantList Corners(const QRect &place)
{
    return {place.x(), place.y(), place.width(), place.height()};
}

} // namespace

std::optional<QVariantList> PlaceAnswer(const BusCall &call, QAccessibleInterface &object)
{
    const auto integer = [&call](int at) { return call.arguments.at(at).toInt(); };
    const auto frameAt = [&call](int at) { return call.arguments.at(at).toUInt(); };
    const QString &member = call.member;
    if (member == QLatin1String("GetExtents")) {
        return QVariantList{QVariant::fromValue(InFrame(object, object.rect(), frameAt(0)))};
    }
    if (member == QLatin1String("GetPosition")) {
        const QRect place = InFrame(object, object.rect(), frameAt(0));
        return QVariantList{place.x(), place.y()};
    }
    if (member == QLatin1String("GetSize")) {
        const QRect place = InScreenPixels(object, object.rect());
        return QVariantList{place.width(), place.height()};
    }
    if (member == QLatin1String("Contains")) {
        return QVariantList{
            InFrame(object, object.rect(), frameAt(2)).contains(integer(0), integer(1))};
    }
    QAccessibleTextInterface *text = object.textInterface();
    if (text == nullptr) {
        return std::nullopt;
    }
    if (member == QLatin1String("GetCharacterExtents")) {
        return Corners(InFrame(object, text->characterRect(integer(0)), frameAt(1)));
    }
    if (member == QLatin1String("GetRangeExtents")) {
        // Measured one character at a time: only the characters on screen, so that a range the
        // length of a long text costs what the part on screen costs.
        const TextSpan shown = RangeOnScreen(object, integer(0), integer(1));
        const QRect range = RangePlace(*text, shown.start, shown.end);
        if (range.isEmpty()) {
            return Corners(QRect(-1, -1, 0, 0));
        }
        return Corners(InFrame(object, range, frameAt(2)));
    }
    return std::nullopt;
}

QVariantList PointInQtPixels(const BusCall &call, QAccessibleInterface &object)
{
    const QPoint given(call.arguments.at(0).toInt(), call.arguments.at(1).toInt());
    const QPoint onScreen = given + FrameOrigin(object, call.arguments.at(2).toUInt());
    const QPoint inQt = FromScreenPixels(onScreen, WindowOf(object));
    return {inQt.x(), inQt.y(), static_cast<uint>(BusFrame::Screen)};
}
