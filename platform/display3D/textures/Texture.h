#pragma once
#include "platform/display3D/textures/TextureBase.h"

namespace platform {
class ByteArray;
}

namespace platform::display3D::textures {

// A power-of-two texture with mip levels; formats "bgra" (and the other uncompressed names),
// "compressed" and "compressedAlpha".
class Texture : public TextureBase {
 public:
  // Fills one mip level from the top-left part of the bitmap (the level's size).
  void uploadFromBitmapData(const display::BitmapData& source, int miplevel = 0);
  // Fills the levels from an ATF container of raw block-compressed data (S3TC where the GPU offers
  // it, ETC otherwise). With async, "textureReady" follows on a later pass of the main loop.
  // Throws Error for data that does not match the texture or that this GPU cannot take.
  void uploadCompressedTextureFromByteArray(const ByteArray& data, std::uint32_t byteArrayOffset, bool async = false);

 private:
  friend class platform::display3D::Context3D;
  using TextureBase::TextureBase;
};

}  // namespace platform::display3D::textures
