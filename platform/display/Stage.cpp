/*
 * Builds the stage with one Stage3D on the given surface and serves the overlay presenter.
 * hasOverlay searches the display tree for something visible that draws, and drawOverlay draws the
 * children in stage pixels.
 */
#include "platform/display/Stage.h"

#include "platform/display/BitmapData.h"
#include "platform/display3D/Stage3D.h"

namespace platform::display {

namespace {
// Any visible object that is not a container counts. A container counts only through a visible
// descendant, and an invisible one hides its whole subtree.
bool drawsSomething(const DisplayObject& object) {
  if (!object.visible()) return false;
  auto* container = dynamic_cast<const DisplayObjectContainer*>(&object);
  if (!container) return true;
  for (int i = 0; i < container->numChildren(); ++i)
    if (drawsSomething(*container->getChildAt(i))) return true;
  return false;
}
}  // namespace

Stage::Stage(GLSurface* surface, int width, int height, uint32_t color)
    : mSurface(surface), mStageWidth(width), mStageHeight(height), mColor(color & 0xffffff) {
  mStage3Ds.push_back(std::make_shared<display3D::Stage3D>(surface));
}

Stage::~Stage() {
  // Children go first, while the stage can still take their listeners off (an engine host among them).
  while (numChildren() > 0) {
    // Removing from the end leaves the indexes of the remaining children unchanged.
    auto child = getChildAt(numChildren() - 1);
    removeChild(child);
  }
}

void Stage::setSize(int width, int height) {
  mStageWidth = width;
  mStageHeight = height;
}

bool Stage::hasOverlay() const {
  for (int i = 0; i < numChildren(); ++i)
    if (drawsSomething(*getChildAt(i))) return true;
  return false;
}

// The identity matrix makes stage coordinates the canvas's pixel coordinates.
void Stage::drawOverlay(BitmapData& canvas) const { DisplayObjectContainer::drawInto(canvas, geom::Matrix(), 1.0); }

}  // namespace platform::display
