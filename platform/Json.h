#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/Errors.h"
#include "platform/Variant.h"

namespace platform {

// Text that is not valid JSON, or nested deeper than the parser allows.
class JSONParseError : public Error {
 public:
  using Error::Error;
  std::string name() const override { return "SyntaxError"; }
};

class Json {
 public:
  // Arrays and objects nested deeper than this are refused.
  static constexpr int MAX_DEPTH = 256;

  // Objects become maps in the text's key order, arrays arrays, numbers doubles.
  static Variant parse(std::string_view utf8);
  // Bytes in UTF-8, UTF-16 or UTF-32, told apart by the byte-order mark or, without one, by where
  // the zero bytes of the first characters lie.
  static Variant parseBytes(const std::uint8_t* bytes, std::size_t count);
  static std::string stringify(const Variant& value);
};

// Bytes of a Unicode text as UTF-8, decoded by their byte-order mark or zero-byte pattern (the mark
// is dropped). Invalid sequences become U+FFFD.
std::string decodeUnicodeText(const std::uint8_t* bytes, std::size_t count);

}  // namespace platform
