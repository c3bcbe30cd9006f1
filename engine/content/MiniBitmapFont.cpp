/*
 * Builds the built-in mini font from data compiled into the program. A packed word table is
 * zlib-inflated into pixels for a bitmap, which is uploaded as a texture. The XML description is
 * parsed once and shared by every caller.
 */
#include "engine/content/MiniBitmapFont.h"

#include <cstring>

#include "engine/content/MiniBitmapFontData.h"
#include "engine/gpu/ConcreteTexture.h"
#include "engine/gpu/Texture.h"
#include "platform/ByteArray.h"
#include "platform/display/BitmapData.h"
#include "platform/xml/XMLDocument.h"

namespace engine::text {

std::shared_ptr<platform::xml::XMLDocument> MiniBitmapFont::xml() {
  // Parsed on the first call; later calls share the same document.
  static std::shared_ptr<platform::xml::XMLDocument> document = platform::xml::XMLDocument::parse(MINI_FONT_XML);
  return document;
}

std::shared_ptr<platform::display::BitmapData> MiniBitmapFont::getBitmapData() {
  // Pixels the data does not reach keep this fill.
  auto bitmap = std::make_shared<platform::display::BitmapData>(BITMAP_WIDTH, BITMAP_HEIGHT, true, 0xFFFFFFFF);
  platform::ByteArray bytes;
  // The words are written out as bytes, then inflated in place.
  for (std::size_t i = 0; i < MINI_FONT_BITMAP_WORDS; ++i) bytes.writeUnsignedInt(MINI_FONT_BITMAP_DATA[i]);
  bytes.uncompress(platform::ByteArray::ZLIB);
  // Every pixel, row by row from the top, as alpha, red, green, blue.
  std::uint32_t* pixels = bitmap->pixels();
  const std::size_t count = std::size_t(BITMAP_WIDTH) * BITMAP_HEIGHT;
  // Stops early if the inflated data is shorter than the bitmap.
  for (std::size_t i = 0; i < count && i * 4 + 3 < bytes.length(); ++i) {
    const std::uint8_t* p = bytes.data() + i * 4;
    pixels[i] = std::uint32_t(p[0]) << 24 | std::uint32_t(p[1]) << 16 | std::uint32_t(p[2]) << 8 | p[3];
  }
  bytes.clear();
  return bitmap;
}

std::shared_ptr<textures::Texture> MiniBitmapFont::texture() {
  auto bitmap = getBitmapData();
  auto texture = textures::Texture::fromBitmapData(bitmap, false, false, 1, "bgra");
  textures::ConcreteTexture* root = texture->root();
  // The source bitmap is disposed below, so a restored context rebuilds the pixels from the packed
  // data.
  root->onRestore([root] {
    auto data = getBitmapData();
    root->uploadBitmapData(*data);
    data->dispose();
  });
  bitmap->dispose();
  return texture;
}

}  // namespace engine::text
