#pragma once
#include <cstdint>

namespace platform::display {

class BitmapData;

// Straight-alpha "over" of a colour with the given opacity onto an ARGB pixel.
uint32_t blendOver(uint32_t destination, uint32_t rgb, double alpha);
// Blends a colour over the pixels of [left, right) x [top, bottom), clipped to the bitmap.
void fillBlended(BitmapData& canvas, int left, int top, int right, int bottom, uint32_t rgb, double alpha);

}  // namespace platform::display
