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
    int glyphSize = 0;       // em size the glyphs are drawn at, centred in the line of `size` (0: `size`)
    int raise = 0;           // the glyphs sit this much higher in their line, in pixels at scale 1
    double bold = 0;         // growth of every outline, in pixels at scale 1
    double tracking = 0;     // extra advance, in pixels at scale 1
    double lineSpacing = 1;  // factor on the font's own line height
    int padding = 2;         // free pixels around each glyph in the texture, at scale 1
    int minKerning = 1;      // smaller kerning pairs (scale-1 pixels) are left out
    double rim = 0;          // width of a dark border around every glyph, in pixels at scale 1
    int rimDrop = 0;         // the border repeated this many pixels lower, as a shadow (scale 1)
    unsigned rimColor = 0;   // 24-bit RGB of the border
    std::vector<int> characters;

    static FontRecipe load(const std::string& path);
};

} // namespace fontgen
