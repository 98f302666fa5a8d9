#pragma once

#include <string>

// Text a view puts on the clipboard: lines separated by '\n', cells of a line by a tab. Empty
// where there is nothing to copy. Where headed, the first line names the columns.
struct CopyText
{
    std::string text;
    bool headed = false;
};

// The texts a view copies.
class CopyTexts
{
public:
    virtual CopyText SelectionText() = 0;
    virtual CopyText AllText() = 0;

protected:
    ~CopyTexts() = default;
};
