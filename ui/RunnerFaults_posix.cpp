#include "RunnerFaults.h"

#include "RunMessages.h"
#include "RunnerProcess.h"

#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <dlfcn.h>
#include <execinfo.h>
#include <link.h>
#include <pthread.h>
#include <sched.h>
#include <ucontext.h>
#include <unistd.h>

namespace {

std::atomic<bool> channelBusy{false};
int faultChannel = -1;
const CountedArray *countedArray = nullptr;
std::uintptr_t executableBase = 0;
// The main thread's stack, to tell a stack overflow from another wild access.
std::uintptr_t stackLow = 0;
std::uintptr_t stackHigh = 0;
// The handlers run on a stack of their own, so that they run also when the stack is used up.
alignas(16) char handlerStack[256 * 1024];

constexpr int CaughtSignals[] = {SIGFPE, SIGSEGV, SIGBUS, SIGILL, SIGABRT};

const char *WhatHappened(int signal, const siginfo_t &info)
{
    const auto address = reinterpret_cast<std::uintptr_t>(info.si_addr);
    switch (signal) {
    case SIGFPE:
        return info.si_code == FPE_INTDIV ? "Division durch null"
               : info.si_code == FPE_INTOVF
                   ? "\xC3\x9C"
                     "berlauf bei einer Division (der kleinste int durch -1)"
                   : "Rechenfehler";
    case SIGSEGV:
        if (stackHigh != 0 && address < stackHigh && address + 1024 * 1024 >= stackLow) {
            return "Stapel\xC3\xBC"
                   "berlauf: endet die Rekursion?";
        }
        if (address < 4096) {
            return "Speicherzugriffsfehler: ein Zeiger zeigt auf nichts (nullptr)";
        }
        return "Speicherzugriffsfehler: ein Zeiger zeigt auf Speicher, der nicht dem Programm "
               "geh\xC3\xB6rt";
    case SIGBUS:
        return "Speicherzugriffsfehler (Busfehler)";
    case SIGILL:
        return "Ung\xC3\xBCltiger Befehl: gibt jede Funktion mit Ergebnis einen Wert zur\xC3\xBC"
               "ck?";
    default:
        return "Abgebrochen: abort() oder ein assert, das nicht hielt";
    }
}

std::uintptr_t InstructionPointer(const void *context)
{
#if defined(__x86_64__)
    return static_cast<std::uintptr_t>(
        static_cast<const ucontext_t *>(context)->uc_mcontext.gregs[REG_RIP]);
#elif defined(__aarch64__)
    return static_cast<std::uintptr_t>(static_cast<const ucontext_t *>(context)->uc_mcontext.pc);
#else
    (void)context;
    return 0;
#endif
}

RunCounts CurrentCounts()
{
    return {countedArray->Comparisons(), countedArray->Reads(), countedArray->Writes(),
            countedArray->Swaps(), static_cast<std::uint64_t>(countedArray->Elapsed().count())};
}

// Without allocating: the heap may be what broke.
void SendFault(const char *what, const char *place, const std::uint64_t *addresses,
               std::size_t count)
{
    static char message[8192];
    // The words, and the n of the growth run where one ran.
    static char words[1024];
    std::size_t length = 0;
    for (; what[length] != 0 && length < sizeof words - 1; ++length) {
        words[length] = what[length];
    }
    length += MeasuredNote(words + length, sizeof words - 1 - length);
    words[length] = 0;
    const std::size_t size =
        EncodeRunFault(message, sizeof message, CurrentCounts(), words, place, addresses, count);
    // Waits for a progress message being written; the progress thread runs on meanwhile.
    while (channelBusy.exchange(true)) {
        ::sched_yield();
    }
    WriteToWindow(faultChannel, message, size);
}

void FaultHandler(int signal, siginfo_t *info, void *context)
{
    // The faulting instruction itself, then the return addresses of its callers, each looked
    // up one byte before the return so that the call's own line is found.
    void *frames[MaxFaultAddresses];
    const int depth = ::backtrace(frames, static_cast<int>(MaxFaultAddresses));
    std::uint64_t addresses[MaxFaultAddresses];
    std::size_t count = 0;
    if (const std::uintptr_t at = InstructionPointer(context)) {
        addresses[count++] = FileAddress(reinterpret_cast<void *>(at));
    }
    for (int frame = 0; frame < depth && count < MaxFaultAddresses; ++frame) {
        addresses[count++] = FileAddress(static_cast<char *>(frames[frame]) - 1);
    }
    SendFault(WhatHappened(signal, *info), "", addresses, count);
    ::_exit(128 + signal);
}

// The sanitizers' handlers of the faults a learner makes, in the learner's words.
constexpr struct
{
    const char *handler;
    const char *words;
} SanitizerFindings[] = {
    {"__ubsan_handle_divrem_overflow_abort", "Division durch null"},
    {"__ubsan_handle_type_mismatch_v1_abort",
     "Speicherzugriffsfehler: ein Zeiger zeigt auf nichts (nullptr)"},
    {"__ubsan_handle_add_overflow_abort", "\xC3\x9C"
                                          "berlauf: das Ergebnis passt nicht in einen int"},
    {"__ubsan_handle_sub_overflow_abort", "\xC3\x9C"
                                          "berlauf: das Ergebnis passt nicht in einen int"},
    {"__ubsan_handle_mul_overflow_abort", "\xC3\x9C"
                                          "berlauf: das Ergebnis passt nicht in einen int"},
    {"__ubsan_handle_negate_overflow_abort", "\xC3\x9C"
                                             "berlauf: das Ergebnis passt nicht in einen int"},
    {"__ubsan_handle_out_of_bounds_abort", "Speicherzugriffsfehler: hinter das Ende eines Feldes"},
    {"__ubsan_handle_missing_return", "Eine Funktion mit Ergebnis endete ohne return"},
    {"__asan_report_load4", "Speicherzugriffsfehler: au\xC3\x9F"
                            "erhalb des eigenen Speichers"},
    {"__asan_report_store4", "Speicherzugriffsfehler: au\xC3\x9F"
                             "erhalb des eigenen Speichers"},
};
// A handler's code lies within this of its entry.
constexpr std::uintptr_t HandlerReach = 512;

// The handler a frame of the sanitizers' runtime is in: the runtimes export the handlers but
// not the functions between, so a frame is matched to the nearest handler entry before it.
const char *SanitizerFinding(const void *frame)
{
    const auto at = reinterpret_cast<std::uintptr_t>(frame);
    for (const auto &finding : SanitizerFindings) {
        const auto entry = reinterpret_cast<std::uintptr_t>(::dlsym(RTLD_DEFAULT, finding.handler));
        if (entry != 0 && at >= entry && at < entry + HandlerReach) {
            return finding.words;
        }
    }
    return nullptr;
}

// A sanitizer ends the process: which of its handlers found the fault, and where it was called.
void SanitizerDeath()
{
    void *frames[MaxFaultAddresses];
    const int depth = ::backtrace(frames, static_cast<int>(MaxFaultAddresses));
    const char *what = "Ein Fehler, den der Sanitizer-Build fand (mehr im Terminal)";
    for (int frame = 0; frame < depth; ++frame) {
        if (const char *words = SanitizerFinding(frames[frame])) {
            what = words;
            break;
        }
    }
    std::uint64_t addresses[MaxFaultAddresses];
    for (int frame = 0; frame < depth; ++frame) {
        addresses[frame] = FileAddress(static_cast<char *>(frames[frame]) - 1);
    }
    SendFault(what, "", addresses, static_cast<std::size_t>(depth));
}

// In the sanitizer build each sanitizer's runtime is a library of its own with its own end of
// the process; each is asked to tell the window before it ends it.
int AskSanitizerToTell(dl_phdr_info *info, std::size_t, void *)
{
    if (std::strstr(info->dlpi_name, "libasan") == nullptr &&
        std::strstr(info->dlpi_name, "libubsan") == nullptr) {
        return 0;
    }
    if (void *runtime = ::dlopen(info->dlpi_name, RTLD_LAZY | RTLD_NOLOAD)) {
        using SetDeathCallback = void (*)(void (*)());
        if (auto set = reinterpret_cast<SetDeathCallback>(
                ::dlsym(runtime, "__sanitizer_set_death_callback"))) {
            set(SanitizerDeath);
        }
        ::dlclose(runtime);
    }
    return 0;
}

int AddBase(dl_phdr_info *info, std::size_t, void *)
{
    executableBase = info->dlpi_addr; // the first entry is the executable
    return 1;
}

} // namespace

ChannelTurn::ChannelTurn()
{
    while (channelBusy.exchange(true)) {
        ::sched_yield();
    }
}

ChannelTurn::~ChannelTurn()
{
    channelBusy.store(false);
}

std::uint64_t FileAddress(const void *address)
{
    return reinterpret_cast<std::uintptr_t>(address) - executableBase;
}

void ReportFaultsToWindow(int channel, const CountedArray &array)
{
    faultChannel = channel;
    countedArray = &array;
    ::dl_iterate_phdr(AddBase, nullptr);
    pthread_attr_t attributes;
    if (::pthread_getattr_np(::pthread_self(), &attributes) == 0) {
        void *low = nullptr;
        std::size_t size = 0;
        ::pthread_attr_getstack(&attributes, &low, &size);
        stackLow = reinterpret_cast<std::uintptr_t>(low);
        stackHigh = stackLow + size;
        ::pthread_attr_destroy(&attributes);
    }
    // backtrace loads the unwinder on its first call, which a signal handler must not do.
    void *warmUp[1];
    ::backtrace(warmUp, 1);

    stack_t stack{};
    stack.ss_sp = handlerStack;
    stack.ss_size = sizeof handlerStack;
    ::sigaltstack(&stack, nullptr);
    struct sigaction action
    {};
    action.sa_sigaction = FaultHandler;
    action.sa_flags = static_cast<int>(SA_SIGINFO | SA_ONSTACK | SA_RESETHAND);
    sigemptyset(&action.sa_mask);
    for (int signal : CaughtSignals) {
        ::sigaction(signal, &action, nullptr);
    }
    ::dl_iterate_phdr(AskSanitizerToTell, nullptr);
}
