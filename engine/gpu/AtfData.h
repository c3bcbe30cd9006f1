#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "platform/ByteArray.h"

namespace engine::textures {

// Reads the header of an ATF texture container: format, size and number of mip levels.
// The payload is left to the GPU interface.
class AtfData {
 public:
  // Largest side of a texture, as a power of two; larger headers are refused.
  static constexpr int MAX_SIZE_EXPONENT = 12;

  static bool isAtfData(const platform::ByteArray& data);

  // Throws ArgumentError "Invalid ATF data" for a wrong signature, a header cut short or a size
  // beyond the largest texture; Error "Invalid ATF format" for an unknown format byte.
  explicit AtfData(std::shared_ptr<platform::ByteArray> data);
  virtual ~AtfData() = default;

  virtual const std::string& format() const { return mFormat; }
  virtual int32_t width() const { return mWidth; }
  virtual int32_t height() const { return mHeight; }
  virtual int32_t numTextures() const { return mNumTextures; }
  virtual const std::shared_ptr<platform::ByteArray>& data() const { return mData; }

 private:
  std::string mFormat;
  int32_t mWidth = 0;
  int32_t mHeight = 0;
  int32_t mNumTextures = 0;
  std::shared_ptr<platform::ByteArray> mData;
};

}  // namespace engine::textures
