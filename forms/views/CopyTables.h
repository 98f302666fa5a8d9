#pragma once

#include <string>
#include <string_view>

// Copied text as the tables spreadsheets paste: its lines are the rows (separated by '\n'), a
// line's cells are separated by a tab. LibreOffice Calc takes the RTF table (it asks for an
// import language with HTML), Gnumeric the HTML table (it reads no RTF).

// The cells as one HTML table, in UTF-8.
std::string HtmlTable(std::string_view text);

// The cells as one RTF table, each row with its cells' right edges an inch apart; text beyond
// ASCII as Unicode escapes.
std::string RtfTable(std::string_view text);
