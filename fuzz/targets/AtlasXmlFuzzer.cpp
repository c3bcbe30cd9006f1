/*
 * Fuzzes the texture atlas's XML reading over one texture built once for the whole run; faults
 * thrown as platform errors count as expected outcomes.
 */
#include "engine/content/TextureAtlas.h"
#include "engine/gpu/Texture.h"
#include "fuzz/FuzzTarget.h"
#include "fuzz/support/FuzzEngine.h"
#include "platform/Errors.h"
#include "platform/display/BitmapData.h"
#include "platform/xml/XMLDocument.h"

// Texture-atlas XML over a small texture: every region it names is made and measured.
DRIFTON_FUZZ_TARGET(AtlasXml) {
  // Taken first, so the engine and its GPU context exist before the static texture below is built.
  auto& engine = fuzz::FuzzEngine::instance();
  static const auto texture = engine::textures::Texture::fromBitmapData(
      std::make_shared<platform::display::BitmapData>(32, 32, true, 0xFFFFFFFF), false);
  try {
    auto xml = platform::xml::XMLDocument::parse(data, size);
    engine::textures::TextureAtlas atlas(texture, xml.get());
    // The sum is discarded; only the reads matter.
    for (const auto& region : atlas.getTextures()) (void)(region->width() + region->height() + region->nativeWidth());
  } catch (const platform::Error&) {
  }
  (void)engine;
  return 0;
}
