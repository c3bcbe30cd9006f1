/*
 * Creates GL texture storage for a context and fills its mip levels from bitmaps, tracking which
 * levels hold content. The constructor allocates storage for every level but sets
 * GL_TEXTURE_MAX_LEVEL to 0. uploadLevel converts one level's pixels into the link's byte buffer,
 * sends them, and calls levelFilled, which raises the max level only as far as the filled levels
 * run unbroken from 0. dispose deletes the GL objects once, and makes no GL call when the context
 * link is no longer alive.
 */
#include "platform/display3D/textures/TextureBase.h"

#include <GLES3/gl3.h>

#include <algorithm>

#include "platform/Errors.h"
#include "platform/display/BitmapData.h"
#include "platform/display3D/ContextLink.h"

namespace platform::display3D::textures {

TextureBase::TextureBase(std::shared_ptr<ContextLink> link, int width, int height, std::string_view format, int levels,
                         bool compressed, unsigned internalFormat)
    : mLink(std::move(link)), mWidth(width), mHeight(height), mFormat(format), mLevels(levels),
      mCompressed(compressed), mInternalFormat(internalFormat) {
  mLink->use("createTexture");
  glGenTextures(1, &mName);
  glBindTexture(GL_TEXTURE_2D, mName);
  // Storage for all levels is fixed here; sampling is held at level 0 until levelFilled finds more
  // levels filled.
  glTexStorage2D(GL_TEXTURE_2D, levels, internalFormat, width, height);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
  mLink->check("createTexture");
}

void TextureBase::uploadLevel(const display::BitmapData& source, int level, const char* what) {
  mLink->requireAlive(mDisposed, what);
  if (mCompressed) throw Error(std::string(what) + ": a compressed texture takes compressed data only", 3672);
  if (level < 0 || level >= mLevels) throw ArgumentError(std::string(what) + ": mip level out of range", 3672);
  // Each level halves the size but never goes below 1: a 256x64 texture at level 7 is 2x1.
  int w = std::max(1, mWidth >> level), h = std::max(1, mHeight >> level);
  if (source.width() < w || source.height() < h) throw ArgumentError(std::string(what) + ": bitmap too small", 3672);
  mLink->use(what);
  // The buffer belongs to the link and is reused across uploads, so resizing it does not
  // reallocate once it is large enough.
  std::vector<std::uint8_t>& bytes = mLink->bytes;
  bytes.resize(std::size_t(w) * h * 4);
  const std::uint32_t* pixels = source.pixels();
  bool transparent = source.transparent();
  for (int y = 0; y < h; ++y) {
    const std::uint32_t* row = pixels + std::size_t(y) * source.width();
    std::uint8_t* out = bytes.data() + std::size_t(y) * w * 4;
    for (int x = 0; x < w; ++x) {
      // Pixels are read as 0xAARRGGBB and written as R, G, B, A bytes to match GL_RGBA.
      std::uint32_t c = row[x];
      // For an opaque bitmap the alpha bits are ignored and alpha is taken as 255, so its colours
      // pass through unchanged.
      std::uint32_t a = transparent ? c >> 24 : 255;
      // Uploaded colours are premultiplied by alpha, as the renderer's blend factors expect.
      out[4 * x + 0] = std::uint8_t((((c >> 16) & 0xff) * a + 127) / 255);
      // Adding 127 before dividing rounds to the nearest value: red 200 at alpha 128 gives (25600
      // + 127) / 255 = 100.
      out[4 * x + 1] = std::uint8_t((((c >> 8) & 0xff) * a + 127) / 255);
      out[4 * x + 2] = std::uint8_t(((c & 0xff) * a + 127) / 255);
      out[4 * x + 3] = std::uint8_t(a);
    }
  }
  glBindTexture(GL_TEXTURE_2D, mName);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexSubImage2D(GL_TEXTURE_2D, level, 0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, bytes.data());
  mLink->frame.uploadedBytes += bytes.size();
  mLink->check(what);
  levelFilled(level);
}

void TextureBase::levelFilled(int level) {
  mFilledLevels |= 1u << level;
  int max = 0;
  while (max + 1 < mLevels && (mFilledLevels & (1u << (max + 1)))) ++max;
  // max ends on the last level of the unbroken run: with levels 0, 1 and 3 filled it is 1, and
  // level 3 counts only once level 2 arrives; GL is called only when the value changes.
  if (max != mMaxLevel) {
    // Only a chain filled from level 0 without gaps is complete enough to sample.
    glBindTexture(GL_TEXTURE_2D, mName);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, max);
    mMaxLevel = max;
  }
}

TextureBase::~TextureBase() { dispose(); }

void TextureBase::dispose() {
  // A repeated call, including the destructor's call after an explicit dispose, does nothing.
  if (mDisposed) return;
  mDisposed = true;
  // For a lost context no GL call is made and the stored names are left as they are.
  if (!mLink->alive) return;
  mLink->use("TextureBase.dispose");
  glDeleteTextures(1, &mName);
  if (mFramebuffer) glDeleteFramebuffers(1, &mFramebuffer);
  if (mDepthStencil) glDeleteRenderbuffers(1, &mDepthStencil);
  mName = mFramebuffer = mDepthStencil = 0;
}

}  // namespace platform::display3D::textures
