#pragma once
// Colours are premultiplied floats while rendering; only the PNG writer turns them into straight bytes.
#include <algorithm>
#include <cstdint>

namespace artgen {

struct Rgba {
  float r = 0, g = 0, b = 0, a = 0;
};

inline Rgba hex(uint32_t rgb, float alpha = 1.0f) {
  return {((rgb >> 16) & 255) / 255.0f * alpha, ((rgb >> 8) & 255) / 255.0f * alpha, (rgb & 255) / 255.0f * alpha,
          alpha};
}

inline Rgba over(Rgba dst, Rgba src) {
  float k = 1.0f - src.a;
  return {src.r + dst.r * k, src.g + dst.g * k, src.b + dst.b * k, src.a + dst.a * k};
}

inline Rgba times(Rgba c, float f) { return {c.r * f, c.g * f, c.b * f, c.a * f}; }

// Darkens or lightens the colour while keeping its alpha.
inline Rgba shade(Rgba c, float f) {
  return {std::min(c.r * f, c.a), std::min(c.g * f, c.a), std::min(c.b * f, c.a), c.a};
}

inline Rgba mix(Rgba a, Rgba b, float t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

// Moves the colour towards white (t > 0) keeping its alpha.
inline Rgba tint(Rgba c, float t) { return mix(c, {c.a, c.a, c.a, c.a}, t); }

}  // namespace artgen
