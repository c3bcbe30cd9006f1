/*
 * Declares the native vector-drawing recorder and the display object built on it. Graphics keeps a
 * list of filled rectangles recorded while a fill is open. Shape owns one Graphics and derives its
 * size and its pixels from that list.
 */
#pragma once
#include <cstdint>
#include <vector>

#include "platform/display/DisplayObject.h"
#include "platform/geom/Rectangle.h"

namespace platform::display {

// Vector drawing of a shape: filled rectangles are all the native layer draws.
class Graphics {
 public:
  void beginFill(uint32_t color, double alpha = 1.0);
  void drawRect(double x, double y, double width, double height);
  void endFill() { mFilling = false; }
  // Drops the recorded rectangles but leaves the fill open with its colour and alpha.
  void clear() { mRects.clear(); }

  // Each rectangle keeps the colour and alpha in force when it was drawn, so later beginFill calls
  // do not change it.
  struct FilledRect {
    geom::Rectangle rect;
    uint32_t color;
    double alpha;
  };
  const std::vector<FilledRect>& rects() const { return mRects; }

 private:
  bool mFilling = false;
  uint32_t mColor = 0;
  double mAlpha = 1;
  std::vector<FilledRect> mRects;
};

class Shape : public DisplayObject {
 public:
  Graphics& graphics() { return mGraphics; }
  const Graphics& graphics() const { return mGraphics; }
  double width() const override;
  double height() const override;
  void drawInto(BitmapData& canvas, const geom::Matrix& matrix, double alpha) const override;
  std::string className() const override { return "platform.display::Shape"; }

 private:
  Graphics mGraphics;
};

}  // namespace platform::display
