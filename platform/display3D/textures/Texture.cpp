/*
 * Uploads mip levels to a 2D texture, either from a bitmap through TextureBase or from ATF data.
 * AtfReader parses the header and hands out block sections in file order. The upload walks them
 * level by level: it picks the section this GPU can use, checks its size, sends it with
 * glCompressedTexSubImage2D and calls levelFilled. An async upload also dispatches TEXTURE_READY
 * on a later main-loop pass.
 */
#include "platform/display3D/textures/Texture.h"

#include <GLES3/gl3.h>
#include <GLES2/gl2ext.h>

#include "platform/ByteArray.h"
#include "platform/Errors.h"
#include "platform/MainLoop.h"
#include "platform/display3D/ContextLink.h"

namespace platform::display3D::textures {
namespace {

[[noreturn]] void bad(const std::string& why) { throw Error("Texture.uploadCompressedTextureFromByteArray: " + why, 3675); }

// Reads the level sections of an ATF container. Each level holds one section per block format
// (S3TC, PVRTC, ETC1 and, from version 3, ETC2), each a big-endian length and the blocks.
class AtfReader {
 public:
  AtfReader(const ByteArray& data, std::uint32_t offset) : mData(data), mPos(offset) {
    // The header must hold at least its short form before any byte is read; a 0xFF at byte 6
    // selects the longer form, which is checked next.
    if (mData.length() < offset || mData.length() - offset < 10) bad("data too short");
    const std::uint8_t* p = mData.data() + offset;
    if (p[0] != 'A' || p[1] != 'T' || p[2] != 'F') bad("not ATF data");
    bool newer = p[6] == 0xFF;
    if (newer && mData.length() - offset < 16) bad("data too short");
    std::uint32_t header = newer ? 12 : 6;
    mVersion = newer ? p[7] : 0;
    mLength32 = newer && mVersion >= 3;
    mSections = newer && mVersion >= 3 ? 4 : 3;
    std::uint8_t format = p[header];
    if (format & 0x80) bad("cube maps are not supported");
    mFormat = format;
    // Sizes are stored as powers of two, so a byte of 8 gives 256; the shift is capped at 30 to
    // stay inside int.
    mWidth = 1 << std::min<int>(p[header + 1], 30);
    mHeight = 1 << std::min<int>(p[header + 2], 30);
    mCount = p[header + 3];
    // A nonzero byte 5 in the longer header overrides the level count: its low bit means one
    // level, and otherwise the next seven bits give the count.
    if (newer && p[5] != 0) mCount = (p[5] & 1) ? 1 : (p[5] >> 1) & 0x7f;
    mPos = offset + header + 4;
  }

  int format() const { return mFormat; }
  int width() const { return mWidth; }
  int height() const { return mHeight; }
  int count() const { return mCount; }
  int sections() const { return mSections; }

  // The next section: its bytes and size.
  std::pair<const std::uint8_t*, std::uint32_t> next() {
    int n = mLength32 ? 4 : 3;
    if (mData.length() - mPos < std::uint32_t(n)) bad("data too short");
    std::uint32_t length = 0;
    // Section lengths are big-endian, in 3 bytes or, from version 3 on, 4.
    for (int i = 0; i < n; ++i) length = length << 8 | mData[mPos + i];
    mPos += n;
    if (mData.length() - mPos < length) bad("data too short");
    const std::uint8_t* at = mData.data() + mPos;
    mPos += length;
    return {at, length};
  }

 private:
  const ByteArray& mData;
  std::uint32_t mPos;
  int mVersion = 0;
  bool mLength32 = false;
  int mSections = 3;
  int mFormat = 0, mWidth = 0, mHeight = 0, mCount = 0;
};

}  // namespace

void Texture::uploadFromBitmapData(const display::BitmapData& source, int miplevel) {
  uploadLevel(source, miplevel, "Texture.uploadFromBitmapData");
}

void Texture::uploadCompressedTextureFromByteArray(const ByteArray& data, std::uint32_t byteArrayOffset, bool async) {
  mLink->requireAlive(mDisposed, "Texture.uploadCompressedTextureFromByteArray");
  AtfReader atf(data, byteArrayOffset);
  // Only raw block data can go to the GPU as it is; the other encodings need a decoder first.
  bool alpha = atf.format() == 5;
  if (atf.format() != 3 && atf.format() != 5) bad("only raw compressed ATF data is supported");
  if (!mCompressed || alpha != (mFormat == "compressedAlpha")) bad("the data does not match the texture format");
  if (atf.width() != mWidth || atf.height() != mHeight) bad("the data does not match the texture size");
  if (atf.count() < 1 || atf.count() > mLevels) bad("bad mip level count");
  mLink->use("Texture.uploadCompressedTextureFromByteArray");
  bool s3tc = mLink->s3tc;
  int blockBytes = alpha ? 16 : 8;
  glBindTexture(GL_TEXTURE_2D, mName);
  for (int level = 0; level < atf.count(); ++level) {
    int w = std::max(1, mWidth >> level), h = std::max(1, mHeight >> level);
    // Blocks cover 4x4 pixels, rounded up. A 64x64 colour level 0 needs 16 x 16 x 8 = 2048 bytes,
    // and its 1x1 level needs one 8-byte block.
    std::uint32_t expected = std::uint32_t((w + 3) / 4) * std::uint32_t((h + 3) / 4) * blockBytes;
    std::pair<const std::uint8_t*, std::uint32_t> chosen{nullptr, 0};
    // Every section is read even after one is chosen, so the reader ends up positioned at the next
    // level.
    for (int s = 0; s < atf.sections(); ++s) {
      auto section = atf.next();
      // S3TC is section 0; without it, ETC2 (section 3) or, for colour only, ETC1 (section 2),
      // which ETC2 decoders read as well.
      bool wanted = s3tc ? s == 0 : (s == 3 && section.second) || (s == 2 && !alpha && !chosen.first);
      if (wanted && section.second) chosen = section;
    }
    if (!chosen.first) bad("no block data this GPU can use");
    if (chosen.second != expected) bad("level " + std::to_string(level) + " has the wrong size");
    glCompressedTexSubImage2D(GL_TEXTURE_2D, level, 0, 0, w, h, mInternalFormat, GLsizei(chosen.second), chosen.first);
    mLink->frame.uploadedBytes += chosen.second;
    mLink->check("Texture.uploadCompressedTextureFromByteArray");
    levelFilled(level);
  }
  if (async) {
    // Through the weak pointer, a texture destroyed before the timeout fires gets no event.
    std::weak_ptr<TextureBase> self = weak_from_this();
    setTimeout([self] {
      if (auto texture = self.lock()) {
        events::NativeEvent ready(TEXTURE_READY);
        texture->dispatchEvent(ready);
      }
    });
  }
}

}  // namespace platform::display3D::textures
