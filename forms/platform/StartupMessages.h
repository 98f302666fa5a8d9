#pragma once

#include <string>

// Qt ends a program it cannot start (no display, say) through a fatal message, which by default
// aborts with a core dump after advice to reinstall the program. Instead the handler installed
// here prints one line that says what is missing, read from Qt's start-up text, and ends with a
// plain failure status. While Qt starts, its other messages (the platform plugin's complaints on
// the way to that fatal one) are held back and passed on only when Qt came up. The handler Qt
// had before gets the other messages while this Qt runs.

// Installs the handler right before Qt starts. programName leads every line on standard error;
// platform and display are those of the command line, empty where it names none: the platform
// is then QT_QPA_PLATFORM's, or Qt's own choice.
void HoldStartupMessages(const std::string &programName, const std::string &platform,
                         const std::string &display);

// Qt came up: hands the messages held back to the handler before ours.
void PassOnStartupMessages();

// Gives Qt back the handler it had before HoldStartupMessages.
void RestoreMessageHandler();
