#include "SysUtils.h"

#include <charconv>

std::string IntToStr(std::int32_t value)
{
    char digits[12]; // "-2147483648" and room to spare
    const auto result = std::to_chars(digits, digits + sizeof digits, value);
    return {digits, result.ptr};
}
