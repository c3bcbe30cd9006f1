#pragma once
#include <array>
#include <cstdint>

#include "platform/Number.h"

namespace engine::utils {

// How vertex colours are stored and read back: channels as fractions of 255, optionally multiplied by
// the vertex's alpha. Shared by the vertex store and the quads' cached corners, so both compute the
// same values bit for bit. Holds only statics.
class VertexColors {
 public:
  VertexColors() = delete;

  // Channel `shift` of `color` as a fraction (k / 255), without a division.
  static double fraction(uint32_t color, int shift) { return kChannelFractions[(color >> shift) & 0xff]; }

  // The 24-bit colour of the vertex whose r is at `rgba`: each channel divided by the divisor (the
  // alpha of premultiplied data), scaled to 255 and truncated.
  static uint32_t colorOf(const double* rgba, bool premultiplied) {
    const double divisor = premultiplied ? rgba[3] : 1.0;
    if (divisor == 0.0) return 0;
    double r = rgba[0], g = rgba[1], b = rgba[2];
    // Division by one changes nothing; opaque vertices are the common case.
    if (divisor != 1.0) {
      r /= divisor;
      g /= divisor;
      b /= divisor;
    }
    auto channel = [](double value) { return static_cast<uint32_t>(platform::toInt32(value * 255.0)); };
    return (channel(r) << 16) | (channel(g) << 8) | channel(b);
  }

  // The alpha a vertex may hold: premultiplied colours need one above zero to be read back.
  static double clampAlpha(double alpha) {
    if (alpha < 0.001) return 0.001;
    if (alpha > 1.0) return 1.0;
    return alpha;
  }

 private:
  static constexpr std::array<double, 256> kChannelFractions = [] {
    std::array<double, 256> fractions{};
    for (int k = 0; k < 256; ++k) fractions[static_cast<size_t>(k)] = k / 255.0;
    return fractions;
  }();
};

}  // namespace engine::utils
