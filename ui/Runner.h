#pragma once

#include <optional>

// The first call in main of a program whose fish button runs MeineFunktion. In a process the
// window started as its runner (see RunnerProcess), it runs the function for the window and
// returns the process's exit status; the program does nothing else. In any other process it
// returns none, and the window of this process will run its function in runners of this
// executable.
std::optional<int> ServeAsRunner();

// Whether this process's window runs its function in runners (ServeAsRunner has said so).
bool RunsFunctionsInRunners();

class CountedArray;

// While an array is set, the progress the window hears of has that array's counts in place of
// the function's Feld, with the Feld's time: a growth measurement sets each of its arrays while
// the function runs on it, and none after. The array stays alive until it is replaced.
void ShowProgressOf(const CountedArray *array);
