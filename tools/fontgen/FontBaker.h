#pragma once

#include "fontgen/BakedFont.h"
#include "fontgen/FontRecipe.h"

namespace fontgen {

class TrueTypeFont;

// Renders the recipe's characters and packs them into one texture.
class FontBaker {
public:
    static BakedFont bake(const FontRecipe& recipe, const TrueTypeFont& font);

private:
    static void pack(BakedFont& baked);
};

} // namespace fontgen
