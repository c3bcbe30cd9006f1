/*
 * Writes an Image as a PNG through stb_image_write after converting it to straight 8-bit RGBA, and
 * throws when stb reports failure.
 */
#include "PngFile.h"

#include <stb/stb_image_write.h>

#include <stdexcept>

namespace artgen {

void PngFile::write(const std::string& path, const Image& image) {
  std::vector<uint8_t> bytes = image.toStraightRgba8();
  // This is a global stb setting, set again before every write; 9 is the strongest zlib level.
  stbi_write_png_compression_level = 9;
  if (!stbi_write_png(path.c_str(), image.width(), image.height(), 4, bytes.data(), image.width() * 4))
    throw std::runtime_error("cannot write " + path);
}

}  // namespace artgen
