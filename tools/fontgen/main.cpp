// fontgen RECIPE FONT_DIR BUNDLE_DIR
// Bakes one bitmap font: BUNDLE_DIR/fonts_1/<texture>, BUNDLE_DIR/fonts_2/<texture> and the two
// descriptions BUNDLE_DIR/embedded/<description>_small.xml and _big.xml (every number doubled).
#include "fontgen/BitmapFontWriter.h"
#include "fontgen/FontBaker.h"
#include "fontgen/FontRecipe.h"
#include "fontgen/TrueTypeFont.h"

#include <cstdio>
#include <exception>
#include <filesystem>
#include <string>

// Returns 2 for a wrong argument count, 1 when loading, baking or writing throws a std::exception
// (after printing its message), and 0 otherwise.
int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: fontgen RECIPE FONT_DIR BUNDLE_DIR\n");
        return 2;
    }
    try {
        namespace fs = std::filesystem;
        auto recipe = fontgen::FontRecipe::load(argv[1]);
        // The font path is FONT_DIR joined with the recipe's source name, so the recipe has to be
        // loaded before the font can be opened.
        fontgen::TrueTypeFont font((fs::path(argv[2]) / recipe.source).string());
        auto baked = fontgen::FontBaker::bake(recipe, font);
        fs::path bundle(argv[3]);
        // create_directories leaves existing directories alone, so baking again into the same
        // bundle works; the writers below expect all three to exist.
        for (const char* dir : {"fonts_1", "fonts_2", "embedded"}) {
            fs::create_directories(bundle / dir);
        }
        // The second argument picks the scale: 1 for fonts_1 and the _small description, 2 for
        // fonts_2 and the _big one.
        fontgen::BitmapFontWriter::writeTexture(baked, 1, (bundle / "fonts_1" / recipe.texture).string());
        fontgen::BitmapFontWriter::writeTexture(baked, 2, (bundle / "fonts_2" / recipe.texture).string());
        fontgen::BitmapFontWriter::writeDescription(baked, 1, (bundle / "embedded" / (recipe.description + "_small.xml")).string());
        fontgen::BitmapFontWriter::writeDescription(baked, 2, (bundle / "embedded" / (recipe.description + "_big.xml")).string());
        std::printf("%s: %zu glyphs, %zu kerning pairs, texture %dx%d (scale 1)\n", recipe.face.c_str(), baked.glyphs.size(),
                    baked.kernings.size(), baked.textureWidth, baked.textureHeight);
        // Codepoints in missing are only listed here; they do not change the exit code.
        for (int c : baked.missing) {
            std::printf("  not in the font: U+%04X\n", c);
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "fontgen: %s\n", e.what());
        return 1;
    }
    return 0;
}
