#include "Contrast.h"

#include <QColor>

#include <algorithm>
#include <cmath>

namespace {

// Relative luminance as the accessibility guidelines define it: 0 for black, 1 for white.
double Luminance(const QColor &color)
{
    const auto channel = [](int value) {
        const double c = value / 255.0;
        return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(color.red()) + 0.7152 * channel(color.green()) +
           0.0722 * channel(color.blue());
}

} // namespace

double ContrastRatio(const QColor &a, const QColor &b)
{
    const double la = Luminance(a);
    const double lb = Luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

namespace {

// The colour of the text's hue and saturation at another HSL lightness, as a screen of 8 bits a
// channel shows it. Each channel grows with the lightness, and so does the luminance.
QColor AtLightness(const QColor &text, double lightness)
{
    const QColor shifted = QColor::fromHslF(std::max(0.0F, text.hslHueF()), text.hslSaturationF(),
                                            static_cast<float>(lightness));
    return QColor::fromRgb(shifted.rgb());
}

// The lightness nearest the text's own, between it and `end` (0 or 1), at which the luminance
// passes `bound`: a bisection, the luminance being monotonic in the lightness.
double LightnessPassing(const QColor &text, double end, double bound)
{
    const bool lighter = end > text.lightnessF();
    const auto passes = [&](double lightness) {
        const double luminance = Luminance(AtLightness(text, lightness));
        return lighter ? luminance >= bound : luminance <= bound;
    };
    double near = text.lightnessF();
    double far = end;
    for (int step = 0; step < 24; ++step) {
        const double middle = (near + far) / 2;
        (passes(middle) ? far : near) = middle;
    }
    return far;
}

} // namespace

QColor ReadableOn(const QColor &text, const QColor &face, double contrast)
{
    if (ContrastRatio(text, face) >= contrast) {
        return text;
    }
    // The luminance a lighter text needs at least, a darker one at most; white or black always
    // reaches one of them.
    const double faceLuminance = Luminance(face);
    const double lightBound = contrast * (faceLuminance + 0.05) - 0.05;
    const double darkBound = (faceLuminance + 0.05) / contrast - 0.05;
    const double own = text.lightnessF();
    const double lighter = lightBound <= 1.0 ? LightnessPassing(text, 1.0, lightBound) : 2.0;
    const double darker = darkBound >= 0.0 ? LightnessPassing(text, 0.0, darkBound) : -1.0;
    return AtLightness(text, lighter - own <= own - darker ? lighter : darker);
}

QColor MidwayInContrast(const QColor &hue, const QColor &a, const QColor &b)
{
    const double target = std::sqrt((Luminance(a) + 0.05) * (Luminance(b) + 0.05)) - 0.05;
    double darker = 0.0;
    double lighter = 1.0;
    for (int step = 0; step < 24; ++step) {
        const double middle = (darker + lighter) / 2;
        (Luminance(AtLightness(hue, middle)) < target ? darker : lighter) = middle;
    }
    return AtLightness(hue, (darker + lighter) / 2);
}
