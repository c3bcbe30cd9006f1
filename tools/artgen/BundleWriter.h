#pragma once
#include <string>
#include <vector>

#include "Picture.h"

namespace artgen {

// Writes the pictures into the bundle folders: loose PNGs, and per atlas a PNG and its XML in art_1
// (scale 1) and art_2 (scale 2).
class BundleWriter {
 public:
  static void write(const std::vector<Picture>& pictures, const std::string& bundleDir);
};

}  // namespace artgen
