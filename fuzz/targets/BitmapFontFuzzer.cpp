/*
 * Fuzzes the bitmap font's XML reading and its text layout over a texture built once for the whole
 * run. Each parsed font lays out four fixed texts through both arrangeChars and fillQuadBatch;
 * faults thrown as platform errors count as expected outcomes.
 */
#include <string>

#include "engine/content/BitmapFont.h"
#include "engine/content/CharLocation.h"
#include "engine/gpu/QuadBatch.h"
#include "engine/gpu/Texture.h"
#include "fuzz/FuzzTarget.h"
#include "fuzz/support/FuzzEngine.h"
#include "platform/Errors.h"
#include "platform/display/BitmapData.h"
#include "platform/xml/XMLDocument.h"

// Bitmap-font XML over a small texture, then texts laid out in boxes with and without shrinking.
DRIFTON_FUZZ_TARGET(BitmapFont) {
  auto& engine = fuzz::FuzzEngine::instance();
  static const auto texture = engine::textures::Texture::fromBitmapData(
      std::make_shared<platform::display::BitmapData>(32, 32, true, 0xFFFFFFFF), false);
  // These cover wrapping with a newline, one word longer than the box, whitespace only, and
  // non-ASCII bytes.
  static const std::string texts[] = {"Hello world, this line wraps\nand breaks", "AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA",
                                      " \t\r\n", "\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80 x"};
  try {
    auto xml = platform::xml::XMLDocument::parse(data, size);
    engine::text::BitmapFont font(texture, xml.get());
    auto batch = std::make_shared<engine::display::QuadBatch>();
    for (const std::string& text : texts) {
      for (bool autoScale : {false, true}) {
        font.arrangeChars(40, 30, text, -1, "center", "center", autoScale, true);
        engine::text::CharLocation::rechargePool();
        font.fillQuadBatch(*batch, 100, 20, text, 12, 0xffffff, "right", "bottom", autoScale, false);
        engine::text::CharLocation::rechargePool();
        // The one batch serves all 8 passes (4 texts × 2 autoScale values), so it is reset after
        // each pass.
        batch->reset();
      }
    }
  } catch (const platform::Error&) {
  }
  (void)engine;
  return 0;
}
