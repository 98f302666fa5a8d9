#pragma once

#include "CountedArray.h"
#include "GrowthDisplay.h"
#include "TArrayBars.h"
#include "TGroupBox.h"
#include "TMemo.h"

// What a function of one's own often needs besides: std::cout and std::cerr (their text reaches
// the Ausgabeseite too), std::abort.
#include <cstdlib>
#include <iostream>

// The function "... und ab der Fisch!!!" runs: Feld is the current fill (positions 1 to
// Feld.ElementCount(), to read and to write), Ausgabeseite the empty group box "Ausgabeseite"
// to place output controls in. Written in MeineFunktion.cpp; the guide is
// docs/meine-funktion.md.
void MeineFunktion(CountedArray &Feld, TGroupBox &Ausgabeseite);
