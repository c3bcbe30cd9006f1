#pragma once
#include <string>
#include <vector>

#include "Picture.h"

namespace artgen {

// Buttons, icons, coins, panels, hints, the title, "white" and the launch picture.
void addUiPictures(std::vector<Picture>& out, const std::string& assetsDir);

}  // namespace artgen
