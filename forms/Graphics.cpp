#include "Graphics.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QFont>
#include <QPalette>
#include <QScrollBar>
#include <QWidget>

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

QColor ToQColor(TColor color, const QPalette &palette)
{
    switch (color) {
    case clBtnFace:
        return palette.color(QPalette::Button);
    case clWindowText:
        return palette.color(QPalette::WindowText);
    default:
        return QColor::fromRgb(color);
    }
}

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

namespace {

// A control's colours are for its face and text; the scroll bars of a list or table keep the
// desktop's.
void SetControlPalette(QWidget &widget, const QPalette &palette)
{
    widget.setPalette(palette);
    if (auto *scrollArea = qobject_cast<QAbstractScrollArea *>(&widget)) {
        for (QWidget *bar : {static_cast<QWidget *>(scrollArea->horizontalScrollBar()),
                             static_cast<QWidget *>(scrollArea->verticalScrollBar())}) {
            QPalette desktop = QApplication::palette(bar);
            desktop.setResolveMask(~QPalette::ResolveMask(0)); // every role its own, none inherited
            bar->setPalette(desktop);
        }
    }
}

} // namespace

void ApplyBackgroundColor(QWidget &widget, TColor color)
{
    if (color == clBtnFace) {
        return; // the face colour is what every control already paints with
    }
    QPalette palette = widget.palette();
    const QColor qcolor = ToQColor(color, palette);
    palette.setColor(QPalette::Base, qcolor);
    palette.setColor(QPalette::Window, qcolor);
    SetControlPalette(widget, palette);
    widget.setAutoFillBackground(true);
}

void ApplyTextColor(QWidget &widget, TColor color)
{
    QPalette palette = widget.palette();
    const QColor qcolor = ToQColor(color, palette);
    palette.setColor(QPalette::WindowText, qcolor);
    palette.setColor(QPalette::Text, qcolor);
    SetControlPalette(widget, palette);
}
