#pragma once

#include "CopyText.h"

#include <string>

// What a screen reader tells of a copy: "1 Wert kopiert." for a single cell, else the lines
// below the heading ("3 Zeilen kopiert."). Empty for empty text.
std::string CopyMessage(const CopyText &copy);

// What a screen reader tells, and the view shows, where the clipboard could not be had.
std::string NotCopiedMessage();
