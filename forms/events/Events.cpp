#include "Events.h"

#include <cstdio>
#include <exception>
#include <utility>

namespace {

void ReportToStandardError(const std::string &message)
{
    std::fprintf(stderr, "%s\n", message.c_str());
}

// A function's static, so that it exists before any other file's static initialisers use it.
TExceptionReporter &Reporter()
{
    static TExceptionReporter reporter = ReportToStandardError;
    return reporter;
}

void RunHandler(const std::function<void()> &handler)
{
    try {
        handler();
    } catch (const std::exception &error) {
        Reporter()(error.what());
    } catch (...) {
        Reporter()("Unbekannter Fehler");
    }
}

} // namespace

void SetExceptionReporter(TExceptionReporter reporter)
{
    Reporter() = reporter ? std::move(reporter) : ReportToStandardError;
}

void FireEvent(const TNotifyEvent &event, TObject *sender)
{
    if (event) {
        RunHandler([&] { event(sender); });
    }
}

void FireEvent(const TCopyEvent &event, TObject *sender, const std::string &message)
{
    if (event) {
        RunHandler([&] { event(sender, message); });
    }
}
