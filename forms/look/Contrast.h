#pragma once

class QColor;

// The contrast ratio of two colours, from 1:1 (the same luminance) to 21:1 (black on white),
// as the accessibility guidelines define it.
double ContrastRatio(const QColor &a, const QColor &b);

// The contrast at which a text reads on its face.
inline constexpr double readableContrast = 4.5;

// A text colour as it reads on a face: unchanged where it stands at 4.5:1 or more against it,
// otherwise the same hue and saturation, made lighter or darker, whichever needs less, just
// enough to reach 4.5:1.
QColor ReadableOn(const QColor &text, const QColor &face);
