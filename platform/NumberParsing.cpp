/*
 * Reads the longest leading number of a text by hand: parseFloat checks each character of the
 * prefix before handing it to strtod, and parseInt adds up its digits itself in a double.
 */
#include "platform/NumberParsing.h"

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <string>

namespace platform {

namespace {
bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }
bool isDigit(char c) { return c >= '0' && c <= '9'; }
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
}  // namespace

double parseFloat(std::string_view s) {
  std::size_t i = 0;
  while (i < s.size() && isSpace(s[i])) ++i;
  std::size_t start = i;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
  // The sign is already past, so s[start] tells "-Infinity" from "Infinity" and "+Infinity";
  // substr at the end of the view just gives an empty view.
  if (s.substr(i, 8) == "Infinity") return s[start] == '-' ? -INFINITY : INFINITY;
  std::size_t digits = 0;
  while (i < s.size() && isDigit(s[i])) ++i, ++digits;
  if (i < s.size() && s[i] == '.') {
    ++i;
    while (i < s.size() && isDigit(s[i])) ++i, ++digits;
  }
  // The exponent is taken only when digits follow it, so "1e" and "2E+" read as 1 and 2.
  if (digits == 0) return kNaN;
  if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
    std::size_t j = i + 1;
    if (j < s.size() && (s[j] == '+' || s[j] == '-')) ++j;
    if (j < s.size() && isDigit(s[j])) {
      while (j < s.size() && isDigit(s[j])) ++j;
      i = j;
    }
  }
  // Copied because strtod needs a terminated string, which a view need not be.
  std::string number(s.substr(start, i - start));
  return std::strtod(number.c_str(), nullptr);
}

double parseInt(std::string_view s) {
  std::size_t i = 0;
  while (i < s.size() && isSpace(s[i])) ++i;
  bool negative = false;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) negative = s[i++] == '-';
  int radix = 10;
  // The prefix comes after the sign: "-0x1A" gives -26, while "0x" with no hex digit after it
  // gives NaN.
  if (i + 1 < s.size() && s[i] == '0' && (s[i + 1] == 'x' || s[i + 1] == 'X')) {
    radix = 16;
    i += 2;
  }
  double value = 0;
  std::size_t digits = 0;
  for (; i < s.size(); ++i) {
    int d;
    char c = s[i];
    if (isDigit(c)) d = c - '0';
    else if (radix == 16 && std::isxdigit(static_cast<unsigned char>(c))) d = std::tolower(c) - 'a' + 10;
    else break;
    // Stops at the first character that is no digit of the radix: "12.9" gives 12.
    value = value * radix + d;
    ++digits;
  }
  if (digits == 0) return kNaN;
  return negative ? -value : value;
}

}  // namespace platform
