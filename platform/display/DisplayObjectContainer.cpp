/*
 * Holds a container's children as shared pointers, each pointing back through mParent. It draws
 * them in list order, composing each child's scale and offset with the parent's matrix.
 */
#include "platform/display/DisplayObjectContainer.h"

#include <algorithm>

namespace platform::display {

DisplayObjectContainer::~DisplayObjectContainer() {
  // Children can outlive the container through other shared pointers, so their parent pointers are
  // cleared.
  for (auto& child : mChildren) child->mParent = nullptr;
}

std::shared_ptr<DisplayObject> DisplayObjectContainer::addChild(std::shared_ptr<DisplayObject> child) {
  // Adding moves the child: it leaves its old parent, even when that is this container, and goes
  // to the end of the list. Adding the same child twice therefore leaves one entry, on top.
  if (child->mParent) {
    auto& siblings = child->mParent->mChildren;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), child), siblings.end());
  }
  child->mParent = this;
  mChildren.push_back(child);
  return child;
}

void DisplayObjectContainer::removeChild(const std::shared_ptr<DisplayObject>& child) {
  auto it = std::find(mChildren.begin(), mChildren.end(), child);
  if (it == mChildren.end()) return;
  (*it)->mParent = nullptr;
  mChildren.erase(it);
}

void DisplayObjectContainer::drawInto(BitmapData& canvas, const geom::Matrix& matrix, double alpha) const {
  for (const auto& child : mChildren) {
    if (!child->visible()) continue;
    // The child's local matrix is applied first, then the parent's. Opacity multiplies down the
    // tree, so 0.5 inside 0.5 draws at 0.25.
    geom::Matrix m(child->scaleX(), 0, 0, child->scaleY(), child->x(), child->y());
    m.concat(matrix);
    child->drawInto(canvas, m, alpha * child->alpha());
  }
}

}  // namespace platform::display
