#include "CopyTables.h"

#include <algorithm>
#include <cstdint>

namespace {

// The text's rows and cells, counted to size the tables in advance: most of a copy is short
// numbers, so the table's marks are most of its size.
struct Shape
{
    std::size_t rows;
    std::size_t cells;
};

Shape ShapeOf(std::string_view text)
{
    const auto rows = static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')) + 1;
    return {rows, rows + static_cast<std::size_t>(std::count(text.begin(), text.end(), '\t'))};
}

// Writes into memory sized in advance for the most a table can take, without a check per byte.
class Writer
{
public:
    explicit Writer(std::string &out, std::size_t most) : out_(out)
    {
        out_.resize(most);
        at_ = out_.data();
    }
    ~Writer() { out_.resize(static_cast<std::size_t>(at_ - out_.data())); }
    Writer(const Writer &) = delete;
    Writer &operator=(const Writer &) = delete;

    void Put(char c) { *at_++ = c; }
    void Put(std::string_view s) { at_ = std::copy(s.begin(), s.end(), at_); }

private:
    std::string &out_;
    char *at_;
};

// The next code point of UTF-8 text from at, moving at past it; U+FFFD for a byte that starts
// no valid sequence, which is then passed alone, as Qt decodes it.
char32_t NextCodePoint(std::string_view text, std::size_t &at)
{
    const auto byte = [&text](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(at);
    int length = 0;
    char32_t point = 0;
    unsigned char low = 0x80; // the range the second byte must lie in
    unsigned char high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        point = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        point = lead & 0x0F;
        low = lead == 0xE0 ? 0xA0 : 0x80;  // no overlong form
        high = lead == 0xED ? 0x9F : 0xBF; // no surrogate
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        point = lead & 0x07;
        low = lead == 0xF0 ? 0x90 : 0x80;
        high = lead == 0xF4 ? 0x8F : 0xBF;
    }
    if (length == 0 || at + static_cast<std::size_t>(length) > text.size() || byte(at + 1) < low ||
        byte(at + 1) > high) {
        ++at;
        return 0xFFFD;
    }
    for (int i = 1; i < length; ++i) {
        const unsigned char next = byte(at + static_cast<std::size_t>(i));
        if (i > 1 && (next < 0x80 || next > 0xBF)) {
            ++at;
            return 0xFFFD;
        }
        point = (point << 6) | (next & 0x3F);
    }
    at += static_cast<std::size_t>(length);
    return point;
}

// One UTF-16 unit as RTF's Unicode escape, with "?" for readers without Unicode. The escape
// takes a signed 16-bit number.
void PutRtfUnit(std::string &rtf, char16_t unit)
{
    rtf += "\\u" + std::to_string(static_cast<std::int16_t>(unit)) + '?';
}

// Text beyond ASCII, from at to the next ASCII byte, as RTF escapes, moving at past it.
void AppendRtfUnicode(std::string &rtf, std::string_view text, std::size_t &at)
{
    while (at < text.size() && static_cast<unsigned char>(text[at]) >= 0x80) {
        const char32_t point = NextCodePoint(text, at);
        if (point >= 0x10000) {
            PutRtfUnit(rtf, static_cast<char16_t>(0xD800 + ((point - 0x10000) >> 10)));
            PutRtfUnit(rtf, static_cast<char16_t>(0xDC00 + ((point - 0x10000) & 0x3FF)));
        } else {
            PutRtfUnit(rtf, static_cast<char16_t>(point));
        }
    }
}

} // namespace

std::string HtmlTable(std::string_view text)
{
    constexpr std::string_view head =
        "<html><head><meta charset=\"utf-8\"></head><body><table><tr><td>";
    constexpr std::string_view cellBreak = "</td><td>";
    constexpr std::string_view rowBreak = "</td></tr><tr><td>";
    constexpr std::string_view tail = "</td></tr></table></body></html>";
    const Shape shape = ShapeOf(text);
    std::string html;
    {
        // At most: every byte escaped as "&amp;", every break the longer of the two.
        Writer out(html,
                   head.size() + text.size() * 5 + shape.cells * rowBreak.size() + tail.size());
        out.Put(head);
        for (const char c : text) {
            switch (c) {
            case '\t':
                out.Put(cellBreak);
                break;
            case '\n':
                out.Put(rowBreak);
                break;
            case '&':
                out.Put("&amp;");
                break;
            case '<':
                out.Put("&lt;");
                break;
            case '>':
                out.Put("&gt;");
                break;
            default:
                out.Put(c);
            }
        }
        out.Put(tail);
    }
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
    constexpr std::string_view head = "{\\rtf1\\ansi\\deff0\n";
    constexpr std::string_view cellEnd = "\\cell ";
    constexpr std::string_view rowEnd = "\\cell \\row\n";
    const Shape shape = ShapeOf(text);
    std::string rtf;
    rtf.reserve(head.size() + text.size() + shape.cells * cellEnd.size() +
                shape.rows * (rowStart.size() + rowEnd.size()) + 1);
    rtf += head;
    rtf += rowStart;
    std::size_t at = 0;
    while (at < text.size()) {
        // A run of bytes that stand for themselves, in one piece.
        const auto plain =
            std::find_if(text.begin() + static_cast<std::ptrdiff_t>(at), text.end(), [](char c) {
                return c == '\t' || c == '\n' || c == '\\' || c == '{' || c == '}' ||
                       static_cast<unsigned char>(c) >= 0x80;
            });
        const auto run = static_cast<std::size_t>(plain - text.begin());
        rtf.append(text.substr(at, run - at));
        at = run;
        if (at == text.size()) {
            break;
        }
        const char c = text[at];
        if (static_cast<unsigned char>(c) >= 0x80) {
            AppendRtfUnicode(rtf, text, at);
            continue;
        }
        ++at;
        if (c == '\t') {
            rtf += cellEnd;
        } else if (c == '\n') {
            rtf += rowEnd;
            rtf += rowStart;
        } else {
            rtf += '\\';
            rtf += c;
        }
    }
    rtf += rowEnd;
    rtf += '}';
    return rtf;
}
