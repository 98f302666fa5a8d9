#include "AccessRecord.h"

#include <utility>

StepCounts StepCounts::Of(RecordedStep::Kind kind)
{
    switch (kind) {
    case RecordedStep::Read:
        return {.reads = 1};
    case RecordedStep::Write:
        return {.writes = 1};
    case RecordedStep::Swap:
        return {.reads = 2, .writes = 2, .swaps = 1};
    case RecordedStep::Less:
    case RecordedStep::Equal:
        return {.comparisons = 1};
    }
    return {};
}

StepCounts &StepCounts::operator+=(const StepCounts &other)
{
    comparisons += other.comparisons;
    reads += other.reads;
    writes += other.writes;
    swaps += other.swaps;
    return *this;
}

StepCounts &StepCounts::operator-=(const StepCounts &other)
{
    comparisons -= other.comparisons;
    reads -= other.reads;
    writes -= other.writes;
    swaps -= other.swaps;
    return *this;
}

std::string CountsText(const StepCounts &counts)
{
    return "Vergleiche: " + std::to_string(counts.comparisons) +
           ", Lesen: " + std::to_string(counts.reads) +
           ", Schreiben: " + std::to_string(counts.writes) +
           ", Vertauschungen: " + std::to_string(counts.swaps);
}

// The steps' room is taken at once: only the pages the steps fill become memory, and the steps
// are never copied to a larger room while the function runs.
AccessRecord::AccessRecord(std::vector<std::int32_t> initial) : initial_(std::move(initial))
{
    steps_.reserve(MaxSteps);
}

RecordReplay::RecordReplay(std::shared_ptr<const AccessRecord> record)
    : record_(std::move(record)), values_(record_->Initial())
{}

void RecordReplay::Forward(const RecordedStep &step)
{
    if (step.kind == RecordedStep::Write) {
        values_[step.first - 1] = step.secondValue;
    } else if (step.kind == RecordedStep::Swap) {
        std::swap(values_[step.first - 1], values_[step.second - 1]);
    }
    counts_.Add(step.kind);
}

void RecordReplay::Back(const RecordedStep &step)
{
    if (step.kind == RecordedStep::Write) {
        values_[step.first - 1] = step.firstValue;
    } else if (step.kind == RecordedStep::Swap) {
        std::swap(values_[step.first - 1], values_[step.second - 1]);
    }
    counts_.Remove(step.kind);
}

void RecordReplay::GoTo(std::size_t position)
{
    const std::vector<RecordedStep> &steps = record_->Steps();
    position = std::min(position, steps.size());
    while (position_ < position) {
        Forward(steps[position_++]);
    }
    while (position_ > position) {
        Back(steps[--position_]);
    }
}

const RecordedStep *RecordReplay::Current() const
{
    return position_ == 0 ? nullptr : &record_->Steps()[position_ - 1];
}

StepCounts RecordReplay::Counts() const
{
    StepCounts counts = counts_;
    if (position_ == StepCount()) {
        counts += record_->Dropped();
    }
    return counts;
}

namespace {

std::string PositionText(std::uint16_t position, std::int32_t value)
{
    return "Position " + std::to_string(position) + " (" + std::to_string(value) + ")";
}

// A compared value: with its position where the recording found it among the reads.
std::string ComparedText(std::uint16_t position, std::int32_t value)
{
    return position == 0 ? std::to_string(value) : PositionText(position, value);
}

} // namespace

std::string RecordReplay::StepLine() const
{
    std::string line =
        "Schritt " + std::to_string(position_) + " von " + std::to_string(StepCount()) + ": ";
    const RecordedStep *step = Current();
    if (step == nullptr) {
        return line + "das Feld vor dem ersten Zugriff";
    }
    switch (step->kind) {
    case RecordedStep::Read:
        line += "Lesen an " + PositionText(step->first, step->firstValue);
        break;
    case RecordedStep::Write:
        line += "Schreiben an Position " + std::to_string(step->first) + ": " +
                std::to_string(step->secondValue) + " statt " + std::to_string(step->firstValue);
        break;
    case RecordedStep::Swap:
        // The values as they stood before the exchange, now each at the other position.
        line += "Vertauschen von " + PositionText(step->first, values_[step->second - 1]) +
                " und " + PositionText(step->second, values_[step->first - 1]);
        break;
    case RecordedStep::Less:
    case RecordedStep::Equal: {
        const bool less = step->kind == RecordedStep::Less;
        const bool holds =
            less ? step->firstValue < step->secondValue : step->firstValue == step->secondValue;
        line += "Vergleich von " + ComparedText(step->first, step->firstValue) + " mit " +
                ComparedText(step->second, step->secondValue) + ": " +
                (holds  ? ""
                 : less ? "nicht "
                        : "un") +
                (less ? "kleiner" : "gleich");
        break;
    }
    }
    if (record_->Cut() && position_ == StepCount()) {
        line += ". Hier endet die Aufzeichnung, der Lauf ging weiter; die Z\u00E4hlungen gelten "
                "f\u00FCr den ganzen Lauf";
    }
    return line;
}
