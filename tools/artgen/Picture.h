#pragma once
#include <functional>
#include <string>

#include "Image.h"

namespace artgen {

// One named picture of the game. Atlas pictures are drawn at scale 1 and 2 (the scale-2 picture has
// exactly twice the pixels); loose pictures are drawn once, one pixel per point, for folders that every
// scale loads.
struct Picture {
  std::string key;
  std::string atlas;  // atlas name in art_1 / art_2; empty for a loose picture
  std::string folder = "common_art";  // where a loose picture goes
  int width = 0, height = 0;          // points
  std::function<Image(int scale)> render;
};

}  // namespace artgen
