/*
 * Implements a touch's position history, its coordinate queries and its event chain. Positions
 * start as NaN so the first setGlobalX/Y also fills the previous value. Location queries convert
 * the stored global pair into an object's space through one shared point. setTarget rebuilds the
 * chain of the target and its ancestors, which isTouching searches and dispatchEvent hands to the
 * event.
 */
#include "engine/scene/Touch.h"

#include <cmath>

#include "engine/scene/DisplayObject.h"
#include "engine/scene/DisplayObjectContainer.h"
#include "engine/scene/TouchEvent.h"
#include "engine/scene/TouchPhase.h"
#include "engine/scene/UtilityFunctions.h"

namespace engine::events {

namespace {
// One point for every touch, so conversions do not allocate; each query overwrites it before use.
platform::geom::Point& helperPoint() {
  static platform::geom::Point p;
  return p;
}
}  // namespace

Touch::Touch(std::int32_t id)
    : mID(id),
      mGlobalX(std::nan("")),
      mGlobalY(std::nan("")),
      mPreviousGlobalX(std::nan("")),
      mPreviousGlobalY(std::nan("")),
      mPhase(TouchPhase::HOVER),
      mTimestamp(std::nan("")) {}

Touch::Point Touch::getLocation(const display::DisplayObject& space, Point* resultPoint) const {
  helperPoint().setTo(mGlobalX, mGlobalY);
  return space.globalToLocal(helperPoint(), resultPoint);
}

Touch::Point Touch::getPreviousLocation(const display::DisplayObject& space, Point* resultPoint) const {
  helperPoint().setTo(mPreviousGlobalX, mPreviousGlobalY);
  return space.globalToLocal(helperPoint(), resultPoint);
}

// Both points are converted into `space` before subtracting, so the movement is local: current
// (30,40) and previous (10,10) give (20,30).
Touch::Point Touch::getMovement(const display::DisplayObject& space, Point* resultPoint) const {
  Point current = getLocation(space);
  Point previous = getPreviousLocation(space);
  Point movement(current.x - previous.x, current.y - previous.y);
  if (resultPoint) resultPoint->setTo(movement.x, movement.y);
  return movement;
}

// Searches the chain recorded at the last target change, so a reparenting since then is not seen;
// null gives false.
bool Touch::isTouching(const display::DisplayObject* target) const {
  if (!target) return false;
  for (const auto& link : mBubbleChain)
    if (link.dispatcher == target) return true;
  return false;
}

std::string Touch::toString() const {
  return utils::formatString("Touch {0}: globalX={1}, globalY={2}, phase={3}", mID, mGlobalX, mGlobalY, mPhase);
}

std::shared_ptr<Touch> Touch::clone() const {
  auto c = std::make_shared<Touch>(mID);
  c->mGlobalX = mGlobalX;
  c->mGlobalY = mGlobalY;
  c->mPreviousGlobalX = mPreviousGlobalX;
  c->mPreviousGlobalY = mPreviousGlobalY;
  c->mPhase = mPhase;
  c->mTapCount = mTapCount;
  c->mTimestamp = mTimestamp;
  c->mPressure = mPressure;
  c->mWidth = mWidth;
  c->mHeight = mHeight;
  c->setTarget(mTarget);
  return c;
}

void Touch::setGlobalX(double value) {
  // NaN means never set: a first call with 5 leaves previous and current at 5, so the first
  // movement is zero; a later call with 8 makes previous 5.
  mPreviousGlobalX = std::isnan(mGlobalX) ? value : mGlobalX;
  mGlobalX = value;
}

void Touch::setGlobalY(double value) {
  mPreviousGlobalY = std::isnan(mGlobalY) ? value : mGlobalY;
  mGlobalY = value;
}

void Touch::setTarget(display::DisplayObject* value) {
  if (mTarget == value) return;
  mTarget = value;
  updateBubbleChain();
}

void Touch::updateBubbleChain() {
  mBubbleChain.clear();
  if (!mTarget) return;
  mBubbleChain.push_back(DispatcherRef::of(mTarget));
  for (display::DisplayObject* p = mTarget->parent(); p; p = p->parent()) mBubbleChain.push_back(DispatcherRef::of(p));
}

void Touch::dispatchEvent(TouchEvent& event) const {
  if (mTarget) event.dispatch(mBubbleChain);
}

}  // namespace engine::events
