#pragma once
#include "Image.h"
#include "Paint.h"
#include "Shape.h"

namespace artgen {

// Fills shapes into an image whose pixels are 1 / scale points wide; point (0, 0) is the image's
// top-left corner.
class Painter {
 public:
  Painter(Image& target, double scale) : mTarget(target), mScale(scale) {}

  double scale() const { return mScale; }
  Image& target() { return mTarget; }

  void fill(const Shape& shape, const Paint& paint, float opacity = 1.0f);
  // Coverage ramps over `softness` points instead of one pixel: glows and soft shadows.
  void fillSoft(const Shape& shape, const Paint& paint, double softness, float opacity = 1.0f);

 private:
  Image& mTarget;
  double mScale;
};

}  // namespace artgen
