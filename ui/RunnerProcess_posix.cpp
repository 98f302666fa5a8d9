#include "RunnerProcess.h"

#include <QSocketNotifier>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>

#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// Where the runner finds its end of the channel, and the variable that says so.
constexpr int RunnerDescriptor = 3;
constexpr char ChannelVariable[] = "FELD_RUNNER_CHANNEL";

} // namespace

RunnerProcess::RunnerProcess(const QString &program, QObject *parent) : QObject(parent)
{
    process_.setProgram(program);
    process_.setArguments({});
    // The function's own output goes where the window's goes; the window reads nothing else.
    process_.setProcessChannelMode(QProcess::ForwardedChannels);
    process_.setInputChannelMode(QProcess::ForwardedInputChannel);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QString::fromLatin1(ChannelVariable), QString::number(RunnerDescriptor));
    // The runner shows nothing: no display, no accessibility bus.
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    environment.remove(QStringLiteral("DISPLAY"));
    environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
    environment.insert(QStringLiteral("QT_ACCESSIBILITY"), QStringLiteral("0"));
    environment.insert(QStringLiteral("QT_LINUX_ACCESSIBILITY_ALWAYS_ON"), QStringLiteral("0"));
    process_.setProcessEnvironment(environment);
    connect(&process_, &QProcess::finished, this, &RunnerProcess::Finished);
    connect(&process_, &QProcess::errorOccurred, this, [this](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart) {
            Finished(-1, QProcess::CrashExit);
        }
    });
}

// A window that closes during a run ends the run with it. A killed process ends at once; its
// exit is collected here, so that none is left behind.
RunnerProcess::~RunnerProcess()
{
    process_.disconnect(this);
    CloseChannel();
    if (process_.state() != QProcess::NotRunning) {
        process_.kill();
        process_.waitForFinished(1000);
    }
}

bool RunnerProcess::Start()
{
    int ends[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, ends) != 0) {
        return false;
    }
    const int theirs = ends[1];
    // Between fork and exec: only async-signal-safe calls. The runner's end goes to its fixed
    // place without close-on-exec; every other descriptor of ours is closed on exec.
    process_.setChildProcessModifier([theirs] {
        if (theirs == RunnerDescriptor) {
            ::fcntl(theirs, F_SETFD, 0);
        } else {
            ::dup2(theirs, RunnerDescriptor);
        }
        const int flags = ::fcntl(RunnerDescriptor, F_GETFL);
        ::fcntl(RunnerDescriptor, F_SETFL, flags & ~O_NONBLOCK);
        // A window that is killed takes its runner with it, also one in an endless loop.
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    });
    process_.start();
    ::close(theirs);
    channel_ = ends[0];
    readable_ = new QSocketNotifier(channel_, QSocketNotifier::Read, this);
    connect(readable_, &QSocketNotifier::activated, this, &RunnerProcess::ReadAvailable);
    writable_ = new QSocketNotifier(channel_, QSocketNotifier::Write, this);
    writable_->setEnabled(false);
    connect(writable_, &QSocketNotifier::activated, this, &RunnerProcess::WritePending);
    return true;
}

void RunnerProcess::Send(const std::string &bytes)
{
    pending_ += bytes;
    WritePending();
}

void RunnerProcess::WritePending()
{
    while (channel_ >= 0 && !pending_.empty()) {
        const ssize_t written = ::send(channel_, pending_.data(), pending_.size(), MSG_NOSIGNAL);
        if (written < 0) {
            if (errno == EINTR) {
                continue;
            }
            if (errno != EAGAIN && errno != EWOULDBLOCK) {
                pending_.clear(); // the runner is gone; Finished tells
            }
            break;
        }
        pending_.erase(0, static_cast<std::size_t>(written));
    }
    if (writable_ != nullptr) {
        writable_->setEnabled(!pending_.empty());
    }
}

void RunnerProcess::ReadAvailable()
{
    char buffer[65536];
    while (channel_ >= 0) {
        const ssize_t got = ::read(channel_, buffer, sizeof buffer);
        if (got > 0) {
            if (OnBytes) {
                OnBytes(buffer, static_cast<std::size_t>(got));
            }
            continue;
        }
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got == 0 && readable_ != nullptr) {
            readable_->setEnabled(false); // the runner closed its end; its exit follows
        }
        break;
    }
}

void RunnerProcess::Kill()
{
    // The exit arrives as finished() when the process is gone.
    if (process_.state() != QProcess::NotRunning) {
        process_.kill();
    }
}

void RunnerProcess::CloseChannel()
{
    delete readable_;
    readable_ = nullptr;
    delete writable_;
    writable_ = nullptr;
    if (channel_ >= 0) {
        ::close(channel_);
        channel_ = -1;
    }
}

void RunnerProcess::Finished(int exitCode, QProcess::ExitStatus status)
{
    if (ended_) {
        return;
    }
    ended_ = true;
    ReadAvailable(); // what it wrote before it ended
    CloseChannel();
    if (OnEnded) {
        OnEnded(status == QProcess::CrashExit && exitCode > 0 ? std::optional<int>(exitCode)
                                                              : std::nullopt,
                exitCode);
    }
}

std::optional<int> InheritedRunnerChannel()
{
    const char *named = std::getenv(ChannelVariable);
    if (named == nullptr || std::strcmp(named, "3") != 0) {
        return std::nullopt;
    }
    int domain = 0;
    socklen_t size = sizeof domain;
    ucred peer{};
    socklen_t peerSize = sizeof peer;
    if (::getsockopt(RunnerDescriptor, SOL_SOCKET, SO_DOMAIN, &domain, &size) != 0 ||
        domain != AF_UNIX ||
        ::getsockopt(RunnerDescriptor, SOL_SOCKET, SO_PEERCRED, &peer, &peerSize) != 0 ||
        peer.pid != ::getppid()) {
        return std::nullopt;
    }
    ::unsetenv(ChannelVariable);
    ::fcntl(RunnerDescriptor, F_SETFD, FD_CLOEXEC);
    return RunnerDescriptor;
}

bool WriteToWindow(int channel, const char *data, std::size_t size)
{
    while (size > 0) {
        const ssize_t written = ::send(channel, data, size, MSG_NOSIGNAL);
        if (written < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        data += written;
        size -= static_cast<std::size_t>(written);
    }
    return true;
}

bool ReadFromWindow(int channel, std::string &into)
{
    char buffer[65536];
    for (;;) {
        const ssize_t got = ::read(channel, buffer, sizeof buffer);
        if (got > 0) {
            into.append(buffer, static_cast<std::size_t>(got));
            return true;
        }
        if (got < 0 && errno == EINTR) {
            continue;
        }
        return false;
    }
}
