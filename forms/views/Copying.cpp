#include "Copying.h"

#include "../platform/XClipboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMenu>
#include <QMimeData>
#include <QToolTip>

#include <algorithm>
#include <cstdint>
#include <string_view>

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

// Calls cell(content) for each cell of the text, row by row, and row() after each row's last
// cell.
template <class Cell, class Row> void ForEachCell(std::string_view text, Cell cell, Row row)
{
    std::size_t start = 0;
    while (true) {
        const std::size_t end = text.find_first_of("\t\n", start);
        const std::string_view content =
            text.substr(start, end == std::string_view::npos ? end : end - start);
        cell(content);
        if (end == std::string_view::npos || text[end] == '\n') {
            row();
        }
        if (end == std::string_view::npos) {
            return;
        }
        start = end + 1;
    }
}

// The cells as one HTML table, in UTF-8.
std::string HtmlTable(std::string_view text)
{
    std::string html = "<html><head><meta charset=\"utf-8\"></head><body><table><tr>";
    html.reserve(html.size() + text.size() * 3);
    ForEachCell(
        text,
        [&html](std::string_view cell) {
            html += "<td>";
            for (const char c : cell) {
                switch (c) {
                case '&':
                    html += "&amp;";
                    break;
                case '<':
                    html += "&lt;";
                    break;
                case '>':
                    html += "&gt;";
                    break;
                default:
                    html += c;
                }
            }
            html += "</td>";
        },
        [&html] { html += "</tr><tr>"; });
    html.resize(html.size() - 4); // the row opened after the last
    html += "</table></body></html>";
    return html;
}

void AppendRtfAscii(std::string &rtf, char c)
{
    if (c == '\\' || c == '{' || c == '}') {
        rtf += '\\';
    }
    rtf += c;
}

// A cell's text in RTF: ASCII as it is, the rest as Unicode escapes, each with "?" for readers
// without Unicode.
void AppendRtfText(std::string &rtf, std::string_view cell)
{
    const bool ascii = std::all_of(cell.begin(), cell.end(),
                                   [](char c) { return static_cast<unsigned char>(c) < 0x80; });
    if (ascii) {
        for (const char c : cell) {
            AppendRtfAscii(rtf, c);
        }
        return;
    }
    for (const QChar c : QString::fromUtf8(cell.data(), static_cast<qsizetype>(cell.size()))) {
        if (c.unicode() < 0x80) {
            AppendRtfAscii(rtf, static_cast<char>(c.unicode()));
        } else {
            rtf += "\\u" + std::to_string(static_cast<std::int16_t>(c.unicode())) + '?';
        }
    }
}

// The cells as one RTF table: each row starts with the cells' right edges, 1440 twips (an
// inch) apart.
std::string RtfTable(std::string_view text)
{
    const std::size_t firstRowEnd = std::min(text.find('\n'), text.size());
    const auto columns = 1 + std::count(text.begin(), text.begin() + firstRowEnd, '\t');
    std::string rowStart = "\\trowd";
    for (int col = 1; col <= columns; ++col) {
        rowStart += "\\cellx" + std::to_string(col * 1440);
    }
    rowStart += "\\intbl ";
    std::string rtf = "{\\rtf1\\ansi\\deff0\n";
    rtf.reserve(text.size() * 2 + rowStart.size() * static_cast<std::size_t>(std::count(
                                                        text.begin(), text.end(), '\n')));
    rtf += rowStart;
    ForEachCell(
        text,
        [&rtf](std::string_view cell) {
            AppendRtfText(rtf, cell);
            rtf += "\\cell ";
        },
        [&rtf, &rowStart] {
            rtf += "\\row\n";
            rtf += rowStart;
        });
    rtf.resize(rtf.size() - rowStart.size()); // the row started after the last
    rtf += '}';
    return rtf;
}

QByteArray Bytes(const std::string &text)
{
    return {text.data(), static_cast<qsizetype>(text.size())};
}

} // namespace

QMimeData *CopiedData(const std::string &text)
{
    auto *data = new QMimeData;
    data->setText(QString::fromStdString(text));
    data->setData(QStringLiteral("text/rtf"), Bytes(RtfTable(text)));
    data->setData(QStringLiteral("text/html"), Bytes(HtmlTable(text)));
    return data;
}

bool CopyToClipboard(const std::string &text)
{
    if (text.empty()) {
        return false;
    }
    QGuiApplication::clipboard()->setMimeData(CopiedData(text));
    return OwnsXClipboard();
}

std::string NotCopiedMessage()
{
    return "Nicht kopiert: die Zwischenablage l\u00E4sst sich nicht \u00FCbernehmen";
}

std::string CopyMessage(const CopyText &copy)
{
    if (copy.text.empty()) {
        return {};
    }
    const auto lines = 1 + std::count(copy.text.begin(), copy.text.end(), '\n');
    const auto rows = copy.headed ? lines - 1 : lines;
    if (rows == 1 && copy.text.find('\t', copy.text.rfind('\n') + 1) == std::string::npos) {
        return "1 Wert kopiert.";
    }
    return std::to_string(rows) + (rows == 1 ? " Zeile kopiert." : " Zeilen kopiert.");
}

void CopySource::Copy(const CopyText &copy)
{
    if (copy.text.empty()) {
        return;
    }
    if (CopyToClipboard(copy.text)) {
        FireEvent(OnCopy, dynamic_cast<TObject *>(this), CopyMessage(copy));
        return;
    }
    // Where the X server refused Qt's time: once more when Qt has the server's. The copy goes
    // on from the event loop, when the server's answer has come.
    AfterCatchingUpWithXServerTime(*dynamic_cast<QWidget *>(this), [this, copy](bool caughtUp) {
        if (caughtUp && CopyToClipboard(copy.text)) {
            FireEvent(OnCopy, dynamic_cast<TObject *>(this), CopyMessage(copy));
        } else {
            TellNotCopied();
        }
    });
}

// A copy that did not happen must not look like one that did: shown at the view, and told to a
// screen reader as a copy is.
void CopySource::TellNotCopied()
{
    auto *view = dynamic_cast<QWidget *>(this);
    const std::string message = NotCopiedMessage();
    QToolTip::showText(view->mapToGlobal(view->rect().center()), QString::fromStdString(message),
                       view);
    FireEvent(OnCopy, dynamic_cast<TObject *>(this), message);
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
