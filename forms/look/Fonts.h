#pragma once

#include "Colors.h"

#include <string>

class QFont;

struct TFontStyles
{
    bool Bold = false;
    bool Italic = false;
};

inline constexpr TFontStyles fsBold{true, false};
inline constexpr TFontStyles fsBoldItalic{true, true};

struct TFont
{
    std::string Name;
    int Size = 8; // points
    TFontStyles Style;
    TColor Color = clWindowText;
};

// A font named in the layout. Where this desktop lacks the face, the metric-compatible free face
// stands in for it where that is installed, otherwise the desktop's own face of the same kind.
QFont ToQFont(const TFont &font);

// Tells Qt which free face stands in for which face of the layout. Qt keeps the table for the
// process; entering it again changes nothing.
void InstallFontSubstitutes();
