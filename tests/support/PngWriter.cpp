/*
 * Builds a PNG file in memory. The signature comes first, then an IHDR chunk for 8-bit RGBA, one
 * IDAT chunk of the filtered rows compressed by the platform's ByteArray, and an empty IEND. Each
 * chunk is its data length, its four-letter type, the data and a CRC-32 over type and data.
 * `writeFile` saves bytes or text after creating the file's folders.
 */
#include "tests/support/PngWriter.h"

#include <filesystem>
#include <fstream>

#include "platform/ByteArray.h"

namespace testsupport {

namespace {
std::uint32_t crc32(const std::uint8_t* data, std::size_t n) {
  std::uint32_t c = 0xFFFFFFFFu;
  for (std::size_t i = 0; i < n; ++i) {
    c ^= data[i];
    // Bitwise CRC-32 with the reflected polynomial PNG uses. `0u - (c & 1u)` is all ones when the
    // low bit is set, so the polynomial is applied only then.
    for (int k = 0; k < 8; ++k) c = (c >> 1) ^ (0xEDB88320u & (0u - (c & 1u)));
  }
  return c ^ 0xFFFFFFFFu;
}

void put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
  // Big-endian, as PNG stores every integer.
  for (int s = 24; s >= 0; s -= 8) out.push_back(std::uint8_t(v >> s));
}

void chunk(std::vector<std::uint8_t>& out, const char* type, const std::vector<std::uint8_t>& data) {
  put32(out, std::uint32_t(data.size()));
  std::vector<std::uint8_t> body(type, type + 4);
  body.insert(body.end(), data.begin(), data.end());
  out.insert(out.end(), body.begin(), body.end());
  put32(out, crc32(body.data(), body.size()));
}
}  // namespace

std::vector<std::uint8_t> makePng(int width, int height, const std::vector<std::uint32_t>& argb) {
  std::vector<std::uint8_t> out = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
  std::vector<std::uint8_t> header;
  put32(header, std::uint32_t(width));
  put32(header, std::uint32_t(height));
  // Bit depth 8, colour type 6 (RGBA), then zero compression, filter and interlace methods.
  header.insert(header.end(), {8, 6, 0, 0, 0});
  chunk(out, "IHDR", header);
  platform::ByteArray raw;
  for (int y = 0; y < height; ++y) {
    // Each row starts with filter type 0, leaving its bytes unfiltered.
    raw.writeByte(0);
    for (int x = 0; x < width; ++x) {
      // `argb` must hold at least width × height pixels. ARGB is reordered to RGBA: 0x80FF0000
      // becomes FF 00 00 80.
      std::uint32_t p = argb[std::size_t(y) * width + x];
      raw.writeByte(int(p >> 16 & 0xFF));
      raw.writeByte(int(p >> 8 & 0xFF));
      raw.writeByte(int(p & 0xFF));
      raw.writeByte(int(p >> 24));
    }
  }
  raw.compress();
  chunk(out, "IDAT", raw.bytes());
  chunk(out, "IEND", {});
  return out;
}

std::vector<std::uint8_t> makePng(int width, int height, std::uint32_t argb) {
  return makePng(width, height, std::vector<std::uint32_t>(std::size_t(width) * height, argb));
}

void writeFile(const std::string& path, const std::vector<std::uint8_t>& bytes) {
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

void writeFile(const std::string& path, const std::string& text) {
  writeFile(path, std::vector<std::uint8_t>(text.begin(), text.end()));
}

}  // namespace testsupport
