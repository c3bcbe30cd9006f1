/*
 * Debug lines go either to an installed sink or to standard error, and outside text is turned into
 * a one-line, escaped excerpt for them. The sink is a function-local static, so it exists from the
 * first trace or setSink call whatever the order.
 */
#include "platform/Log.h"

#include <algorithm>
#include <cstdio>

#include "platform/Utf8.h"

namespace platform {

namespace {
Log::Sink& sink() {
  static Log::Sink s;
  return s;
}
}  // namespace

void Log::trace(std::string_view line) {
  if (sink()) {
    sink()(line);
    return;
  }
  std::fprintf(stderr, "%.*s\n", static_cast<int>(line.size()), line.data());
}

void Log::setSink(Sink s) { sink() = std::move(s); }

std::string Log::excerpt(std::string_view text, std::size_t maxBytes) {
  const std::size_t n = std::min(text.size(), maxBytes);
  const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
  std::string out;
  out.reserve(n + 16);
  char escaped[16];
  for (std::size_t i = 0; i < n;) {
    const unsigned char c = bytes[i];
    if (c == '\n' || c == '\r' || c == '\t') {
      out += c == '\n' ? "\\n" : c == '\r' ? "\\r" : "\\t";
      ++i;
    } else if (c < 0x20 || c == 0x7F) {
      std::snprintf(escaped, sizeof escaped, "\\x%02x", c);
      out += escaped;
      ++i;
    } else if (c < 0x80) {
      out += static_cast<char>(c);
      ++i;
    } else {
      // A sequence cut by the limit reads as broken bytes, so nothing past the limit is shown.
      std::size_t end = i;
      const std::uint32_t point = utf8::next(bytes, n, end);
      // A step of one byte from a byte of 0x80 or more is taken as no UTF-8 character, so that
      // byte is escaped alone, e.g. 0xFF prints as "\xff".
      if (end - i == 1) {
        std::snprintf(escaped, sizeof escaped, "\\x%02x", c);
        out += escaped;
      } else if (point < 0xA0) {
        std::snprintf(escaped, sizeof escaped, "\\u%04x", static_cast<unsigned>(point));
        out += escaped;
      } else {
        out.append(text.substr(i, end - i));
      }
      i = end;
    }
  }
  // The marker appears only when bytes were cut, so maxBytes 0 on non-empty text gives just "...".
  if (text.size() > n) out += "...";
  return out;
}

}  // namespace platform
