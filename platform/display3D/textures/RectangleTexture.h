#pragma once
#include "platform/display3D/textures/TextureBase.h"

namespace platform::display3D::textures {

// A texture of any size, one level, uncompressed.
class RectangleTexture : public TextureBase {
 public:
  // Fills the texture from the top-left part of the bitmap.
  void uploadFromBitmapData(const display::BitmapData& source);

 private:
  friend class platform::display3D::Context3D;
  using TextureBase::TextureBase;
};

}  // namespace platform::display3D::textures
