/*
 * Implements the sprite's clipping and flattening on top of the container. The clip rectangle is
 * kept in the sprite's own space: hitTest checks it, getBounds intersects it, and render maps it
 * to stage space through getClipRect and pushes it onto the support's clip stack. flatten only
 * sets a request; the next render compiles the subtree into the owned batch list, and later
 * renders draw those batches instead of the children until unflatten drops them.
 */
#include "engine/scene/Sprite.h"

#include <limits>

#include "engine/gpu/QuadBatch.h"
#include "engine/gpu/RenderSupport.h"
#include "engine/scene/Event.h"
#include "engine/scene/Stage.h"
#include "engine/scene/MatrixUtil.h"
#include "engine/scene/RectangleUtil.h"

namespace engine::display {

namespace {

// Scratch objects shared by all sprites, so these calls allocate nothing; each holds its values
// only until the next call that uses it.
platform::geom::Matrix sHelperMatrix;
platform::geom::Point sHelperPoint;
platform::geom::Rectangle sHelperRect;

}  // namespace

Sprite::Sprite() = default;

Sprite::~Sprite() = default;

void Sprite::flatten(bool ignoreChildOrder) {
  mFlattenRequested = true;
  // Only records the request; the compiling happens in render.
  mFlattenOptimized = ignoreChildOrder;
  // Descendants hear the event before the compile that follows at render time.
  broadcastEventWith(events::Event::FLATTEN);
}

void Sprite::unflatten() {
  mFlattenRequested = false;
  // Clearing the flag also cancels a request that has not yet rendered.
  disposeFlattenedContents();
}

void Sprite::disposeFlattenedContents() {
  // The batches are owned here only: dropping the list releases them.
  mFlattenedContents.reset();
}

void Sprite::setClipRect(const Rectangle* value) {
  // An existing rectangle is refilled in place, so pointers obtained from clipRect() keep pointing
  // at the live value.
  if (mClipRect && value)
    mClipRect->setTo(value->x, value->y, value->width, value->height);
  else if (value)
    mClipRect.emplace(value->x, value->y, value->width, value->height);
  else
    mClipRect.reset();
}

std::optional<platform::geom::Rectangle> Sprite::getClipRect(const DisplayObject* targetSpace,
                                                             Rectangle* resultRect) const {
  if (!mClipRect) return std::nullopt;
  // Maps from the sprite's space into targetSpace.
  getTransformationMatrix(targetSpace, &sHelperMatrix);
  double minX = std::numeric_limits<double>::max(), maxX = -std::numeric_limits<double>::max();
  double minY = std::numeric_limits<double>::max(), maxY = -std::numeric_limits<double>::max();
  // The four corners pair as (left, top), (left, bottom), (right, top) and (right, bottom); under
  // rotation the result is the enclosing axis-aligned box.
  const double xs[4] = {mClipRect->left(), mClipRect->left(), mClipRect->right(), mClipRect->right()};
  const double ys[4] = {mClipRect->top(), mClipRect->bottom(), mClipRect->top(), mClipRect->bottom()};
  for (int i = 0; i < 4; ++i) {
    utils::MatrixUtil::transformCoords(sHelperMatrix, xs[i], ys[i], &sHelperPoint);
    if (minX > sHelperPoint.x) minX = sHelperPoint.x;
    if (maxX < sHelperPoint.x) maxX = sHelperPoint.x;
    if (minY > sHelperPoint.y) minY = sHelperPoint.y;
    if (maxY < sHelperPoint.y) maxY = sHelperPoint.y;
  }
  Rectangle result(minX, minY, maxX - minX, maxY - minY);
  if (resultRect) resultRect->copyFrom(result);
  return result;
}

void Sprite::dispose() {
  disposeFlattenedContents();
  DisplayObjectContainer::dispose();
}

platform::geom::Rectangle Sprite::getBounds(const DisplayObject* targetSpace, Rectangle* resultRect) const {
  // Starts from the children's bounds, then narrows them by the clip.
  Rectangle bounds = DisplayObjectContainer::getBounds(targetSpace);
  if (mClipRect) {
    getClipRect(targetSpace, &sHelperRect);
    // The result is written back into bounds; with no overlap it becomes the empty rectangle.
    utils::RectangleUtil::intersect(bounds, sHelperRect, &bounds);
  }
  if (resultRect) resultRect->copyFrom(bounds);
  return bounds;
}

DisplayObject* Sprite::hitTest(const Point& localPoint, bool forTouch) {
  // The point and the clip rectangle share the sprite's space; outside the clip nothing in the
  // subtree can be hit.
  if (mClipRect && !mClipRect->containsPoint(localPoint)) return nullptr;
  return DisplayObjectContainer::hitTest(localPoint, forTouch);
}

void Sprite::render(core::RenderSupport& support, double parentAlpha) {
  if (mClipRect) {
    // Mapped into stage space before it is pushed.
    getClipRect(stage(), &sHelperRect);
    const Rectangle& clipRect = support.pushClipRect(sHelperRect);
    // The rectangle returned by the push is what the support clips to; when it is empty the sprite
    // is skipped.
    if (clipRect.isEmpty()) {
      // Nothing of the sprite is visible.
      support.popClipRect();
      // The pop above keeps the pushes and pops balanced on this early return.
      return;
    }
  }

  // Either stored batches or a pending request takes the flattened path.
  if (mFlattenedContents || mFlattenRequested) {
    if (!mFlattenedContents) mFlattenedContents = std::make_unique<QuadBatchList>();
    if (mFlattenRequested) {
      // Later renders with no request reuse these batches, so changes to the children show only
      // after another flatten.
      QuadBatch::compile(*this, *mFlattenedContents);
      if (mFlattenOptimized) QuadBatch::optimize(*mFlattenedContents);
      // Compiling may have drawn into other targets: set the clipping again.
      support.applyClipRect();
      mFlattenRequested = false;
    }
    const double alpha = parentAlpha * this->alpha();
    // The transform is copied before the support's pending batch is finished.
    const Matrix3D mvpMatrix = support.mvpMatrix3D();
    // Quads already queued in the support are drawn first, so earlier objects stay underneath.
    support.finishQuadBatch();
    // Each batch counts as one draw.
    support.raiseDrawCount(static_cast<uint32_t>(mFlattenedContents->size()));
    for (const auto& batch : *mFlattenedContents) {
      // Batches set to "auto" take the support's current blend mode.
      const std::string& blendMode = batch->blendMode() == "auto" ? support.blendMode() : batch->blendMode();
      batch->renderCustom(mvpMatrix, alpha, blendMode);
    }
  } else {
    DisplayObjectContainer::render(support, parentAlpha);
  }

  // Matches the push at the top of render.
  if (mClipRect) support.popClipRect();
}

}  // namespace engine::display
