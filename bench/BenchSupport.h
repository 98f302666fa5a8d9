#pragma once

// What the benchmark executables share: a clock, robust summaries of repeated timings, the
// process's memory figures and the machine-readable output lines.
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace bench {

using Clock = std::chrono::steady_clock;

inline double NanosecondsSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::nano>(Clock::now() - start).count();
}

// Keeps the compiler from dropping or moving the stores to the memory behind a pointer.
inline void KeepStores(const void *memory)
{
    asm volatile("" : : "g"(memory) : "memory");
}

inline double Median(std::vector<double> values)
{
    if (values.empty()) {
        return 0.0;
    }
    std::sort(values.begin(), values.end());
    const std::size_t middle = values.size() / 2;
    return values.size() % 2 == 1 ? values[middle] : (values[middle - 1] + values[middle]) / 2.0;
}

inline double Minimum(const std::vector<double> &values)
{
    return values.empty() ? 0.0 : *std::min_element(values.begin(), values.end());
}

// A "Vm...:" figure of /proc/self/status in KiB, or -1 where it cannot be read.
inline long StatusKiB(const std::string &field)
{
    std::ifstream status("/proc/self/status");
    std::string line;
    const std::string key = field + ":";
    while (std::getline(status, line)) {
        if (line.compare(0, key.size(), key) == 0) {
            return std::stol(line.substr(key.size()));
        }
    }
    return -1;
}

inline long ResidentKiB()
{
    return StatusKiB("VmRSS");
}

inline long PeakResidentKiB()
{
    return StatusKiB("VmHWM");
}

// One figure per line: "name value unit".
inline void Figure(const char *name, double value, const char *unit)
{
    std::printf("%s %.3f %s\n", name, value, unit);
    std::fflush(stdout);
}

inline void Figure(const char *name, long value, const char *unit)
{
    std::printf("%s %ld %s\n", name, value, unit);
    std::fflush(stdout);
}

// Everything that is not a figure: "key=value".
inline void Info(const char *key, const std::string &value)
{
    std::printf("%s=%s\n", key, value.c_str());
    std::fflush(stdout);
}

inline std::string CpuModel()
{
    std::ifstream cpuinfo("/proc/cpuinfo");
    std::string line;
    while (std::getline(cpuinfo, line)) {
        if (line.compare(0, 10, "model name") == 0) {
            const auto colon = line.find(':');
            return colon == std::string::npos ? line : line.substr(colon + 2);
        }
    }
    return "unknown";
}

// The machine the figures come from.
inline void PrintMachine()
{
    Info("cpus", std::to_string(std::thread::hardware_concurrency()));
    Info("cpu_model", CpuModel());
}

inline void Verdict(const char *key, double ratio, double target)
{
    Info(key, ratio <= target ? "met" : "missed");
}

// Runs the Qt side on the offscreen platform unless asked for the X display; false where the
// display is asked for and there is none. The offscreen screen is the tests' large one, so the
// window keeps its designed size instead of being fitted to Qt's default 800x800 screen.
inline bool ChoosePlatform(bool x11, const char *benchmark)
{
    if (x11) {
        if (std::getenv("DISPLAY") == nullptr) {
            std::fprintf(stderr, "%s: --x11 needs DISPLAY\n", benchmark);
            return false;
        }
        setenv("QT_QPA_PLATFORM", "xcb", 1);
    } else if (std::getenv("QT_QPA_PLATFORM") == nullptr) {
        setenv("QT_QPA_PLATFORM", FELD_OFFSCREEN_PLATFORM, 1);
    }
    return true;
}

// The rounds of a window benchmark that takes --rounds=N and --x11 alone, once the platform is
// chosen; nothing, after a usage line, for any other argument or where --x11 finds no display.
inline std::optional<int> RoundsOnChosenPlatform(int argc, char **argv, const char *benchmark,
                                                 int rounds)
{
    bool x11 = false;
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], "--rounds=", 9) == 0) {
            rounds = std::max(1, std::atoi(argv[i] + 9));
        } else if (std::strcmp(argv[i], "--x11") == 0) {
            x11 = true;
        } else {
            std::fprintf(stderr, "usage: %s [--rounds=N] [--x11]\n", benchmark);
            return std::nullopt;
        }
    }
    if (!ChoosePlatform(x11, benchmark)) {
        return std::nullopt;
    }
    return rounds;
}

} // namespace bench
