#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// What a program started with a command line is asked to do. The program's own options are
// -h and --help (show the usage), --version and --seed N (the random source's seed, 0 to
// 4294967295, given at most once, as "--seed N" or "--seed=N"); everything else must be one of the
// options Qt itself takes, with its value where it has one, since the program takes no file or
// other argument. Qt's options may start with one dash or two, as Qt reads both.
struct TCommandLine
{
    enum Request { Run, ShowHelp, ShowVersion, Refuse };

    Request request = Run;
    // For Refuse: what is wrong, in a few words that name the argument.
    std::string problem;
    // The values of -platform and -display where given (the last one wins, as in Qt).
    std::string platform;
    std::string display;
    // Whether -style chose the controls' look.
    bool styleGiven = false;
    // The value of --seed where given.
    std::optional<std::uint32_t> seed;
};

// Reads argv[1] to argv[argc - 1] in order; the first request for help or the version, or
// the first argument that is wrong, decides.
TCommandLine ReadCommandLine(int argc, const char *const *argv);

// What --help prints: the usage of the program of that name, its summary, its own options and
// the most used of Qt's.
std::string UsageText(const std::string &program, const std::string &summary);

// The text in German quotation marks, as the program's messages name what they are about.
std::string InGermanQuotes(std::string_view text);
