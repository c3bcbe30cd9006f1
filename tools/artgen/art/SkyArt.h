#pragma once
#include <string>
#include <vector>

#include "Picture.h"

namespace artgen {

// The six sky settings: per setting the background, the block, the best-tile marker, the bird and four
// clouds ("setting_<n>_back", "_tile", "_best", "_bird", "_cloud_1" .. "_cloud_4").
void addSkyPictures(std::vector<Picture>& out, const std::string& assetsDir);

}  // namespace artgen
