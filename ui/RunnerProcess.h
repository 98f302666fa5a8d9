#pragma once

#include <QObject>
#include <QProcess>

#include <functional>
#include <optional>
#include <string>

class QSocketNotifier;

// A process of this program that runs a function of one's own for the window, and the channel
// to it: a socket pair whose other end only that process inherits, so no other program can
// speak to the window through it. The process is started ahead of a run and kept until the
// run has ended; kill ends it at once, whatever it does.
class RunnerProcess : public QObject
{
    Q_OBJECT

public:
    explicit RunnerProcess(const QString &program, QObject *parent = nullptr);
    ~RunnerProcess() override;

    // Starts the process; false where it could not be started.
    bool Start();
    // Queues bytes for the process; they are written as the channel takes them.
    void Send(const std::string &bytes);
    void Kill();
    bool Ended() const { return ended_; }

    // Bytes from the process, as they arrive.
    std::function<void(const char *data, std::size_t size)> OnBytes;
    // The process has ended and its channel is closed; with the signal that ended it, if any.
    std::function<void(std::optional<int> signal, int exitStatus)> OnEnded;

private:
    void ReadAvailable();
    void WritePending();
    void CloseChannel();
    void Finished(int exitCode, QProcess::ExitStatus status);

    QProcess process_;
    int channel_ = -1;
    QSocketNotifier *readable_ = nullptr;
    QSocketNotifier *writable_ = nullptr;
    std::string pending_;
    bool ended_ = false;
};

// In the process a window started as its runner: the channel to the window. None in any other
// process, also where someone sets the environment by hand: the descriptor must be a socket
// whose other end the parent process holds.
std::optional<int> InheritedRunnerChannel();
// Blocking I/O on the runner's side of the channel. WriteToWindow is safe in a signal handler.
bool WriteToWindow(int channel, const char *data, std::size_t size);
// Reads what is there, waiting for at least one byte; false at the channel's end.
bool ReadFromWindow(int channel, std::string &into);
