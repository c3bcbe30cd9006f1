#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "platform/events/NativeEventDispatcher.h"

namespace platform::display {
class BitmapData;
}

namespace platform::display3D {
class Context3D;
class ContextLink;
}  // namespace platform::display3D

namespace platform::display3D::textures {

// A texture of a context: storage on the GPU, filled by uploads or by rendering into it.
// Dispatches "textureReady" when an asynchronous upload has finished.
class TextureBase : public events::NativeEventDispatcher, public std::enable_shared_from_this<TextureBase> {
 public:
  static constexpr const char* TEXTURE_READY = "textureReady";

  // Releases the GPU memory; nothing happens for a texture of a lost context.
  void dispose();
  ~TextureBase() override;

  int width() const { return mWidth; }
  int height() const { return mHeight; }
  const std::string& format() const { return mFormat; }

 protected:
  TextureBase(std::shared_ptr<ContextLink> link, int width, int height, std::string_view format, int levels,
              bool compressed, unsigned internalFormat);
  // Uploads the top-left part of `source` that the level needs, premultiplying its colours.
  void uploadLevel(const display::BitmapData& source, int level, const char* what);
  // Records that a level now has content, so sampling may use the levels filled from 0 on.
  void levelFilled(int level);

  std::shared_ptr<ContextLink> mLink;
  int mWidth;
  int mHeight;
  std::string mFormat;
  int mLevels;
  bool mCompressed;
  bool mDisposed = false;
  unsigned mName = 0;
  unsigned mInternalFormat;

 private:
  friend class platform::display3D::Context3D;

  std::uint32_t mFilledLevels = 0;  // bit per level
  int mMaxLevel = 0;                 // the GL_TEXTURE_MAX_LEVEL in force
  unsigned mFramebuffer = 0;
  unsigned mDepthStencil = 0;
};

}  // namespace platform::display3D::textures
