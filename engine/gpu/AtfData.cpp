/*
 * Checks the "ATF" signature, then reads the header fields from fixed offsets and picks the offset
 * by the marker at byte 6. The byte array's read position is moved by the reads and stays just
 * after the count byte.
 */
#include "engine/gpu/AtfData.h"

#include "platform/Errors.h"

namespace engine::textures {

bool AtfData::isAtfData(const platform::ByteArray& data) {
  if (data.length() < 3) return false;
  return data[0] == 'A' && data[1] == 'T' && data[2] == 'F';
}

AtfData::AtfData(std::shared_ptr<platform::ByteArray> data) : mData(std::move(data)) {
  if (!mData || !isAtfData(*mData)) throw platform::ArgumentError("Invalid ATF data");
  platform::ByteArray& bytes = *mData;
  // The header must hold everything read below: up to the count byte of either layout.
  if (bytes.length() < 10) throw platform::ArgumentError("Invalid ATF data");
  const bool newLayout = bytes[6] == 255;
  if (newLayout && bytes.length() < 16) throw platform::ArgumentError("Invalid ATF data");
  bytes.setPosition(newLayout ? 12 : 6);

  const uint8_t format = bytes.readUnsignedByte();
  // Each pair of format codes maps to one format name; any code above 5 throws before the size is
  // read.
  switch (format) {
    case 0:
    case 1: mFormat = "bgra"; break;
    case 2:
    case 3: mFormat = "compressed"; break;
    case 4:
    case 5: mFormat = "compressedAlpha"; break;
    default: throw platform::Error("Invalid ATF format");
  }
  const int widthExponent = bytes.readUnsignedByte();
  const int heightExponent = bytes.readUnsignedByte();
  if (widthExponent > MAX_SIZE_EXPONENT || heightExponent > MAX_SIZE_EXPONENT)
    throw platform::ArgumentError("Invalid ATF data");
  // Example: exponents 10 and 9 give 1024 x 512. The cap of MAX_SIZE_EXPONENT keeps each side at
  // 4096 or less and the shift well inside 32 bits.
  mWidth = 1 << widthExponent;
  mHeight = 1 << heightExponent;
  mNumTextures = bytes.readUnsignedByte();

  const uint8_t mipInfo = bytes[5];
  // In the new layout a nonzero byte 5 overrides the count byte. If its low bit is set the count
  // is 1; otherwise bits 1 to 7 give it, so 0x16 gives 11.
  if (mipInfo != 0 && newLayout) mNumTextures = (mipInfo & 0x01) ? 1 : ((mipInfo >> 1) & 0x7f);
}

}  // namespace engine::textures
