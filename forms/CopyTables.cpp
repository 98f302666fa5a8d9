#include "CopyTables.h"

#include <QString>

#include <algorithm>
#include <cstdint>

namespace {

// Calls cell(content) for each cell of the text, row by row, and row() after each row's last
// cell.
template <class Cell, class Row> void ForEachCell(std::string_view text, Cell cell, Row row)
{
    std::size_t start = 0;
    while (true) {
        const std::size_t end = text.find_first_of("\t\n", start);
        cell(text.substr(start, end == std::string_view::npos ? end : end - start));
        if (end == std::string_view::npos || text[end] == '\n') {
            row();
        }
        if (end == std::string_view::npos) {
            return;
        }
        start = end + 1;
    }
}

// Appends a cell's text with each character that the format marks written as escape(c), and
// the plain runs between them in one piece each: most cells are numbers, which need none.
template <class Escape>
void AppendEscaped(std::string &out, std::string_view cell, std::string_view marks, Escape escape)
{
    std::size_t start = 0;
    for (std::size_t at = cell.find_first_of(marks); at != std::string_view::npos;
         at = cell.find_first_of(marks, start)) {
        out.append(cell.substr(start, at - start));
        escape(out, cell[at]);
        start = at + 1;
    }
    out.append(cell.substr(start));
}

void AppendHtmlText(std::string &html, std::string_view cell)
{
    AppendEscaped(html, cell, "&<>", [](std::string &out, char c) {
        out += c == '&' ? "&amp;" : c == '<' ? "&lt;" : "&gt;";
    });
}

bool IsAscii(std::string_view text)
{
    return std::all_of(text.begin(), text.end(),
                       [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

void AppendRtfMarked(std::string &rtf, char c)
{
    rtf += '\\';
    rtf += c;
}

// A cell's text in RTF: ASCII as it is, the rest as Unicode escapes, each with "?" for readers
// without Unicode.
void AppendRtfText(std::string &rtf, std::string_view cell)
{
    constexpr std::string_view marks = "\\{}";
    if (IsAscii(cell)) {
        AppendEscaped(rtf, cell, marks, AppendRtfMarked);
        return;
    }
    for (const QChar c : QString::fromUtf8(cell.data(), static_cast<qsizetype>(cell.size()))) {
        const char16_t unit = c.unicode();
        if (unit >= 0x80) {
            rtf += "\\u" + std::to_string(static_cast<std::int16_t>(unit)) + '?';
        } else if (marks.find(static_cast<char>(unit)) != std::string_view::npos) {
            AppendRtfMarked(rtf, static_cast<char>(unit));
        } else {
            rtf += static_cast<char>(unit);
        }
    }
}

} // namespace

std::string HtmlTable(std::string_view text)
{
    constexpr std::string_view head = "<html><head><meta charset=\"utf-8\"></head><body><table>";
    constexpr std::string_view tail = "</table></body></html>";
    const auto rows = static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')) + 1;
    const auto cells = static_cast<std::size_t>(std::count(text.begin(), text.end(), '\t')) + rows;
    std::string html;
    html.reserve(head.size() + text.size() + cells * 9 + rows * 9 + tail.size());
    html += head;
    html += "<tr>";
    ForEachCell(
        text,
        [&html](std::string_view cell) {
            html += "<td>";
            AppendHtmlText(html, cell);
            html += "</td>";
        },
        [&html] { html += "</tr><tr>"; });
    html.resize(html.size() - 4); // the row opened after the last
    html += tail;
    return html;
}

std::string RtfTable(std::string_view text)
{
    const std::size_t firstRowEnd = std::min(text.find('\n'), text.size());
    const auto columns = 1 + std::count(text.begin(), text.begin() + firstRowEnd, '\t');
    std::string rowStart = "\\trowd";
    for (int col = 1; col <= columns; ++col) {
        rowStart += "\\cellx" + std::to_string(col * 1440);
    }
    rowStart += "\\intbl ";
    constexpr std::string_view cellEnd = "\\cell ";
    constexpr std::string_view rowEnd = "\\row\n";
    const auto rows = static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')) + 1;
    const auto cells = static_cast<std::size_t>(std::count(text.begin(), text.end(), '\t')) + rows;
    std::string rtf = "{\\rtf1\\ansi\\deff0\n";
    rtf.reserve(rtf.size() + text.size() + cells * cellEnd.size() +
                rows * (rowStart.size() + rowEnd.size()) + 1);
    rtf += rowStart;
    ForEachCell(
        text,
        [&rtf, cellEnd](std::string_view cell) {
            AppendRtfText(rtf, cell);
            rtf += cellEnd;
        },
        [&rtf, &rowStart, rowEnd] {
            rtf += rowEnd;
            rtf += rowStart;
        });
    rtf.resize(rtf.size() - rowStart.size()); // the row started after the last
    rtf += '}';
    return rtf;
}
