#include "AccessibleEdit.h"

#include "../kinds/TEdit.h"

#include <QTextLayout>

namespace {

struct Span
{
    int start;
    int end;
};

constexpr Span noSpan{-1, -1};

bool IsWordCharacter(QChar c)
{
    return c.isLetterOrNumber() || c.isMark() || c == u'_';
}

bool EndsSentence(QChar c)
{
    return c == u'.' || c == u'!' || c == u'?';
}

// Whether a unit of the given kind starts at index (0 < index < length). A word runs from the
// start of a word to the start of the next, so the spaces and punctuation after it belong to
// it; a sentence ends after its closing mark and the spaces that follow. Each test looks at a
// few characters only, so finding a unit costs no more than its length.
bool StartsUnit(const QString &text, qsizetype index, QAccessible::TextBoundaryType type)
{
    const QChar here = text.at(index);
    const QChar before = text.at(index - 1);
    switch (type) {
    case QAccessible::CharBoundary:
        return !(here.isLowSurrogate() && before.isHighSurrogate());
    case QAccessible::WordBoundary:
        return IsWordCharacter(here) && !IsWordCharacter(before);
    case QAccessible::SentenceBoundary: {
        if (here.isSpace() || !before.isSpace()) {
            return false;
        }
        qsizetype mark = index - 1;
        while (mark > 0 && text.at(mark).isSpace()) {
            --mark;
        }
        return EndsSentence(text.at(mark));
    }
    case QAccessible::LineBoundary:
    case QAccessible::ParagraphBoundary:
    case QAccessible::NoBoundary:
        break; // UnitAround finds these without looking at each character
    }
    return false;
}

// The unit that holds the character at index (0 <= index < length). A line or paragraph ends
// after its line break.
Span UnitAround(const QString &text, qsizetype index, QAccessible::TextBoundaryType type)
{
    if (type == QAccessible::NoBoundary) {
        return {0, static_cast<int>(text.size())};
    }
    if (type == QAccessible::LineBoundary || type == QAccessible::ParagraphBoundary) {
        // From after the line break before to after the next, found in one search each.
        const qsizetype start = index == 0 ? 0 : text.lastIndexOf(u'\n', index - 1) + 1;
        const qsizetype lineBreak = text.indexOf(u'\n', index);
        const qsizetype end = lineBreak < 0 ? text.size() : lineBreak + 1;
        return {static_cast<int>(start), static_cast<int>(end)};
    }
    qsizetype start = index;
    while (start > 0 && !StartsUnit(text, start, type)) {
        --start;
    }
    qsizetype end = index + 1;
    while (end < text.size() && !StartsUnit(text, end, type)) {
        ++end;
    }
    return {static_cast<int>(start), static_cast<int>(end)};
}

// The unit at offset. At the end of the text that is the last unit, except for characters:
// there is no character at the end.
Span UnitAt(const QString &text, int offset, QAccessible::TextBoundaryType type)
{
    const auto length = static_cast<int>(text.size());
    if (offset < 0 || offset > length) {
        return noSpan;
    }
    if (type == QAccessible::NoBoundary) {
        return {0, length};
    }
    if (offset == length) {
        if (type == QAccessible::CharBoundary || length == 0) {
            return {length, length};
        }
        return UnitAround(text, offset - 1, type);
    }
    return UnitAround(text, offset, type);
}

Span UnitBefore(const QString &text, int offset, QAccessible::TextBoundaryType type)
{
    const Span at = UnitAt(text, offset, type);
    if (at.start <= 0) {
        return noSpan;
    }
    return UnitAround(text, at.start - 1, type);
}

Span UnitAfter(const QString &text, int offset, QAccessible::TextBoundaryType type)
{
    const Span at = UnitAt(text, offset, type);
    if (at.end < 0 || at.end >= text.size()) {
        return noSpan;
    }
    return UnitAround(text, at.end, type);
}

QString Answer(const QString &text, Span span, int *startOffset, int *endOffset)
{
    *startOffset = span.start;
    *endOffset = span.end;
    return span.start < 0 ? QString() : text.mid(span.start, span.end - span.start);
}

} // namespace

AccessibleEdit::AccessibleEdit(TEdit *edit) : QAccessibleWidget(edit, QAccessible::EditableText) {}

TEdit *AccessibleEdit::Edit() const
{
    return static_cast<TEdit *>(widget());
}

QString AccessibleEdit::Contents() const
{
    return Edit()->text();
}

bool AccessibleEdit::TakesInput() const
{
    return Edit()->isEnabled() && !Edit()->isReadOnly();
}

bool AccessibleEdit::IsRange(int startOffset, int endOffset) const
{
    return 0 <= startOffset && startOffset <= endOffset && endOffset <= characterCount();
}

QString AccessibleEdit::text(QAccessible::Text t) const
{
    if (t == QAccessible::Value) {
        return Contents();
    }
    return QAccessibleWidget::text(t);
}

void AccessibleEdit::setText(QAccessible::Text t, const QString &text)
{
    if (t == QAccessible::Value) {
        Replace(0, characterCount(), text);
    } else {
        QAccessibleWidget::setText(t, text);
    }
}

QAccessible::State AccessibleEdit::state() const
{
    QAccessible::State state = QAccessibleWidget::state();
    state.editable = TakesInput();
    state.readOnly = !TakesInput();
    state.selectableText = true;
    return state;
}

void *AccessibleEdit::interface_cast(QAccessible::InterfaceType type)
{
    if (type == QAccessible::TextInterface) {
        return static_cast<QAccessibleTextInterface *>(this);
    }
    if (type == QAccessible::EditableTextInterface) {
        return static_cast<QAccessibleEditableTextInterface *>(this);
    }
    return QAccessibleWidget::interface_cast(type);
}

void AccessibleEdit::selection(int selectionIndex, int *startOffset, int *endOffset) const
{
    *startOffset = *endOffset = 0;
    if (selectionIndex == 0 && Edit()->hasSelectedText()) {
        *startOffset = Edit()->selectionStart();
        *endOffset = *startOffset + Edit()->selectionLength();
    }
}

int AccessibleEdit::selectionCount() const
{
    return Edit()->hasSelectedText() ? 1 : 0;
}

void AccessibleEdit::addSelection(int startOffset, int endOffset)
{
    setSelection(0, startOffset, endOffset);
}

void AccessibleEdit::removeSelection(int selectionIndex)
{
    if (selectionIndex == 0) {
        Edit()->deselect();
    }
}

void AccessibleEdit::setSelection(int selectionIndex, int startOffset, int endOffset)
{
    if (selectionIndex == 0 && IsRange(startOffset, endOffset)) {
        Edit()->setSelection(startOffset, endOffset - startOffset);
    }
}

int AccessibleEdit::cursorPosition() const
{
    return Edit()->cursorPosition();
}

void AccessibleEdit::setCursorPosition(int position)
{
    if (IsRange(position, position)) {
        Edit()->setCursorPosition(position);
    }
}

QString AccessibleEdit::text(int startOffset, int endOffset) const
{
    // A range that runs past the end (or to -1) ends at the end, as screen readers expect.
    const int count = characterCount();
    if (endOffset == -1 || endOffset > count) {
        endOffset = count;
    }
    if (!IsRange(startOffset, endOffset)) {
        return {};
    }
    return Contents().mid(startOffset, endOffset - startOffset);
}

QString AccessibleEdit::textBeforeOffset(int offset, QAccessible::TextBoundaryType boundaryType,
                                         int *startOffset, int *endOffset) const
{
    const QString contents = Contents();
    return Answer(contents, UnitBefore(contents, offset, boundaryType), startOffset, endOffset);
}

QString AccessibleEdit::textAfterOffset(int offset, QAccessible::TextBoundaryType boundaryType,
                                        int *startOffset, int *endOffset) const
{
    const QString contents = Contents();
    return Answer(contents, UnitAfter(contents, offset, boundaryType), startOffset, endOffset);
}

QString AccessibleEdit::textAtOffset(int offset, QAccessible::TextBoundaryType boundaryType,
                                     int *startOffset, int *endOffset) const
{
    const QString contents = Contents();
    return Answer(contents, UnitAt(contents, offset, boundaryType), startOffset, endOffset);
}

int AccessibleEdit::characterCount() const
{
    return static_cast<int>(Contents().size());
}

const AccessibleEdit::Layout &AccessibleEdit::Measured() const
{
    const QString shown = Edit()->displayText();
    const int cursor = Edit()->cursorPosition();
    const QRect caret = Edit()->CaretRect();
    if (layout_.lines && cursor == layout_.cursor && caret == layout_.caret &&
        shown == layout_.text) {
        return layout_;
    }
    auto lines = std::make_unique<QTextLayout>(shown, Edit()->font());
    lines->beginLayout();
    const QTextLine line = lines->createLine();
    lines->endLayout();
    const int origin = caret.center().x() - qRound(line.cursorToX(cursor));
    layout_ = {shown,
               cursor,
               caret,
               origin,
               std::move(lines),
               std::vector<int>(static_cast<std::size_t>(shown.size()) + 1, unknownLeft)};
    return layout_;
}

int AccessibleEdit::Left(int offset) const
{
    int &left = layout_.lefts[static_cast<std::size_t>(offset)];
    if (left == unknownLeft) {
        left = layout_.origin + qRound(layout_.lines->lineAt(0).cursorToX(offset));
    }
    return left;
}

QRect AccessibleEdit::LocalCharacterRect(int offset) const
{
    const Layout &layout = Measured();
    const int left = Left(offset);
    return {left, layout.caret.top(), Left(offset + 1) - left, layout.caret.height()};
}

QRect AccessibleEdit::characterRect(int offset) const
{
    if (!IsRange(offset, offset) || offset >= static_cast<int>(Measured().text.size())) {
        return {};
    }
    const QRect local = LocalCharacterRect(offset);
    return QRect(Edit()->mapToGlobal(local.topLeft()), local.size());
}

int AccessibleEdit::offsetAtPoint(const QPoint &point) const
{
    const QPoint local = Edit()->mapFromGlobal(point);
    const Layout &layout = Measured();
    const int offset =
        layout.lines->lineAt(0).xToCursor(local.x() - layout.origin, QTextLine::CursorOnCharacter);
    if (offset < 0 || offset >= static_cast<int>(layout.text.size()) ||
        !LocalCharacterRect(offset).contains(local)) {
        return -1;
    }
    return offset;
}

void AccessibleEdit::scrollToSubstring(int startIndex, int endIndex)
{
    if (TakesInput() && IsRange(startIndex, endIndex)) {
        Edit()->setCursorPosition(endIndex);
        Edit()->setCursorPosition(startIndex);
    }
}

QString AccessibleEdit::attributes(int offset, int *startOffset, int *endOffset) const
{
    if (!IsRange(offset, offset)) {
        *startOffset = *endOffset = -1;
    } else {
        *startOffset = 0;
        *endOffset = characterCount();
    }
    return {};
}

void AccessibleEdit::deleteText(int startOffset, int endOffset)
{
    Replace(startOffset, endOffset, {});
}

void AccessibleEdit::insertText(int offset, const QString &text)
{
    Replace(offset, offset, text);
}

void AccessibleEdit::replaceText(int startOffset, int endOffset, const QString &text)
{
    Replace(startOffset, endOffset, text);
}

void AccessibleEdit::Replace(int startOffset, int endOffset, const QString &text)
{
    if (!TakesInput() || !IsRange(startOffset, endOffset)) {
        return;
    }
    QString contents = Contents();
    contents.replace(startOffset, endOffset - startOffset, text);
    Edit()->setText(contents);
    Edit()->setCursorPosition(static_cast<int>(startOffset + text.size()));
}
