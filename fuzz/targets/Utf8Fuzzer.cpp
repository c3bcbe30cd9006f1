#include <string>

#include "fuzz/FuzzTarget.h"
#include "platform/Json.h"
#include "platform/Utf8.h"

// Bytes decoded as UTF-8: every step moves on and yields a character that encodes back to valid
// UTF-8, which decodes to the same characters.
DRIFTON_FUZZ_TARGET(Utf8) {
  std::string encoded;
  std::u32string decoded;
  for (std::size_t i = 0; i < size;) {
    const std::size_t before = i;
    const std::uint32_t c = platform::utf8::next(data, size, i);
    if (i <= before || i > size || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) __builtin_trap();
    decoded.push_back(c);
    platform::utf8::append(encoded, c);
  }
  const auto* bytes = reinterpret_cast<const unsigned char*>(encoded.data());
  std::size_t k = 0;
  for (char32_t c : decoded) {
    if (k >= encoded.size() || platform::utf8::next(bytes, encoded.size(), k) != c) __builtin_trap();
  }
  if (k != encoded.size()) __builtin_trap();
  (void)platform::decodeUnicodeText(data, size);
  return 0;
}
