#include "CommandLine.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <limits>
#include <string_view>

namespace {

enum class Value {
    None,           // a switch: -reverse
    Next,           // the next argument is the value: -platform xcb
    NextOrAttached, // either that or attached with '=': -style Fusion, -style=Fusion
};

struct QtOption
{
    std::string_view name; // without the leading dash
    Value value;
};

// The options Qt takes out of the command line, where they end up: QGuiApplication,
// QApplication and the X11 platform plugin. The test qt_options_taken compares this list with
// what the installed Qt removes from argv.
constexpr std::array qtOptions{
    // QGuiApplication
    QtOption{"platform", Value::Next},
    QtOption{"platformpluginpath", Value::Next},
    QtOption{"platformtheme", Value::Next},
    QtOption{"plugin", Value::Next},
    QtOption{"qmljsdebugger", Value::NextOrAttached},
    QtOption{"qwindowgeometry", Value::Next},
    QtOption{"qwindowicon", Value::Next},
    QtOption{"qwindowtitle", Value::Next},
    QtOption{"reverse", Value::None},
    QtOption{"session", Value::Next},
    QtOption{"testability", Value::None},
    // QGuiApplication, on X11 only: the X names of -qwindowgeometry, -qwindowtitle, -qwindowicon
    QtOption{"geometry", Value::Next},
    QtOption{"title", Value::Next},
    QtOption{"icon", Value::Next},
    // QApplication; -qdebug and -qdevel are taken and ignored
    QtOption{"style", Value::NextOrAttached},
    QtOption{"stylesheet", Value::NextOrAttached},
    QtOption{"widgetcount", Value::None},
    QtOption{"qdebug", Value::None},
    QtOption{"qdevel", Value::None},
    // The X11 plugin
    QtOption{"display", Value::Next},
    QtOption{"name", Value::Next},
    QtOption{"visual", Value::Next},
    QtOption{"nograb", Value::None},
    QtOption{"dograb", Value::None},
};

const QtOption *FindQtOption(std::string_view name)
{
    const auto found = std::find_if(qtOptions.begin(), qtOptions.end(),
                                    [name](const QtOption &option) { return option.name == name; });
    return found == qtOptions.end() ? nullptr : &*found;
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
        if (option == nullptr || (hasAttached && option->value != Value::NextOrAttached)) {
            return Refused("unbekannte Option " + InGermanQuotes(argument));
        }
        if (option->value == Value::None || hasAttached) {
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
           "Dazu nimmt das Programm die Standardoptionen von Qt, darunter:\n"
           "  -platform NAME   die Fensterplattform: xcb (X11), wayland, offscreen\n"
           "  -display ANZEIGE die X-Anzeige statt DISPLAY\n"
           "  -style STIL      der Stil der Bedienelemente, etwa Fusion\n"
           "  -name NAME       der Name des Fensters beim Fenstermanager\n"
           "\n"
           "Ausf\u00FChrlich, mit allen Optionen: man " +
           program + "\n";
}
