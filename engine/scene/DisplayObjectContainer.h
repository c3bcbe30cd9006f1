#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/scene/DisplayObject.h"
#include "platform/Variant.h"

namespace engine::display {

// A display-tree node that owns an ordered list of children (index 0 at the bottom, drawn first). It
// sends the child events in a fixed order, sorts stably, measures and hit-tests its children and
// broadcasts events to a whole subtree.
class DisplayObjectContainer : public DisplayObject {
 public:
  using ChildList = std::vector<std::shared_ptr<DisplayObject>>;
  using CompareFunction = std::function<double(const DisplayObject&, const DisplayObject&)>;

  ~DisplayObjectContainer() override;

  std::string className() const override { return "engine.display::DisplayObjectContainer"; }

  virtual std::shared_ptr<DisplayObject> addChild(const std::shared_ptr<DisplayObject>& child);
  virtual std::shared_ptr<DisplayObject> addChildAt(const std::shared_ptr<DisplayObject>& child, std::int32_t index);
  // A child that is not in this container is returned unchanged, without error.
  virtual std::shared_ptr<DisplayObject> removeChild(const std::shared_ptr<DisplayObject>& child, bool dispose = false);
  virtual std::shared_ptr<DisplayObject> removeChildAt(std::int32_t index, bool dispose = false);
  virtual void removeChildren(std::int32_t beginIndex = 0, std::int32_t endIndex = -1, bool dispose = false);
  virtual std::shared_ptr<DisplayObject> getChildAt(std::int32_t index) const;
  // The first direct child with that name, or null.
  virtual std::shared_ptr<DisplayObject> getChildByName(const std::string& name) const;
  virtual std::int32_t getChildIndex(const DisplayObject* child) const;
  virtual void setChildIndex(const DisplayObject* child, std::int32_t index);
  virtual void swapChildren(const DisplayObject* child1, const DisplayObject* child2);
  virtual void swapChildrenAt(std::int32_t index1, std::int32_t index2);
  // Stable; a result of 0 or below keeps the left element first.
  virtual void sortChildren(const CompareFunction& compareFunction);
  // True for this container and any of its descendants.
  virtual bool contains(const DisplayObject* child) const;
  // Sends a non-bubbling event to this container and every descendant that listens for it; receivers are
  // fixed before the first listener runs.
  virtual void broadcastEvent(events::Event& event);
  virtual void broadcastEventWith(std::string_view type, const platform::Variant& data = nullptr);
  std::int32_t numChildren() const { return static_cast<std::int32_t>(mChildren.size()); }
  bool touchGroup() const { return mTouchGroup; }
  void setTouchGroup(bool value) { mTouchGroup = value; }

  void dispose() override;
  using DisplayObject::getBounds;
  Rectangle getBounds(const DisplayObject* targetSpace, Rectangle* resultRect = nullptr) const override;
  DisplayObject* hitTest(const Point& localPoint, bool forTouch = false) override;
  void render(core::RenderSupport& support, double parentAlpha) override;

 protected:
  DisplayObjectContainer();

  // Appends `object` when it listens for `eventType`, then its descendants, depth-first, bottom to top.
  virtual void getChildEventListeners(DisplayObject& object, const std::string& eventType,
                                      ChildList& listeners) const;

 private:
  static void mergeSort(ChildList& input, const CompareFunction& compareFunc, std::size_t startIndex,
                        std::size_t length, ChildList& buffer);

  ChildList mChildren;
  bool mTouchGroup = false;
};

}  // namespace engine::display
