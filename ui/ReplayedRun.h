#pragma once

#include "AccessRecord.h"
#include "TArrayBars.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <vector>

// The bars of the window's Ausgabeseite replaying the record of the run that placed them: at
// each position the bars show the array as it stood after that step, its positions marked, the
// step's line and the counts up to it; what changed against the array shown before goes to the
// window (its list, table and store), until a fill takes their place (Unlink). Where the record
// was cut, one position more shows the array as the function left it.
class ReplayedRun
{
public:
    // Told each element that differs from the array shown before, by its position (1..n).
    using ElementShown = std::function<void(int position, std::int32_t value)>;

    // Shows the array as the run left it, at the end of the record. elements is that array.
    ReplayedRun(std::shared_ptr<const AccessRecord> record, std::vector<std::int32_t> elements,
                TArrayBars &bars, ElementShown shown);

    // Shows the step the bars stand at.
    void Follow();
    // From now on the window shows something else; the bars go on replaying, and say so.
    void Unlink();
    std::span<const std::int32_t> Shown() const { return shown_; }

private:
    bool AtEndOfRun() const;
    void ShowLines();

    RecordReplay replay_;
    bool cut_;
    std::vector<std::int32_t> finalElements_;
    TArrayBars &bars_;
    ElementShown elementShown_;
    std::vector<std::int32_t> shown_;
    bool linked_ = true;
};
