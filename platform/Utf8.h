#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

// UTF-8 encoding and decoding shared by the text, JSON, file and font code.
namespace platform::utf8 {

// Appends one code point; surrogates and values past U+10FFFF become U+FFFD.
inline void append(std::string& out, std::uint32_t c) {
  if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) c = 0xFFFD;
  if (c < 0x80) {
    out += char(c);
  } else if (c < 0x800) {
    out += char(0xC0 | (c >> 6));
    out += char(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += char(0xE0 | (c >> 12));
    out += char(0x80 | ((c >> 6) & 0x3F));
    out += char(0x80 | (c & 0x3F));
  } else {
    out += char(0xF0 | (c >> 18));
    out += char(0x80 | ((c >> 12) & 0x3F));
    out += char(0x80 | ((c >> 6) & 0x3F));
    out += char(0x80 | (c & 0x3F));
  }
}

// Reads the code point at `i` of `n` bytes and moves `i` past it. A stray byte, or the lead byte of a
// cut-off, broken or invalid sequence, reads as U+FFFD and is skipped alone, so decoding never runs
// past the end and never swallows the character that follows.
inline std::uint32_t next(const unsigned char* s, std::size_t n, std::size_t& i) {
  std::uint32_t c = s[i];
  std::size_t len = c < 0x80 ? 1 : c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
  if (i + len > n) len = 1;
  for (std::size_t k = 1; k < len; ++k) {
    if ((s[i + k] & 0xC0) != 0x80) len = 1;  // a broken sequence must not swallow the next character
  }
  if (len == 2) c = (c & 0x1F) << 6 | (s[i + 1] & 0x3F);
  if (len == 3) c = (c & 0x0F) << 12 | (s[i + 1] & 0x3F) << 6 | (s[i + 2] & 0x3F);
  if (len == 4) c = (c & 0x07) << 18 | (s[i + 1] & 0x3F) << 12 | (s[i + 2] & 0x3F) << 6 | (s[i + 3] & 0x3F);
  // Overlong forms, surrogates and values past U+10FFFF are no characters: the lead byte alone reads
  // as U+FFFD, as a broken sequence does (and its continuation bytes each as one more).
  static constexpr std::uint32_t smallest[] = {0, 0, 0x80, 0x800, 0x10000};
  if (len > 1 && (c < smallest[len] || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF))) {
    len = 1;
    c = 0xFFFD;
  }
  if (len == 1 && c >= 0x80) c = 0xFFFD;
  i += len;
  return c;
}

}  // namespace platform::utf8
