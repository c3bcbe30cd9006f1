#include "engine/scene/DisplayObjectContainer.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <span>
#include <string_view>

#include "engine/gpu/FragmentFilter.h"
#include "engine/gpu/Quad.h"
#include "engine/gpu/RenderSupport.h"
#include "engine/scene/Event.h"
#include "engine/scene/EventPool.h"
#include "engine/scene/MatrixUtil.h"
#include "platform/Errors.h"

namespace engine::display {

namespace {

using platform::geom::Matrix;
using platform::geom::Point;
using platform::geom::Rectangle;

Matrix sHelperMatrix;
Point sHelperPoint;
// Receivers of all running broadcasts; each broadcast owns the window it appended. The strong references
// keep receivers alive while listeners remove them.
DisplayObjectContainer::ChildList sBroadcastListeners;
DisplayObjectContainer::ChildList sSortBuffer;

const char* const kInvalidIndex = "Invalid child index";
const char* const kNotAChild = "Not a child of this container";
const char* const kCycleMessage =
    "An object cannot be added as a child to itself or one of its children (or children's children, etc.)";

}  // namespace

DisplayObjectContainer::DisplayObjectContainer() = default;

DisplayObjectContainer::~DisplayObjectContainer() {
  // Children that others still hold must not point back at a destroyed container.
  for (auto& child : mChildren) child->mParent = nullptr;
}

std::shared_ptr<DisplayObject> DisplayObjectContainer::addChild(const std::shared_ptr<DisplayObject>& child) {
  return addChildAt(child, numChildren());
}

std::shared_ptr<DisplayObject> DisplayObjectContainer::addChildAt(const std::shared_ptr<DisplayObject>& child,
                                                                  std::int32_t index) {
  if (!child) throw platform::TypeError("Parameter child must be non-null.");
  std::int32_t numChildren = this->numChildren();
  if (index < 0 || index > numChildren) throw platform::RangeError(kInvalidIndex);

  if (child->mParent == this) {
    setChildIndex(child.get(), index);
    return child;
  }
  for (const DisplayObject* ancestor = this; ancestor; ancestor = ancestor->mParent) {
    if (ancestor == child.get()) throw platform::ArgumentError(kCycleMessage);
  }

  auto self = strongRef();
  std::shared_ptr<DisplayObject> keep = child;
  child->removeFromParent();
  // "removed" listeners may have put the child somewhere else; take it out once more, and respect a second
  // move rather than listing it in two containers.
  if (child->mParent && child->mParent != this) child->removeFromParent();
  if (child->mParent && child->mParent != this) return child;
  // ... or they may have changed this container, so the index may no longer be valid.
  index = std::min(index, this->numChildren());
  if (child->mParent == this) {
    setChildIndex(child.get(), index);
    return child;
  }

  // Refuses (and changes nothing) if listeners made this container a descendant of the child.
  child->setParent(this);
  if (index == this->numChildren())
    mChildren.push_back(child);
  else
    mChildren.insert(mChildren.begin() + index, child);

  child->dispatchEventWith(events::Event::ADDED, true);

  // An "added" listener may already have taken the child away again; then it has not arrived on this stage.
  if (child->mParent == this && stage()) {
    if (auto* container = dynamic_cast<DisplayObjectContainer*>(child.get()))
      container->broadcastEventWith(events::Event::ADDED_TO_STAGE);
    else
      child->dispatchEventWith(events::Event::ADDED_TO_STAGE);
  }
  return child;
}

std::shared_ptr<DisplayObject> DisplayObjectContainer::removeChild(const std::shared_ptr<DisplayObject>& child,
                                                                   bool dispose) {
  std::int32_t childIndex = getChildIndex(child.get());
  if (childIndex != -1) removeChildAt(childIndex, dispose);
  return child;
}

std::shared_ptr<DisplayObject> DisplayObjectContainer::removeChildAt(std::int32_t index, bool dispose) {
  if (index < 0 || index >= numChildren()) throw platform::RangeError(kInvalidIndex);

  auto self = strongRef();
  std::shared_ptr<DisplayObject> child = mChildren[static_cast<std::size_t>(index)];
  child->dispatchEventWith(events::Event::REMOVED, true);

  // A "removed" listener may already have moved the child elsewhere; then it is not leaving this stage.
  if (child->mParent == this && stage()) {
    if (auto* container = dynamic_cast<DisplayObjectContainer*>(child.get()))
      container->broadcastEventWith(events::Event::REMOVED_FROM_STAGE);
    else
      child->dispatchEventWith(events::Event::REMOVED_FROM_STAGE);
  }

  if (child->mParent == this) child->setParent(nullptr);

  // Listeners may have shifted or removed children: find it again by identity.
  auto it = std::find(mChildren.begin(), mChildren.end(), child);
  if (it != mChildren.end()) mChildren.erase(it);
  if (dispose) child->dispose();
  return child;
}

void DisplayObjectContainer::removeChildren(std::int32_t beginIndex, std::int32_t endIndex, bool dispose) {
  if (endIndex < 0 || endIndex >= numChildren()) endIndex = numChildren() - 1;
  for (std::int32_t i = beginIndex; i <= endIndex; ++i) {
    // Listeners may have removed children as well: stop when nothing is left at that index.
    if (beginIndex >= 0 && beginIndex >= numChildren()) break;
    removeChildAt(beginIndex, dispose);
  }
}

std::shared_ptr<DisplayObject> DisplayObjectContainer::getChildAt(std::int32_t index) const {
  if (index < 0 || index >= numChildren()) throw platform::RangeError(kInvalidIndex);
  return mChildren[static_cast<std::size_t>(index)];
}

std::shared_ptr<DisplayObject> DisplayObjectContainer::getChildByName(const std::string& name) const {
  for (const auto& child : mChildren)
    if (child->name() == name) return child;
  return nullptr;
}

std::int32_t DisplayObjectContainer::getChildIndex(const DisplayObject* child) const {
  for (std::size_t i = 0; i < mChildren.size(); ++i)
    if (mChildren[i].get() == child) return static_cast<std::int32_t>(i);
  return -1;
}

void DisplayObjectContainer::setChildIndex(const DisplayObject* child, std::int32_t index) {
  std::int32_t oldIndex = getChildIndex(child);
  if (oldIndex == index) return;
  if (oldIndex == -1) throw platform::ArgumentError(kNotAChild);
  std::shared_ptr<DisplayObject> moving = std::move(mChildren[static_cast<std::size_t>(oldIndex)]);
  mChildren.erase(mChildren.begin() + oldIndex);
  auto size = static_cast<std::int32_t>(mChildren.size());
  // Past the end goes to the top; negative counts from the end and stops at the bottom.
  std::int32_t position = index >= size ? size : (index < 0 ? std::max(0, size + index) : index);
  mChildren.insert(mChildren.begin() + position, std::move(moving));
}

void DisplayObjectContainer::swapChildren(const DisplayObject* child1, const DisplayObject* child2) {
  std::int32_t index1 = getChildIndex(child1);
  std::int32_t index2 = getChildIndex(child2);
  if (index1 == -1 || index2 == -1) throw platform::ArgumentError(kNotAChild);
  swapChildrenAt(index1, index2);
}

void DisplayObjectContainer::swapChildrenAt(std::int32_t index1, std::int32_t index2) {
  // Both indexes are checked before anything moves.
  getChildAt(index1);
  getChildAt(index2);
  std::swap(mChildren[static_cast<std::size_t>(index1)], mChildren[static_cast<std::size_t>(index2)]);
}

void DisplayObjectContainer::sortChildren(const CompareFunction& compareFunction) {
  sSortBuffer.resize(mChildren.size());
  try {
    mergeSort(mChildren, compareFunction, 0, mChildren.size(), sSortBuffer);
  } catch (...) {
    // The buffer must not keep children alive after a failed comparison.
    sSortBuffer.clear();
    throw;
  }
  sSortBuffer.clear();
}

void DisplayObjectContainer::mergeSort(ChildList& input, const CompareFunction& compareFunc, std::size_t startIndex,
                                       std::size_t length, ChildList& buffer) {
  if (length <= 1) return;
  std::size_t halfLength = length / 2;
  mergeSort(input, compareFunc, startIndex, halfLength, buffer);
  mergeSort(input, compareFunc, startIndex + halfLength, length - halfLength, buffer);

  std::size_t l = startIndex;
  std::size_t leftEnd = startIndex + halfLength;
  std::size_t r = leftEnd;
  std::size_t rightEnd = startIndex + length;
  for (std::size_t i = 0; i < length; ++i) {
    bool takeLeft = l < leftEnd && (r >= rightEnd || compareFunc(*input[l], *input[r]) <= 0);
    buffer[i] = takeLeft ? input[l++] : input[r++];
  }
  for (std::size_t i = 0; i < length; ++i) input[startIndex + i] = std::move(buffer[i]);
}

bool DisplayObjectContainer::contains(const DisplayObject* child) const {
  for (const DisplayObject* current = child; current; current = current->mParent)
    if (current == this) return true;
  return false;
}

void DisplayObjectContainer::broadcastEvent(events::Event& event) {
  if (event.bubbles()) throw platform::ArgumentError("Broadcast of bubbling events is prohibited");
  std::size_t fromIndex = sBroadcastListeners.size();
  getChildEventListeners(*this, event.type(), sBroadcastListeners);
  std::size_t toIndex = sBroadcastListeners.size();
  try {
    for (std::size_t i = fromIndex; i < toIndex; ++i) {
      // The entry keeps the receiver alive; a nested broadcast may move the list, so no reference into it.
      DisplayObject* receiver = sBroadcastListeners[i].get();
      receiver->dispatchEvent(event);
    }
  } catch (...) {
    sBroadcastListeners.resize(fromIndex);
    throw;
  }
  sBroadcastListeners.resize(fromIndex);
}

void DisplayObjectContainer::broadcastEventWith(std::string_view type, const platform::Variant& data) {
  std::unique_ptr<events::Event> event = engine_internal::EventPool::fromPool(type, false, data);
  try {
    broadcastEvent(*event);
  } catch (...) {
    engine_internal::EventPool::toPool(std::move(event));
    throw;
  }
  engine_internal::EventPool::toPool(std::move(event));
}

void DisplayObjectContainer::getChildEventListeners(DisplayObject& object, const std::string& eventType,
                                                    ChildList& listeners) const {
  if (object.hasEventListener(eventType)) listeners.push_back(object.strongRef());
  if (auto* container = dynamic_cast<DisplayObjectContainer*>(&object)) {
    for (const auto& child : container->mChildren) getChildEventListeners(*child, eventType, listeners);
  }
}

void DisplayObjectContainer::dispose() {
  // A child's disposal may take it, or others, out of the list: hold each across its call and skip
  // places that no longer exist.
  for (auto i = mChildren.size(); i-- > 0;) {
    if (i >= mChildren.size()) continue;
    std::shared_ptr<DisplayObject> child = mChildren[i];
    child->dispose();
  }
  DisplayObject::dispose();
}

Rectangle DisplayObjectContainer::getBounds(const DisplayObject* targetSpace, Rectangle* resultRect) const {
  Rectangle result;
  if (mChildren.empty()) {
    getTransformationMatrix(targetSpace, &sHelperMatrix);
    utils::MatrixUtil::transformCoords(sHelperMatrix, 0.0, 0.0, &sHelperPoint);
    result.setTo(sHelperPoint.x, sHelperPoint.y, 0, 0);
  } else if (mChildren.size() == 1) {
    result = mChildren[0]->getBounds(targetSpace);
  } else {
    double minX = std::numeric_limits<double>::max(), maxX = -std::numeric_limits<double>::max();
    double minY = std::numeric_limits<double>::max(), maxY = -std::numeric_limits<double>::max();
    for (const auto& child : mChildren) {
      Rectangle bounds = child->getBounds(targetSpace);
      if (minX > bounds.x) minX = bounds.x;
      if (maxX < bounds.right()) maxX = bounds.right();
      if (minY > bounds.y) minY = bounds.y;
      if (maxY < bounds.bottom()) maxY = bounds.bottom();
    }
    result.setTo(minX, minY, maxX - minX, maxY - minY);
  }
  if (resultRect) resultRect->copyFrom(result);
  return result;
}

DisplayObject* DisplayObjectContainer::hitTest(const Point& localPoint, bool forTouch) {
  if (forTouch && (!visible() || !touchable())) return nullptr;
  // The caller's point may be a scratch point that the children's tests overwrite: keep a copy.
  const Point point(localPoint.x, localPoint.y);
  for (auto i = mChildren.size(); i-- > 0;) {
    DisplayObject* child = mChildren[i].get();
    getTransformationMatrix(child, &sHelperMatrix);
    utils::MatrixUtil::transformCoords(sHelperMatrix, point.x, point.y, &sHelperPoint);
    if (DisplayObject* target = child->hitTest(sHelperPoint, forTouch))
      return forTouch && mTouchGroup ? this : target;
  }
  return nullptr;
}

void DisplayObjectContainer::render(core::RenderSupport& support, double parentAlpha) {
  const double alpha = parentAlpha * this->alpha();
  // Children added during the walk are drawn next frame.
  const size_t numChildren = mChildren.size();
  // Blend modes by number: the support ignores "auto" (the child inherits the mode), and restoring an
  // unchanged mode changes nothing, so both are skipped.
  const int32_t blendModeId = support.blendModeId();
  for (size_t i = 0; i < PREFETCH_AHEAD && i < numChildren; ++i) mChildren[i]->prefetchRenderState();
  for (size_t i = 0; i < numChildren && i < mChildren.size(); ++i) {
    DisplayObject* child = mChildren[i].get();
    // Many children are each read once a frame, from memory rather than cache: fetching one a few ahead
    // while this one is drawn hides most of that wait.
    if (i + PREFETCH_AHEAD < mChildren.size()) mChildren[i + PREFETCH_AHEAD]->prefetchRenderState();
    if (child->drawnAsQuad()) {
      // Batching quads changes no list of children: the run is batched in one call.
      const size_t end = std::min(numChildren, mChildren.size());
      i += support.batchChildQuads(std::span(mChildren).subspan(i, end - i), alpha) - 1;
      continue;
    }
    if (!child->hasVisibleArea()) continue;
    support.pushMatrix();
    support.transformMatrix(*child);
    if (child->mBlendModeId != core::InternedNames::AUTO) support.setBlendModeId(child->mBlendModeId);
    if (const auto& filter = child->filter())
      filter->render(*child, support, alpha);
    else
      child->render(support, alpha);
    if (support.blendModeId() != blendModeId) support.setBlendModeId(blendModeId);
    support.popMatrix();
  }
}

}  // namespace engine::display
