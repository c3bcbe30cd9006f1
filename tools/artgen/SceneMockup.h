#pragma once
#include <vector>

#include "Image.h"
#include "Picture.h"

namespace artgen {

// A still of the play screen built the way the game places its pictures (centred images on the track's
// grid, the hero 23 units above its block with its shadow 12 below it, coins bobbing over their holders,
// the score area and the tap hints), for judging the art in place.
class SceneMockup {
 public:
  // Throws std::invalid_argument with a sentence when the art has no such setting or character.
  static void checkChoice(const std::vector<Picture>& pictures, int setting, int character);
  static Image compose(const std::vector<Picture>& pictures, int setting, int character, int scale);
};

}  // namespace artgen
