#include "TStrings.h"

#include <stdexcept>
#include <utility>

void TStrings::Add(std::string line)
{
    Changing(false);
    lines_.push_back(std::move(line));
}

void TStrings::Clear()
{
    Changing(true);
    lines_.clear();
}

std::size_t TStrings::Checked(int index) const
{
    if (index < 0 || index >= Count()) {
        throw std::out_of_range(std::string(indexName_) + " außerhalb des gültigen Bereichs (" +
                                std::to_string(index) + ")");
    }
    return static_cast<std::size_t>(index);
}

const std::string &TStrings::Strings(int index) const
{
    return lines_[Checked(index)];
}

void TStrings::SetStrings(int index, std::string line)
{
    lines_[Checked(index)] = std::move(line);
    Replaced(index);
}

std::string TStrings::TextFrom(std::size_t first) const
{
    std::size_t length = 0;
    for (std::size_t line = first; line < lines_.size(); ++line) {
        length += lines_[line].size() + 1;
    }
    std::string text;
    text.reserve(length);
    for (std::size_t line = first; line < lines_.size(); ++line) {
        if (line > first) {
            text += '\n';
        }
        text += lines_[line];
    }
    return text;
}
