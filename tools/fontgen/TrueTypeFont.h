#pragma once

#include "fontgen/AlphaBitmap.h"

#include <memory>
#include <string>
#include <vector>

namespace fontgen {

// One outline font file, read through stb_truetype.
class TrueTypeFont {
public:
    explicit TrueTypeFont(const std::string& path);
    ~TrueTypeFont();
    TrueTypeFont(const TrueTypeFont&) = delete;
    TrueTypeFont& operator=(const TrueTypeFont&) = delete;

    bool hasGlyph(int codepoint) const;
    // Pixels per font unit for an em of the given pixel size.
    float scaleForEm(float pixels) const;
    // Ascent, descent (negative) and line gap, in font units.
    void verticalMetrics(int& ascent, int& descent, int& lineGap) const;
    int advance(int codepoint) const;
    int kerning(int first, int second) const;

    // Renders the glyph at `scale`, grown by `dilate` pixels on every side (which also rounds its
    // corners), antialiased from a distance field. The result is trimmed to its ink and then widened
    // so that its origin and size are even, ready to be halved exactly. A `rim` or `drop` also gives
    // the coverage of a border `rim` pixels wide around the grown glyph, repeated `drop` pixels lower.
    AlphaBitmap render(int codepoint, float scale, float dilate, float rim = 0, int drop = 0) const;

private:
    std::vector<unsigned char> mData;
    struct Info;
    std::unique_ptr<Info> mInfo;
};

} // namespace fontgen
