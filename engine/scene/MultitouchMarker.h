#pragma once
#include <memory>

namespace engine::display {
class DisplayObject;
}

namespace engine::events {

// What the touch processor needs of the overlay that shows the two fingers of simulated multitouch:
// the real marker follows the mouse, the mock marker sits at its reflection through the centre.
class MultitouchMarker {
 public:
  virtual ~MultitouchMarker() = default;

  // With `withCenter`, the centre first moves by the real marker's displacement.
  virtual void moveMarker(double x, double y, bool withCenter = false) = 0;
  virtual void moveCenter(double x, double y) = 0;
  virtual double mockX() const = 0;
  virtual double mockY() const = 0;
  // The display object that draws the marker; the processor puts it on the stage and takes it off.
  virtual std::shared_ptr<display::DisplayObject> markerObject() = 0;
};

}  // namespace engine::events
