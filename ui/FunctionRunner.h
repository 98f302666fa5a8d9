#pragma once

#include "RunMessages.h"

#include <QElapsedTimer>
#include <QObject>

#include <functional>
#include <memory>
#include <string>
#include <vector>

class QProcess;
class RunnerProcess;

// How a run of a function of one's own ended.
struct RunEnding
{
    enum Kind { Finished, Stopped, Failed };
    Kind kind = Finished;
    RunCounts counts;
    // Finished: the array as the function left it, and the controls it placed.
    std::vector<std::int32_t> elements;
    std::vector<PlacedControl> controls;
    // Failed: what happened, and where ("ui/MeineFunktion.cpp, Zeile 12"; empty where unknown).
    std::string what;
    std::string place;
    // Finished: what the function did step by step, where it placed bars to show it; else none.
    std::shared_ptr<const AccessRecord> record;
};

// Runs the function of one's own apart from the window, in a runner process (see
// RunnerProcess), so that whatever the function does, the window goes on: an endless loop is
// stopped by killing the runner, a crash ends the runner only. A runner is started ahead of
// each run, so that a short function answers about as fast as it would in the window's own
// process. Everything arrives through the event loop; nothing here waits.
class FunctionRunner : public QObject
{
    Q_OBJECT

public:
    explicit FunctionRunner(QObject *parent = nullptr);
    ~FunctionRunner() override;

    // False in a program that does not run functions in runners (see ServeAsRunner): its fish
    // button has nothing to run.
    bool Available() const;
    bool Running() const { return running_; }
    // Whether the runner for the next run has started and waits.
    bool Ready() const { return ready_; }

    void Start(std::vector<std::int32_t> elements);
    // Ends the run at once; OnEnded tells it as stopped, with the counts last heard.
    void Stop();

    // The counts while the function runs, at least every half second.
    std::function<void(const RunCounts &)> OnProgress;
    // Each whole line the function wrote to std::cout or std::cerr.
    std::function<void(const std::string &line)> OnOutputLine;
    std::function<void(const RunEnding &)> OnEnded;

private:
    void Prepare();
    void Arrived(const char *data, std::size_t size);
    void Take(RunMessage &message);
    void ProcessEnded(std::optional<int> signal, int exitStatus);
    void FindPlace(RunFault fault);
    void Unintelligible();
    void End(RunEnding ending);
    void Retire(std::unique_ptr<RunnerProcess> process);

    std::unique_ptr<RunnerProcess> runner_;
    std::vector<RunnerProcess *> retiring_;
    RunMessageReader reader_;
    bool ready_ = false;
    bool running_ = false;
    bool answered_ = false; // the run's result or fault has arrived
    int run_ = 0;
    std::size_t requestedElements_ = 0; // a result of another size is a breach
    RecordCollector record_{0};
    int failedStarts_ = 0;
    RunCounts lastCounts_;
    std::string partialLines_[2]; // of std::cout and std::cerr
    QProcess *lineFinder_ = nullptr;
};

// Where a file and line of addr2line's answer are shown: the path from the project's folder.
std::string PlaceText(const std::string &fileAndLine);
