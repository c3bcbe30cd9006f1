#pragma once
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

#include "platform/Variant.h"

namespace engine::utils {

// Divides first, then multiplies, so that rad2deg(π) is exactly 180.
double rad2deg(double rad);
double deg2rad(double deg);

// The smallest power of two not below `number` (1 for numbers up to 1). Values a hair above a power of
// two (less than 1e-9) count as that power. Throws RangeError above 2^30 (and for infinity): the result
// would not fit the 32-bit result.
std::int32_t getNextPowerOfTwo(double number);

// A copy of the string that shares no storage with it.
std::string cleanMasterString(const std::string& str);

// Replaces {0}, {1}, ... by the arguments as text, one index after the other on the result of the
// previous replacement. Placeholders without an argument stay.
std::string formatStringArgs(std::string_view format, std::initializer_list<platform::Variant> args);
template <typename... Args>
std::string formatString(std::string_view format, const Args&... args) {
  return formatStringArgs(format, {platform::Variant(args)...});
}

// Calls `func` with exactly `declaredParameters` arguments: missing ones are null, extra ones dropped.
// A negative count passes the arguments as given. Nothing happens when `func` is empty.
void execute(const platform::VariantFunction& func, int declaredParameters, const platform::VariantArray& args);

}  // namespace engine::utils
