#pragma once

class QColor;

// The contrast ratio of two colours, from 1:1 (the same luminance) to 21:1 (black on white),
// as the accessibility guidelines define it.
double ContrastRatio(const QColor &a, const QColor &b);

// The contrast at which a text reads on its face.
inline constexpr double readableContrast = 4.5;
// The contrast at which a small text reads on its face as the screen shows it: its strokes, a
// pixel wide and drawn smoothed, never quite reach the text's colour (white digits of 8 points
// on a face at 4.5:1 show at 3.7:1).
inline constexpr double smallTextContrast = 7.0;

// A text colour as it reads on a face: unchanged where it stands at the contrast asked for or
// more against it, otherwise the same hue and saturation, made lighter or darker, whichever
// needs less, just enough to reach it.
QColor ReadableOn(const QColor &text, const QColor &face, double contrast = readableContrast);

// A colour of the given colour's hue and saturation that stands at the same contrast against two
// others, the most it can stand against both: its luminance lies halfway between theirs on the
// guidelines' scale of contrast. Between black and white that is 4.6:1 to either.
QColor MidwayInContrast(const QColor &hue, const QColor &a, const QColor &b);
