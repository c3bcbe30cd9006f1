/*
 * Holds one glyph's texture region with its pen offsets and advance. Kerning amounts are keyed by
 * the preceding character's ID and kept in a map built on first use.
 */
#include "engine/content/BitmapChar.h"

#include "engine/gpu/Image.h"
#include "engine/gpu/Texture.h"

namespace engine::text {

BitmapChar::BitmapChar(std::int32_t id, std::shared_ptr<textures::Texture> texture, double xOffset, double yOffset,
                       double xAdvance)
    : mTexture(std::move(texture)), mCharID(id), mXOffset(xOffset), mYOffset(yOffset), mXAdvance(xAdvance) {}

void BitmapChar::addKerning(std::int32_t charID, double amount) {
  // The map is created on the first pair, so glyphs without kerning carry none.
  if (!mKernings) mKernings = std::make_unique<std::map<std::int32_t, double>>();
  (*mKernings)[charID] = amount;
}

double BitmapChar::getKerning(std::int32_t charID) const {
  // No map means no pair was ever added.
  if (!mKernings) return 0;
  auto it = mKernings->find(charID);
  return it == mKernings->end() ? 0 : it->second;
}

std::shared_ptr<display::Image> BitmapChar::createImage() const { return std::make_shared<display::Image>(mTexture); }

// Size comes from the glyph's own sub-texture, not from the advance.
double BitmapChar::width() const { return mTexture->width(); }
double BitmapChar::height() const { return mTexture->height(); }

}  // namespace engine::text
