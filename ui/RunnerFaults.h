#pragma once

#include "CountedArray.h"

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

// In the runner process: the faults a function of one's own can end with, told to the window
// before the process ends. A fault the processor or the C library raises (division by zero,
// a wild pointer, a stack without end, abort()) arrives as a signal; the handler sends what it
// was, in words a learner understands, and where, as program addresses, and ends the process.

// Holds the channel to the window while one thread writes a message to it, so that messages
// from the progress thread and from a fault handler never interleave.
class ChannelTurn
{
public:
    ChannelTurn();
    ~ChannelTurn();
    ChannelTurn(const ChannelTurn &) = delete;
    ChannelTurn &operator=(const ChannelTurn &) = delete;
};

// Installs the handlers; the counts the fault message carries are array's. In the sanitizer
// build the sanitizers find most faults first; what they found is told the same way, before
// they end the process.
void ReportFaultsToWindow(int channel, const CountedArray &array);

// The addresses where the exception being handled was thrown, innermost first; recorded for
// exceptions thrown on the thread that called RecordThrowSites.
std::vector<std::uint64_t> ThrowSite();
void RecordThrowSites();

// Where a growth measurement (WachstumZeigen) runs the function on an array of its own: that
// array's element count, else 0. A fault's message names it, for a function that fails only at
// some n. Set by ShowProgressOf; kept while an exception unwinds out of the measurement.
extern std::atomic<int> measuredElementCount;
// " (WachstumZeigen, Lauf mit n = 20)" into buffer where a measurement runs, else nothing; the
// length written. Allocates nothing, for the signal handler.
std::size_t MeasuredNote(char *buffer, std::size_t capacity);

// An address of this executable as it is in the file, for the window to look up.
std::uint64_t FileAddress(const void *address);
