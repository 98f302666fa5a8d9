#pragma once

#include <string>

// Puts text on the clipboard in all its forms (see CopiedData.h); where the X server refused
// Qt's time, once more with the server's own. False where the clipboard does not hold it then;
// empty text leaves the clipboard as it is and gives false.
bool CopyToClipboard(const std::string &text);
