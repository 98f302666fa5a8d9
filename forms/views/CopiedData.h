#pragma once

#include <QMimeData>

#include <optional>
#include <string>

// The clipboard's content for copied text: the plain text, and the same cells as an RTF and an
// HTML table (see CopyTables.h), so that spreadsheets paste them as cells without asking how to
// split the text. All three are offered from the start; the tables are made only when a reader
// asks for one, once: most readers (an editor, a terminal) take the plain text alone.
class CopiedData : public QMimeData
{
public:
    explicit CopiedData(std::string text);

    QStringList formats() const override;

protected:
    QVariant retrieveData(const QString &mimeType, QMetaType type) const override;

private:
    std::string text_;
    mutable std::optional<QByteArray> rtf_;
    mutable std::optional<QByteArray> html_;
};
