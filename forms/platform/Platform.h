#pragma once

#include <QStringList>

#include <span>
#include <string>
#include <string_view>

// What differs between the systems the program is built for, said in the words of each. Every
// system has a source file of its own (PlatformLinux.cpp, PlatformWindows.cpp); the build takes
// the one it builds for.

// How one of Qt's command-line options takes its value.
enum class QtOptionValue {
    None,           // a switch: -reverse
    Next,           // the next argument is the value: -platform xcb
    NextOrAttached, // either that or attached with '=': -style Fusion, -style=Fusion
};

struct QtOption
{
    std::string_view name; // without the leading dash
    QtOptionValue value;
};

// The options Qt takes out of the command line on this system only, beyond those it takes
// everywhere.
std::span<const QtOption> PlatformQtOptions();

// The lines of --help on the window system's options, each ending in a line break.
std::string PlatformOptionsHelp();

// The last line of --help: where every option is described.
std::string FullHelpHint(const std::string &program);

// Why Qt could start none of the platform plugins asked for, in a few words without the
// program's name: platform as asked for (empty for Qt's own choice), plugins the names in it,
// available the plugins Qt found, display the -display asked for (empty where none was).
std::string NoPlatformReason(const std::string &platform, const QStringList &plugins,
                             const QStringList &available, const std::string &display);

// Where Qt's German texts come from, for the message that says they are missing.
std::string GermanTextsSource();

// Connects standard output and error to the console the program was started from, where they
// lead nowhere else: before anything is written to them.
void ReachStartingConsole();

// Gives the controls this system's look where the command line chose none.
void ChooseStyle(bool styleGiven);
