#pragma once

#include "AccessibilityBusRules.h"

#include <QVariantList>

#include <optional>

class QAccessibleInterface;

// The places the bus asks of an object, answered by the guard in the screen's pixels
// (ScreenPixels.h) and in the frame the call names: the screen, the object's window or its
// parent. Component's GetExtents, GetPosition, GetSize and Contains; Text's GetCharacterExtents
// and GetRangeExtents. The call has been judged: its arguments are there and inside the object.
// Nothing for any other member.
std::optional<QVariantList> PlaceAnswer(const BusCall &call, QAccessibleInterface &object);

// The arguments of a call that names a point (GetAccessibleAtPoint, GetOffsetAtPoint) as Qt's
// bridge takes them: the point in Qt's pixels on the screen.
QVariantList PointInQtPixels(const BusCall &call, QAccessibleInterface &object);
