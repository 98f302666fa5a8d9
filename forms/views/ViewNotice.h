#pragma once

#include <QTimer>

#include <functional>

// Tells the views of a model about its changes once per pass of the event loop, however many
// changes come before the loop comes round: the model schedules the notice with the first change
// its views have not been told of, and tells them at once where they must be up to date.
class ViewNotice
{
public:
    // tell brings the views up to date with what they have not been told.
    explicit ViewNotice(std::function<void()> tell);

    void Schedule() { timer_.start(); }
    // For when the views have been told of everything another way.
    void Cancel() { timer_.stop(); }
    void TellNow();

private:
    std::function<void()> tell_;
    QTimer timer_;
};
