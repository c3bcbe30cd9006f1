#pragma once
#include <string>
#include <vector>

#include "Picture.h"

namespace artgen {

// The 36 characters seen from the four directions: "human_<id>_<direction>".
void addCharacterPictures(std::vector<Picture>& out, const std::string& assetsDir);

// The character's picture facing `direction`, framed as the game draws it: its feet 12 points below the
// picture's centre.
Picture characterPicture(int id, int direction, const std::string& assetsDir);

}  // namespace artgen
