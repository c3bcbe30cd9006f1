/*
 * Small helpers shared by the scene code: angle conversion, rounding up to a power of two,
 * placeholder formatting over Variant arguments, and calling a Variant function with a fixed
 * number of arguments. Each function stands alone and keeps no state between calls.
 */
#include "engine/scene/UtilityFunctions.h"

#include <cmath>
#include <numbers>

#include "platform/Errors.h"

namespace engine::utils {

double rad2deg(double rad) { return rad / std::numbers::pi * 180.0; }
double deg2rad(double deg) { return deg / 180.0 * std::numbers::pi; }

std::int32_t getNextPowerOfTwo(double number) {
  constexpr double kLargest = 1073741824.0;  // 2^30
  if (number > kLargest)
    throw platform::RangeError("getNextPowerOfTwo: " + platform::numberToString(number) + " is above " +
                               platform::numberToString(kLargest));
  // Whole positive numbers that are already powers of two return at once. The test n & (n - 1) is
  // zero only for such n, for example 8 & 7 == 0.
  if (number > 0 && number == std::floor(number)) {
    auto n = static_cast<std::int32_t>(number);
    if ((n & (n - 1)) == 0) return n;
  }
  // Doubles from 1 until the tolerance-adjusted number is reached. For 5.0 the loop runs 1, 2, 4,
  // 8 and returns 8. Numbers up to 1, including 0.5 and negatives, never enter the loop and return
  // 1.
  std::int32_t result = 1;
  while (result < number - 1e-9) result <<= 1;
  return result;
}

std::string cleanMasterString(const std::string& str) { return std::string(str.data(), str.size()); }

std::string formatStringArgs(std::string_view format, std::initializer_list<platform::Variant> args) {
  std::string text(format);
  int index = 0;
  for (const auto& arg : args) {
    // Appended rather than `"{" + std::to_string(...)`, on which GCC 12 at -O3 warns falsely (-Wrestrict).
    std::string placeholder = "{";
    placeholder += std::to_string(index++);
    placeholder += '}';
    std::string value = arg.toString();
    std::string out;
    std::size_t from = 0;
    // Searches the original text and builds the result separately, so a value is not rescanned in
    // its own pass. Later indices do scan it: "{0}{1}" with arguments "{1}" and "x" becomes
    // "{1}{1}", then "xx".
    for (std::size_t at; (at = text.find(placeholder, from)) != std::string::npos; from = at + placeholder.size()) {
      out.append(text, from, at - from);
      out += value;
    }
    out.append(text, from, std::string::npos);
    text = std::move(out);
  }
  return text;
}

void execute(const platform::VariantFunction& func, int declaredParameters, const platform::VariantArray& args) {
  if (!func) return;
  if (declaredParameters < 0 || static_cast<std::size_t>(declaredParameters) == args.size()) {
    func(args);
    return;
  }
  // Copies at most the declared number of arguments, then pads with nulls. With 3 declared and 1
  // given, the copy holds 1 and resize adds 2 nulls. With 1 declared and 3 given, only the first
  // is passed.
  platform::VariantArray exact(args.begin(),
                               args.begin() + std::min(args.size(), static_cast<std::size_t>(declaredParameters)));
  exact.resize(static_cast<std::size_t>(declaredParameters), platform::Variant(nullptr));
  func(exact);
}

}  // namespace engine::utils
