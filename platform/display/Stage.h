#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/display/DisplayObjectContainer.h"
#include "platform/events/NativeEventDispatcher.h"

namespace platform {
class GLSurface;
}
namespace platform::display3D {
class Stage3D;
}

namespace platform::display {

class BitmapData;

// The native stage: the window's drawing area in pixels, its GPU surfaces, and the native display
// objects shown above them. Input, frame, resize and focus events of the window are dispatched on it.
class Stage : public DisplayObjectContainer, public events::NativeEventDispatcher {
 public:
  // A null surface stands for a machine without a usable GPU (its Stage3D reports an error).
  Stage(GLSurface* surface, int width, int height, uint32_t color = 0);
  ~Stage() override;

  int stageWidth() const { return mStageWidth; }
  int stageHeight() const { return mStageHeight; }
  // Changes the size (the window layer does this, then dispatches "resize").
  void setSize(int width, int height);
  uint32_t color() const { return mColor; }
  void setColor(uint32_t value) { mColor = value & 0xffffff; }
  double contentsScaleFactor() const { return mContentsScaleFactor; }
  void setContentsScaleFactor(double value) { mContentsScaleFactor = value; }
  const std::string& scaleMode() const { return mScaleMode; }
  void setScaleMode(const std::string& value) { mScaleMode = value; }
  const std::string& align() const { return mAlign; }
  void setAlign(const std::string& value) { mAlign = value; }
  const std::vector<std::shared_ptr<display3D::Stage3D>>& stage3Ds() const { return mStage3Ds; }
  GLSurface* surface() const { return mSurface; }

  // True when some native object would draw.
  bool hasOverlay() const;
  // Draws the native objects over `canvas` (a picture of the whole stage, in pixels).
  void drawOverlay(BitmapData& canvas) const;

  std::string className() const override { return "platform.display::Stage"; }

 private:
  GLSurface* mSurface;
  int mStageWidth;
  int mStageHeight;
  uint32_t mColor;
  double mContentsScaleFactor = 1.0;
  std::string mScaleMode = "showAll";
  std::string mAlign;
  std::vector<std::shared_ptr<display3D::Stage3D>> mStage3Ds;
};

}  // namespace platform::display
