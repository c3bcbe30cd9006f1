/*
 * Wraps stb_truetype for one font file. The constructor reads the whole file into mData, which the
 * stbtt_fontinfo refers to, so both live as long as the object. The metric queries return the
 * library's values unscaled, in font units. render() builds a signed distance field for a glyph,
 * derives ink and optional rim coverage from it, and crops the result to even bounds so that
 * halving it is exact.
 */
#include "fontgen/TrueTypeFont.h"

#include <stb/stb_truetype.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace fontgen {

// Holds the stb_truetype state, so the header does not need to include stb_truetype.
struct TrueTypeFont::Info {
    stbtt_fontinfo font{};
};

TrueTypeFont::TrueTypeFont(const std::string& path) : mInfo(std::make_unique<Info>()) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        throw std::runtime_error("cannot read font " + path);
    }
    mData.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    // Index 0 selects the first font in the file; a negative offset means the data is not a font
    // stbtt can read.
    int offset = stbtt_GetFontOffsetForIndex(mData.data(), 0);
    if (offset < 0 || !stbtt_InitFont(&mInfo->font, mData.data(), offset)) {
        throw std::runtime_error("not a usable font file: " + path);
    }
}

TrueTypeFont::~TrueTypeFont() = default;

bool TrueTypeFont::hasGlyph(int codepoint) const {
    // stb_truetype returns glyph index 0 for a code point the font does not map.
    return stbtt_FindGlyphIndex(&mInfo->font, codepoint) != 0;
}

float TrueTypeFont::scaleForEm(float pixels) const {
    return stbtt_ScaleForMappingEmToPixels(&mInfo->font, pixels);
}

void TrueTypeFont::verticalMetrics(int& ascent, int& descent, int& lineGap) const {
    stbtt_GetFontVMetrics(&mInfo->font, &ascent, &descent, &lineGap);
}

int TrueTypeFont::advance(int codepoint) const {
    int advance = 0;
    int bearing = 0;
    stbtt_GetCodepointHMetrics(&mInfo->font, codepoint, &advance, &bearing);
    return advance;
}

int TrueTypeFont::kerning(int first, int second) const {
    return stbtt_GetCodepointKernAdvance(&mInfo->font, first, second);
}

namespace {

// Both helpers also work for negative values: floorEven(-3) is -4, ceilEven(-3) is -2, and
// ceilEven(5) is 6.
int floorEven(int v) { return v - (((v % 2) + 2) % 2); }
int ceilEven(int v) { return v + (((v % 2) + 2) % 2); }

} // namespace

AlphaBitmap TrueTypeFont::render(int codepoint, float scale, float dilate, float rim, int drop) const {
    AlphaBitmap out;
    int glyph = stbtt_FindGlyphIndex(&mInfo->font, codepoint);
    // The field must reach past the grown outline and its rim, or everything around them would count as ink.
    const float reach = dilate + rim + 4.0f;
    // Field bytes are 128 on the outline and change by 127 over reach pixels; for example, reach 5
    // gives 25.4 per pixel.
    const float pixelDistScale = 127.0f / reach;
    int padding = static_cast<int>(std::ceil(reach));
    int w = 0;
    int h = 0;
    int xoff = 0;
    int yoff = 0;
    unsigned char* sdf = stbtt_GetGlyphSDF(&mInfo->font, scale, glyph, padding, 128, pixelDistScale, &w, &h, &xoff, &yoff);
    if (sdf == nullptr) {
        return out; // no outline: a blank such as the space
    }
    const bool withRim = rim > 0 || drop > 0;
    // Coverage of the glyph grown by `grow`, at field pixel (x, y); nothing outside the field.
    auto coverage = [&](int x, int y, float grow) -> float {
        if (x < 0 || x >= w || y < 0 || y >= h) {
            return 0.0f;
        }
        // This converts the byte back to a signed distance in pixels, positive inside the outline.
        float inside = (static_cast<float>(sdf[y * w + x]) - 128.0f) / pixelDistScale;
        // The 0.5 puts coverage at one half on the grown outline, ramping linearly over one pixel.
        return std::clamp(inside + grow + 0.5f, 0.0f, 1.0f);
    };
    // The rim reaches `drop` pixels further down than the field, where it shows as a shadow.
    const int fieldH = h + (withRim ? drop : 0);
    std::vector<std::uint8_t> fill(static_cast<std::size_t>(w * fieldH));
    std::vector<std::uint8_t> edge(withRim ? fill.size() : 0);
    int minX = w, minY = fieldH, maxX = -1, maxY = -1;
    for (int y = 0; y < fieldH; ++y) {
        for (int x = 0; x < w; ++x) {
            auto at = static_cast<std::size_t>(y * w + x);
            fill[at] = static_cast<std::uint8_t>(std::lround(coverage(x, y, dilate) * 255.0f));
            bool ink = fill[at] != 0;
            if (withRim) {
                // The rim is the union of the outline grown by the rim's width and the same shape
                // shifted down by drop.
                float e = std::max(coverage(x, y, dilate + rim), coverage(x, y - drop, dilate + rim));
                edge[at] = static_cast<std::uint8_t>(std::lround(e * 255.0f));
                ink = ink || edge[at] != 0;
            }
            // The bounding box covers every pixel with any ink or rim, so the crop never cuts off
            // the border.
            if (ink) {
                minX = std::min(minX, x);
                maxX = std::max(maxX, x);
                minY = std::min(minY, y);
                maxY = std::max(maxY, y);
            }
        }
    }
    stbtt_FreeSDF(sdf, nullptr);
    // A field with nothing above zero gives an empty bitmap, like a glyph without an outline.
    if (maxX < 0) {
        return out;
    }
    // Bounds are widened to even numbers in glyph coordinates, so halved() divides size and origin
    // exactly; the added pixels stay zero.
    int left = floorEven(xoff + minX);
    int top = floorEven(yoff + minY);
    int right = ceilEven(xoff + maxX + 1);
    int bottom = ceilEven(yoff + maxY + 1);
    out.originX = left;
    out.originY = top;
    out.width = right - left;
    out.height = bottom - top;
    out.pixels.assign(static_cast<std::size_t>(out.width * out.height), 0);
    if (withRim) {
        out.rim.assign(out.pixels.size(), 0);
    }
    for (int y = top; y < bottom; ++y) {
        for (int x = left; x < right; ++x) {
            int sx = x - xoff;
            int sy = y - yoff;
            // Pixels of the widened bounds that lie outside the field keep the zero they were
            // assigned.
            if (sx >= 0 && sx < w && sy >= 0 && sy < fieldH) {
                auto to = static_cast<std::size_t>((y - top) * out.width + (x - left));
                auto from = static_cast<std::size_t>(sy * w + sx);
                out.pixels[to] = fill[from];
                if (withRim) {
                    out.rim[to] = edge[from];
                }
            }
        }
    }
    return out;
}

} // namespace fontgen
