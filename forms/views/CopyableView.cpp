#include "CopyableView.h"

#include "CopyMessages.h"
#include "CopyToClipboard.h"

#include "../platform/XClipboard.h"

#include <QMenu>
#include <QToolTip>

namespace {

bool IsMenuKey(const QKeyEvent &event)
{
    return event.key() == Qt::Key_Menu &&
           (event.modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
}

QAction *AddCopyItem(QMenu &menu, const QString &caption, CopySource &source, CopyText copy)
{
    QAction *item = menu.addAction(caption);
    item->setEnabled(!copy.text.empty());
    QObject::connect(item, &QAction::triggered, &menu,
                     [&source, copy = std::move(copy)] { source.Copy(copy); });
    return item;
}

} // namespace

void CopySource::Copy(const CopyText &copy)
{
    if (copy.text.empty()) {
        return;
    }
    if (CopyToClipboard(copy.text)) {
        FireEvent(OnCopy, &CopySender(), CopyMessage(copy));
        return;
    }
    // Where the X server refused Qt's time: once more when Qt has the server's. The copy goes
    // on from the event loop, when the server's answer has come.
    AfterCatchingUpWithXServerTime(CopyView(), [this, copy](bool caughtUp) {
        if (caughtUp && CopyToClipboard(copy.text)) {
            FireEvent(OnCopy, &CopySender(), CopyMessage(copy));
        } else {
            TellNotCopied();
        }
    });
}

// A copy that did not happen must not look like one that did: shown at the view, and told to a
// screen reader as a copy is.
void CopySource::TellNotCopied()
{
    const std::string message = NotCopiedMessage();
    QWidget &view = CopyView();
    QToolTip::showText(view.mapToGlobal(view.rect().center()), QString::fromStdString(message),
                       &view);
    FireEvent(OnCopy, &CopySender(), message);
}

bool HandleCopyKey(QAbstractItemView &view, CopySource &source, const QKeyEvent &event)
{
    if (event.matches(QKeySequence::Copy)) {
        source.Copy(source.SelectionText());
        return true;
    }
    if (IsMenuKey(event)) {
        OpenCopyMenu(view, source, KeyboardMenuPosition(view), true);
        return true;
    }
    return false;
}

// The texts are taken as the menu opens: nothing can change them while it is open, and an item
// with nothing to copy is shown disabled.
void OpenCopyMenu(QAbstractItemView &view, CopySource &source, QPoint globalPos, bool byKeyboard)
{
    auto *menu = new QMenu(&view);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    QAction *copySelection =
        AddCopyItem(*menu, QStringLiteral("&Kopieren"), source, source.SelectionText());
    copySelection->setShortcut(QKeySequence::Copy);
    AddCopyItem(*menu, QStringLiteral("&Alle kopieren"), source, source.AllText());
    menu->popup(globalPos);
    if (!byKeyboard) {
        return;
    }
    for (QAction *item : menu->actions()) {
        if (item->isEnabled()) {
            menu->setActiveAction(item);
            break;
        }
    }
}

QPoint KeyboardMenuPosition(const QAbstractItemView &view)
{
    const QRect cell = view.visualRect(view.currentIndex()) & view.viewport()->rect();
    return view.viewport()->mapToGlobal(cell.isEmpty() ? QPoint(0, 0) : cell.bottomLeft());
}
