#pragma once
#include <cstdint>
#include <memory>

namespace platform::display {
class BitmapData;
}
namespace platform::xml {
class XMLDocument;
}
namespace engine::textures {
class Texture;
}

namespace engine::text {

// The tiny font built into the program, so text can be shown before any asset is loaded: a 128 x 64
// glyph bitmap kept as a zlib stream, and its description.
class MiniBitmapFont {
 public:
  static constexpr std::int32_t BITMAP_WIDTH = 128;
  static constexpr std::int32_t BITMAP_HEIGHT = 64;

  // The same parsed description on every call.
  static std::shared_ptr<platform::xml::XMLDocument> xml();
  // A new texture on every call, owned by the caller; it rebuilds itself after a lost context.
  static std::shared_ptr<textures::Texture> texture();

  MiniBitmapFont() = delete;

 private:
  static std::shared_ptr<platform::display::BitmapData> getBitmapData();
};

}  // namespace engine::text
