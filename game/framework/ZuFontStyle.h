#pragma once
#include <cstdint>
#include <string>

namespace game {

// A text style: size in points, 24-bit RGB colour and the name of a registered bitmap font.
struct ZuFontStyle {
  ZuFontStyle(std::uint32_t size, std::uint32_t color, std::string fontName = "bebas")
      : size(size), color(color), fontName(std::move(fontName)) {}

  std::uint32_t size;
  std::uint32_t color;
  std::string fontName;
};

}  // namespace game
