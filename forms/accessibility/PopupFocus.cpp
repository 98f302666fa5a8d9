#include "PopupFocus.h"

#include <QEvent>
#include <QGuiApplication>
#include <QPointer>
#include <QWindow>

namespace {

bool IsPopup(const QWindow *window)
{
    return window != nullptr && window->type() == Qt::Popup;
}

// Sees the top-level windows' focus events before Qt's own window objects, which turn each
// into an accessibility event and do nothing else with a focus-out, nor with a focus-in that
// does not come from Tab or Backtab (a popup's closing gives the focus back as the active
// window's).
class PopupFocusFilter : public QObject
{
public:
    explicit PopupFocusFilter(QObject *parent) : QObject(parent)
    {
        connect(qGuiApp, &QGuiApplication::focusWindowChanged, this, [this](QWindow *now) {
            if (now != leftForPopup_ && !IsPopup(now)) {
                leftForPopup_ = nullptr; // the focus went elsewhere: its return is news
            }
        });
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::FocusOut && event->type() != QEvent::FocusIn) {
            return false;
        }
        auto *window = qobject_cast<QWindow *>(watched);
        if (window == nullptr || IsPopup(window)) {
            return false;
        }
        if (event->type() == QEvent::FocusOut) {
            if (!IsPopup(QGuiApplication::focusWindow())) {
                return false;
            }
            leftForPopup_ = window;
            return true;
        }
        if (window != leftForPopup_) {
            return false;
        }
        leftForPopup_ = nullptr;
        return true;
    }

private:
    QPointer<QWindow> leftForPopup_;
};

} // namespace

void QuietPopupFocusChanges()
{
    const QString filterName = QStringLiteral("feldoperationen-popup-focus");
    if (qApp->findChild<QObject *>(filterName, Qt::FindDirectChildrenOnly) != nullptr) {
        return;
    }
    // A child of the application object: it goes with it.
    auto *filter = new PopupFocusFilter(qApp);
    filter->setObjectName(filterName);
    qApp->installEventFilter(filter);
}
