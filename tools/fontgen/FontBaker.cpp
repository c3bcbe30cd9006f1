/*
 * Turns a recipe and an outline font into a BakedFont. bake() computes the line metrics at scale 1
 * and renders each present character once at scale 2. It takes the scale-1 size and offsets as
 * halves of that bitmap's numbers, which are exact because render() returns even sizes and
 * origins. It then keeps the kerning pairs that are large enough and calls pack(). pack() picks
 * the texture size and writes each glyph's x and y.
 */
#include "fontgen/FontBaker.h"

#include "fontgen/ShelfPacker.h"
#include "fontgen/TrueTypeFont.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace fontgen {

BakedFont FontBaker::bake(const FontRecipe& recipe, const TrueTypeFont& font) {
    BakedFont baked;
    baked.face = recipe.face;
    baked.texture = recipe.texture;
    baked.size = recipe.size;
    baked.padding = recipe.padding;
    baked.rimColor = recipe.rimColor;

    // The line keeps the recipe's size; the glyphs may be drawn smaller, centred in it.
    const double lineScale = font.scaleForEm(static_cast<float>(recipe.size));
    // A glyph_size of 0 means the glyphs are drawn at the line's own em size.
    const int glyphSize = recipe.glyphSize > 0 ? recipe.glyphSize : recipe.size;
    const double scale1 = font.scaleForEm(static_cast<float>(glyphSize));
    const float scale2 = font.scaleForEm(static_cast<float>(glyphSize * 2));
    int ascent = 0, descent = 0, lineGap = 0;
    font.verticalMetrics(ascent, descent, lineGap);
    const int fontLine = ascent - descent + lineGap;
    // Base is the ascent at glyph scale, plus half the gap between the line's height and the
    // glyph's height, minus raise. For example, fontLine 1000 with lineScale 0.032 and scale1
    // 0.024 adds 4 pixels to an ascent of 19.2, giving 23.
    baked.base = static_cast<int>(std::lround(ascent * scale1 + fontLine * (lineScale - scale1) / 2)) - recipe.raise;
    baked.lineHeight = static_cast<int>(std::lround(fontLine * lineScale * recipe.lineSpacing));

    std::vector<int> present;
    for (int c : recipe.characters) {
        // The space (0x20) is kept even when the font has no glyph for it; it renders blank but
        // still gets an advance.
        if (font.hasGlyph(c) || c == 0x20) {
            present.push_back(c);
        } else {
            baked.missing.push_back(c);
        }
    }
    for (int c : present) {
        BakedGlyph g;
        g.id = c;
        // Bold, rim and drop are doubled because this bitmap is drawn at scale 2.
        g.large = font.render(c, scale2, static_cast<float>(2.0 * recipe.bold), static_cast<float>(2.0 * recipe.rim),
                              2 * recipe.rimDrop);
        g.width = g.large.width / 2;
        g.height = g.large.height / 2;
        g.xoffset = g.large.originX / 2;
        // render() gives an origin relative to the baseline; adding base makes yoffset relative to
        // the top of the line.
        g.yoffset = baked.base + g.large.originY / 2;
        // Half the rim's width again: the font's own side bearings hold the other half, so a glyph's
        // border stays off the ink of the glyph before it.
        g.xadvance = static_cast<int>(std::lround(font.advance(c) * scale1 + 2.0 * recipe.bold + recipe.rim / 2 + recipe.tracking));
        baked.glyphs.push_back(std::move(g));
    }
    // Every ordered pair is queried, a glyph paired with itself included, so the work grows with
    // the square of the character count.
    for (int first : present) {
        for (int second : present) {
            int amount = static_cast<int>(std::lround(font.kerning(first, second) * scale1));
            // The max with 1 keeps zero-amount pairs out, even when min_kerning is 0 or negative.
            if (std::abs(amount) >= std::max(1, recipe.minKerning)) {
                baked.kernings.push_back({first, second, amount});
            }
        }
    }
    pack(baked);
    return baked;
}

void FontBaker::pack(BakedFont& baked) {
    std::vector<BakedGlyph*> order;
    for (auto& g : baked.glyphs) {
        order.push_back(&g);
    }
    // Tallest first suits the shelf packer; the stable sort keeps equal heights in glyph order, so
    // the layout is repeatable.
    std::stable_sort(order.begin(), order.end(), [](const BakedGlyph* a, const BakedGlyph* b) {
        return a->height > b->height;
    });
    // The smallest power-of-two texture that holds everything, as wide as it is high or wider.
    long bestArea = -1;
    // Each trial width starts a fresh packer, so no placement state carries over between trials.
    for (int width = 64; width <= 4096; width *= 2) {
        ShelfPacker packer(width, baked.padding);
        bool fits = true;
        for (auto* g : order) {
            int x = 0, y = 0;
            if (!packer.place(g->width, g->height, x, y)) {
                fits = false;
                break;
            }
        }
        // The used height is rounded up to a power of two; for example, 90 becomes 128.
        int height = 1;
        while (height < packer.usedHeight()) {
            height *= 2;
        }
        // A texture taller than it is wide is rejected; for example, width 64 needing height 256
        // is skipped, and a wider trial wins.
        if (!fits || height > width) {
            continue;
        }
        long area = static_cast<long>(width) * height;
        // The strict comparison keeps the narrower texture when two trials have the same area.
        if (bestArea < 0 || area < bestArea) {
            bestArea = area;
            baked.textureWidth = width;
            baked.textureHeight = height;
        }
    }
    if (bestArea < 0) {
        throw std::runtime_error("glyphs do not fit into a 4096 texture");
    }
    // The chosen width is packed again in the same order, which repeats the winning trial's
    // positions, so the return value of place() need not be checked.
    ShelfPacker packer(baked.textureWidth, baked.padding);
    for (auto* g : order) {
        packer.place(g->width, g->height, g->x, g->y);
        // Zero-size glyphs still used a slot during packing; their coordinates are zeroed because
        // nothing is drawn for them.
        if (g->width == 0 || g->height == 0) {
            g->x = 0;
            g->y = 0;
        }
    }
}

} // namespace fontgen
