/*
 * Holds the settings that the fromData factories read; clone copies every field, and the scale
 * setter replaces unusable values.
 */
#include "engine/gpu/TextureOptions.h"

#include "engine/gpu/Engine.h"

namespace engine::textures {

TextureOptions::TextureOptions(double scale, bool mipMapping, const std::string& format, bool repeat)
    : mScale(scale), mFormat(format), mMipMapping(mipMapping), mRepeat(repeat) {}

std::shared_ptr<TextureOptions> TextureOptions::clone() const {
  auto copy = std::make_shared<TextureOptions>(mScale, mMipMapping, mFormat, mRepeat);
  // These two fields are not constructor parameters, so they have to be copied one by one.
  copy->mOptimizeForRenderToTexture = mOptimizeForRenderToTexture;
  copy->mOnReady = mOnReady;
  return copy;
}

void TextureOptions::scale(double value) {
  // NaN fails the > 0 test, so it also falls back to the content scale factor.
  mScale = value > 0 ? value : core::Engine::currentContentScaleFactor();
}

}  // namespace engine::textures
