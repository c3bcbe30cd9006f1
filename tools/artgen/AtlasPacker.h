#pragma once
#include <string>
#include <vector>

#include "Image.h"

namespace artgen {

// Packs trimmed pictures into one texture and describes them in texture-atlas XML, with a frame for
// every picture whose transparent border was cut away.
class AtlasPacker {
 public:
  struct Entry {
    std::string name;
    Image image;  // the whole picture
  };

  struct Result {
    Image texture;
    std::string xml;
  };

  // Throws std::runtime_error when the pictures do not fit into maxSize x maxSize pixels.
  static Result pack(const std::string& imagePath, std::vector<Entry> entries, int maxSize);
};

}  // namespace artgen
