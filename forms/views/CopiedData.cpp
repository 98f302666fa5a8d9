#include "CopiedData.h"

#include "CopyTables.h"

namespace {

const QString rtfFormat = QStringLiteral("text/rtf");
const QString htmlFormat = QStringLiteral("text/html");

QByteArray Bytes(const std::string &text)
{
    return {text.data(), static_cast<qsizetype>(text.size())};
}

} // namespace

CopiedData::CopiedData(std::string text) : text_(std::move(text))
{
    setText(QString::fromStdString(text_));
}

QStringList CopiedData::formats() const
{
    return QMimeData::formats() << rtfFormat << htmlFormat;
}

QVariant CopiedData::retrieveData(const QString &mimeType, QMetaType type) const
{
    if (mimeType == rtfFormat) {
        if (!rtf_) {
            rtf_ = Bytes(RtfTable(text_));
        }
        return *rtf_;
    }
    if (mimeType == htmlFormat) {
        if (!html_) {
            html_ = Bytes(HtmlTable(text_));
        }
        return *html_;
    }
    return QMimeData::retrieveData(mimeType, type);
}
