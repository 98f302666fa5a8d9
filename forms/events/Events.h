#pragma once

#include "TObject.h"

#include <functional>
#include <string>

// What every event hook of a control holds, so handlers share one signature.
using TNotifyEvent = std::function<void(TObject *Sender)>;
// A copy's hook also gets what a screen reader tells of the copy.
using TCopyEvent = std::function<void(TObject *Sender, const std::string &Message)>;

// Receives the message of an exception that escaped an event handler. The application object
// installs one that shows an error box; until then the message goes to standard error.
using TExceptionReporter = std::function<void(const std::string &message)>;
void SetExceptionReporter(TExceptionReporter reporter);

// Runs an event handler if one is attached. An exception that escapes it is reported instead of
// ending the program, which then goes on with the next event.
void FireEvent(const TNotifyEvent &event, TObject *sender);
void FireEvent(const TCopyEvent &event, TObject *sender, const std::string &message);
