#pragma once

#include <string>
#include <vector>

// Lines of text kept as plain strings, what a list's items and a memo's lines have in common:
// a handler adds, clears, counts and reads them. The kind that shows them hears of each change
// just before it is made, and tells its Qt view when it chooses.
class TStrings
{
public:
    void Add(std::string line);
    void Clear();
    int Count() const { return static_cast<int>(lines_.size()); }
    // Throws std::out_of_range for an index that is not a line.
    const std::string &Strings(int index) const;
    // Replaces a line; throws std::out_of_range for an index that is not a line.
    void SetStrings(int index, std::string line);
    // Every line, separated by '\n'.
    std::string Text() const { return TextFrom(0); }

protected:
    // indexName names an index in the message of Strings, e.g. "Zeilenindex".
    explicit TStrings(const char *indexName) : indexName_(indexName) {}
    virtual ~TStrings() = default;
    TStrings(const TStrings &) = delete;
    TStrings &operator=(const TStrings &) = delete;

    // A line is about to be added, or (clearing) every line removed.
    virtual void Changing(bool clearing) = 0;
    // A line has been replaced.
    virtual void Replaced(int index) = 0;
    // The lines from first on, separated by '\n'.
    std::string TextFrom(std::size_t first) const;

private:
    // The index of a line as a place in lines_; throws std::out_of_range where it is none.
    std::size_t Checked(int index) const;

    const char *indexName_;
    std::vector<std::string> lines_;
};
