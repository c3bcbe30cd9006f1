#pragma once
// What a shape is filled with: a colour as a function of the position in points.
#include <functional>
#include <utility>
#include <vector>

#include "Color.h"
#include "Shape.h"

namespace artgen {

class Paint {
 public:
  using Source = std::function<Rgba(Vec2)>;
  using Stops = std::vector<std::pair<double, Rgba>>;

  Paint(Rgba color);  // NOLINT: a colour is a paint
  explicit Paint(Source source) : mSource(std::move(source)) {}

  Rgba at(Vec2 p) const { return mSource(p); }

  static Paint linear(Vec2 from, Vec2 to, Stops stops);
  static Paint vertical(double y0, Rgba top, double y1, Rgba bottom);
  static Paint radial(Vec2 centre, double radius, Stops stops);

 private:
  Source mSource;
};

}  // namespace artgen
