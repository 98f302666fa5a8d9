#include "Fonts.h"

#include <QFont>
#include <QStringList>

#include <array>

namespace {

// The faces the layout names, the metric-compatible free face that stands in for each, and the
// kind of face the desktop offers where that is not installed either.
struct FontSubstitute
{
    const char *designName;
    const char *freeName;
    QFont::StyleHint kind;
};

constexpr std::array<FontSubstitute, 3> substitutes{{
    {"MS Sans Serif", "Liberation Sans", QFont::SansSerif},
    {"Times New Roman", "Liberation Serif", QFont::Serif},
    {"Courier New", "Liberation Mono", QFont::Monospace},
}};

} // namespace

void InstallFontSubstitutes()
{
    for (const auto &substitute : substitutes) {
        QFont::insertSubstitutions(QLatin1String(substitute.designName),
                                   {QLatin1String(substitute.freeName)});
    }
}

QFont ToQFont(const TFont &font)
{
    const QString family = QString::fromStdString(font.Name);
    // Only the face that stands in, not the layout's name besides: Qt looks up fallbacks for
    // every family a font names, each a fontconfig query.
    QFont result(QFont::substitute(family));
    for (const auto &substitute : substitutes) {
        if (family == QLatin1String(substitute.designName)) {
            result.setStyleHint(substitute.kind);
        }
    }
    result.setPointSize(font.Size);
    result.setBold(font.Style.Bold);
    result.setItalic(font.Style.Italic);
    return result;
}
