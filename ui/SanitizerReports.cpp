// In the sanitizer build the sanitizers find the faults of a function of one's own before the
// processor does; their summary line names the fault and its line, and reaches the window.
#include "RunnerFaults.h"

#include <cstdio>

extern "C" void __sanitizer_report_error_summary(const char *summary)
{
    std::fprintf(stderr, "%s\n", summary);
    ReportSanitizerSummary(summary);
}
