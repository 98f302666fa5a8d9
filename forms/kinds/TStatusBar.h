#pragma once

#include "TControl.h"

#include <QWidget>

#include <memory>
#include <string>
#include <vector>

class QLabel;
class QSizeGrip;
class TForm;

class TStatusBar;

// A notification for messages: nothing to see, a notification to a screen reader, who hears it
// each time it is shown. The status bar's, and the step lines of TArrayBars.
class TStatusMessage : public QWidget
{
public:
    using QWidget::QWidget;
};

// One field of a status bar. It is as wide as designed, or wider where its text needs it.
class TStatusPanel
{
public:
    TStatusPanel(TStatusBar &bar, QLabel &label, int width)
        : bar_(bar), label_(label), width_(width)
    {}

    std::string Text() const;
    void SetText(const std::string &text);
    int Width() const { return width_; }

private:
    friend class TStatusBar;
    int PlacedWidth() const;
    void Place(const QRect &rect);

    TStatusBar &bar_;
    QLabel &label_;
    int width_;
};

// A bar of panels along the bottom edge of its form, across the full width, with a size grip.
// The last panel extends to the right edge.
class TStatusBar : public QWidget, public TControl
{
public:
    explicit TStatusBar(TForm *parent);

    TStatusPanel &AddPanel(int width, const std::string &text = {});
    // Tells a screen reader a status message, without moving the focus: the bar holds a
    // notification that appears with each message.
    void Announce(const std::string &message);
    TStatusPanel &Panels(int index) { return *panels_.at(static_cast<std::size_t>(index)); }
    int PanelCount() const { return static_cast<int>(panels_.size()); }

protected:
    void ApplyBounds() override;
    void resizeEvent(QResizeEvent *event) override;

private:
    friend class TStatusPanel;
    void PlacePanels();

    std::vector<std::unique_ptr<TStatusPanel>> panels_;
    QSizeGrip *grip_;
    QWidget *message_;
};
