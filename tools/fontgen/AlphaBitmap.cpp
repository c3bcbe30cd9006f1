#include "fontgen/AlphaBitmap.h"

namespace fontgen {

AlphaBitmap AlphaBitmap::halved() const {
    AlphaBitmap out;
    out.width = width / 2;
    out.height = height / 2;
    out.originX = originX / 2;
    out.originY = originY / 2;
    out.pixels.resize(static_cast<std::size_t>(out.width * out.height));
    for (int y = 0; y < out.height; ++y) {
        for (int x = 0; x < out.width; ++x) {
            int sum = at(2 * x, 2 * y) + at(2 * x + 1, 2 * y) + at(2 * x, 2 * y + 1) + at(2 * x + 1, 2 * y + 1);
            out.pixels[static_cast<std::size_t>(y * out.width + x)] = static_cast<std::uint8_t>((sum + 2) / 4);
        }
    }
    return out;
}

} // namespace fontgen
