#include "TEdit.h"

#include "TWinControl.h"

#include "../platform/XSelectionRead.h"

#include <QClipboard>
#include <QContextMenuEvent>
#include <QEvent>
#include <QGuiApplication>
#include <QIcon>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QStyleHints>
#include <QToolTip>

#include <string_view>

TEdit::TEdit(TWinControl *parent) : QLineEdit(nullptr), TControl(*this, ClientOf(parent), true)
{
    // A box takes what is typed into it, not what is dropped on it: Qt would wait for a drop's
    // data from its source twice, up to five seconds each, with the window frozen.
    setAcceptDrops(false);
    connect(this, &QLineEdit::textEdited, this, [this] { Edited(); });
    connect(this, &QLineEdit::textChanged, this,
            [this](const QString &text) { TextChanged(text); });
}

void TEdit::SetText(const std::string &text)
{
    setText(QString::fromStdString(text));
    editsKept_ = 0;
}

// Setting the text, even to what it is, empties Qt's undo history; the cursor and the selection
// stay where the user left them.
void TEdit::Edited()
{
    if (++editsKept_ < UndoLimit) {
        return;
    }
    const int cursor = cursorPosition();
    const int selectionFrom = selectionStart();
    const int selectionLength = static_cast<int>(selectedText().size());
    setText(text());
    editsKept_ = 0;
    if (selectionFrom >= 0) {
        setSelection(selectionFrom == cursor ? selectionFrom + selectionLength : selectionFrom,
                     selectionFrom == cursor ? -selectionLength : selectionLength);
    } else {
        setCursorPosition(cursor);
    }
}

void TEdit::changeEvent(QEvent *event)
{
    QLineEdit::changeEvent(event);
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::EnabledChange) {
        KeepReadOutTextColour();
    }
}

// Runs again on every change of the palette, so the read-out follows the desktop's text colour.
void TEdit::KeepReadOutTextColour()
{
    QPalette readOut = palette();
    const QColor text = readOut.color(QPalette::Active, QPalette::Text);
    if (readOut.color(QPalette::Disabled, QPalette::Text) != text) {
        readOut.setColor(QPalette::Disabled, QPalette::Text, text);
        setPalette(readOut); // changes nothing the second time round, so this ends here
    }
}

std::string TEdit::NotPastedMessage()
{
    return "Nicht eingef\u00FCgt: das Programm mit der Zwischenablage antwortet nicht";
}

void TEdit::keyPressEvent(QKeyEvent *event)
{
    if (event->matches(QKeySequence::Paste) && !isReadOnly()) {
        PasteFrom("CLIPBOARD");
        event->accept();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

void TEdit::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::MiddleButton && !isReadOnly() &&
        QGuiApplication::clipboard()->supportsSelection()) {
        deselect();
        PasteFrom("PRIMARY");
        event->accept();
        return;
    }
    QLineEdit::mouseReleaseEvent(event);
}

// Where Qt runs on no X server, Qt's own paste, which waits for nobody there.
void TEdit::PasteFrom(const char *selection)
{
    const bool asked =
        ReadXSelectionText(*this, selection, [this](SelectionRead how, const QString &text) {
            if (how == SelectionRead::Text) {
                insert(text);
            } else if (how == SelectionRead::NoAnswer) {
                QToolTip::showText(mapToGlobal(rect().bottomLeft()),
                                   QString::fromStdString(NotPastedMessage()), this);
            }
        });
    if (!asked) {
        if (std::string_view(selection) == "CLIPBOARD") {
            paste();
        } else {
            insert(QGuiApplication::clipboard()->text(QClipboard::Selection));
        }
    }
}

void TEdit::contextMenuEvent(QContextMenuEvent *event)
{
    const std::optional<bool> clipboardOwned = XSelectionHasOwner("CLIPBOARD");
    if (!clipboardOwned) {
        QLineEdit::contextMenuEvent(event);
        return;
    }
    auto *menu = new QMenu(this);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    // Qt's texts, in Qt's translation, with the keys beside them where the desktop shows them.
    const auto add = [this, menu](const char *text, const char *icon, bool enabled, auto run,
                                  std::optional<QKeySequence::StandardKey> key = std::nullopt) {
        QString caption = QCoreApplication::translate("QLineEdit", text);
        if (key && QGuiApplication::styleHints()->showShortcutsInContextMenus()) {
            caption += QLatin1Char('\t') + QKeySequence(*key).toString(QKeySequence::NativeText);
        }
        QAction *action = menu->addAction(caption);
        action->setObjectName(QLatin1String(icon));
        action->setIcon(QIcon::fromTheme(QLatin1String(icon)));
        action->setEnabled(enabled);
        connect(action, &QAction::triggered, this, run);
    };
    const bool editable = !isReadOnly();
    const bool selection = hasSelectedText() && echoMode() == Normal;
    if (editable) {
        add("&Undo", "edit-undo", isUndoAvailable(), &QLineEdit::undo, QKeySequence::Undo);
        add("&Redo", "edit-redo", isRedoAvailable(), &QLineEdit::redo, QKeySequence::Redo);
        menu->addSeparator();
        add("Cu&t", "edit-cut", selection, &QLineEdit::cut, QKeySequence::Cut);
    }
    add("&Copy", "edit-copy", selection, &QLineEdit::copy, QKeySequence::Copy);
    if (editable) {
        add(
            "&Paste", "edit-paste", *clipboardOwned, [this] { PasteFrom("CLIPBOARD"); },
            QKeySequence::Paste);
        add("Delete", "edit-delete", !text().isEmpty() && hasSelectedText(), &QLineEdit::del);
    }
    menu->addSeparator();
    add("Select All", "select-all", !text().isEmpty() && selectedText() != text(),
        &QLineEdit::selectAll, QKeySequence::SelectAll);
    menu->popup(event->globalPos());
    event->accept();
}
