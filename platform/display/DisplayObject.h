#pragma once
#include <memory>
#include <string>

#include "platform/Object.h"
#include "platform/geom/Matrix.h"

namespace platform::display {

class BitmapData;
class DisplayObjectContainer;

// A native display object: drawn by the platform above the GPU surface (the fatal-error notice, the
// launch picture). Only translation and scale are supported, which is all these objects need.
class DisplayObject : public Object {
 public:
  ~DisplayObject() override = default;

  double x() const { return mX; }
  void setX(double value) { mX = value; }
  double y() const { return mY; }
  void setY(double value) { mY = value; }
  double scaleX() const { return mScaleX; }
  void setScaleX(double value) { mScaleX = value; }
  double scaleY() const { return mScaleY; }
  void setScaleY(double value) { mScaleY = value; }
  double alpha() const { return mAlpha; }
  void setAlpha(double value) { mAlpha = value; }
  bool visible() const { return mVisible; }
  void setVisible(bool value) { mVisible = value; }
  virtual double width() const { return 0; }
  virtual double height() const { return 0; }
  DisplayObjectContainer* parent() const { return mParent; }

  // Draws this object into `canvas`, whose pixels are reached from local coordinates through `matrix`
  // (scale and translation only).
  virtual void drawInto(BitmapData& canvas, const geom::Matrix& matrix, double alpha) const = 0;

  std::string className() const override { return "platform.display::DisplayObject"; }

 protected:
  DisplayObject() = default;

 private:
  friend class DisplayObjectContainer;
  double mX = 0, mY = 0, mScaleX = 1, mScaleY = 1, mAlpha = 1;
  bool mVisible = true;
  DisplayObjectContainer* mParent = nullptr;
};

}  // namespace platform::display
