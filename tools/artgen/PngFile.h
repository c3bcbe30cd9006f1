#pragma once
#include <string>

#include "Image.h"

namespace artgen {

class PngFile {
 public:
  // Writes the image as an 8-bit RGBA PNG; throws std::runtime_error when the file cannot be written.
  static void write(const std::string& path, const Image& image);
};

}  // namespace artgen
