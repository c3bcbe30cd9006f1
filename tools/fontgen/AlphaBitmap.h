#pragma once

#include <cstdint>
#include <vector>

namespace fontgen {

// An 8-bit coverage picture of one glyph, placed relative to the pen position on the baseline
// (y grows downwards, so a glyph above the baseline has a negative originY).
struct AlphaBitmap {
    int width = 0;
    int height = 0;
    int originX = 0;
    int originY = 0;
    std::vector<std::uint8_t> pixels;
    std::vector<std::uint8_t> rim; // coverage of the dark border, ink included; empty for a plain glyph

    bool empty() const { return width == 0 || height == 0; }
    std::uint8_t at(int x, int y) const { return pixels[static_cast<std::size_t>(y * width + x)]; }
    std::uint8_t rimAt(int x, int y) const { return rim.empty() ? 0 : rim[static_cast<std::size_t>(y * width + x)]; }

    // Half size by averaging 2x2 blocks; the origin and size must be even, which render() ensures.
    AlphaBitmap halved() const;
};

} // namespace fontgen
