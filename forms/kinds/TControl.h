#pragma once

#include "../events/Events.h"
#include "../look/Colors.h"
#include "../look/Fonts.h"

#include <QPointer>
#include <QRect>

#include <string>

class QWidget;

// The layout is designed at 96 pixels per inch; on a screen with another logical dpi every
// position and size is scaled by the same ratio (fonts given in points follow by themselves).
double DesignScale();
int Scaled(int designPixels);

class QPainter;
// The style's focus frame of a control that draws itself, along the inside of `outer` and no
// further in than `ring` pixels: some styles (Fusion) tint all that the frame encloses, which
// would dim the control's own colours.
void DrawFocusFrame(QPainter &painter, const QWidget &widget, const QRect &outer, int ring);

// What every control of a form has: its place in design pixels, relative to its parent's client
// area, its tab order, font and colours. A control kind derives from its Qt widget and from this.
class TControl : public TObject
{
public:
    void SetBounds(int left, int top, int width, int height);
    QRect DesignBounds() const { return designBounds_; }

    int TabOrder() const { return tabOrder_; }
    void SetTabOrder(int order) { tabOrder_ = order; }
    bool TabStop() const { return tabStop_; }

    void SetFont(const TFont &font);
    void SetColor(TColor color);
    void SetEnabled(bool enabled);
    // The name a screen reader announces for the control.
    void SetAccessibleName(const std::string &name);
    // What a screen reader says after the name, e.g. what a read-out's bare number stands for.
    void SetAccessibleDescription(const std::string &description);
    // The control's text, after a prefix, is also the accessible description of another
    // control, kept in step: a read-out that is no tab stop can then be heard at the control
    // it reads out.
    void SetDescribes(TControl &described, const std::string &prefix);

    // The control this one is placed in: the nearest control among its widget's Qt parents.
    TControl *Parent() const;
    QWidget &Widget() const { return widget_; }

protected:
    // The widget is placed in placedIn, its parent's client area; none for a window.
    TControl(QWidget &widget, QWidget *placedIn, bool tabStop);

    // Places the widget at its scaled design bounds; self-sizing kinds adjust the result.
    // Runs again whenever the bounds, the font or (for kinds with a caption) the text change.
    virtual void ApplyBounds();
    // The scaled design bounds, grown to the right and down where the text needs more.
    void ApplyBoundsGrownTo(QSize needed);
    // Kinds with a text call this whenever it changes.
    void TextChanged(const QString &text);

private:
    QWidget &widget_;
    QRect designBounds_;
    int tabOrder_ = 0;
    bool tabStop_;
    QPointer<QWidget> described_;
    QString describedPrefix_;
};
