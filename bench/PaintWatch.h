#pragma once

// What the window benchmarks share: noting which widgets have painted, and processing events
// until they all have.
#include "BenchSupport.h"

#include <QCoreApplication>
#include <QEvent>
#include <QWidget>

#include <algorithm>
#include <vector>

// Notes which of some widgets have received a paint event since the last Reset.
class PaintWatch : public QObject
{
public:
    explicit PaintWatch(std::vector<QWidget *> widgets)
        : widgets_(std::move(widgets)), painted_(widgets_.size(), false)
    {
        for (QWidget *widget : widgets_) {
            widget->installEventFilter(this);
        }
    }

    void Reset() { std::fill(painted_.begin(), painted_.end(), false); }
    bool AllPainted() const
    {
        return std::all_of(painted_.begin(), painted_.end(), [](bool painted) { return painted; });
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint) {
            for (std::size_t i = 0; i < widgets_.size(); ++i) {
                if (widgets_[i] == watched) {
                    painted_[i] = true;
                }
            }
        }
        return false;
    }

private:
    std::vector<QWidget *> widgets_;
    std::vector<bool> painted_;
};

// Processes events until every watched widget has painted. Fails after ten seconds.
inline bool ProcessUntilPainted(const PaintWatch &watch)
{
    const auto deadline = bench::Clock::now() + std::chrono::seconds(10);
    while (!watch.AllPainted()) {
        if (bench::Clock::now() > deadline) {
            return false;
        }
        QCoreApplication::processEvents();
    }
    return true;
}

// Nothing left over from one measurement for the next.
inline void Settle()
{
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents();
    }
}
