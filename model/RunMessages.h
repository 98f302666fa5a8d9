#pragma once

#include "AccessRecord.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

// The messages between the window and the process that runs a function of one's own for it
// (see ui/FunctionRunner.h). A message is a kind, a length and that many bytes. What arrives is
// another program's output: the reader takes only the kinds listed here, with the sizes and
// ranges each allows, and calls everything else a breach, after which the window stops
// listening to that process.

// The counts of a run and its time so far.
struct RunCounts
{
    std::uint64_t comparisons = 0;
    std::uint64_t reads = 0;
    std::uint64_t writes = 0;
    std::uint64_t swaps = 0;
    std::uint64_t nanoseconds = 0;

    std::uint64_t Accesses() const { return reads + writes; }
    bool operator==(const RunCounts &) const = default;
};

// The window asks for a run of the function on these elements (positions 1 to size()).
struct RunRequest
{
    std::vector<std::int32_t> elements;
    bool operator==(const RunRequest &) const = default;
};

// The runner has started and waits for a request.
struct RunReady
{
    bool operator==(const RunReady &) const = default;
};

struct RunProgress
{
    RunCounts counts;
    bool operator==(const RunProgress &) const = default;
};

// Text the function wrote to std::cout or std::cerr.
struct RunOutput
{
    enum Stream : std::uint8_t { Out = 1, Error = 2 };
    Stream stream = Out;
    std::string text;
    bool operator==(const RunOutput &) const = default;
};

// A control the function placed on the Ausgabeseite, described so that the window can make
// its own of the same kind: a memo's lines, a label's, edit's or static text's one line; bars
// carry no lines, they show the run's record. A grid's lines are its row height and the width of
// each column (whole numbers up to MaxPlacedCoordinate), its column names, then one line for each
// row, the cells of a line separated by tabs, as many in each line as names. A chart's lines are
// its accessible description, the names of its two axes, its x values, then for each series its
// name and one value for each x; the values are whole numbers of at most 20 digits.
struct PlacedControl
{
    enum Kind : std::uint8_t {
        Memo = 1,
        Label = 2,
        Edit = 3,
        StaticText = 4,
        Bars = 5,
        Grid = 6,
        Chart = 7
    };
    Kind kind = Memo;
    std::int32_t left = 0, top = 0, width = 0, height = 0;
    std::string accessibleName;
    std::vector<std::string> lines;
    bool operator==(const PlacedControl &) const = default;
};

// The function returned: the array as it left it, what it placed, its counts.
struct RunFinished
{
    RunCounts counts;
    std::vector<std::int32_t> elements;
    std::vector<PlacedControl> controls;
    bool operator==(const RunFinished &) const = default;
};

// The function ended with a fault: what happened in words for the learner, and where: as a
// file and line where the runner knows them, else as program addresses (the faulting
// instruction first, then its callers), relative to the executable's load address, for the
// window to turn into a file and a line.
struct RunFault
{
    RunCounts counts;
    std::string what;
    std::string place;
    std::vector<std::uint64_t> addresses;
    bool operator==(const RunFault &) const = default;
};

// The record of the run (see AccessRecord), sent before RunFinished where the function placed
// bars to show it: the array before the run, then its steps in chunks, then the counts of the
// steps past the cut (none where it was not cut). The reader takes a chunk only inside a
// record, with each position within the record's array, and no more than MaxSteps in all.
struct RunRecordStart
{
    std::vector<std::int32_t> initial;
    bool operator==(const RunRecordStart &) const = default;
};

struct RunRecordSteps
{
    std::vector<RecordedStep> steps;
    bool operator==(const RunRecordSteps &) const = default;
};

struct RunRecordEnd
{
    StepCounts dropped;
    bool operator==(const RunRecordEnd &) const = default;
};

using RunMessage = std::variant<RunRequest, RunReady, RunProgress, RunOutput, RunFinished, RunFault,
                                RunRecordStart, RunRecordSteps, RunRecordEnd>;

// Limits at the door: larger or more is a breach.
inline constexpr std::size_t MaxRunTextBytes = 64 * 1024;
inline constexpr std::size_t MaxPlacedControls = 64;
inline constexpr std::size_t MaxPlacedLines = 100000;
inline constexpr std::size_t MaxFaultAddresses = 64;
inline constexpr std::size_t MaxRunMessageBytes = 32 * 1024 * 1024;
inline constexpr std::int32_t MaxPlacedCoordinate = 10000;
inline constexpr std::size_t MaxRecordChunkSteps = 65536;
inline constexpr std::size_t MaxPlacedGridRows = 10000;
inline constexpr std::size_t MaxPlacedGridColumns = 32;
inline constexpr std::size_t MaxPlacedChartSeries = 16;
inline constexpr std::size_t MaxPlacedChartPoints = 100;

// The cells of one line of a grid or a chart, as the tabs separate them.
std::vector<std::string> PlacedCells(const std::string &line);
// The line of the cells, each cell's own tabs made spaces.
std::string PlacedLine(const std::vector<std::string> &cells);
// A chart's value: the whole number the text is, or none.
std::optional<std::uint64_t> PlacedValue(const std::string &text);

std::string EncodeRunMessage(const RunMessage &message);
// Hands the record to send as its messages, the steps in chunks of at most MaxRecordChunkSteps,
// one at a time so that no second copy of the steps is made.
void SendRecordMessages(const AccessRecord &record,
                        const std::function<void(const RunMessage &)> &send);
// The same for a fault, into a buffer and without allocating, for a signal handler. Returns the
// message's size, or 0 where the buffer is too small.
std::size_t EncodeRunFault(char *buffer, std::size_t capacity, const RunCounts &counts,
                           const char *what, const char *place, const std::uint64_t *addresses,
                           std::size_t count);

// Collects the bytes as they arrive and hands out whole messages.
class RunMessageReader
{
public:
    void Append(const char *data, std::size_t size);
    // The next whole message, or none while it is still incomplete. After a breach it returns
    // none for good and Breach() says what was wrong.
    std::optional<RunMessage> Next();
    const std::string &Breach() const { return breach_; }

private:
    // The record being read: its array's size, and its steps so far.
    struct OpenRecord
    {
        std::size_t elements = 0;
        std::size_t steps = 0;
    };

    void Check(const RunMessage &message);

    std::string buffer_;
    std::size_t consumed_ = 0;
    std::string breach_;
    std::optional<OpenRecord> record_;
};

// Puts the record of a run on elementCount elements together from its messages as the reader
// hands them out (which has checked their order, sizes and positions).
class RecordCollector
{
public:
    explicit RecordCollector(std::size_t elementCount) : elementCount_(elementCount) {}

    static bool IsRecordMessage(const RunMessage &message);
    // Takes a record's message; false where it belongs to no record of this run: an array of
    // another size, or a second record.
    bool Take(RunMessage &message);
    // The record once its end has arrived; none before, and none where no record came.
    std::shared_ptr<const AccessRecord> Record() const { return complete_; }

private:
    std::size_t elementCount_;
    std::shared_ptr<AccessRecord> incoming_;
    std::shared_ptr<const AccessRecord> complete_;
};
