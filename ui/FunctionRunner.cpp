#include "FunctionRunner.h"

#include "Runner.h"
#include "RunnerProcess.h"

#include <QCoreApplication>
#include <QProcess>
#include <QTimer>

#include <algorithm>

namespace {

// A runner that ends before any run is started again, but not without end.
constexpr int MostFailedStarts = 3;
// addr2line answers within this, or the fault is told without its line.
constexpr int PlaceTimeoutMs = 5000;

// The project's folder as this file was compiled: where the paths of the debug information
// start.
std::string SourceFolder()
{
    const std::string file = __FILE__;
    const std::string tail = "/ui/FunctionRunner.cpp";
    return file.size() > tail.size() ? file.substr(0, file.size() - tail.size()) : std::string();
}

struct Frame
{
    std::string file;
    std::string line;
};

std::string Folder(const std::string &file)
{
    return file.substr(0, file.rfind('/') + 1);
}

// addr2line -a -i answers each address with a line "0x..." and then its frames, the innermost
// inlined one first, as "file:line" or "file:line (discriminator n)"; "??:0" where it knows
// none.
std::vector<Frame> Frames(const QString &answer)
{
    std::vector<Frame> frames;
    for (const QString &text : answer.split('\n', Qt::SkipEmptyParts)) {
        if (text.startsWith(QLatin1String("0x"))) {
            continue;
        }
        const QString place = text.section(' ', 0, 0);
        const qsizetype colon = place.lastIndexOf(':');
        if (colon <= 0) {
            continue;
        }
        bool number = false;
        const int line = place.mid(colon + 1).toInt(&number);
        if (number && line > 0) {
            frames.push_back({place.left(colon).toStdString(), std::to_string(line)});
        }
    }
    return frames;
}

// The innermost frame in the learner's MeineFunktion.cpp, and a frame further in beside it
// (a header of the same folder, as the examples have).
std::string LearnersPlace(const std::vector<Frame> &frames)
{
    const auto own = std::find_if(frames.begin(), frames.end(), [](const Frame &frame) {
        return frame.file.ends_with("/MeineFunktion.cpp") || frame.file == "MeineFunktion.cpp";
    });
    if (own == frames.end()) {
        return {};
    }
    const std::string ownPlace = PlaceText(own->file + ":" + own->line);
    const auto inner = std::find_if(frames.begin(), own, [&own](const Frame &frame) {
        return Folder(frame.file) == Folder(own->file);
    });
    if (inner == own) {
        return ownPlace;
    }
    return PlaceText(inner->file + ":" + inner->line) + " (aufgerufen in " + ownPlace + ")";
}

} // namespace

std::string PlaceText(const std::string &fileAndLine)
{
    // "file:line" or "file:line:column"
    std::string file = fileAndLine;
    std::string line;
    for (int part = 0; part < 2; ++part) {
        const std::size_t colon = file.rfind(':');
        if (colon == std::string::npos ||
            file.find_first_not_of("0123456789", colon + 1) != std::string::npos) {
            break;
        }
        line = file.substr(colon + 1);
        file.resize(colon);
    }
    const std::string folder = SourceFolder() + "/";
    if (file.starts_with(folder)) {
        file.erase(0, folder.size());
    } else if (file.starts_with("./")) {
        file.erase(0, 2);
    }
    return line.empty() ? file : file + ", Zeile " + line;
}

FunctionRunner::FunctionRunner(QObject *parent) : QObject(parent)
{
    if (Available()) {
        QTimer::singleShot(0, this, &FunctionRunner::Prepare);
    }
}

FunctionRunner::~FunctionRunner()
{
    for (RunnerProcess *process : retiring_) {
        delete process;
    }
}

bool FunctionRunner::Available() const
{
    return RunsFunctionsInRunners();
}

void FunctionRunner::Prepare()
{
    if (runner_ != nullptr || failedStarts_ >= MostFailedStarts) {
        return;
    }
    reader_ = {};
    ready_ = false;
    runner_ = std::make_unique<RunnerProcess>(QCoreApplication::applicationFilePath());
    RunnerProcess *process = runner_.get();
    process->OnBytes = [this, process](const char *data, std::size_t size) {
        if (process == runner_.get()) {
            Arrived(data, size);
        }
    };
    process->OnEnded = [this, process](std::optional<int> signal, int exitStatus) {
        if (process == runner_.get()) {
            ProcessEnded(signal, exitStatus);
        }
    };
    if (!process->Start()) {
        ++failedStarts_;
        runner_.reset();
    }
}

void FunctionRunner::Start(std::vector<std::int32_t> elements)
{
    Prepare();
    ++run_;
    running_ = true;
    answered_ = false;
    lastCounts_ = {};
    if (runner_ == nullptr) {
        End({RunEnding::Failed,
             {},
             {},
             {},
             "Meine Funktion kann nicht laufen: der Ausf\u00FChrer "
             "startet nicht",
             {},
             {}});
        return;
    }
    requestedElements_ = elements.size();
    record_ = RecordCollector(requestedElements_);
    runner_->Send(EncodeRunMessage(RunRequest{std::move(elements)}));
}

void FunctionRunner::Stop()
{
    if (!running_) {
        return;
    }
    Retire(std::move(runner_));
    End({RunEnding::Stopped, lastCounts_, {}, {}, {}, {}, {}});
}

void FunctionRunner::Arrived(const char *data, std::size_t size)
{
    reader_.Append(data, size);
    while (auto message = reader_.Next()) {
        Take(*message);
        if (runner_ == nullptr) {
            return;
        }
    }
    if (!reader_.Breach().empty()) {
        const std::string breach = reader_.Breach();
        Retire(std::move(runner_));
        if (running_ && !answered_) {
            End({RunEnding::Failed,
                 lastCounts_,
                 {},
                 {},
                 "Der Ausf\u00FChrer schickte Unverst\u00E4ndliches (" + breach + ")",
                 {},
                 {}});
        }
    }
}

void FunctionRunner::Take(RunMessage &message)
{
    if (std::holds_alternative<RunReady>(message)) {
        ready_ = true;
        failedStarts_ = 0;
        return;
    }
    if (!running_ || answered_) {
        return; // what a runner says before it is asked, or after it has answered, is ignored
    }
    if (const auto *progress = std::get_if<RunProgress>(&message)) {
        lastCounts_ = progress->counts;
        if (OnProgress) {
            OnProgress(lastCounts_);
        }
    } else if (const auto *output = std::get_if<RunOutput>(&message)) {
        std::string &partial = partialLines_[output->stream == RunOutput::Out ? 0 : 1];
        partial += output->text;
        std::size_t end;
        while ((end = partial.find('\n')) != std::string::npos) {
            if (OnOutputLine) {
                OnOutputLine(partial.substr(0, end));
            }
            partial.erase(0, end + 1);
        }
    } else if (RecordCollector::IsRecordMessage(message)) {
        if (!record_.Take(message)) {
            Unintelligible();
        }
    } else if (auto *finished = std::get_if<RunFinished>(&message);
               finished != nullptr && finished->elements.size() == requestedElements_) {
        answered_ = true;
        Retire(std::move(runner_));
        End({RunEnding::Finished,
             finished->counts,
             std::move(finished->elements),
             std::move(finished->controls),
             {},
             {},
             record_.Record()});
    } else if (auto *fault = std::get_if<RunFault>(&message)) {
        answered_ = true;
        lastCounts_ = fault->counts;
        Retire(std::move(runner_));
        FindPlace(std::move(*fault));
    } else {
        Unintelligible();
    }
}

void FunctionRunner::Unintelligible()
{
    answered_ = true;
    Retire(std::move(runner_));
    End({RunEnding::Failed,
         lastCounts_,
         {},
         {},
         "Der Ausf\u00FChrer schickte Unverst\u00E4ndliches",
         {},
         {}});
}

void FunctionRunner::ProcessEnded(std::optional<int> signal, int exitStatus)
{
    const bool wasReady = ready_;
    Retire(std::move(runner_));
    if (running_ && !answered_) {
        End({RunEnding::Failed,
             lastCounts_,
             {},
             {},
             "Meine Funktion hat ihren Lauf beendet, ohne zu sagen warum (" +
                 (signal ? "Signal " + std::to_string(*signal)
                         : "Status " + std::to_string(exitStatus)) +
                 ")",
             {},
             {}});
        return;
    }
    if (!wasReady) {
        ++failedStarts_;
    }
    QTimer::singleShot(0, this, &FunctionRunner::Prepare);
}

void FunctionRunner::FindPlace(RunFault fault)
{
    RunEnding ending{RunEnding::Failed, fault.counts, {}, {}, fault.what, {}, {}};
    if (!fault.place.empty() || fault.addresses.empty()) {
        ending.place = fault.place.empty() ? std::string() : PlaceText(fault.place);
        End(std::move(ending));
        return;
    }
    QStringList arguments{QStringLiteral("-e"), QCoreApplication::applicationFilePath(),
                          QStringLiteral("-a"), QStringLiteral("-i")};
    for (std::uint64_t address : fault.addresses) {
        arguments << QStringLiteral("0x") + QString::number(address, 16);
    }
    delete lineFinder_;
    lineFinder_ = new QProcess(this);
    // The first of the answer, a failure to start and the time-out tells the fault.
    const auto pending = std::make_shared<std::optional<RunEnding>>(std::move(ending));
    const auto tell = [this, run = run_, pending](std::string place) {
        if (!pending->has_value() || run != run_ || !running_) {
            return;
        }
        RunEnding told = std::move(**pending);
        pending->reset();
        told.place = std::move(place);
        End(std::move(told));
    };
    connect(lineFinder_, &QProcess::finished, this, [this, tell] {
        tell(LearnersPlace(Frames(QString::fromUtf8(lineFinder_->readAllStandardOutput()))));
    });
    connect(lineFinder_, &QProcess::errorOccurred, this, [tell](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart) {
            tell({});
        }
    });
    QTimer::singleShot(PlaceTimeoutMs, lineFinder_, [this, tell] {
        lineFinder_->kill();
        tell({});
    });
    lineFinder_->start(QStringLiteral("addr2line"), arguments);
}

void FunctionRunner::End(RunEnding ending)
{
    running_ = false;
    for (std::string &partial : partialLines_) {
        if (!partial.empty() && OnOutputLine) {
            OnOutputLine(partial);
        }
        partial.clear();
    }
    if (OnEnded) {
        OnEnded(ending);
    }
    // The runner for the next run, after the window has shown this one's end.
    QTimer::singleShot(0, this, &FunctionRunner::Prepare);
}

void FunctionRunner::Retire(std::unique_ptr<RunnerProcess> process)
{
    if (process == nullptr) {
        return;
    }
    RunnerProcess *retired = process.release();
    if (retired->Ended()) {
        retired->deleteLater();
        return;
    }
    retiring_.push_back(retired);
    retired->OnEnded = [this, retired](std::optional<int>, int) {
        std::erase(retiring_, retired);
        retired->deleteLater();
    };
    retired->Kill();
}
