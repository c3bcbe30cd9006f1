#pragma once

#include "fontgen/BakedFont.h"

#include <string>

namespace fontgen {

// Writes a baked font at scale 1 or 2: the bitmap-font XML description and the white glyph texture.
class BitmapFontWriter {
public:
    static void writeDescription(const BakedFont& font, int factor, const std::string& path);
    static void writeTexture(const BakedFont& font, int factor, const std::string& path);
};

} // namespace fontgen
