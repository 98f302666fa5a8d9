// In a test of one's own a position outside the array is told in the test's output, with its
// message: Qt Test says of an exception that escapes a test only that one did.
#include "CountedArray.h"

#include <QtGlobal>

namespace {

void TellInTest(const std::string &message)
{
    qWarning("%s", message.c_str());
}

const bool told = (SetOutsideReporter(TellInTest), true);

} // namespace
