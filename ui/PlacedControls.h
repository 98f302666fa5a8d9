#pragma once

#include "RunMessages.h"

#include <string>
#include <vector>

class TWinControl;

// The output controls a function of one's own placed, carried from the runner's Ausgabeseite
// to the window's: the runner describes them, the window makes its own from the description.
// Kinds the description does not carry are named in notCarried.
std::vector<PlacedControl> DescribePlacedControls(const TWinControl &page,
                                                  std::vector<std::string> &notCarried);
void PlaceControls(const std::vector<PlacedControl> &controls, TWinControl &page);
