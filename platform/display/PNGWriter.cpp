/*
 * Encodes bitmaps as PNG with stb_image_write, which is compiled privately into this file. encode
 * unpacks each ARGB word into tightly packed RGB or RGBA bytes and collects the encoder's output
 * in memory. write encodes first and then saves the bytes to a file.
 */
#include "platform/display/PNGWriter.h"

#include <fstream>

#include "platform/Errors.h"
#include "platform/display/BitmapData.h"

// Private copy of the encoder, so other users of the library cannot clash with it.
#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wunused-function"
#include <stb/stb_image_write.h>
#pragma GCC diagnostic pop

namespace platform::display {

std::vector<std::uint8_t> PNGWriter::encode(const BitmapData& bitmap) {
  int w = bitmap.width(), h = bitmap.height();
  // A bitmap with no pixels is refused with ArgumentError 2015 before any buffer is taken.
  if (w < 1 || h < 1) throw ArgumentError("Invalid BitmapData.", 2015);
  int channels = bitmap.transparent() ? 4 : 3;
  std::vector<std::uint8_t> raw(std::size_t(w) * h * channels);
  const std::uint32_t* pixels = bitmap.pixels();
  for (std::size_t i = 0, n = std::size_t(w) * h; i < n; ++i) {
    std::uint32_t c = pixels[i];
    std::uint8_t* out = raw.data() + i * channels;
    // 0x80FF2010 gives the bytes FF 20 10, followed by 80 only for a transparent bitmap; an opaque
    // bitmap drops alpha.
    out[0] = std::uint8_t(c >> 16);
    out[1] = std::uint8_t(c >> 8);
    out[2] = std::uint8_t(c);
    if (channels == 4) out[3] = std::uint8_t(c >> 24);
  }
  std::vector<std::uint8_t> png;
  // Each call of the sink appends its bytes to the vector passed as context, in the order given.
  auto sink = [](void* context, void* data, int size) {
    auto* target = static_cast<std::vector<std::uint8_t>*>(context);
    auto* bytes = static_cast<std::uint8_t*>(data);
    target->insert(target->end(), bytes, bytes + size);
  };
  // The row stride is w * channels because the rows are packed with no padding.
  if (!stbi_write_png_to_func(sink, &png, w, h, channels, raw.data(), w * channels)) {
    throw IOError("PNG encoding failed");
  }
  return png;
}

void PNGWriter::write(const BitmapData& bitmap, const std::string& path) {
  std::vector<std::uint8_t> png = encode(bitmap);
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(png.data()), std::streamsize(png.size()));
  out.close();
  // The stream state is checked after close, so a failure to open, write or flush each ends in
  // IOError 2038.
  if (!out) throw IOError("Cannot write " + path, 2038);
}

}  // namespace platform::display
