#pragma once

#include <QString>

#include <functional>
#include <optional>

class QObject;

// How a read of a selection's text ended.
enum class SelectionRead {
    Text,     // the owner gave its text (possibly empty)
    NoText,   // there is no owner, or it has no text to give
    NoAnswer, // the owner did not answer within a moment, or stopped in the middle
};

// Reads the text of an X selection ("CLIPBOARD" or "PRIMARY") without waiting for its owner:
// asks for it and returns at once; done runs from the event loop once the owner has answered,
// also in pieces (INCR), however long that takes while each piece comes within a moment, and not
// at all once context is gone. Qt's own read waits for the owner with the window frozen, up to
// five seconds a request. False, and done never runs, where Qt runs on no X server.
bool ReadXSelectionText(QObject &context, const char *selection,
                        std::function<void(SelectionRead, const QString &)> done);

// Whether the X selection has an owner, asked of the server alone; nothing where Qt runs on no
// X server.
std::optional<bool> XSelectionHasOwner(const char *selection);
