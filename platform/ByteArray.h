#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Errors.h"

namespace platform {

// Reading past the end of a byte array.
class EOFError : public Error {
 public:
  EOFError() : Error("Error #2030: End of file was encountered.", 2030) {}
  std::string name() const override { return "EOFError"; }
};

enum class Endian { BigEndian, LittleEndian };

// Growable bytes with a read/write position, as the original runtime's byte arrays: writes past the
// end grow the array (zero-filling any gap), reads past the end throw EOFError and leave the
// position unchanged. Multi-byte values follow `endian` (big-endian by default).
class ByteArray {
 public:
  // Names of the compression algorithms.
  static constexpr std::string_view ZLIB = "zlib";
  static constexpr std::string_view DEFLATE = "deflate";

  ByteArray() = default;
  explicit ByteArray(std::vector<std::uint8_t> bytes) : mBytes(std::move(bytes)) {}

  std::uint32_t length() const { return static_cast<std::uint32_t>(mBytes.size()); }
  // Grows with zeros or truncates; a position beyond the new end moves to the end.
  void setLength(std::uint32_t length);
  std::uint32_t position() const { return mPosition; }
  // May lie beyond the end: the next write fills the gap with zeros.
  void setPosition(std::uint32_t position) { mPosition = position; }
  std::uint32_t bytesAvailable() const { return mPosition < length() ? length() - mPosition : 0; }
  Endian endian() const { return mEndian; }
  void setEndian(Endian endian) { mEndian = endian; }

  // Byte access by index, independent of the position; throws RangeError beyond the end.
  std::uint8_t operator[](std::uint32_t index) const;
  void setByteAt(std::uint32_t index, std::uint8_t value);
  const std::uint8_t* data() const { return mBytes.data(); }
  const std::vector<std::uint8_t>& bytes() const { return mBytes; }

  // Empties the array and resets the position to 0.
  void clear();

  void writeByte(std::int32_t value);  // the low 8 bits
  void writeBoolean(bool value);
  void writeShort(std::int32_t value);  // the low 16 bits
  void writeInt(std::int32_t value);
  void writeUnsignedInt(std::uint32_t value);
  void writeFloat(float value);
  void writeDouble(double value);
  void writeUTFBytes(std::string_view text);
  // A 16-bit length followed by the bytes; throws RangeError above 65535 bytes.
  void writeUTF(std::string_view text);
  void writeBytes(const std::uint8_t* bytes, std::size_t count);
  // Writes `length` bytes of `source` from `offset` (0: everything from offset to the end); a range
  // beyond the source throws RangeError.
  void writeBytes(const ByteArray& source, std::uint32_t offset = 0, std::uint32_t length = 0);

  std::int8_t readByte();
  std::uint8_t readUnsignedByte();
  bool readBoolean();
  std::int16_t readShort();
  std::uint16_t readUnsignedShort();
  std::int32_t readInt();
  std::uint32_t readUnsignedInt();
  float readFloat();
  double readDouble();
  std::string readUTFBytes(std::uint32_t length);
  std::string readUTF();
  // Reads `length` bytes (0: all that are available) into `target` at `offset`, growing it as needed.
  void readBytes(ByteArray& target, std::uint32_t offset = 0, std::uint32_t length = 0);

  // Replaces the content with its compressed form ("zlib" stream or raw "deflate"); the position
  // moves to the end. Another algorithm name throws ArgumentError.
  void compress(std::string_view algorithm = ZLIB);
  // Largest inflated content by default: a small stream can claim gigabytes.
  static constexpr std::uint32_t MAX_UNCOMPRESSED_LENGTH = 256u << 20;
  // Replaces the content with its inflated form; the position moves to 0. Broken or truncated data,
  // or data inflating to more than `maxLength` bytes, throws IOError (id 2058) and leaves the array
  // unchanged.
  void uncompress(std::string_view algorithm = ZLIB, std::uint32_t maxLength = MAX_UNCOMPRESSED_LENGTH);

  // The whole content read as UTF-8 text (a leading byte-order mark is skipped).
  std::string toString() const;

 private:
  void put(const void* bytes, std::size_t count, bool swap);
  void take(void* out, std::size_t count, bool swap);
  bool swapOrder() const;

  std::vector<std::uint8_t> mBytes;
  std::uint32_t mPosition = 0;
  Endian mEndian = Endian::BigEndian;
};

}  // namespace platform
