#include "fontgen/BitmapFontWriter.h"

#include <stb/stb_image_write.h>

#include <fstream>
#include <stdexcept>

namespace fontgen {

void BitmapFontWriter::writeDescription(const BakedFont& font, int k, const std::string& path) {
    std::ofstream out(path, std::ios::binary);
    if (!out) {
        throw std::runtime_error("cannot write " + path);
    }
    out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<font>\n";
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
    if (!out) {
        throw std::runtime_error("cannot write " + path);
    }
}

void BitmapFontWriter::writeTexture(const BakedFont& font, int k, const std::string& path) {
    const int width = font.textureWidth * k;
    const int height = font.textureHeight * k;
    // White everywhere, the glyphs only in alpha: the game tints text through the vertex colour,
    // and white under transparent pixels keeps filtered edges from darkening.
    std::vector<unsigned char> rgba(static_cast<std::size_t>(width * height * 4), 255);
    for (std::size_t i = 3; i < rgba.size(); i += 4) {
        rgba[i] = 0;
    }
    for (const auto& g : font.glyphs) {
        if (g.width == 0 || g.height == 0) {
            continue;
        }
        AlphaBitmap bitmap = k == 2 ? g.large : g.large.halved();
        for (int y = 0; y < bitmap.height; ++y) {
            for (int x = 0; x < bitmap.width; ++x) {
                std::size_t at = static_cast<std::size_t>(((g.y * k + y) * width + (g.x * k + x)) * 4 + 3);
                rgba[at] = bitmap.at(x, y);
            }
        }
    }
    if (!stbi_write_png(path.c_str(), width, height, 4, rgba.data(), width * 4)) {
        throw std::runtime_error("cannot write " + path);
    }
}

} // namespace fontgen
