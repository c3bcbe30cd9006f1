#pragma once
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/scene/DisplayObjectContainer.h"

namespace engine::display {

class QuadBatch;

// The plain, concrete container. Adds an optional clip rectangle in its own space, which limits drawing,
// hit tests and bounds, and flattening: the subtree compiled once into quad batches that are drawn
// instead of walking the children.
class Sprite : public DisplayObjectContainer {
 public:
  using QuadBatchList = std::vector<std::shared_ptr<QuadBatch>>;

  Sprite();
  ~Sprite() override;

  std::string className() const override { return "engine.display::Sprite"; }

  // Compiles the subtree at the next render; descendants hear "flatten" first so they can update.
  virtual void flatten(bool ignoreChildOrder = false);
  virtual void unflatten();
  bool isFlattened() const { return mFlattenedContents != nullptr || mFlattenRequested; }

  // The stored rectangle itself (null when none): changing it changes the clipping.
  Rectangle* clipRect() { return mClipRect ? &*mClipRect : nullptr; }
  const Rectangle* clipRect() const { return mClipRect ? &*mClipRect : nullptr; }
  // Keeps a copy; the caller's rectangle is never kept.
  virtual void setClipRect(const Rectangle* value);
  // The box of the clip rectangle's corners in `targetSpace`; nothing without a clip rectangle.
  virtual std::optional<Rectangle> getClipRect(const DisplayObject* targetSpace, Rectangle* resultRect = nullptr) const;

  void dispose() override;
  using DisplayObjectContainer::getBounds;
  Rectangle getBounds(const DisplayObject* targetSpace, Rectangle* resultRect = nullptr) const override;
  DisplayObject* hitTest(const Point& localPoint, bool forTouch = false) override;
  void render(core::RenderSupport& support, double parentAlpha) override;

 protected:
  // Flattening state, for the render walk that compiles and draws the batches.
  bool flattenRequested() const { return mFlattenRequested; }
  bool flattenOptimized() const { return mFlattenOptimized; }
  QuadBatchList* flattenedContents() { return mFlattenedContents.get(); }

 private:
  void disposeFlattenedContents();

  std::unique_ptr<QuadBatchList> mFlattenedContents;
  bool mFlattenRequested = false;
  bool mFlattenOptimized = false;
  std::optional<Rectangle> mClipRect;
};

}  // namespace engine::display
