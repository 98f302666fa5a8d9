#pragma once

#include <string>

// Puts text on the clipboard in all its forms (see CopiedData.h). False where the clipboard
// does not hold it then (the X server refused Qt's time); empty text leaves the clipboard as it
// is and gives false.
bool CopyToClipboard(const std::string &text);
