/*
 * Shrinks a glyph bitmap to half size by averaging each 2x2 block of ink coverage, and of rim
 * coverage when the glyph has a rim, rounding to the nearest value.
 */
#include "fontgen/AlphaBitmap.h"

namespace fontgen {

AlphaBitmap AlphaBitmap::halved() const {
    AlphaBitmap out;
    out.width = width / 2;
    out.height = height / 2;
    // Integer division truncates towards zero, so the halved origin is exact only for the even
    // origins that render() produces.
    out.originX = originX / 2;
    out.originY = originY / 2;
    out.pixels.resize(static_cast<std::size_t>(out.width * out.height));
    // A plain glyph's rim stays empty, so rimAt() keeps returning 0 for the halved copy.
    out.rim.resize(rim.empty() ? 0 : out.pixels.size());
    auto average = [this](const std::vector<std::uint8_t>& plane, int x, int y) {
        auto p = [&](int px, int py) { return plane[static_cast<std::size_t>(py * width + px)]; };
        int sum = p(2 * x, 2 * y) + p(2 * x + 1, 2 * y) + p(2 * x, 2 * y + 1) + p(2 * x + 1, 2 * y + 1);
        // Adding 2 before dividing rounds to the nearest value: a block summing to 5 gives 1, and
        // one summing to 6 gives 2.
        return static_cast<std::uint8_t>((sum + 2) / 4);
    };
    for (int y = 0; y < out.height; ++y) {
        for (int x = 0; x < out.width; ++x) {
            out.pixels[static_cast<std::size_t>(y * out.width + x)] = average(pixels, x, y);
            if (!rim.empty()) {
                out.rim[static_cast<std::size_t>(y * out.width + x)] = average(rim, x, y);
            }
        }
    }
    return out;
}

} // namespace fontgen
