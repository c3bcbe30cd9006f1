/*
 * Writes a baked font at factor k as an XML bitmap-font description and an RGBA texture,
 * multiplying every scale-1 position, size, offset and kerning amount by k. At k = 2 the texture
 * uses each glyph's stored large bitmap directly; at k = 1 it uses the halved copy. Each bitmap is
 * placed at the glyph's packed x and y times k. The two writers are independent; the description
 * names the texture only through font.texture.
 */
#include "fontgen/BitmapFontWriter.h"

#include <stb/stb_image_write.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <stdexcept>

namespace fontgen {

void BitmapFontWriter::writeDescription(const BakedFont& font, int k, const std::string& path) {
    std::ofstream out(path, std::ios::binary);
    if (!out) {
        throw std::runtime_error("cannot write " + path);
    }
    out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<font>\n";
    // The bold flag is always written as 1, whatever the recipe's bold value is; only size and
    // spacing scale with k.
    out << "  <info face=\"" << font.face << "\" size=\"" << font.size * k
        << "\" bold=\"1\" italic=\"0\" charset=\"\" unicode=\"1\" stretchH=\"100\" smooth=\"1\" aa=\"1\" padding=\"0,0,0,0\" spacing=\""
        << font.padding * k << "," << font.padding * k << "\"/>\n";
    out << "  <common lineHeight=\"" << font.lineHeight * k << "\" base=\"" << font.base * k << "\" scaleW=\""
        << font.textureWidth * k << "\" scaleH=\"" << font.textureHeight * k << "\" pages=\"1\" packed=\"0\"/>\n";
    out << "  <pages>\n    <page id=\"0\" file=\"" << font.texture << "\"/>\n  </pages>\n";
    out << "  <chars count=\"" << font.glyphs.size() << "\">\n";
    for (const auto& g : font.glyphs) {
        out << "    <char id=\"" << g.id << "\" x=\"" << g.x * k << "\" y=\"" << g.y * k << "\" width=\"" << g.width * k
            << "\" height=\"" << g.height * k << "\" xoffset=\"" << g.xoffset * k << "\" yoffset=\"" << g.yoffset * k
            << "\" xadvance=\"" << g.xadvance * k << "\" page=\"0\" chnl=\"15\"/>\n";
    }
    out << "  </chars>\n";
    out << "  <kernings count=\"" << font.kernings.size() << "\">\n";
    for (const auto& kp : font.kernings) {
        out << "    <kerning first=\"" << kp.first << "\" second=\"" << kp.second << "\" amount=\"" << kp.amount * k << "\"/>\n";
    }
    out << "  </kernings>\n</font>\n";
    // Write errors set the stream's fail state, so this second test catches a failure that
    // happened after the file was opened.
    if (!out) {
        throw std::runtime_error("cannot write " + path);
    }
}

void BitmapFontWriter::writeTexture(const BakedFont& font, int k, const std::string& path) {
    const int width = font.textureWidth * k;
    const int height = font.textureHeight * k;
    // White ink, carried in alpha: the game tints text through the vertex colour. A glyph's border is
    // dark and stays dark under any tint. Clear pixels take the border's colour (white without one) so
    // that filtered edges do not bleed another colour.
    const unsigned char rimRgb[3] = {static_cast<unsigned char>(font.rimColor >> 16),
                                     static_cast<unsigned char>(font.rimColor >> 8), static_cast<unsigned char>(font.rimColor)};
    // If any glyph has a rim, the whole background takes the rim colour, including the space
    // around glyphs that have none.
    bool anyRim = false;
    for (const auto& g : font.glyphs) {
        anyRim = anyRim || !g.large.rim.empty();
    }
    // Alpha starts at 0 everywhere, so pixels that no glyph touches stay fully transparent.
    std::vector<unsigned char> rgba(static_cast<std::size_t>(width * height * 4), 0);
    for (std::size_t i = 0; i < rgba.size(); i += 4) {
        for (int c = 0; c < 3; ++c) {
            rgba[i + c] = anyRim ? rimRgb[c] : 255;
        }
    }
    for (const auto& g : font.glyphs) {
        // Zero-size glyphs such as the space have no bitmap to copy.
        if (g.width == 0 || g.height == 0) {
            continue;
        }
        // At k = 1 the halved copy matches the packed cell, because the glyph's width and height
        // were set to half of the large bitmap's.
        AlphaBitmap bitmap = k == 2 ? g.large : g.large.halved();
        for (int y = 0; y < bitmap.height; ++y) {
            for (int x = 0; x < bitmap.width; ++x) {
                auto* px = &rgba[static_cast<std::size_t>(((g.y * k + y) * width + (g.x * k + x)) * 4)];
                // White ink over the border, both straight (not premultiplied) colours.
                const double ink = bitmap.at(x, y) / 255.0;
                // Rim coverage is raised to at least the ink coverage, so every inked pixel has
                // full border beneath it.
                const double rim = bitmap.rim.empty() ? 0.0 : std::max(ink, bitmap.rimAt(x, y) / 255.0);
                // This is "ink over rim" compositing; for example, ink 0.5 over rim 1.0 gives
                // alpha 1.0.
                const double alpha = ink + rim * (1 - ink);
                // Pixels without ink or rim keep the background colour set above.
                if (alpha <= 0) {
                    continue;
                }
                for (int c = 0; c < 3; ++c) {
                    // Dividing by alpha turns the composited colour back into straight colour;
                    // with ink 0.5 over a black rim, the value is 127.5, stored as 128.
                    const double value = (255.0 * ink + rimRgb[c] * rim * (1 - ink)) / alpha;
                    px[c] = static_cast<unsigned char>(std::lround(value));
                }
                px[3] = static_cast<unsigned char>(std::lround(alpha * 255.0));
            }
        }
    }
    // The last argument is the row stride in bytes: four channels per pixel.
    if (!stbi_write_png(path.c_str(), width, height, 4, rgba.data(), width * 4)) {
        throw std::runtime_error("cannot write " + path);
    }
}

} // namespace fontgen
