#pragma once
#include <cstdint>
#include <optional>
#include <string>

#include "platform/Object.h"

namespace platform::text {

// Character and paragraph formatting of a platform text field. Unset values (nullopt) leave the
// text's current value alone when the format is applied.
class TextFormat : public Object {
 public:
  TextFormat() = default;
  TextFormat(std::string font, double size, std::uint32_t color, bool bold = false, bool italic = false,
             bool underline = false, std::string url = "", std::string target = "", std::string align = "left")
      : font(std::move(font)), size(size), color(color), bold(bold), italic(italic), underline(underline),
        url(std::move(url)), target(std::move(target)), align(std::move(align)) {}

  std::optional<std::string> font;
  std::optional<double> size;
  std::optional<std::uint32_t> color;
  std::optional<bool> bold;
  std::optional<bool> italic;
  std::optional<bool> underline;
  std::optional<std::string> url;
  std::optional<std::string> target;
  std::optional<std::string> align;  // "left", "center", "right"
  std::optional<bool> kerning;

  // This format with every value that `other` sets taken from it.
  TextFormat mergedWith(const TextFormat& other) const;

  std::string className() const override { return "platform.text::TextFormat"; }
};

}  // namespace platform::text
