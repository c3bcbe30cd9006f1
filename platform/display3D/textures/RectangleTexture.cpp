/*
 * Fills the single mip level 0 from a bitmap through the shared TextureBase upload path.
 */
#include "platform/display3D/textures/RectangleTexture.h"

namespace platform::display3D::textures {

void RectangleTexture::uploadFromBitmapData(const display::BitmapData& source) {
  uploadLevel(source, 0, "RectangleTexture.uploadFromBitmapData");
}

}  // namespace platform::display3D::textures
