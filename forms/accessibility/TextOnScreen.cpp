#include "TextOnScreen.h"

#include <QAccessible>
#include <QLineEdit>
#include <QPlainTextEdit>

#include <algorithm>
#include <optional>

namespace {

// The offsets of the characters at the box's top left and bottom right corners, the latter
// included; nothing where the box is not on screen.
std::optional<TextSpan> OnScreen(QObject *object)
{
    if (auto *memo = qobject_cast<QPlainTextEdit *>(object)) {
        const QRect shown = memo->viewport()->rect();
        if (!memo->isVisible() || shown.isEmpty()) {
            return TextSpan{0, 0};
        }
        return TextSpan{memo->cursorForPosition(shown.topLeft()).position(),
                        memo->cursorForPosition(shown.bottomRight()).position() + 1};
    }
    if (auto *edit = qobject_cast<QLineEdit *>(object)) {
        const QRect shown = edit->rect();
        if (!edit->isVisible() || shown.isEmpty()) {
            return TextSpan{0, 0};
        }
        const int middle = shown.center().y();
        return TextSpan{edit->cursorPositionAt({shown.left(), middle}),
                        edit->cursorPositionAt({shown.right(), middle}) + 1};
    }
    return std::nullopt;
}

} // namespace

TextSpan RangeOnScreen(QAccessibleInterface &object, int start, int end)
{
    QAccessibleTextInterface *text = object.textInterface();
    const int count = text != nullptr ? text->characterCount() : 0;
    if (end == -1) {
        end = count;
    }
    const std::optional<TextSpan> shown = OnScreen(object.object());
    if (!shown) {
        return {start, end};
    }
    const int from = std::clamp(std::max(start, shown->start), 0, count);
    return {from, std::clamp(std::min(end, shown->end), from, count)};
}
