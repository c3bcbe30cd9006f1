#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/scene/EnterFrameEvent.h"
#include "engine/scene/DisplayObjectContainer.h"

namespace platform::display {
class BitmapData;
}

namespace engine::display {

// The root of the display tree: a size in points independent of the screen's pixels, a background
// colour, the 3D camera for objects inside 3D containers, and the list of objects that receive
// "enterFrame". It cannot be moved, scaled, rotated, skewed or filtered.
class Stage : public DisplayObjectContainer {
 public:
  Stage(std::int32_t width, std::int32_t height, std::uint32_t color = 0);
  ~Stage() override;

  std::string className() const override { return "engine.display::Stage"; }

  // Delivers one reused "enterFrame" event to every registered object, in registration order.
  virtual void advanceTime(double passedTime);
  // Draws the stage into a bitmap of the back buffer's size (a new one when none is given), through
  // the back buffer of the running engine host; nothing is presented.
  virtual std::shared_ptr<platform::display::BitmapData> drawToBitmapData(
      std::shared_ptr<platform::display::BitmapData> destination = nullptr, bool transparent = true);
  // The camera position expressed in `space` (the stage's own placement when null).
  virtual Vector3D getCameraPosition(const DisplayObject* space = nullptr, Vector3D* result = nullptr) const;

  std::uint32_t color() const { return mColor; }
  void setColor(std::uint32_t value) { mColor = value; }
  std::int32_t stageWidth() const { return mWidth; }
  void setStageWidth(std::int32_t value) { mWidth = value; }
  std::int32_t stageHeight() const { return mHeight; }
  void setStageHeight(std::int32_t value) { mHeight = value; }
  double focalLength() const;
  void setFocalLength(double value);
  double fieldOfView() const { return mFieldOfView; }
  void setFieldOfView(double value) { mFieldOfView = value; }
  // The stored point itself.
  Point& projectionOffset() { return mProjectionOffset; }
  const Point& projectionOffset() const { return mProjectionOffset; }
  void setProjectionOffset(const Point& value) { mProjectionOffset.setTo(value.x, value.y); }
  // Refilled on every read.
  const Vector3D& cameraPosition() const;

  DisplayObject* hitTest(const Point& localPoint, bool forTouch = false) override;

  void setWidth(double value) override;
  void setHeight(double value) override;
  void setX(double value) override;
  void setY(double value) override;
  void setScaleX(double value) override;
  void setScaleY(double value) override;
  void setRotation(double value) override;
  void setSkewX(double value) override;
  void setSkewY(double value) override;
  void setFilter(std::shared_ptr<filters::FragmentFilter> value) override;

  // Registered objects, in registration order.
  const std::vector<DisplayObject*>& enterFrameListeners() const { return mEnterFrameListeners; }

 protected:
  void getChildEventListeners(DisplayObject& object, const std::string& eventType,
                              ChildList& listeners) const override;

 private:
  friend class DisplayObject;

  // Kept by the registration of the display objects: no duplicate test here.
  void addEnterFrameListener(DisplayObject* listener);
  void removeEnterFrameListener(DisplayObject* listener);

  std::int32_t mWidth;
  std::int32_t mHeight;
  std::uint32_t mColor;
  double mFieldOfView = 1.0;
  Point mProjectionOffset;
  mutable Vector3D mCameraPosition;
  events::EnterFrameEvent mEnterFrameEvent;
  std::vector<DisplayObject*> mEnterFrameListeners;
};

}  // namespace engine::display
