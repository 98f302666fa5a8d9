#include "Graphics.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QEvent>
#include <QFont>
#include <QHash>
#include <QImage>
#include <QPalette>
#include <QScrollBar>
#include <QWidget>

#include <algorithm>
#include <array>
#include <cmath>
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
// desktop's palette, set in full so that nothing of the control's is inherited. A palette set in
// full no longer follows the desktop's by itself, so it is set again whenever the bar's window
// hears that the desktop's palette has changed (Qt tells every window, not its children).
class DesktopPaletteKeeper : public QObject
{
public:
    explicit DesktopPaletteKeeper(QWidget &bar) : QObject(&bar), bar_(bar)
    {
        setObjectName(name);
        bar.window()->installEventFilter(this);
        Apply();
    }

    static void KeepOn(QWidget &bar)
    {
        if (bar.findChild<QObject *>(name, Qt::FindDirectChildrenOnly) == nullptr) {
            new DesktopPaletteKeeper(bar);
        }
    }

    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::ApplicationPaletteChange) {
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

// A role and the colour it gets; an invalid colour hands the role back to the desktop.
struct RoleColor
{
    QPalette::ColorRole role;
    QColor color;
};

QColor FixedOrDesktop(TColor color)
{
    return IsSystemColor(color) ? QColor() : QColor::fromRgb(color);
}

// Gives the roles their fixed colours or hands them back to the desktop: the widget then keeps
// only the other roles it has set, and the rest follow its parent and the desktop's palette,
// also when that changes while the program runs.
void SetRoles(QWidget &widget, std::initializer_list<RoleColor> colors)
{
    const QPalette current = widget.palette();
    const auto isOurs = [&](QPalette::ColorRole role) {
        return std::any_of(colors.begin(), colors.end(),
                           [&](const RoleColor &ours) { return ours.role == role; });
    };
    if (std::none_of(colors.begin(), colors.end(), [&](const RoleColor &ours) {
            return ours.color.isValid() || current.isBrushSet(QPalette::Active, ours.role);
        })) {
        return; // nothing to set, nothing of ours to hand back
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
    for (const RoleColor &ours : colors) {
        if (ours.color.isValid()) {
            palette.setColor(ours.role, ours.color);
        }
    }
    widget.setPalette(palette);
    if (auto *scrollArea = qobject_cast<QAbstractScrollArea *>(&widget)) {
        DesktopPaletteKeeper::KeepOn(*scrollArea->horizontalScrollBar());
        DesktopPaletteKeeper::KeepOn(*scrollArea->verticalScrollBar());
        // The viewport paints the control's face with the control's colours, also where a
        // desktop theme handed it a palette of its own.
        QWidget &viewport = *scrollArea->viewport();
        if (viewport.testAttribute(Qt::WA_SetPalette)) {
            viewport.setPalette(QPalette());
        }
    }
}

// Relative luminance and contrast ratio as the accessibility guidelines define them.
double Luminance(const QColor &color)
{
    const auto channel = [](int value) {
        const double c = value / 255.0;
        return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(color.red()) + 0.7152 * channel(color.green()) +
           0.0722 * channel(color.blue());
}

double ContrastRatio(const QColor &a, const QColor &b)
{
    const double la = Luminance(a);
    const double lb = Luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

constexpr double readableContrast = 4.5;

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

// The colour a widget's text stands on: its own background where it paints one, otherwise what
// its parent paints behind it, which a style may tint (the face of a group box, for one).
QColor FaceBehind(QWidget &widget)
{
    QWidget *parent = widget.parentWidget();
    if (widget.autoFillBackground() || parent == nullptr || widget.size().isEmpty()) {
        return widget.palette().color(QPalette::Window);
    }
    QImage behind(widget.size(), QImage::Format_RGB32);
    parent->render(&behind, QPoint(), QRegion(widget.geometry()), QWidget::DrawWindowBackground);
    QHash<QRgb, int> counts;
    for (int y = 0; y < behind.height(); ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(behind.constScanLine(y));
        for (int x = 0; x < behind.width(); ++x) {
            ++counts[line[x]];
        }
    }
    const auto mostCommon = std::max_element(counts.constKeyValueBegin(), counts.constKeyValueEnd(),
                                             [](auto a, auto b) { return a.second < b.second; });
    return QColor::fromRgb(mostCommon->first);
}

// The faces of Qt's own light palette, on which the layout's colours were chosen: the window's
// and the buttons' face, and the face of lists and edit boxes.
QColor DesignedFace(QPalette::ColorRole role)
{
    return role == QPalette::Base ? QColor(0xFF, 0xFF, 0xFF) : QColor(0xEF, 0xEF, 0xEF);
}

// The fixed colours a widget was given, kept on it. They are set again whenever its palette
// changes: a desktop theme may hand every widget a palette of its own when its settings change
// (qt6ct does), and a text's colour is worked out anew, readable on the face it then stands on.
// The work waits until the change has reached every widget: Qt hands a new desktop palette to
// the widgets in no particular order, and a parent not yet reached would still paint the old
// face.
class FixedColorKeeper : public QObject
{
public:
    static void KeepBackground(QWidget &widget, const QColor &color)
    {
        Keep(widget, &FixedColorKeeper::background_, color);
    }
    static void KeepText(QWidget &widget, const QColor &color)
    {
        Keep(widget, &FixedColorKeeper::text_, color);
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == &widget_ && event->type() == QEvent::PaletteChange && !applying_ &&
            !pending_) {
            pending_ = true;
            QMetaObject::invokeMethod(
                this,
                [this] {
                    pending_ = false;
                    Apply();
                },
                Qt::QueuedConnection);
        }
        return false;
    }

private:
    static constexpr const char *name = "FixedColorKeeper";

    explicit FixedColorKeeper(QWidget &widget) : QObject(&widget), widget_(widget)
    {
        setObjectName(name);
        widget_.installEventFilter(this);
    }

    // An invalid colour: that part follows the desktop again, and nothing is kept for it.
    static void Keep(QWidget &widget, QColor FixedColorKeeper::*part, const QColor &color)
    {
        auto *keeper = static_cast<FixedColorKeeper *>(
            widget.findChild<QObject *>(name, Qt::FindDirectChildrenOnly));
        if (keeper == nullptr) {
            if (!color.isValid()) {
                return;
            }
            keeper = new FixedColorKeeper(widget);
        }
        keeper->*part = color;
        if (!keeper->background_.isValid() && !keeper->text_.isValid()) {
            delete keeper;
            return;
        }
        keeper->Apply();
    }

    // The layout's colours were chosen on the faces of Qt's own light palette: there they stay
    // as chosen. Those faces are told by their colours, not by what the style calls its standard
    // palette, which under a desktop theme (GTK's) is the desktop's, dark or light.
    QColor ReadableOnRole(QPalette::ColorRole faceRole, const QColor &face) const
    {
        if (widget_.palette().color(faceRole) == DesignedFace(faceRole)) {
            return text_;
        }
        return ReadableOn(text_, face);
    }

    void Apply()
    {
        applying_ = true;
        if (background_.isValid()) {
            SetRoles(widget_, {{QPalette::Base, background_}, {QPalette::Window, background_}});
            widget_.setAutoFillBackground(true);
        }
        if (text_.isValid()) {
            const QColor onFace = ReadableOnRole(QPalette::Window, FaceBehind(widget_));
            const QColor onBase =
                ReadableOnRole(QPalette::Base, widget_.palette().color(QPalette::Base));
            SetRoles(widget_, {{QPalette::WindowText, onFace}, {QPalette::Text, onBase}});
        }
        applying_ = false;
    }

    QWidget &widget_;
    QColor background_;
    QColor text_;
    bool applying_ = false;
    bool pending_ = false;
};

} // namespace

QColor ReadableOn(const QColor &text, const QColor &face)
{
    if (ContrastRatio(text, face) >= readableContrast) {
        return text;
    }
    // The luminance a lighter text needs at least, a darker one at most; white or black always
    // reaches one of them.
    const double faceLuminance = Luminance(face);
    const double lightBound = readableContrast * (faceLuminance + 0.05) - 0.05;
    const double darkBound = (faceLuminance + 0.05) / readableContrast - 0.05;
    const double own = text.lightnessF();
    const double lighter = lightBound <= 1.0 ? LightnessPassing(text, 1.0, lightBound) : 2.0;
    const double darker = darkBound >= 0.0 ? LightnessPassing(text, 0.0, darkBound) : -1.0;
    return AtLightness(text, lighter - own <= own - darker ? lighter : darker);
}

// A fixed colour is set by its keeper; a system colour hands the roles back here.
void ApplyBackgroundColor(QWidget &widget, TColor color)
{
    const QColor background = FixedOrDesktop(color);
    if (!background.isValid()) {
        SetRoles(widget, {{QPalette::Base, QColor()}, {QPalette::Window, QColor()}});
        widget.setAutoFillBackground(false);
    }
    FixedColorKeeper::KeepBackground(widget, background);
}

void ApplyTextColor(QWidget &widget, TColor color)
{
    const QColor text = FixedOrDesktop(color);
    if (!text.isValid()) {
        SetRoles(widget, {{QPalette::WindowText, QColor()}, {QPalette::Text, QColor()}});
    }
    FixedColorKeeper::KeepText(widget, text);
}
