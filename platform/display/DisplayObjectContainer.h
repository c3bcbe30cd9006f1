#pragma once
#include <memory>
#include <vector>

#include "platform/display/DisplayObject.h"

namespace platform::display {

// A native object with children, drawn in list order (index 0 at the bottom).
class DisplayObjectContainer : public DisplayObject {
 public:
  ~DisplayObjectContainer() override;

  std::shared_ptr<DisplayObject> addChild(std::shared_ptr<DisplayObject> child);
  // A child that is not in this container is ignored.
  void removeChild(const std::shared_ptr<DisplayObject>& child);
  int numChildren() const { return static_cast<int>(mChildren.size()); }
  const std::shared_ptr<DisplayObject>& getChildAt(int index) const { return mChildren.at(static_cast<size_t>(index)); }

  void drawInto(BitmapData& canvas, const geom::Matrix& matrix, double alpha) const override;
  std::string className() const override { return "platform.display::DisplayObjectContainer"; }

 protected:
  DisplayObjectContainer() = default;

 private:
  std::vector<std::shared_ptr<DisplayObject>> mChildren;
};

}  // namespace platform::display
