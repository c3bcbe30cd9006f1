#pragma once

#include "fontgen/AlphaBitmap.h"

#include <string>
#include <vector>

namespace fontgen {

struct BakedGlyph {
    int id = 0;
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    int xoffset = 0;
    int yoffset = 0;
    int xadvance = 0;
    AlphaBitmap large; // the glyph at scale 2; scale 1 is its halved copy
};

struct BakedKerning {
    int first = 0;
    int second = 0;
    int amount = 0;
};

// A font laid out in scale-1 units; every number doubles exactly at scale 2.
struct BakedFont {
    std::string face;
    std::string texture;
    int size = 0;
    int lineHeight = 0;
    int base = 0;
    int textureWidth = 0;
    int textureHeight = 0;
    int padding = 0;
    unsigned rimColor = 0; // colour of the glyphs' dark border, where they have one
    std::vector<BakedGlyph> glyphs;
    std::vector<BakedKerning> kernings;
    std::vector<int> missing; // asked for, but the outline font has no glyph
};

} // namespace fontgen
