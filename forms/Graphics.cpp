#include "Graphics.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QEvent>
#include <QFont>
#include <QPalette>
#include <QScrollBar>
#include <QWidget>

#include <algorithm>
#include <array>
#include <initializer_list>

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

namespace {

bool IsSystemColor(TColor color)
{
    return color == clBtnFace || color == clWindowText;
}

// A scroll bar of a list or table whose face and text have colours of their own keeps the
// desktop's palette, set in full so that nothing of the control's is inherited, and set again
// whenever the desktop's palette changes (the application object hears of that).
class DesktopPaletteKeeper : public QObject
{
public:
    explicit DesktopPaletteKeeper(QWidget &bar) : QObject(&bar), bar_(bar)
    {
        setObjectName(name);
        QCoreApplication::instance()->installEventFilter(this);
        Apply();
    }

    static void KeepOn(QWidget &bar)
    {
        if (bar.findChild<QObject *>(name, Qt::FindDirectChildrenOnly) == nullptr) {
            new DesktopPaletteKeeper(bar);
        }
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == QCoreApplication::instance() &&
            event->type() == QEvent::ApplicationPaletteChange) {
            Apply();
        }
        return false;
    }

private:
    static constexpr const char *name = "DesktopPaletteKeeper";

    void Apply()
    {
        QPalette desktop = QApplication::palette(&bar_);
        desktop.setResolveMask(~QPalette::ResolveMask(0));
        bar_.setPalette(desktop);
    }

    QWidget &bar_;
};

// Gives the roles a fixed colour or, for a system colour, hands them back to the desktop: the
// widget then keeps only the other roles it has set, and the rest follow its parent and the
// desktop's palette, also when that changes while the program runs.
void SetRoles(QWidget &widget, std::initializer_list<QPalette::ColorRole> roles, TColor color)
{
    const QPalette current = widget.palette();
    const auto isOurs = [&](QPalette::ColorRole role) {
        return std::find(roles.begin(), roles.end(), role) != roles.end();
    };
    if (IsSystemColor(color) &&
        std::none_of(roles.begin(), roles.end(), [&](QPalette::ColorRole role) {
            return current.isBrushSet(QPalette::Active, role);
        })) {
        return; // nothing of ours to hand back
    }
    QPalette palette; // no role set
    for (int group = 0; group < QPalette::NColorGroups; ++group) {
        for (int role = 0; role < QPalette::NColorRoles; ++role) {
            const auto g = static_cast<QPalette::ColorGroup>(group);
            const auto r = static_cast<QPalette::ColorRole>(role);
            if (!isOurs(r) && current.isBrushSet(g, r)) {
                palette.setBrush(g, r, current.brush(g, r));
            }
        }
    }
    if (!IsSystemColor(color)) {
        for (QPalette::ColorRole role : roles) {
            palette.setColor(role, QColor::fromRgb(color));
        }
    }
    widget.setPalette(palette);
    if (auto *scrollArea = qobject_cast<QAbstractScrollArea *>(&widget)) {
        DesktopPaletteKeeper::KeepOn(*scrollArea->horizontalScrollBar());
        DesktopPaletteKeeper::KeepOn(*scrollArea->verticalScrollBar());
    }
}

} // namespace

void ApplyBackgroundColor(QWidget &widget, TColor color)
{
    SetRoles(widget, {QPalette::Base, QPalette::Window}, color);
    widget.setAutoFillBackground(!IsSystemColor(color));
}

void ApplyTextColor(QWidget &widget, TColor color)
{
    SetRoles(widget, {QPalette::WindowText, QPalette::Text}, color);
}
