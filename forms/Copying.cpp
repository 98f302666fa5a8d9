#include "Copying.h"

#include "TStatusBar.h"
#include "XClipboard.h"

#include <QApplication>
#include <QClipboard>
#include <QMenu>
#include <QToolTip>

namespace {

bool IsMenuKey(const QKeyEvent &event)
{
    const Qt::KeyboardModifiers modifiers = event.modifiers() & ~Qt::KeypadModifier;
    return (event.key() == Qt::Key_Menu && modifiers == Qt::NoModifier) ||
           (event.key() == Qt::Key_F10 && modifiers == Qt::ShiftModifier);
}

QAction *AddCopyItem(QMenu &menu, const QString &caption, std::string text)
{
    QAction *item = menu.addAction(caption);
    item->setEnabled(!text.empty());
    QObject::connect(item, &QAction::triggered, &menu,
                     [text = std::move(text)] { CopyToClipboard(text); });
    return item;
}

// Shown at the control that has the focus and told to a screen reader through the window's
// status bar: a copy that did not happen must not look like one that did.
void SayNotCopied()
{
    const QString message =
        QStringLiteral("Nicht kopiert: die Zwischenablage l\u00E4sst sich nicht \u00FCbernehmen");
    QWidget *control = QApplication::focusWidget();
    if (control == nullptr) {
        return;
    }
    QToolTip::showText(control->mapToGlobal(control->rect().center()), message, control);
    for (QWidget *child : control->window()->findChildren<QWidget *>()) {
        if (auto *bar = dynamic_cast<TStatusBar *>(child)) {
            bar->Announce(message.toStdString());
            return;
        }
    }
}

} // namespace

void CopyToClipboard(const std::string &text)
{
    if (text.empty()) {
        return;
    }
    const QString copied = QString::fromStdString(text);
    QGuiApplication::clipboard()->setText(copied);
    // Where the X server refused Qt's time, once more with the server's own.
    if (!OwnsXClipboard() && CatchUpWithXServerTime()) {
        QGuiApplication::clipboard()->setText(copied);
    }
    if (!OwnsXClipboard()) {
        SayNotCopied();
    }
}

bool HandleCopyKey(QAbstractItemView &view, CopyTexts &texts, const QKeyEvent &event)
{
    if (event.matches(QKeySequence::Copy)) {
        CopyToClipboard(texts.SelectionText());
        return true;
    }
    if (IsMenuKey(event)) {
        OpenCopyMenu(view, texts, KeyboardMenuPosition(view), true);
        return true;
    }
    return false;
}

// The texts are taken as the menu opens: nothing can change them while it is open, and an item
// with nothing to copy is shown disabled.
void OpenCopyMenu(QAbstractItemView &view, CopyTexts &texts, QPoint globalPos, bool byKeyboard)
{
    auto *menu = new QMenu(&view);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    QAction *copySelection = AddCopyItem(*menu, QStringLiteral("&Kopieren"), texts.SelectionText());
    copySelection->setShortcut(QKeySequence::Copy);
    AddCopyItem(*menu, QStringLiteral("&Alle kopieren"), texts.AllText());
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
