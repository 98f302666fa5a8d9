#include "Colors.h"

#include "Contrast.h"

#include <QAbstractItemView>
#include <QAbstractScrollArea>
#include <QApplication>
#include <QEvent>
#include <QHash>
#include <QImage>
#include <QPalette>
#include <QScrollBar>
#include <QWidget>

#include <algorithm>
#include <initializer_list>

namespace {

bool IsSystemColor(TColor color)
{
    return color == clBtnFace || color == clWindowText;
}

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

// Gives the roles their fixed colours or hands them back to the desktop (below).
void SetRoles(QWidget &widget, std::initializer_list<RoleColor> colors);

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

// The colours a widget keeps, one keeper on each widget that keeps any.
//
// Its fixed colours are set again whenever its palette changes: a desktop theme may hand every
// widget a palette of its own when its settings change (qt6ct does), and a text's colour is
// worked out anew, readable on the face it then stands on; so it is when the widget is shown,
// moved or resized, for only then is the face behind it painted where it will stand. The work
// waits until the change has reached every widget: Qt hands a new desktop palette to the
// widgets in no particular order, and a parent not yet reached would still paint the old face.
//
// A list or table keeps its selection readable (KeepReadableSelection) the same way.
//
// The scroll bars of a list or table whose face and text have colours of their own keep the
// desktop's palette, set in full so that nothing of the control's is inherited. A palette set in
// full no longer follows the desktop's by itself, so it is set again whenever the window hears
// that the desktop's palette has changed (Qt tells every window, not its children).
class ColorKeeper : public QObject
{
public:
    static void KeepBackground(QWidget &widget, const QColor &color)
    {
        Keep(widget, &ColorKeeper::background_, color);
    }
    static void KeepText(QWidget &widget, const QColor &color)
    {
        Keep(widget, &ColorKeeper::text_, color);
    }
    static void KeepSelection(QAbstractItemView &view)
    {
        ColorKeeper &keeper = Of(view);
        keeper.keepsSelection_ = true;
        keeper.Apply();
    }

    // From now on the bars keep the desktop's palette, also once no fixed colour is left.
    static void KeepDesktopBars(QAbstractScrollArea &area)
    {
        ColorKeeper &keeper = Of(area);
        if (!keeper.keepsBars_) {
            keeper.keepsBars_ = true;
            area.window()->installEventFilter(&keeper);
            keeper.ApplyDesktopBars();
        }
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (keepsBars_ && event->type() == QEvent::ApplicationPaletteChange) {
            ApplyDesktopBars();
        }
        if (watched == &widget_ && ChangesTheFace(event->type()) && !applying_ && !pending_) {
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
    static constexpr const char *name = "ColorKeeper";

    static bool ChangesTheFace(QEvent::Type type)
    {
        return type == QEvent::PaletteChange || type == QEvent::Show || type == QEvent::Move ||
               type == QEvent::Resize;
    }

    explicit ColorKeeper(QWidget &widget) : QObject(&widget), widget_(widget)
    {
        setObjectName(name);
        widget_.installEventFilter(this);
    }

    static ColorKeeper *Find(QWidget &widget)
    {
        return static_cast<ColorKeeper *>(
            widget.findChild<QObject *>(name, Qt::FindDirectChildrenOnly));
    }

    static ColorKeeper &Of(QWidget &widget)
    {
        ColorKeeper *keeper = Find(widget);
        return keeper != nullptr ? *keeper : *new ColorKeeper(widget);
    }

    // An invalid colour: that part follows the desktop again, and nothing is kept for it. A
    // keeper left with nothing to keep goes.
    static void Keep(QWidget &widget, QColor ColorKeeper::*part, const QColor &color)
    {
        ColorKeeper *keeper = Find(widget);
        if (keeper == nullptr) {
            if (!color.isValid()) {
                return;
            }
            keeper = new ColorKeeper(widget);
        }
        keeper->*part = color;
        if (!keeper->background_.isValid() && !keeper->text_.isValid() && !keeper->keepsBars_ &&
            !keeper->keepsSelection_) {
            delete keeper;
            return;
        }
        keeper->Apply();
    }

    void ApplyDesktopBars()
    {
        auto &area = static_cast<QAbstractScrollArea &>(widget_);
        for (QScrollBar *bar : {area.horizontalScrollBar(), area.verticalScrollBar()}) {
            QPalette desktop = QApplication::palette(bar);
            desktop.setResolveMask(~QPalette::ResolveMask(0));
            bar->setPalette(desktop);
        }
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
        if (keepsSelection_) {
            const QPalette desktop = QApplication::palette(&widget_);
            SetRoles(widget_,
                     {{QPalette::Highlight,
                       ReadableOn(desktop.color(QPalette::Highlight),
                                  desktop.color(QPalette::HighlightedText), smallTextContrast)}});
        }
        applying_ = false;
    }

    QWidget &widget_;
    QColor background_;
    QColor text_;
    bool keepsBars_ = false;
    bool keepsSelection_ = false;
    bool applying_ = false;
    bool pending_ = false;
};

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
        ColorKeeper::KeepDesktopBars(*scrollArea);
        // The viewport paints the control's face with the control's colours, also where a
        // desktop theme handed it a palette of its own.
        QWidget &viewport = *scrollArea->viewport();
        if (viewport.testAttribute(Qt::WA_SetPalette)) {
            viewport.setPalette(QPalette());
        }
    }
}

} // namespace

// A fixed colour is set by its keeper; a system colour hands the roles back here.
void ApplyBackgroundColor(QWidget &widget, TColor color)
{
    const QColor background = FixedOrDesktop(color);
    if (!background.isValid()) {
        SetRoles(widget, {{QPalette::Base, QColor()}, {QPalette::Window, QColor()}});
        widget.setAutoFillBackground(false);
    }
    ColorKeeper::KeepBackground(widget, background);
}

void ApplyTextColor(QWidget &widget, TColor color)
{
    const QColor text = FixedOrDesktop(color);
    if (!text.isValid()) {
        SetRoles(widget, {{QPalette::WindowText, QColor()}, {QPalette::Text, QColor()}});
    }
    ColorKeeper::KeepText(widget, text);
}

void KeepReadableSelection(QAbstractItemView &view)
{
    ColorKeeper::KeepSelection(view);
}
