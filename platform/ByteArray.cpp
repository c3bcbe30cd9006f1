/*
 * Keeps the bytes in a vector with one 32-bit cursor that every typed read and write moves. Writes
 * go through put(), which grows the vector with zeros up to the write's end. Reads go through
 * take(), which throws before copying or moving when too few bytes remain. Multi-byte values are
 * copied in host order and reversed whole when that differs from the chosen order. compress() and
 * uncompress() run zlib over the whole content, whatever the cursor, and replace it only once zlib
 * succeeds.
 */
#include "platform/ByteArray.h"

#include <zlib.h>

#include <algorithm>
#include <bit>
#include <cstring>
#include <limits>
#include <string>

namespace platform {

namespace {

// Window bits for zlib: a zlib stream with header and checksum, or raw deflate data.
int windowBits(std::string_view algorithm) {
  // 15 asks zlib for its largest window with the zlib header and checksum; a negative value is
  // zlib's sign for raw deflate data with neither.
  if (algorithm == ByteArray::ZLIB) return 15;
  if (algorithm == ByteArray::DEFLATE) return -15;
  throw ArgumentError("Unknown compression algorithm: " + std::string(algorithm));
}

}  // namespace

std::uint8_t ByteArray::operator[](std::uint32_t index) const {
  if (index >= mBytes.size()) throw RangeError("Byte index " + std::to_string(index) + " beyond the end");
  return mBytes[index];
}

bool ByteArray::swapOrder() const {
  bool hostLittle = std::endian::native == std::endian::little;
  // True when the orders differ: on a little-endian host with the default big-endian setting,
  // writeInt(1) copies 01 00 00 00 and the reversal makes it 00 00 00 01.
  return hostLittle != (mEndian == Endian::LittleEndian);
}

void ByteArray::setLength(std::uint32_t length) {
  mBytes.resize(length, 0);
  // A cursor past the new end is pulled back to it.
  if (mPosition > length) mPosition = length;
}

void ByteArray::setByteAt(std::uint32_t index, std::uint8_t value) {
  // Grows to index + 1, zero-filling any gap; the cursor is left alone.
  if (index >= mBytes.size()) mBytes.resize(static_cast<std::size_t>(index) + 1, 0);
  mBytes[index] = value;
}

void ByteArray::clear() {
  mBytes.clear();
  mBytes.shrink_to_fit();
  mPosition = 0;
}

void ByteArray::put(const void* bytes, std::size_t count, bool swap) {
  // The end is summed in std::size_t and checked against the 32-bit limit before anything grows.
  // Example: length 2, cursor 5, one byte written: the vector grows to 6, bytes 2 to 4 become
  // zeros, and the cursor moves to 6.
  std::size_t end = static_cast<std::size_t>(mPosition) + count;
  if (end > std::numeric_limits<std::uint32_t>::max()) throw RangeError("ByteArray exceeds 4 GiB");
  if (end > mBytes.size()) mBytes.resize(end, 0);
  auto* dst = mBytes.data() + mPosition;
  std::memcpy(dst, bytes, count);
  if (swap) std::reverse(dst, dst + count);
  mPosition = static_cast<std::uint32_t>(end);
}

void ByteArray::take(void* out, std::size_t count, bool swap) {
  // Throws before anything is copied, so a failed read keeps the cursor; bytesAvailable() is 0 for
  // a cursor at or past the end.
  if (count > bytesAvailable()) throw EOFError();
  if (count == 0) return;  // the position may lie past the end, where no pointer may be formed
  auto* src = mBytes.data() + mPosition;
  std::memcpy(out, src, count);
  if (swap) std::reverse(static_cast<std::uint8_t*>(out), static_cast<std::uint8_t*>(out) + count);
  mPosition += static_cast<std::uint32_t>(count);
}

void ByteArray::writeByte(std::int32_t value) {
  // Only the low byte survives: -1 writes 0xFF and 256 writes 0.
  auto b = static_cast<std::uint8_t>(value & 0xFF);
  put(&b, 1, false);
}

void ByteArray::writeBoolean(bool value) { writeByte(value ? 1 : 0); }

void ByteArray::writeShort(std::int32_t value) {
  auto v = static_cast<std::uint16_t>(value & 0xFFFF);
  put(&v, 2, swapOrder());
}

void ByteArray::writeInt(std::int32_t value) { put(&value, 4, swapOrder()); }

void ByteArray::writeUnsignedInt(std::uint32_t value) { put(&value, 4, swapOrder()); }

void ByteArray::writeFloat(float value) { put(&value, 4, swapOrder()); }

void ByteArray::writeDouble(double value) { put(&value, 8, swapOrder()); }

void ByteArray::writeUTFBytes(std::string_view text) { put(text.data(), text.size(), false); }

void ByteArray::writeUTF(std::string_view text) {
  // Checked before the length is written, so a too-long text leaves the array as it was.
  if (text.size() > 0xFFFF) throw RangeError("writeUTF: text longer than 65535 bytes");
  writeShort(static_cast<std::int32_t>(text.size()));
  writeUTFBytes(text);
}

void ByteArray::writeBytes(const std::uint8_t* bytes, std::size_t count) {
  if (count > 0) put(bytes, count, false);
}

void ByteArray::writeBytes(const ByteArray& source, std::uint32_t offset, std::uint32_t length) {
  if (offset > source.length()) throw RangeError("writeBytes: offset beyond the source");
  std::uint32_t available = source.length() - offset;
  // Example: source length 10, offset 4, length 0 copies the 6 bytes from 4 to the end.
  if (length == 0) length = available;
  if (length > available) throw RangeError("writeBytes: length beyond the source");
  // Copy first: the source may be this array.
  std::vector<std::uint8_t> copy(source.mBytes.begin() + offset, source.mBytes.begin() + offset + length);
  writeBytes(copy.data(), copy.size());
}

std::int8_t ByteArray::readByte() {
  std::int8_t v;
  take(&v, 1, false);
  return v;
}

std::uint8_t ByteArray::readUnsignedByte() {
  std::uint8_t v;
  take(&v, 1, false);
  return v;
}

bool ByteArray::readBoolean() { return readUnsignedByte() != 0; }

std::int16_t ByteArray::readShort() {
  std::int16_t v;
  take(&v, 2, swapOrder());
  return v;
}

std::uint16_t ByteArray::readUnsignedShort() {
  std::uint16_t v;
  take(&v, 2, swapOrder());
  return v;
}

std::int32_t ByteArray::readInt() {
  std::int32_t v;
  take(&v, 4, swapOrder());
  return v;
}

std::uint32_t ByteArray::readUnsignedInt() {
  std::uint32_t v;
  take(&v, 4, swapOrder());
  return v;
}

float ByteArray::readFloat() {
  float v;
  take(&v, 4, swapOrder());
  return v;
}

double ByteArray::readDouble() {
  double v;
  take(&v, 8, swapOrder());
  return v;
}

std::string ByteArray::readUTFBytes(std::uint32_t length) {
  std::string s(length, '\0');
  take(s.data(), length, false);
  return s;
}

std::string ByteArray::readUTF() {
  // Saved so that a length prefix with too few bytes behind it can be undone: the two prefix bytes
  // are given back before EOFError.
  std::uint32_t start = mPosition;
  std::uint16_t length = readUnsignedShort();
  if (length > bytesAvailable()) {
    mPosition = start;
    throw EOFError();
  }
  return readUTFBytes(length);
}

void ByteArray::readBytes(ByteArray& target, std::uint32_t offset, std::uint32_t length) {
  if (length == 0) length = bytesAvailable();
  if (length > bytesAvailable()) throw EOFError();
  if (length == 0) return;  // the position may lie past the end, where no iterator may be formed
  std::vector<std::uint8_t> copy(mBytes.begin() + mPosition, mBytes.begin() + mPosition + length);
  mPosition += length;
  // The target's own cursor is saved and restored, so only this array's cursor moves; writing at
  // offset grows the target and zero-fills any gap before offset.
  std::uint32_t saved = target.mPosition;
  target.mPosition = offset;
  target.writeBytes(copy.data(), copy.size());
  target.mPosition = saved;
}

void ByteArray::compress(std::string_view algorithm) {
  int bits = windowBits(algorithm);
  z_stream zs{};
  if (deflateInit2(&zs, Z_DEFAULT_COMPRESSION, Z_DEFLATED, bits, 8, Z_DEFAULT_STRATEGY) != Z_OK) {
    throw IOError("compress: zlib could not start");
  }
  // deflateBound gives room for the whole output, so a single Z_FINISH call is expected to end the
  // stream; anything else counts as failure.
  std::vector<std::uint8_t> out(deflateBound(&zs, static_cast<uLong>(mBytes.size())));
  zs.next_in = mBytes.data();
  zs.avail_in = static_cast<uInt>(mBytes.size());
  zs.next_out = out.data();
  zs.avail_out = static_cast<uInt>(out.size());
  int rc = deflate(&zs, Z_FINISH);
  out.resize(zs.total_out);
  // Freed before rc is checked, so a failed run releases zlib's state too.
  deflateEnd(&zs);
  if (rc != Z_STREAM_END) throw IOError("compress: zlib failed");
  mBytes = std::move(out);
  mPosition = length();
}

void ByteArray::uncompress(std::string_view algorithm, std::uint32_t maxLength) {
  int bits = windowBits(algorithm);
  z_stream zs{};
  if (inflateInit2(&zs, bits) != Z_OK) throw IOError("uncompress: zlib could not start");
  std::vector<std::uint8_t> out;
  // Inflated in 16 KiB steps into a separate vector, so the content is replaced only after
  // Z_STREAM_END.
  std::uint8_t chunk[16384];
  zs.next_in = mBytes.data();
  zs.avail_in = static_cast<uInt>(mBytes.size());
  int rc = Z_OK;
  while (rc == Z_OK) {
    zs.next_out = chunk;
    zs.avail_out = sizeof chunk;
    rc = inflate(&zs, Z_NO_FLUSH);
    if (rc != Z_OK && rc != Z_STREAM_END) break;
    const std::size_t produced = sizeof chunk - zs.avail_out;
    // Checked before each chunk is appended: with maxLength 16384 a first full chunk is accepted
    // and one more byte throws.
    if (out.size() + produced > maxLength) {
      inflateEnd(&zs);
      throw IOError("Error #2058: There was an error decompressing the data. It inflates to more than " +
                        std::to_string(maxLength) + " bytes.",
                    2058);
    }
    out.insert(out.end(), chunk, chunk + produced);
    // No progress with input left over means the stream is truncated.
    if (rc == Z_OK && zs.avail_in == 0 && zs.avail_out != 0) rc = Z_BUF_ERROR;
  }
  inflateEnd(&zs);
  if (rc != Z_STREAM_END) throw IOError("Error #2058: There was an error decompressing the data.", 2058);
  mBytes = std::move(out);
  mPosition = 0;
}

std::string ByteArray::toString() const {
  std::size_t start = 0;
  if (mBytes.size() >= 3 && mBytes[0] == 0xEF && mBytes[1] == 0xBB && mBytes[2] == 0xBF) start = 3;
  return std::string(mBytes.begin() + static_cast<std::ptrdiff_t>(start), mBytes.end());
}

}  // namespace platform
