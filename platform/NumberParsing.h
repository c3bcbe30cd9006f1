#pragma once
#include <string_view>

namespace platform {

// The runtime's lenient readers: leading white space is skipped and the longest leading number is
// taken, the rest ignored ("12px" gives 12); without one the result is NaN.
// parseFloat: sign, digits, fraction, exponent or "Infinity"; hexadecimal is not read ("0x10" gives 0).
double parseFloat(std::string_view text);
// parseInt: sign and decimal digits ("0x" prefixes read as hexadecimal, as the runtime does).
double parseInt(std::string_view text);

}  // namespace platform
