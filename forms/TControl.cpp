#include "TControl.h"

#include "TForm.h"
#include "TWinControl.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <algorithm>
#include <cmath>

double DesignScale()
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    return screen != nullptr ? screen->logicalDotsPerInchY() / 96.0 : 1.0;
}

int Scaled(int designPixels)
{
    return static_cast<int>(std::lround(designPixels * DesignScale()));
}

TControl::TControl(QWidget &widget, TWinControl *parent, bool tabStop)
    : widget_(widget), parent_(parent), tabStop_(tabStop)
{
    widget_.setFocusPolicy(tabStop ? Qt::StrongFocus : Qt::NoFocus);
    if (parent_ != nullptr) {
        widget_.setParent(&parent_->ClientWidget());
    }
}

void TControl::SetBounds(int left, int top, int width, int height)
{
    designBounds_ = QRect(left, top, width, height);
    ApplyBounds();
}

void TControl::ApplyBounds()
{
    widget_.setGeometry(Scaled(designBounds_.left()), Scaled(designBounds_.top()),
                        Scaled(designBounds_.width()), Scaled(designBounds_.height()));
}

void TControl::ApplyBoundsGrownTo(QSize needed)
{
    widget_.setGeometry(Scaled(designBounds_.left()), Scaled(designBounds_.top()),
                        std::max(Scaled(designBounds_.width()), needed.width()),
                        std::max(Scaled(designBounds_.height()), needed.height()));
}

void TControl::SetFont(const TFont &font)
{
    widget_.setFont(ToQFont(font));
    ApplyTextColor(widget_, font.Color);
    ApplyBounds();
}

void TControl::SetColor(TColor color)
{
    ApplyBackgroundColor(widget_, color);
}

void TControl::SetEnabled(bool enabled)
{
    widget_.setEnabled(enabled);
}

void TControl::SetAccessibleName(const std::string &name)
{
    widget_.setAccessibleName(QString::fromStdString(name));
}

void TControl::SetAccessibleDescription(const std::string &description)
{
    widget_.setAccessibleDescription(QString::fromStdString(description));
}

void TControl::SetDescribes(TControl &described, const std::string &prefix)
{
    described_ = &described.widget_;
    describedPrefix_ = QString::fromStdString(prefix);
    TextChanged(widget_.property("text").toString());
}

void TControl::TextChanged(const QString &text)
{
    if (described_ != nullptr) {
        described_->setAccessibleDescription(describedPrefix_ + text);
    }
}

TForm *TControl::Form() const
{
    return dynamic_cast<TForm *>(widget_.window());
}

void TControl::SetFormModalResult(TModalResult result)
{
    if (TForm *form = Form()) {
        form->SetModalResult(result);
    }
}

void TControl::CloseForm()
{
    if (TForm *form = Form()) {
        form->Close();
    }
}

namespace {

// The controls among a widget's Qt children, in the order they became its children.
void AppendControlsOf(const QWidget &widget, std::vector<TControl *> &controls)
{
    for (QObject *child : widget.children()) {
        if (auto *control = dynamic_cast<TControl *>(child)) {
            controls.push_back(control);
        }
    }
}

} // namespace

std::vector<TControl *> TWinControl::Controls() const
{
    std::vector<TControl *> controls;
    AppendControlsOf(ClientWidget(), controls);
    if (&ClientWidget() != &Widget()) {
        AppendControlsOf(Widget(), controls);
    }
    return controls;
}

std::vector<TControl *> TWinControl::TabStops() const
{
    std::vector<TControl *> ordered = Controls();
    std::stable_sort(ordered.begin(), ordered.end(), [](const TControl *a, const TControl *b) {
        return a->TabOrder() < b->TabOrder();
    });
    std::vector<TControl *> stops;
    for (TControl *control : ordered) {
        if (control->TabStop()) {
            stops.push_back(control);
        }
        if (const auto *container = dynamic_cast<const TWinControl *>(control)) {
            const auto inner = container->TabStops();
            stops.insert(stops.end(), inner.begin(), inner.end());
        }
    }
    return stops;
}

std::vector<TControl *> TWinControl::AllControls() const
{
    std::vector<TControl *> all;
    for (TControl *control : Controls()) {
        all.push_back(control);
        if (const auto *container = dynamic_cast<const TWinControl *>(control)) {
            const auto inner = container->AllControls();
            all.insert(all.end(), inner.begin(), inner.end());
        }
    }
    return all;
}
