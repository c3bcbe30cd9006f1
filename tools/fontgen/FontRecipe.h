#pragma once

#include <string>
#include <vector>

namespace fontgen {

// What to bake: read from a small "key = value" text file (see assets/fonts/*.font).
struct FontRecipe {
    std::string face;        // the font's name in its description
    std::string texture;     // file name of the texture, the same at both scales
    std::string description; // base name of the two descriptions (_small.xml, _big.xml)
    std::string source;      // outline font file, relative to the font folder
    int size = 0;            // em size in pixels at scale 1
    double bold = 0;         // growth of every outline, in pixels at scale 1
    double tracking = 0;     // extra advance, in pixels at scale 1
    double lineSpacing = 1;  // factor on the font's own line height
    int padding = 2;         // free pixels around each glyph in the texture, at scale 1
    int minKerning = 1;      // smaller kerning pairs (scale-1 pixels) are left out
    std::vector<int> characters;

    static FontRecipe load(const std::string& path);
};

} // namespace fontgen
