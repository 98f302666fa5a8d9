#include "ReplayedRun.h"

#include <string>
#include <utility>

namespace {

// The positions a step marks, and as what.
void Mark(TArrayBars &bars, const RecordedStep *step)
{
    if (step == nullptr) {
        bars.ClearMarks();
        return;
    }
    std::vector<int> positions;
    for (const std::uint16_t position : {step->first, step->second}) {
        if (position != 0) {
            positions.push_back(position);
        }
    }
    switch (step->kind) {
    case RecordedStep::Read:
        bars.SetMarks(TBarMark::Read, {step->first});
        break;
    case RecordedStep::Write:
        bars.SetMarks(TBarMark::Write, {step->first});
        break;
    case RecordedStep::Swap:
        bars.SetMarks(TBarMark::Swap, positions);
        break;
    case RecordedStep::Less:
    case RecordedStep::Equal:
        bars.SetMarks(TBarMark::Comparison, positions);
        break;
    }
}

} // namespace

ReplayedRun::ReplayedRun(std::shared_ptr<const AccessRecord> record,
                         std::vector<std::int32_t> elements, TArrayBars &bars, ElementShown shown)
    : replay_(record), cut_(record->Cut()), finalElements_(std::move(elements)), bars_(bars),
      elementShown_(std::move(shown)), shown_(finalElements_)
{
    const std::size_t positions = replay_.StepCount() + (cut_ ? 1 : 0);
    bars_.SetStepCount(positions);
    bars_.SetPosition(positions);
    Follow();
}

bool ReplayedRun::AtEndOfRun() const
{
    return cut_ && bars_.Position() > replay_.StepCount();
}

void ReplayedRun::Follow()
{
    replay_.GoTo(bars_.Position());
    const std::span<const std::int32_t> values =
        AtEndOfRun() ? std::span<const std::int32_t>(finalElements_) : replay_.Values();
    bars_.SetValues(values);
    Mark(bars_, AtEndOfRun() ? nullptr : replay_.Current());
    if (linked_) {
        for (std::size_t i = 0; i < values.size() && i < shown_.size(); ++i) {
            if (values[i] != shown_[i]) {
                shown_[i] = values[i];
                elementShown_(static_cast<int>(i + 1), values[i]);
            }
        }
    }
    ShowLines();
}

void ReplayedRun::Unlink()
{
    linked_ = false;
    ShowLines();
}

void ReplayedRun::ShowLines()
{
    std::string line =
        AtEndOfRun()
            ? "Ende des Laufs: das Feld, wie die Funktion es hinterlassen hat; aufgezeichnet "
              "sind nur die ersten " +
                  std::to_string(replay_.StepCount()) + " Schritte"
            : replay_.StepLine();
    if (!linked_) {
        line += " (Liste und Tabelle zeigen inzwischen eine neue F\u00FCllung)";
    }
    bars_.SetStepLine(line);
    bars_.SetCountsLine(CountsText(replay_.Counts()));
}
