#pragma once

#include <cstdint>
#include <string>

// Plain decimal text: "-" for negatives, no leading zeros, no separators, no locale.
std::string IntToStr(std::int32_t value);
