#include "CommandLine.h"

#include "Platform.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <limits>
#include <string_view>

namespace {

// The options Qt takes out of the command line on every system, where they end up:
// QGuiApplication and QApplication; PlatformQtOptions adds those of this system's plugin. The test
// qt_options_taken compares the lists with what the installed Qt removes from argv.
constexpr std::array qtOptions{
    // QGuiApplication
    QtOption{"platform", QtOptionValue::Next},
    QtOption{"platformpluginpath", QtOptionValue::Next},
    QtOption{"platformtheme", QtOptionValue::Next},
    QtOption{"plugin", QtOptionValue::Next},
    QtOption{"qmljsdebugger", QtOptionValue::NextOrAttached},
    QtOption{"qwindowgeometry", QtOptionValue::Next},
    QtOption{"qwindowicon", QtOptionValue::Next},
    QtOption{"qwindowtitle", QtOptionValue::Next},
    QtOption{"reverse", QtOptionValue::None},
    QtOption{"session", QtOptionValue::Next},
    QtOption{"testability", QtOptionValue::None},
    // QApplication; -qdebug and -qdevel are taken and ignored
    QtOption{"style", QtOptionValue::NextOrAttached},
    QtOption{"stylesheet", QtOptionValue::NextOrAttached},
    QtOption{"widgetcount", QtOptionValue::None},
    QtOption{"qdebug", QtOptionValue::None},
    QtOption{"qdevel", QtOptionValue::None},
};

const QtOption *FindQtOption(std::string_view name)
{
    for (const std::span<const QtOption> options :
         {std::span<const QtOption>(qtOptions), PlatformQtOptions()}) {
        const auto found =
            std::find_if(options.begin(), options.end(),
                         [name](const QtOption &option) { return option.name == name; });
        if (found != options.end()) {
            return &*found;
        }
    }
    return nullptr;
}

TCommandLine Refused(std::string problem)
{
    TCommandLine refused;
    refused.request = TCommandLine::Refuse;
    refused.problem = std::move(problem);
    return refused;
}

constexpr std::string_view seedOption = "--seed";

// The seed in decimal digits, nothing else; a problem naming the text where it is none.
std::optional<std::string> SeedProblem(std::string_view text, std::uint32_t &seed)
{
    const char *end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, seed);
    if (text.empty() || stop != end ||
        (error != std::errc() && error != std::errc::result_out_of_range)) {
        return "der Startwert " + InGermanQuotes(text) + " ist keine Zahl";
    }
    if (error == std::errc::result_out_of_range) {
        return "der Startwert " + InGermanQuotes(text) + " liegt nicht zwischen 0 und " +
               std::to_string(std::numeric_limits<std::uint32_t>::max());
    }
    return std::nullopt;
}

} // namespace

std::string InGermanQuotes(std::string_view text)
{
    return "\u201E" + std::string(text) + "\u201C";
}

TCommandLine ReadCommandLine(int argc, const char *const *argv)
{
    TCommandLine line;
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument = argv[i];
        if (argument == "-h" || argument == "--help") {
            line.request = TCommandLine::ShowHelp;
            return line;
        }
        if (argument == "--version") {
            line.request = TCommandLine::ShowVersion;
            return line;
        }
        if (argument == seedOption || argument.starts_with("--seed=")) {
            std::string_view value;
            if (argument != seedOption) {
                value = argument.substr(seedOption.size() + 1);
            } else if (i + 1 < argc) {
                value = argv[++i];
            } else {
                return Refused("zur Option " + InGermanQuotes(seedOption) + " fehlt der Wert");
            }
            if (line.seed) {
                return Refused("die Option " + InGermanQuotes(seedOption) +
                               " ist mehr als einmal angegeben");
            }
            std::uint32_t seed = 0;
            if (const auto problem = SeedProblem(value, seed)) {
                return Refused(*problem);
            }
            line.seed = seed;
            continue;
        }
        if (!argument.starts_with('-')) {
            return Refused("unerwartetes Argument " + InGermanQuotes(argument) +
                           ": das Programm nimmt keine Dateien");
        }
        // Qt reads "--platform" as "-platform".
        std::string_view name = argument.substr(argument.starts_with("--") ? 2 : 1);
        const auto equals = name.find('=');
        const bool hasAttached = equals != std::string_view::npos;
        name = name.substr(0, equals);
        const QtOption *option = FindQtOption(name);
        if (option == nullptr || (hasAttached && option->value != QtOptionValue::NextOrAttached)) {
            return Refused("unbekannte Option " + InGermanQuotes(argument));
        }
        if (name == "style") {
            line.styleGiven = true;
        }
        if (option->value == QtOptionValue::None || hasAttached) {
            continue;
        }
        if (i + 1 == argc) {
            return Refused("zur Option " + InGermanQuotes(argument) + " fehlt der Wert");
        }
        const std::string_view value = argv[++i];
        if (name == "platform") {
            line.platform = value;
        } else if (name == "display") {
            line.display = value;
        }
    }
    return line;
}

std::string UsageText(const std::string &program, const std::string &summary)
{
    return "Aufruf: " + program + " [Qt-Optionen]\n" + summary +
           "\n"
           "\n"
           "  -h, --help   zeigt diese Hilfe\n"
           "  --version    zeigt Name und Version\n"
           "  --seed N     startet die Zufallsfolge mit N (0 bis 4294967295): jede\n"
           "               Folge von F\u00FCllungen gibt dann auf jedem Rechner dieselben\n"
           "               Zahlen; ohne --seed kommt der Startwert aus der Uhrzeit\n"
           "\n"
           "Dazu nimmt das Programm die Standardoptionen von Qt, darunter:\n" +
           PlatformOptionsHelp() + "\n" + FullHelpHint(program);
}
