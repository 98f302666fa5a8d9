/*
 * Turns run messages into framed bytes and back, refusing bytes that form no allowed message.
 * EncodeRunMessage collects a body in a Writer and frames it; RunMessageReader::Next takes a frame
 * off its buffer, has Decode read it through a Reader, then checks its place within a record. A
 * refusal travels as an exception up to Next, which keeps its text as the breach. The layout of a
 * body is written out separately in encoder and decoder, so a field changed in one needs the same
 * change in the other, and for faults in EncodeRunFault too.
 */
#include "RunMessages.h"

#include "ArrayStore.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <stdexcept>

namespace {

// Kinds as they travel; a number that is none of these is a breach.
enum Kind : std::uint32_t {
    Request = 1,
    Ready = 2,
    Progress = 3,
    Output = 4,
    Finished = 5,
    Fault = 6,
    RecordStart = 7,
    RecordSteps = 8,
    RecordEnd = 9,
};
// The kind and the body's length, four bytes each.
constexpr std::size_t HeaderBytes = 8;

class Writer
{
public:
    // Copies the value's bytes as they lie in memory, so both ends must agree on byte order and on
    // the exact type. Sizes are cast to 32 bits before they come here, because a std::size_t may
    // be wider than what the Reader takes.
    template <class T> void Number(T value)
    {
        char bytes[sizeof value];
        std::memcpy(bytes, &value, sizeof value);
        text_.append(bytes, sizeof value);
    }
    void Text(const std::string &text)
    {
        Number(static_cast<std::uint32_t>(text.size()));
        text_ += text;
    }
    void Counts(const RunCounts &c)
    {
        for (std::uint64_t n : {c.comparisons, c.reads, c.writes, c.swaps, c.nanoseconds}) {
            Number(n);
        }
    }
    void Elements(const std::vector<std::int32_t> &elements)
    {
        Number(static_cast<std::uint32_t>(elements.size()));
        for (std::int32_t value : elements) {
            Number(value);
        }
    }
    void Steps(const StepCounts &c)
    {
        for (std::uint64_t n : {c.comparisons, c.reads, c.writes, c.swaps}) {
            Number(n);
        }
    }
    // The length counts the body alone, without the header. A request with 3 elements has a body
    // of 4 + 3 * 4 = 16 bytes and travels as 24; a RunReady is just the 8 bytes of the header.
    std::string Framed(Kind kind) const
    {
        Writer frame;
        frame.Number(static_cast<std::uint32_t>(kind));
        frame.Number(static_cast<std::uint32_t>(text_.size()));
        return frame.text_ + text_;
    }

private:
    std::string text_;
};

// Thrown for content that is not allowed and caught in RunMessageReader::Next. Its text must not
// be empty, since a breach is recognised by its text being non-empty.
struct Refused : std::runtime_error
{
    using std::runtime_error::runtime_error;
};

// A cursor over bytes it does not own, which must outlive it. Each read goes through Take, so none
// passes the end, and the reads must come in the order of the Writer's calls.
class Reader
{
public:
    Reader(const char *data, std::size_t size) : data_(data), left_(size) {}

    template <class T> T Number()
    {
        T value;
        Take(&value, sizeof value);
        return value;
    }
    // The limit is tested before the caller allocates or loops, so a count from the other process
    // cannot ask for more than the limit allows.
    std::uint32_t Count(std::size_t most, const char *what)
    {
        const auto count = Number<std::uint32_t>();
        if (count > most) {
            throw Refused(std::string("too many ") + what);
        }
        return count;
    }
    std::string Text(std::size_t most)
    {
        const std::uint32_t size = Count(most, "bytes of text");
        std::string text(size, '\0');
        Take(text.data(), size);
        return text;
    }
    RunCounts Counts()
    {
        RunCounts c;
        for (std::uint64_t *n : {&c.comparisons, &c.reads, &c.writes, &c.swaps, &c.nanoseconds}) {
            *n = Number<std::uint64_t>();
        }
        return c;
    }
    std::vector<std::int32_t> Elements()
    {
        std::vector<std::int32_t> elements(Count(MaxElementCount, "elements"));
        for (std::int32_t &value : elements) {
            value = Number<std::int32_t>();
        }
        return elements;
    }
    StepCounts Steps()
    {
        StepCounts c;
        for (std::uint64_t *n : {&c.comparisons, &c.reads, &c.writes, &c.swaps}) {
            *n = Number<std::uint64_t>();
        }
        return c;
    }
    std::int32_t Coordinate()
    {
        const auto value = Number<std::int32_t>();
        if (value < -MaxPlacedCoordinate || value > MaxPlacedCoordinate) {
            throw Refused("a coordinate out of range");
        }
        return value;
    }
    void End() const
    {
        if (left_ != 0) {
            throw Refused("bytes after the message");
        }
    }

private:
    void Take(void *into, std::size_t size)
    {
        // Compared before anything moves, so left_ cannot wrap below zero and a short message is
        // refused instead of read past its end.
        if (size > left_) {
            throw Refused("a message shorter than its contents");
        }
        std::memcpy(into, data_, size);
        data_ += size;
        left_ -= size;
    }

    const char *data_;
    std::size_t left_;
};

// How many lines a kind of control carries; none for a kind that is not known.
std::optional<std::size_t> MostLines(std::uint8_t kind)
{
    switch (kind) {
    case PlacedControl::Memo:
        return MaxPlacedLines;
    case PlacedControl::Label:
    case PlacedControl::Edit:
    case PlacedControl::StaticText:
        return 1;
    case PlacedControl::Grid:
        // The sizes and the column names come before the rows.
        return 2 + MaxPlacedGridRows;
    case PlacedControl::Chart:
        // The description, the axis names and the x values come before the series.
        return 3 + MaxPlacedChartSeries;
    case PlacedControl::Bars:
        return 0;
    }
    return std::nullopt;
}

// The names in the second line set the width for all the others: two names need three sizes (the
// row height and two widths) and two cells in each row.
void CheckGrid(const std::vector<std::string> &lines)
{
    if (lines.size() < 2) {
        throw Refused("a grid without its sizes and column names");
    }
    const std::size_t columns = PlacedCells(lines[1]).size();
    if (columns > MaxPlacedGridColumns) {
        throw Refused("too many columns of a grid");
    }
    const std::vector<std::string> sizes = PlacedCells(lines[0]);
    for (const std::string &size : sizes) {
        const std::optional<std::uint64_t> value = PlacedValue(size);
        // The number of sizes is tested inside the loop, which is enough because PlacedCells
        // returns at least one cell, so the body runs at least once.
        if (sizes.size() != 1 + columns || !value || *value > std::uint64_t{MaxPlacedCoordinate}) {
            throw Refused("a grid's sizes out of range, or not one for each column");
        }
    }
    for (std::size_t line = 2; line < lines.size(); ++line) {
        if (PlacedCells(lines[line]).size() != columns) {
            throw Refused("a grid row of another width than its column names");
        }
    }
}

// An empty cell is refused too, as PlacedValue gives none for it. An empty line of x values yields
// one empty cell, so an accepted chart has at least one point.
void CheckChartValues(const std::vector<std::string> &values)
{
    for (const std::string &value : values) {
        if (!PlacedValue(value)) {
            throw Refused("a chart value that is no whole number");
        }
    }
}

void CheckChart(const std::vector<std::string> &lines)
{
    // The size test must come first, as it guards the access to lines[1].
    if (lines.size() < 3 || PlacedCells(lines[1]).size() != 2) {
        throw Refused("a chart without its description, axes and x values");
    }
    const std::vector<std::string> xs = PlacedCells(lines[2]);
    if (xs.size() > MaxPlacedChartPoints) {
        throw Refused("too many points of a chart");
    }
    CheckChartValues(xs);
    for (std::size_t line = 3; line < lines.size(); ++line) {
        std::vector<std::string> series = PlacedCells(lines[line]);
        // One cell for the name and one for each x: with the x values 10 and 100, a series such as
        // "Vergleiche", 45, 4950 has three cells.
        if (series.size() != 1 + xs.size()) {
            throw Refused("a chart series of another length than its x values");
        }
        // The name need not be a number, so it goes before the values are checked. Only this split
        // copy loses it; the control's line stays whole.
        series.erase(series.begin());
        CheckChartValues(series);
    }
}

PlacedControl ReadControl(Reader &in)
{
    PlacedControl control;
    const auto kind = in.Number<std::uint8_t>();
    // Looked up with the raw number, so an unknown kind is refused before it is cast to the
    // enumeration.
    const std::optional<std::size_t> mostLines = MostLines(kind);
    if (!mostLines) {
        throw Refused("an unknown kind of control");
    }
    control.kind = static_cast<PlacedControl::Kind>(kind);
    control.left = in.Coordinate();
    control.top = in.Coordinate();
    control.width = in.Coordinate();
    control.height = in.Coordinate();
    control.accessibleName = in.Text(MaxRunTextBytes);
    const std::uint32_t lines = in.Count(*mostLines, "lines");
    for (std::uint32_t line = 0; line < lines; ++line) {
        control.lines.push_back(in.Text(MaxRunTextBytes));
    }
    // These two kinds carry structure inside their lines, which must hold before the message is
    // handed out. For the others the limits on line count and text size are all that is checked.
    if (control.kind == PlacedControl::Grid) {
        CheckGrid(control.lines);
    } else if (control.kind == PlacedControl::Chart) {
        CheckChart(control.lines);
    }
    return control;
}

// Reads one body whose length is already known to have arrived. It checks what the body alone can
// show; whether a record's message fits the messages before it is left to RunMessageReader::Check.
RunMessage Decode(Kind kind, Reader in)
{
    RunMessage message;
    switch (kind) {
    case Request:
        message = RunRequest{in.Elements()};
        break;
    case Ready:
        message = RunReady{};
        break;
    case Progress:
        message = RunProgress{in.Counts()};
        break;
    case Output: {
        const auto stream = in.Number<std::uint8_t>();
        if (stream != RunOutput::Out && stream != RunOutput::Error) {
            throw Refused("an unknown output stream");
        }
        message = RunOutput{static_cast<RunOutput::Stream>(stream), in.Text(MaxRunTextBytes)};
        break;
    }
    case Finished: {
        // The initialisers in braces are evaluated from left to right, so the counts are read
        // before the elements, as they were written. Arguments in parentheses would have no such
        // fixed order.
        RunFinished finished{in.Counts(), in.Elements(), {}};
        const std::uint32_t controls = in.Count(MaxPlacedControls, "controls");
        for (std::uint32_t control = 0; control < controls; ++control) {
            finished.controls.push_back(ReadControl(in));
        }
        message = std::move(finished);
        break;
    }
    case Fault: {
        RunFault fault;
        fault.counts = in.Counts();
        fault.what = in.Text(MaxRunTextBytes);
        fault.place = in.Text(MaxRunTextBytes);
        fault.addresses.resize(in.Count(MaxFaultAddresses, "addresses"));
        for (std::uint64_t &address : fault.addresses) {
            address = in.Number<std::uint64_t>();
        }
        message = std::move(fault);
        break;
    }
    case RecordStart:
        message = RunRecordStart{in.Elements()};
        break;
    case RecordSteps: {
        RunRecordSteps chunk;
        chunk.steps.resize(in.Count(MaxRecordChunkSteps, "steps"));
        for (RecordedStep &step : chunk.steps) {
            // Taken as it comes: the kind and the positions are checked in Sound, which needs the
            // size of the array from the record's start message.
            step.kind = static_cast<RecordedStep::Kind>(in.Number<std::uint8_t>());
            step.first = in.Number<std::uint16_t>();
            step.second = in.Number<std::uint16_t>();
            step.firstValue = in.Number<std::int32_t>();
            step.secondValue = in.Number<std::int32_t>();
        }
        message = std::move(chunk);
        break;
    }
    case RecordEnd:
        message = RunRecordEnd{in.Steps()};
        break;
    default:
        throw Refused("an unknown kind of message");
    }
    // Applies to each kind, so a body longer than its contents is a breach even for a RunReady,
    // whose length must be 0.
    in.End();
    return message;
}

} // namespace

// A line with n tabs gives n + 1 cells, empty ones included: "a", tab, tab, "b" gives "a", "" and
// "b", and an empty line gives one empty cell. The result therefore has at least one cell, which
// CheckGrid relies on.
std::vector<std::string> PlacedCells(const std::string &line)
{
    std::vector<std::string> cells;
    std::size_t start = 0;
    for (std::size_t tab = line.find('\t'); tab != std::string::npos;
         tab = line.find('\t', start)) {
        cells.push_back(line.substr(start, tab - start));
        start = tab + 1;
    }
    cells.push_back(line.substr(start));
    return cells;
}

std::string PlacedLine(const std::vector<std::string> &cells)
{
    std::string line;
    for (std::size_t cell = 0; cell < cells.size(); ++cell) {
        if (cell > 0) {
            line += '\t';
        }
        std::string text = cells[cell];
        // A tab left inside a cell would split it in two when the line is read back, and shift the
        // cells after it.
        std::replace(text.begin(), text.end(), '\t', ' ');
        line += text;
    }
    return line;
}

std::optional<std::uint64_t> PlacedValue(const std::string &text)
{
    // The largest 64-bit value, 18446744073709551615, has 20 digits. Leading zeros count towards
    // the limit, and signs and spaces are refused.
    constexpr std::size_t mostDigits = 20;
    if (text.empty() || text.size() > mostDigits ||
        !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; })) {
        return std::nullopt;
    }
    std::uint64_t value = 0;
    const auto parsed = std::from_chars(text.data(), text.data() + text.size(), value);
    // Twenty digits can still be too large: twenty nines pass the test above and fail here as out
    // of range.
    if (parsed.ec != std::errc() || parsed.ptr != text.data() + text.size()) {
        return std::nullopt;
    }
    return value;
}

// The order and width of the fields must match Decode. The limits are enforced by the reader, so a
// message beyond them is encoded here and becomes a breach on arrival.
std::string EncodeRunMessage(const RunMessage &message)
{
    Writer out;
    if (const auto *request = std::get_if<RunRequest>(&message)) {
        out.Elements(request->elements);
        return out.Framed(Request);
    }
    if (std::holds_alternative<RunReady>(message)) {
        return out.Framed(Ready);
    }
    if (const auto *progress = std::get_if<RunProgress>(&message)) {
        out.Counts(progress->counts);
        return out.Framed(Progress);
    }
    if (const auto *output = std::get_if<RunOutput>(&message)) {
        out.Number(static_cast<std::uint8_t>(output->stream));
        out.Text(output->text);
        return out.Framed(Output);
    }
    if (const auto *finished = std::get_if<RunFinished>(&message)) {
        out.Counts(finished->counts);
        out.Elements(finished->elements);
        out.Number(static_cast<std::uint32_t>(finished->controls.size()));
        for (const PlacedControl &control : finished->controls) {
            out.Number(static_cast<std::uint8_t>(control.kind));
            for (std::int32_t value : {control.left, control.top, control.width, control.height}) {
                out.Number(value);
            }
            out.Text(control.accessibleName);
            out.Number(static_cast<std::uint32_t>(control.lines.size()));
            for (const std::string &line : control.lines) {
                out.Text(line);
            }
        }
        return out.Framed(Finished);
    }
    if (const auto *start = std::get_if<RunRecordStart>(&message)) {
        out.Elements(start->initial);
        return out.Framed(RecordStart);
    }
    if (const auto *chunk = std::get_if<RunRecordSteps>(&message)) {
        out.Number(static_cast<std::uint32_t>(chunk->steps.size()));
        for (const RecordedStep &step : chunk->steps) {
            out.Number(static_cast<std::uint8_t>(step.kind));
            out.Number(step.first);
            out.Number(step.second);
            out.Number(step.firstValue);
            out.Number(step.secondValue);
        }
        return out.Framed(RecordSteps);
    }
    if (const auto *end = std::get_if<RunRecordEnd>(&message)) {
        out.Steps(end->dropped);
        return out.Framed(RecordEnd);
    }
    // The one alternative left. std::get throws for any other, so a new kind of message needs its
    // own branch above this line.
    const auto &fault = std::get<RunFault>(message);
    out.Counts(fault.counts);
    out.Text(fault.what);
    out.Text(fault.place);
    out.Number(static_cast<std::uint32_t>(fault.addresses.size()));
    for (std::uint64_t address : fault.addresses) {
        out.Number(address);
    }
    return out.Framed(Fault);
}

void SendRecordMessages(const AccessRecord &record,
                        const std::function<void(const RunMessage &)> &send)
{
    send(RunRecordStart{record.Initial()});
    const std::vector<RecordedStep> &steps = record.Steps();
    // 150000 steps go out as chunks of 65536, 65536 and 18928. With no steps the loop does not
    // run, and the end follows the start directly.
    for (std::size_t at = 0; at < steps.size(); at += MaxRecordChunkSteps) {
        const auto from = steps.begin() + static_cast<std::ptrdiff_t>(at);
        const std::size_t size = std::min(MaxRecordChunkSteps, steps.size() - at);
        send(RunRecordSteps{{from, from + static_cast<std::ptrdiff_t>(size)}});
    }
    send(RunRecordEnd{record.Dropped()});
}

std::size_t EncodeRunFault(char *buffer, std::size_t capacity, const RunCounts &counts,
                           const char *what, const char *place, const std::uint64_t *addresses,
                           std::size_t count)
{
    const std::size_t whatSize = std::strlen(what);
    const std::size_t placeSize = std::strlen(place);
    // Surplus addresses are cut off, while a text that is too long makes the whole call return 0.
    // The first addresses are kept, and the faulting instruction is the first of them.
    count = std::min(count, MaxFaultAddresses);
    // Five counts of 8 bytes, then each text and the list of addresses behind a 4-byte length. A
    // 5-byte text, an empty place and two addresses give 40 + 9 + 4 + 20 = 73, so 81 bytes with
    // the header.
    const std::size_t body = 5 * 8 + 4 + whatSize + 4 + placeSize + 4 + 8 * count;
    // Tested before the first byte is written, because put does no bounds check of its own. On a
    // return of 0 the buffer is untouched.
    if (HeaderBytes + body > capacity || whatSize > MaxRunTextBytes ||
        placeSize > MaxRunTextBytes) {
        return 0;
    }
    char *at = buffer;
    const auto put = [&at](const void *value, std::size_t size) {
        std::memcpy(at, value, size);
        at += size;
    };
    const auto put32 = [&put](std::uint32_t value) { put(&value, sizeof value); };
    put32(Fault);
    put32(static_cast<std::uint32_t>(body));
    for (std::uint64_t n :
         {counts.comparisons, counts.reads, counts.writes, counts.swaps, counts.nanoseconds}) {
        put(&n, sizeof n);
    }
    put32(static_cast<std::uint32_t>(whatSize));
    put(what, whatSize);
    put32(static_cast<std::uint32_t>(placeSize));
    put(place, placeSize);
    put32(static_cast<std::uint32_t>(count));
    put(addresses, 8 * count);
    return static_cast<std::size_t>(at - buffer);
}

void RunMessageReader::Append(const char *data, std::size_t size)
{
    // Bytes after a breach are dropped, as Next will not read them and the buffer would only grow.
    if (breach_.empty()) {
        buffer_.append(data, size);
    }
}

std::optional<RunMessage> RunMessageReader::Next()
{
    // consumed_ does not exceed the buffer's size, so the subtraction cannot wrap.
    if (!breach_.empty() || buffer_.size() - consumed_ < HeaderBytes) {
        return std::nullopt;
    }
    Reader header(buffer_.data() + consumed_, HeaderBytes);
    const auto kind = header.Number<std::uint32_t>();
    const auto size = header.Number<std::uint32_t>();
    // Judged from the header alone. An excessive length is refused at once instead of being waited
    // for while the buffer fills.
    if (kind < Request || kind > RecordEnd || size > MaxRunMessageBytes) {
        breach_ = "a header of no known message";
        return std::nullopt;
    }
    // consumed_ has not moved yet, so the next call reads the same header again once more bytes
    // have arrived.
    if (buffer_.size() - consumed_ - HeaderBytes < size) {
        return std::nullopt;
    }
    const char *body = buffer_.data() + consumed_ + HeaderBytes;
    consumed_ += HeaderBytes + size;
    try {
        RunMessage message = Decode(static_cast<Kind>(kind), Reader(body, size));
        Check(message);
        // Erasing moves the bytes that remain to the front, so it waits until nothing remains or
        // more than 64 KiB have been used up. It must come after Decode, which reads straight from
        // the buffer; the message holds its own copies by then.
        if (consumed_ == buffer_.size() || consumed_ > MaxRunTextBytes) {
            buffer_.erase(0, consumed_);
            consumed_ = 0;
        }
        return message;
    } catch (const Refused &refused) {
        breach_ = refused.what();
        return std::nullopt;
    }
}

namespace {

// Positions count from 1, so the last element's position equals the array's size and 0 lies
// outside.
bool Within(std::uint16_t position, std::size_t elements)
{
    return position >= 1 && position <= elements;
}

// The fields a step of its kind uses hold positions within the array; the others are 0.
bool Sound(const RecordedStep &step, std::size_t elements)
{
    switch (step.kind) {
    case RecordedStep::Read:
        return Within(step.first, elements) && step.second == 0 && step.secondValue == 0;
    case RecordedStep::Write:
        return Within(step.first, elements) && step.second == 0;
    case RecordedStep::Swap:
        return Within(step.first, elements) && Within(step.second, elements) &&
               step.firstValue == 0 && step.secondValue == 0;
    case RecordedStep::Less:
    case RecordedStep::Equal:
        // Unlike an access, a comparison may have 0 for either position, and its two values are
        // not restricted.
        return step.first <= elements && step.second <= elements;
    }
    // Reached for a number that is none of the kinds above, which Decode lets through.
    return false;
}

} // namespace

// A record's messages in their order, each step sound, no more steps than a record keeps, and
// steps past the cut only where it was full.
void RunMessageReader::Check(const RunMessage &message)
{
    if (const auto *start = std::get_if<RunRecordStart>(&message)) {
        if (record_) {
            throw Refused("a record inside a record");
        }
        // Remembers the array's size, against which the positions of the following steps are
        // checked.
        record_ = OpenRecord{start->initial.size(), 0};
    } else if (const auto *chunk = std::get_if<RunRecordSteps>(&message)) {
        if (!record_) {
            throw Refused("steps outside a record");
        }
        // Written as a subtraction because record_->steps stays at or below MaxSteps; this test
        // keeps it so for the next chunk.
        if (chunk->steps.size() > AccessRecord::MaxSteps - record_->steps) {
            throw Refused("too many steps in a record");
        }
        record_->steps += chunk->steps.size();
        for (const RecordedStep &step : chunk->steps) {
            if (!Sound(step, record_->elements)) {
                throw Refused("a step of no known kind or outside the array");
            }
        }
    } else if (const auto *end = std::get_if<RunRecordEnd>(&message)) {
        if (!record_) {
            throw Refused("the end of no record");
        }
        if (end->dropped != StepCounts{} && record_->steps < AccessRecord::MaxSteps) {
            throw Refused("steps past the cut of a record that was not full");
        }
        // Another record may start after this as far as the reader is concerned; RecordCollector
        // is what refuses a second one.
        record_.reset();
    } else if (record_ && std::holds_alternative<RunFinished>(message)) {
        // Only a result is refused while a record is open. Progress, output or a fault may come
        // between its messages.
        throw Refused("a result inside a record");
    }
}

bool RecordCollector::IsRecordMessage(const RunMessage &message)
{
    return std::holds_alternative<RunRecordStart>(message) ||
           std::holds_alternative<RunRecordSteps>(message) ||
           std::holds_alternative<RunRecordEnd>(message);
}

// Moves from no record to an incoming one to a complete one, and does not go back. The array is
// moved out of the start message, so the caller must not use its elements after a true return; a
// false return leaves the message as it was.
bool RecordCollector::Take(RunMessage &message)
{
    if (auto *start = std::get_if<RunRecordStart>(&message)) {
        if (incoming_ != nullptr || complete_ != nullptr ||
            start->initial.size() != elementCount_) {
            return false;
        }
        incoming_ = std::make_shared<AccessRecord>(std::move(start->initial));
    } else if (incoming_ == nullptr) {
        return false;
    } else if (const auto *chunk = std::get_if<RunRecordSteps>(&message)) {
        for (const RecordedStep &step : chunk->steps) {
            incoming_->Add(step);
        }
    } else if (const auto *end = std::get_if<RunRecordEnd>(&message)) {
        incoming_->SetDropped(end->dropped);
        // Published only now, so a holder of Record() does not see a record that is still growing.
        // With incoming_ empty again, later steps or a second end return false.
        complete_ = std::move(incoming_);
        incoming_.reset();
    } else {
        return false;
    }
    return true;
}
