#pragma once

#include <cstdint>

class QAbstractItemView;
class QWidget;

// Colours as 0xRRGGBB, or one of the system colours below, which follow the desktop's palette.
using TColor = std::uint32_t;

inline constexpr TColor clNavy = 0x000080;
inline constexpr TColor clYellow = 0xFFFF00;
inline constexpr TColor clGreen = 0x008000;
inline constexpr TColor clMaroon = 0x800000;
inline constexpr TColor clWhite = 0xFFFFFF;
inline constexpr TColor clBtnFace = 0xFF000001;
inline constexpr TColor clWindowText = 0xFF000002;

// Applies a colour to the roles a control paints its face (background) or text with. A system
// colour leaves those roles to the desktop's palette, so they change when the desktop's do; the
// scroll bars of a list or table keep the desktop's colours whatever the control's are. Fixed
// colours stay on the control when the palette changes at run time, also where a desktop theme
// hands every widget a palette of its own. A fixed text colour stays as chosen on the faces of
// Qt's own light palette, on which the layout was drawn; on any other it is kept readable on
// the face the text stands on (see ReadableOn, Contrast.h).
void ApplyBackgroundColor(QWidget &widget, TColor color);
void ApplyTextColor(QWidget &widget, TColor color);

// A list or table shows its selection in the desktop's colours, the desktop's highlight made
// just dark or light enough for the desktop's highlighted text, small as the lines' digits
// are, to read on it (smallTextContrast, Contrast.h): desktops pair them at 2.4:1 to 3.7:1.
// Kept, as the fixed colours are, when the palette changes.
void KeepReadableSelection(QAbstractItemView &view);
