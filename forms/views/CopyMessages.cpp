#include "CopyMessages.h"

#include <algorithm>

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
