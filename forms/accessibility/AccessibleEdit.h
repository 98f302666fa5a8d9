#pragma once

#include <QAccessibleWidget>

#include <limits>
#include <memory>
#include <vector>

class QTextLayout;

class TEdit;

// What a screen reader sees of an edit box: its text, caret and selection, and the text around
// any offset by character, word, sentence, line or paragraph. Every query answers at once for
// any argument; an offset outside the text gets an empty answer, and a range of text that
// runs past the end gives the text to the end. An edit box that takes no input (disabled or
// read-only) refuses every write, whoever asks.
class AccessibleEdit : public QAccessibleWidget,
                       public QAccessibleTextInterface,
                       public QAccessibleEditableTextInterface
{
public:
    explicit AccessibleEdit(TEdit *edit);

    QString text(QAccessible::Text t) const override;
    void setText(QAccessible::Text t, const QString &text) override;
    QAccessible::State state() const override;
    void *interface_cast(QAccessible::InterfaceType type) override;

    // QAccessibleTextInterface
    void selection(int selectionIndex, int *startOffset, int *endOffset) const override;
    int selectionCount() const override;
    void addSelection(int startOffset, int endOffset) override;
    void removeSelection(int selectionIndex) override;
    void setSelection(int selectionIndex, int startOffset, int endOffset) override;
    int cursorPosition() const override;
    void setCursorPosition(int position) override;
    QString text(int startOffset, int endOffset) const override;
    QString textBeforeOffset(int offset, QAccessible::TextBoundaryType boundaryType,
                             int *startOffset, int *endOffset) const override;
    QString textAfterOffset(int offset, QAccessible::TextBoundaryType boundaryType,
                            int *startOffset, int *endOffset) const override;
    QString textAtOffset(int offset, QAccessible::TextBoundaryType boundaryType, int *startOffset,
                         int *endOffset) const override;
    int characterCount() const override;
    QRect characterRect(int offset) const override;
    int offsetAtPoint(const QPoint &point) const override;
    void scrollToSubstring(int startIndex, int endIndex) override;
    QString attributes(int offset, int *startOffset, int *endOffset) const override;

    // QAccessibleEditableTextInterface
    void deleteText(int startOffset, int endOffset) override;
    void insertText(int offset, const QString &text) override;
    void replaceText(int startOffset, int endOffset, const QString &text) override;

private:
    TEdit *Edit() const;
    QString Contents() const;
    bool TakesInput() const;
    bool IsRange(int startOffset, int endOffset) const;
    // Replaces [startOffset, endOffset) by text, where the box takes input and the range lies
    // within its text.
    void Replace(int startOffset, int endOffset, const QString &text);

    // The box's text laid out once, as the box lays it out, with the place of its start in
    // the box's coordinates, measured from the caret (Qt places it with the box's scrolling and
    // margins taken into account). Kept until the text, the caret or its place change; a
    // character's place is read from it when first asked for, so a reader measuring the
    // characters on screen costs what they cost, however long the text.
    struct Layout
    {
        QString text;
        int cursor = -1;
        QRect caret;
        int origin = 0;
        std::unique_ptr<QTextLayout> lines;
        // Where each character starts and the last ends, as far as asked for; unset is
        // unknownLeft.
        std::vector<int> lefts;
    };
    static constexpr int unknownLeft = std::numeric_limits<int>::min();
    const Layout &Measured() const;
    int Left(int offset) const;
    QRect LocalCharacterRect(int offset) const;

    mutable Layout layout_;
};
