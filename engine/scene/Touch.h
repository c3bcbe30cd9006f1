#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/scene/DispatcherRef.h"
#include "platform/Object.h"
#include "platform/geom/Point.h"

namespace engine::display {
class DisplayObject;
}

namespace engine::events {

class TouchEvent;

// One finger, or the mouse pointer, across the frames of its life: its position in stage coordinates,
// the position of its previous update, its phase, its tap count and the object it was hit-tested onto,
// with the ancestors that object had then (the chain its events travel). Only the touch processor
// writes touches.
class Touch : public platform::Object {
 public:
  using Point = platform::geom::Point;

  explicit Touch(std::int32_t id);

  // The global position in the space of `space`; also written into `resultPoint` when given.
  virtual Point getLocation(const display::DisplayObject& space, Point* resultPoint = nullptr) const;
  virtual Point getPreviousLocation(const display::DisplayObject& space, Point* resultPoint = nullptr) const;
  // Position minus previous position, measured in the space of `space`.
  virtual Point getMovement(const display::DisplayObject& space, Point* resultPoint = nullptr) const;
  // The target is `target` or was inside it when the target was set.
  virtual bool isTouching(const display::DisplayObject* target) const;
  virtual std::string toString() const;
  // A snapshot: the same values, and a chain built from the tree as it is now.
  virtual std::shared_ptr<Touch> clone() const;

  std::int32_t id() const { return mID; }
  double previousGlobalX() const { return mPreviousGlobalX; }
  double previousGlobalY() const { return mPreviousGlobalY; }
  double globalX() const { return mGlobalX; }
  // The current value becomes the previous one (the new one on the first assignment).
  void setGlobalX(double value);
  double globalY() const { return mGlobalY; }
  void setGlobalY(double value);
  std::int32_t tapCount() const { return mTapCount; }
  void setTapCount(std::int32_t value) { mTapCount = value; }
  const std::string& phase() const { return mPhase; }
  void setPhase(std::string_view value) { mPhase.assign(value.data(), value.size()); }
  display::DisplayObject* target() const { return mTarget; }
  // A different target rebuilds the chain from the current tree; the same target again changes nothing.
  void setTarget(display::DisplayObject* value);
  double timestamp() const { return mTimestamp; }
  void setTimestamp(double value) { mTimestamp = value; }
  double pressure() const { return mPressure; }
  void setPressure(double value) { mPressure = value; }
  double width() const { return mWidth; }
  void setWidth(double value) { mWidth = value; }
  double height() const { return mHeight; }
  void setHeight(double value) { mHeight = value; }

  // Sends the event along this touch's chain; nothing without a target.
  void dispatchEvent(TouchEvent& event) const;
  // A copy of the chain: the target first, its outermost ancestor last.
  std::vector<DispatcherRef> bubbleChain() const { return mBubbleChain; }

  std::string className() const override { return "engine.events::Touch"; }

 private:
  void updateBubbleChain();

  std::int32_t mID;
  double mGlobalX;
  double mGlobalY;
  double mPreviousGlobalX;
  double mPreviousGlobalY;
  std::int32_t mTapCount = 0;
  std::string mPhase;
  display::DisplayObject* mTarget = nullptr;
  double mTimestamp;
  double mPressure = 1.0;
  double mWidth = 1.0;
  double mHeight = 1.0;
  std::vector<DispatcherRef> mBubbleChain;
};

}  // namespace engine::events
