/*
 * String names for the format of Context3D::createTexture and createRectangleTexture; the packed
 * names give bits per channel, as in 4444 and 565.
 */
#pragma once

namespace platform::display3D {

// Texture formats of Context3D::createTexture.
struct Context3DTextureFormat {
  static constexpr const char* BGRA = "bgra";
  static constexpr const char* BGRA_PACKED = "bgraPacked4444";
  static constexpr const char* BGR_PACKED = "bgrPacked565";
  static constexpr const char* RGBA_HALF_FLOAT = "rgbaHalfFloat";
  static constexpr const char* COMPRESSED = "compressed";
  static constexpr const char* COMPRESSED_ALPHA = "compressedAlpha";
};

}  // namespace platform::display3D
