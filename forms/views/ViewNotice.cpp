#include "ViewNotice.h"

#include <utility>

ViewNotice::ViewNotice(std::function<void()> tell) : tell_(std::move(tell))
{
    timer_.setSingleShot(true);
    timer_.setInterval(0);
    QObject::connect(&timer_, &QTimer::timeout, [this] { tell_(); });
}

void ViewNotice::TellNow()
{
    timer_.stop();
    tell_();
}
