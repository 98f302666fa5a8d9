#include "Copying.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMenu>

namespace {

bool IsMenuKey(const QKeyEvent &event)
{
    return event.key() == Qt::Key_Menu &&
           (event.modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
}

QAction *AddCopyItem(QMenu &menu, const QString &caption, std::string text)
{
    QAction *item = menu.addAction(caption);
    item->setEnabled(!text.empty());
    QObject::connect(item, &QAction::triggered, &menu,
                     [text = std::move(text)] { CopyToClipboard(text); });
    return item;
}

} // namespace

void CopyToClipboard(const std::string &text)
{
    if (text.empty()) {
        return;
    }
    QGuiApplication::clipboard()->setText(QString::fromStdString(text));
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
