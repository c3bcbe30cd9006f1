/*
 * Implements the stage: enterFrame delivery through its own list of registered objects, hit tests
 * limited to the stage's area, a camera derived from the field of view, refusal of transform and
 * filter changes, and drawing into a bitmap. The list holds raw pointers that display objects add
 * and remove through the friend methods; the destructor tells each remaining one to forget the
 * stage. A file-level 3D matrix serves as scratch space for camera queries.
 */
#include "engine/scene/Stage.h"

#include <algorithm>
#include <cmath>

#include "engine/gpu/Engine.h"
#include "engine/gpu/RenderSupport.h"
#include "platform/display/BitmapData.h"
#include "platform/display3D/Context3D.h"
#include "engine/scene/MatrixUtil.h"
#include "platform/Errors.h"

namespace engine::display {

namespace {

// Overwritten on each getCameraPosition call.
platform::geom::Matrix3D sHelperMatrix;

}  // namespace

Stage::Stage(std::int32_t width, std::int32_t height, std::uint32_t color)
    : mWidth(width), mHeight(height), mColor(color), mEnterFrameEvent(events::Event::ENTER_FRAME, 0.0, false) {}

Stage::~Stage() {
  for (DisplayObject* listener : mEnterFrameListeners) listener->forgetEnterFrameStage();
}

void Stage::advanceTime(double passedTime) {
  // The same event object is refilled every frame, so its values hold only during this delivery.
  mEnterFrameEvent.reset(events::Event::ENTER_FRAME, false, passedTime);
  broadcastEvent(mEnterFrameEvent);
}

void Stage::getChildEventListeners(DisplayObject& object, const std::string& eventType, ChildList& listeners) const {
  // Only enterFrame asked of the stage itself uses the registered list; every other case takes the
  // container's walk.
  if (&object == this && eventType == events::Event::ENTER_FRAME) {
    // strongRef turns each raw pointer into the list's strong reference.
    for (DisplayObject* listener : mEnterFrameListeners) listeners.push_back(listener->strongRef());
  } else {
    DisplayObjectContainer::getChildEventListeners(object, eventType, listeners);
  }
}

// Appends without a duplicate check.
void Stage::addEnterFrameListener(DisplayObject* listener) { mEnterFrameListeners.push_back(listener); }

void Stage::removeEnterFrameListener(DisplayObject* listener) {
  // Removes the first match only; an unknown pointer is ignored.
  auto it = std::find(mEnterFrameListeners.begin(), mEnterFrameListeners.end(), listener);
  if (it != mEnterFrameListeners.end()) mEnterFrameListeners.erase(it);
}

DisplayObject* Stage::hitTest(const Point& localPoint, bool forTouch) {
  // For touch, a hidden or untouchable stage hits nothing.
  if (forTouch && (!visible() || !touchable())) return nullptr;
  // Both edges count as inside: x equal to the stage width still hits.
  if (localPoint.x < 0 || localPoint.x > mWidth || localPoint.y < 0 || localPoint.y > mHeight) return nullptr;
  DisplayObject* target = DisplayObjectContainer::hitTest(localPoint, forTouch);
  // Empty parts of the stage hit the stage itself.
  return target ? target : this;
}

platform::geom::Vector3D Stage::getCameraPosition(const DisplayObject* space, Vector3D* result) const {
  getTransformationMatrix3D(space, &sHelperMatrix);
  // The camera sits above the stage centre plus the projection offset, at z = -focalLength; for a
  // width of 800 and no offset, x is 400 before the space transform.
  return utils::MatrixUtil::transformCoords3D(sHelperMatrix, mWidth / 2.0 + mProjectionOffset.x,
                                              mHeight / 2.0 + mProjectionOffset.y, -focalLength(), result);
}

const platform::geom::Vector3D& Stage::cameraPosition() const {
  // Fills the mutable member, so a const reader gets a reference that the next call refreshes.
  getCameraPosition(nullptr, &mCameraPosition);
  return mCameraPosition;
}

// From the horizontal field of view: with the default 1 and width 800, 800 / (2·tan 0.5) ≈ 732.
double Stage::focalLength() const { return mWidth / (2.0 * std::tan(mFieldOfView / 2.0)); }

// Inverse of focalLength for the current width; a later width change keeps the angle and changes
// the focal length.
void Stage::setFocalLength(double value) { mFieldOfView = 2.0 * std::atan(mWidth / (2.0 * value)); }

// Every transform setter below throws, so the stage keeps its fixed placement.
void Stage::setWidth(double) { throw platform::IllegalOperationError("Cannot set width of stage"); }
void Stage::setHeight(double) { throw platform::IllegalOperationError("Cannot set height of stage"); }
void Stage::setX(double) { throw platform::IllegalOperationError("Cannot set x-coordinate of stage"); }
void Stage::setY(double) { throw platform::IllegalOperationError("Cannot set y-coordinate of stage"); }
void Stage::setScaleX(double) { throw platform::IllegalOperationError("Cannot scale stage"); }
void Stage::setScaleY(double) { throw platform::IllegalOperationError("Cannot scale stage"); }
void Stage::setRotation(double) { throw platform::IllegalOperationError("Cannot rotate stage"); }
void Stage::setSkewX(double) { throw platform::IllegalOperationError("Cannot skew stage"); }
void Stage::setSkewY(double) { throw platform::IllegalOperationError("Cannot skew stage"); }
// Filters belong on the root object instead.
void Stage::setFilter(std::shared_ptr<filters::FragmentFilter>) {
  throw platform::IllegalOperationError("Cannot add filter to stage. Add it to 'root' instead!");
}

std::shared_ptr<platform::display::BitmapData> Stage::drawToBitmapData(
    std::shared_ptr<platform::display::BitmapData> destination, bool transparent) {
  core::Engine* host = core::Engine::current();
  // Needs both a running host and its context; otherwise a TypeError.
  if (!host || !host->context()) throw platform::TypeError("Cannot draw the stage without an engine host");
  core::RenderSupport support;
  if (!destination) {
    // The size is in pixels: a 480×320 back buffer at 2 pixels per point gives 960×640.
    const int32_t scale = host->backBufferPixelsPerPoint();
    destination = std::make_shared<platform::display::BitmapData>(host->backBufferWidth() * scale,
                                                                  host->backBufferHeight() * scale, transparent);
  }
  // Null targets the back buffer.
  support.renderTarget(nullptr);
  const Vector3D camera = cameraPosition();
  // The projection spans the whole stage and uses the stage's camera.
  support.setProjectionMatrix(0, 0, mWidth, mHeight, mWidth, mHeight, &camera);
  // Transparent output uses the support's default clear; otherwise the stage colour at full alpha.
  if (transparent)
    support.clear();
  else
    support.clear(mColor, 1);
  render(support, 1.0);
  // Queued quads are drawn before the pixels are read back.
  support.finishQuadBatch();
  support.dispose();
  // A given destination is filled and returned as is.
  host->context()->drawToBitmapData(*destination);
  return destination;
}

}  // namespace engine::display
