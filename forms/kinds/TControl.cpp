#include "TControl.h"

#include <QGuiApplication>
#include <QPainter>
#include <QRegion>
#include <QScreen>
#include <QStyle>
#include <QStyleOptionFocusRect>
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

void DrawFocusFrame(QPainter &painter, const QWidget &widget, const QRect &outer, int ring)
{
    QStyleOptionFocusRect option;
    option.initFrom(&widget);
    option.rect = outer;
    painter.save();
    painter.setClipRegion(
        QRegion(outer).subtracted(QRegion(outer.adjusted(ring, ring, -ring, -ring))),
        Qt::IntersectClip);
    widget.style()->drawPrimitive(QStyle::PE_FrameFocusRect, &option, &painter, &widget);
    painter.restore();
}

TControl::TControl(QWidget &widget, QWidget *placedIn, bool tabStop)
    : widget_(widget), tabStop_(tabStop)
{
    widget_.setFocusPolicy(tabStop ? Qt::StrongFocus : Qt::NoFocus);
    if (placedIn != nullptr) {
        widget_.setParent(placedIn);
    }
}

TControl *TControl::Parent() const
{
    for (QWidget *above = widget_.parentWidget(); above != nullptr; above = above->parentWidget()) {
        if (auto *control = dynamic_cast<TControl *>(above)) {
            return control;
        }
    }
    return nullptr;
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
