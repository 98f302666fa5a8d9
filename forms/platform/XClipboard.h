#pragma once

#include <functional>

class QObject;

// The clipboard as the X server sees it. Qt puts text on the clipboard under the time of the
// last X event it handled, and the server refuses a time earlier than another program's copy
// since (the program may be asked to copy without an event of its own, from the accessibility
// bus); Qt says nothing of it.

// Whether the server names a window of this program as the clipboard's owner; true where Qt
// runs on no X server.
bool OwnsXClipboard();

// Brings Qt's time up to the server's: changes a property of one of the program's windows,
// whose notice carries the server's time, and calls done(true) once Qt has taken it, or
// done(false) where the notice does not come within a moment or there is no X server. Returns
// at once; done runs from the event loop later, and not at all once context is gone.
void AfterCatchingUpWithXServerTime(QObject &context, std::function<void(bool)> done);
