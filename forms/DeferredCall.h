#pragma once

#include <QObject>

#include <functional>
#include <utility>

// Runs a call once at the next pass of the event loop, however often it was requested before
// then, so a view hears of a thousand changes as one. RunNow runs a pending call at once.
class DeferredCall
{
public:
    DeferredCall(QObject &context, std::function<void()> call)
        : context_(context), call_(std::move(call))
    {}

    void Request()
    {
        if (pending_) {
            return;
        }
        pending_ = true;
        QMetaObject::invokeMethod(
            &context_, [this] { RunNow(); }, Qt::QueuedConnection);
    }

    void RunNow()
    {
        if (!pending_) {
            return;
        }
        pending_ = false;
        call_();
    }

private:
    QObject &context_;
    std::function<void()> call_;
    bool pending_ = false;
};
