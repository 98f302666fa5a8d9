// Where an exception was thrown: the C++ runtime's throw is wrapped, so that on the thread
// that runs a function of one's own each throw records its call stack before it unwinds.
// Every other thread, and every program that does not run functions, throws as before.
#include "RunnerFaults.h"

#include "RunMessages.h"

#include <dlfcn.h>
#include <execinfo.h>

namespace {

// The compiler's own declaration gives the type's argument as void *.
using Throw = void (*)(void *, void *, void (*)(void *));

thread_local bool recording = false;
thread_local void *throwFrames[MaxFaultAddresses];
thread_local int throwDepth = 0;

} // namespace

extern "C" [[noreturn]] void __cxa_throw(void *thrown, void *type, void (*destroy)(void *))
{
    static const auto runtimeThrow = reinterpret_cast<Throw>(::dlsym(RTLD_NEXT, "__cxa_throw"));
    if (recording) {
        throwDepth = ::backtrace(throwFrames, static_cast<int>(MaxFaultAddresses));
    }
    runtimeThrow(thrown, type, destroy);
    __builtin_unreachable();
}

void RecordThrowSites()
{
    recording = true;
}

std::vector<std::uint64_t> ThrowSite()
{
    std::vector<std::uint64_t> addresses;
    // The first frame is the wrapper above; the others are return addresses.
    for (int frame = 1; frame < throwDepth; ++frame) {
        addresses.push_back(FileAddress(static_cast<char *>(throwFrames[frame]) - 1));
    }
    return addresses;
}
