#pragma once
#include <cstdint>
#include <string>

#include "platform/Object.h"

namespace game {

// A text style: size in points, 24-bit RGB colour and the name of a registered bitmap font. A layout
// record carries one as a dynamic value (a reference).
struct ZuFontStyle : platform::Object {
  ZuFontStyle(std::uint32_t size, std::uint32_t color, std::string fontName = "bebas")
      : size(size), color(color), fontName(std::move(fontName)) {}

  std::string className() const override { return "game::ZuFontStyle"; }

  std::uint32_t size;
  std::uint32_t color;
  std::string fontName;
};

}  // namespace game
