#include "Runner.h"

#include "MeineFunktion.h"
#include "PlacedControls.h"
#include "RunMessages.h"
#include "RunnerFaults.h"
#include "RunnerProcess.h"
#include "TGroupBox.h"
#include "TMemo.h"

#include <QApplication>

#include <algorithm>
#include <condition_variable>
#include <cxxabi.h>
#include <exception>
#include <iostream>
#include <mutex>
#include <thread>

namespace {

bool runsInRunners = false;
// How often the window hears of the counts, and of output written meanwhile.
constexpr auto ProgressInterval = std::chrono::milliseconds(100);
// More output than this goes to the terminal only.
constexpr std::size_t MostOutputBytes = 1024 * 1024;

void Send(int channel, const RunMessage &message)
{
    const std::string bytes = EncodeRunMessage(message);
    const ChannelTurn turn;
    WriteToWindow(channel, bytes.data(), bytes.size());
}

RunCounts CountsOf(const CountedArray &array)
{
    return {array.Comparisons(), array.Reads(), array.Writes(), array.Swaps(),
            static_cast<std::uint64_t>(array.Elapsed().count())};
}

// The array whose counts the progress shows in place of the Feld's (ShowProgressOf).
std::mutex shownMutex;
const CountedArray *shown = nullptr;

RunCounts ProgressOf(const CountedArray &array)
{
    const std::lock_guard lock(shownMutex);
    if (shown == nullptr) {
        return CountsOf(array);
    }
    RunCounts counts = CountsOf(*shown);
    counts.nanoseconds = static_cast<std::uint64_t>(array.Elapsed().count());
    return counts;
}

// What the function writes to std::cout or std::cerr: passed on where it went before and kept
// for the window.
class CapturedStream : public std::streambuf
{
public:
    CapturedStream(std::ostream &stream, RunOutput::Stream kind)
        : stream_(stream), kind_(kind), before_(stream.rdbuf(this))
    {}
    ~CapturedStream() override { stream_.rdbuf(before_); }
    CapturedStream(const CapturedStream &) = delete;
    CapturedStream &operator=(const CapturedStream &) = delete;

    // What came since the last call.
    std::string Take()
    {
        const std::lock_guard lock(mutex_);
        return std::exchange(kept_, {});
    }
    RunOutput::Stream Kind() const { return kind_; }

protected:
    int_type overflow(int_type character) override
    {
        if (traits_type::eq_int_type(character, traits_type::eof())) {
            return traits_type::not_eof(character);
        }
        const char c = traits_type::to_char_type(character);
        return xsputn(&c, 1) == 1 ? character : traits_type::eof();
    }
    std::streamsize xsputn(const char *text, std::streamsize size) override
    {
        before_->sputn(text, size);
        const std::lock_guard lock(mutex_);
        const auto bytes = static_cast<std::size_t>(size);
        if (total_ < MostOutputBytes) {
            kept_.append(text, std::min(bytes, MostOutputBytes - total_));
            total_ += bytes;
            if (total_ >= MostOutputBytes) {
                kept_ += "\n... (weitere Ausgabe nur im Terminal)\n";
            }
        }
        return size;
    }
    int sync() override { return before_->pubsync(); }

private:
    std::ostream &stream_;
    RunOutput::Stream kind_;
    std::streambuf *before_;
    std::mutex mutex_;
    std::string kept_;
    std::size_t total_ = 0;
};

// Sends the counts and the output every ProgressInterval while the function runs.
class ProgressReports
{
public:
    ProgressReports(int channel, const CountedArray &array,
                    std::initializer_list<CapturedStream *> streams)
        : channel_(channel), array_(array), streams_(streams), thread_([this] { Report(); })
    {}
    ~ProgressReports()
    {
        {
            const std::lock_guard lock(mutex_);
            ended_ = true;
        }
        woken_.notify_one();
        thread_.join();
        SendOutput();
    }
    ProgressReports(const ProgressReports &) = delete;
    ProgressReports &operator=(const ProgressReports &) = delete;

private:
    void Report()
    {
        std::unique_lock lock(mutex_);
        while (!woken_.wait_for(lock, ProgressInterval, [this] { return ended_; })) {
            SendOutput();
            Send(channel_, RunProgress{ProgressOf(array_)});
        }
    }
    void SendOutput()
    {
        for (CapturedStream *stream : streams_) {
            std::string text = stream->Take();
            for (std::size_t at = 0; at < text.size(); at += MaxRunTextBytes) {
                Send(channel_, RunOutput{stream->Kind(), text.substr(at, MaxRunTextBytes)});
            }
        }
    }

    int channel_;
    const CountedArray &array_;
    std::vector<CapturedStream *> streams_;
    std::mutex mutex_;
    std::condition_variable woken_;
    bool ended_ = false;
    std::thread thread_;
};

// A type's name as the source spells it, where the runtime can tell; else as given.
std::string Demangled(const char *name)
{
    int status = 0;
    char *readable = abi::__cxa_demangle(name, nullptr, nullptr, &status);
    std::string demangled = status == 0 && readable != nullptr ? readable : name;
    std::free(readable);
    return demangled;
}

// The fault's words, with the n of the growth run it happened in.
std::string WithMeasuredNote(std::string what)
{
    char note[64];
    return what.append(note, MeasuredNote(note, sizeof note));
}

std::string TypeName(const std::type_info *type)
{
    return type == nullptr ? "unbekannt" : Demangled(type->name());
}

// Runs the function as the window's fish button would, and tells the window how it ended.
int Run(int channel, std::vector<std::int32_t> elements)
{
    ArrayStore store;
    store.SetElementCount(static_cast<int>(elements.size()));
    std::copy(elements.begin(), elements.end(), store.Elements.begin());
    // Every run is recorded; the record travels only where bars on the Ausgabeseite show it.
    AccessRecord record(std::move(elements));
    CountedArray array(store);
    array.Record(&record);
    ReportFaultsToWindow(channel, array);
    RecordThrowSites();

    TGroupBox page(nullptr);
    page.SetBounds(576, 16, 337, 313);
    page.SetCaption("Ausgabeseite");
    std::optional<RunFault> fault;
    {
        CapturedStream out(std::cout, RunOutput::Out);
        CapturedStream error(std::cerr, RunOutput::Error);
        const ProgressReports reports(channel, array, {&out, &error});
        try {
            MeineFunktion(array, page);
        } catch (const std::exception &exception) {
            fault = RunFault{CountsOf(array), WithMeasuredNote(exception.what()), {}, ThrowSite()};
        } catch (...) {
            fault = RunFault{CountsOf(array),
                             WithMeasuredNote("Eine Ausnahme vom Typ " +
                                              TypeName(abi::__cxa_current_exception_type()) +
                                              " wurde geworfen und nicht gefangen"),
                             {},
                             ThrowSite()};
        }
        std::cout.flush();
        std::cerr.flush();
    }
    if (fault) {
        Send(channel, *fault);
        return 0;
    }
    array.Record(nullptr);
    std::vector<std::string> notCarried;
    RunFinished finished{CountsOf(array), {}, DescribePlacedControls(page, notCarried)};
    finished.elements.assign(store.Elements.begin(), store.Elements.begin() + store.ElementCount);
    for (const std::string &kind : notCarried) {
        Send(channel, RunOutput{RunOutput::Error,
                                "Die Ausgabeseite zeigt nicht: " + Demangled(kind.c_str()) + "\n"});
    }
    if (std::ranges::any_of(finished.controls, [](const PlacedControl &control) {
            return control.kind == PlacedControl::Bars;
        })) {
        SendRecordMessages(record,
                           [channel](const RunMessage &message) { Send(channel, message); });
    }
    Send(channel, finished);
    return 0;
}

} // namespace

std::optional<int> ServeAsRunner()
{
    const std::optional<int> channel = InheritedRunnerChannel();
    if (!channel) {
        runsInRunners = true;
        return std::nullopt;
    }
    static int argc = 1;
    static char name[] = "feldoperationen";
    static char *argv[] = {name, nullptr};
    const QApplication qt(argc, argv);
    // The first control of a kind costs its style and fonts; a warm runner has paid that.
    {
        TGroupBox page(nullptr);
        new TMemo(&page);
    }
    Send(*channel, RunReady{});
    RunMessageReader reader;
    std::string bytes;
    for (;;) {
        if (auto message = reader.Next()) {
            if (auto *request = std::get_if<RunRequest>(&*message)) {
                return Run(*channel, std::move(request->elements));
            }
            return 2; // the window sends nothing else
        }
        if (!reader.Breach().empty() || !ReadFromWindow(*channel, bytes)) {
            return reader.Breach().empty() ? 0 : 2;
        }
        reader.Append(bytes.data(), bytes.size());
        bytes.clear();
    }
}

bool RunsFunctionsInRunners()
{
    return runsInRunners;
}

void ShowProgressOf(const CountedArray *array)
{
    const std::lock_guard lock(shownMutex);
    shown = array;
    if (array != nullptr) {
        measuredElementCount = array->ElementCount();
    } else if (std::uncaught_exceptions() == 0) {
        measuredElementCount = 0;
    }
}

std::atomic<int> measuredElementCount{0};

std::size_t MeasuredNote(char *buffer, std::size_t capacity)
{
    int count = measuredElementCount;
    if (count <= 0) {
        return 0;
    }
    char digits[12];
    std::size_t digitCount = 0;
    for (; count > 0 && digitCount < sizeof digits; count /= 10) {
        digits[digitCount++] = static_cast<char>('0' + count % 10);
    }
    std::size_t size = 0;
    const auto append = [&](char c) {
        if (size < capacity) {
            buffer[size++] = c;
        }
    };
    for (const char *c = " (WachstumZeigen, Lauf mit n = "; *c != 0; ++c) {
        append(*c);
    }
    while (digitCount > 0) {
        append(digits[--digitCount]);
    }
    append(')');
    return size;
}
