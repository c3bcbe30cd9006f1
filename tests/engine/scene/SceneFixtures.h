/*
 * Shared helpers for the scene tests. Box is a leaf with a fixed size whose bounds come from its
 * transformation matrix; box() and sprite() build shared instances with position and name already
 * set; EventLog records which named object saw which event type.
 */
#pragma once
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "engine/scene/DisplayObject.h"
#include "engine/scene/Event.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/Stage.h"

namespace scene_test {

using engine::display::DisplayObject;
using engine::display::DisplayObjectContainer;
using engine::display::Sprite;
using engine::display::Stage;
using platform::geom::Matrix;
using platform::geom::Point;
using platform::geom::Rectangle;

// A leaf with a fixed local rectangle (0, 0, w, h): the smallest real display object.
class Box : public DisplayObject {
 public:
  Box(double w = 0, double h = 0) : mW(w), mH(h) {}

  using DisplayObject::getBounds;
  // Maps the four corners of (0, 0, w, h) into targetSpace and takes their minimum and maximum.
  // The ±1e300 start values are replaced by the first corner. The result is written into
  // resultRect when one is given, and also returned.
  Rectangle getBounds(const DisplayObject* targetSpace, Rectangle* resultRect = nullptr) const override {
    Matrix m = getTransformationMatrix(targetSpace);
    double xs[4] = {0, mW, 0, mW}, ys[4] = {0, 0, mH, mH};
    double minX = 1e300, minY = 1e300, maxX = -1e300, maxY = -1e300;
    for (int i = 0; i < 4; ++i) {
      double x = m.a * xs[i] + m.c * ys[i] + m.tx, y = m.b * xs[i] + m.d * ys[i] + m.ty;
      minX = std::min(minX, x), maxX = std::max(maxX, x), minY = std::min(minY, y), maxY = std::max(maxY, y);
    }
    Rectangle r(minX, minY, maxX - minX, maxY - minY);
    if (resultRect) resultRect->copyFrom(r);
    return r;
  }
  // Box draws nothing, so rendering does nothing.
  void render(engine::core::RenderSupport&, double) override {}

 private:
  double mW, mH;
};

inline std::shared_ptr<Box> box(double w, double h, double x = 0, double y = 0, std::string name = {}) {
  auto b = std::make_shared<Box>(w, h);
  b->setX(x);
  b->setY(y);
  b->setName(name);
  return b;
}

inline std::shared_ptr<Sprite> sprite(std::string name = {}) {
  auto s = std::make_shared<Sprite>();
  s->setName(name);
  return s;
}

// Records "name:type" for every event a listener sees, in order.
struct EventLog {
  std::vector<std::string> entries;

  // The name is read when watch is called, not when the event arrives. The listener holds this, so
  // the log must outlive the object's listeners.
  void watch(DisplayObject& object, const std::string& type) {
    std::string name = object.name();
    object.addEventListener(type, [this, name](engine::events::Event& e) { entries.push_back(name + ":" + e.type()); });
  }
};

}  // namespace scene_test
