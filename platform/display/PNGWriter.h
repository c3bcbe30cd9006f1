#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace platform::display {

class BitmapData;

// PNG files of bitmaps (screenshots, shared pictures): RGBA for a transparent bitmap, RGB otherwise.
class PNGWriter {
 public:
  static std::vector<std::uint8_t> encode(const BitmapData& bitmap);
  // Throws IOError when the file cannot be written.
  static void write(const BitmapData& bitmap, const std::string& path);
};

}  // namespace platform::display
