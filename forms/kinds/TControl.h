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

// What a form ends with; a button of the OK kind sets it.
enum TModalResult { mrNone = 0, mrOk = 1 };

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

    // What the form's keys ask of a control (see TForm): a button is clicked by Enter while it
    // has the focus and by its mnemonic letter, a default button also by Enter on a control
    // that is no button. Only the button Enter clicks carries Qt's default flag, which screen
    // readers report.
    virtual bool IsButton() const { return false; }
    virtual bool IsDefaultButton() const { return false; }
    // A cancel button is clicked by Escape, wherever the focus is on its window.
    virtual bool IsCancelButton() const { return false; }
    virtual void Click() {}
    virtual void SetClickedByEnter(bool) {}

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
    // What a control asks of the window it is on. The window does it (see TForm); any other
    // control passes it on to its parent, and a control on no window asks nobody.
    virtual void SetWindowModalResult(TModalResult result);
    virtual void CloseWindow();

private:
    QWidget &widget_;
    QRect designBounds_;
    int tabOrder_ = 0;
    bool tabStop_;
    QPointer<QWidget> described_;
    QString describedPrefix_;
};
