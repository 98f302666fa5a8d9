#include "RunnerFaults.h"
#include "RunnerProcess.h"

// Windows has no runner process yet: starting one fails, so the fish button's function does not
// run there, and no process of the program serves as a runner. A runner of its own for Windows
// would start the process with a pipe pair instead of a socket pair and catch the faults as
// structured exceptions instead of signals.

RunnerProcess::RunnerProcess(const QString & /*program*/, QObject *parent) : QObject(parent) {}

RunnerProcess::~RunnerProcess() = default;

bool RunnerProcess::Start()
{
    return false;
}

void RunnerProcess::Send(const std::string & /*bytes*/) {}

void RunnerProcess::Kill() {}

void RunnerProcess::ReadAvailable() {}

void RunnerProcess::WritePending() {}

void RunnerProcess::CloseChannel() {}

void RunnerProcess::Finished(int /*exitCode*/, QProcess::ExitStatus /*status*/) {}

std::optional<int> InheritedRunnerChannel()
{
    return std::nullopt;
}

bool WriteToWindow(int /*channel*/, const char * /*data*/, std::size_t /*size*/)
{
    return false;
}

bool ReadFromWindow(int /*channel*/, std::string & /*into*/)
{
    return false;
}

ChannelTurn::ChannelTurn() = default;

ChannelTurn::~ChannelTurn() = default;

void ReportFaultsToWindow(int /*channel*/, const CountedArray & /*array*/) {}

std::vector<std::uint64_t> ThrowSite()
{
    return {};
}

void RecordThrowSites() {}

std::uint64_t FileAddress(const void * /*address*/)
{
    return 0;
}
