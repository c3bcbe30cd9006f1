/*
 * A display object that shows a shared BitmapData. It reports its size as the pixel size times its
 * own scale factors, and it draws nothing while it holds no data.
 */
#pragma once
#include <memory>

#include "platform/display/BitmapData.h"
#include "platform/display/DisplayObject.h"

namespace platform::display {

// A native display object that shows bitmap data.
class Bitmap : public DisplayObject {
 public:
  explicit Bitmap(std::shared_ptr<BitmapData> bitmapData = nullptr) : mBitmapData(std::move(bitmapData)) {}

  const std::shared_ptr<BitmapData>& bitmapData() const { return mBitmapData; }
  void setBitmapData(std::shared_ptr<BitmapData> value) { mBitmapData = std::move(value); }
  // Width is the pixel width times scaleX, so 100 pixels at scale 1.5 give 150. Without bitmap
  // data the width is 0.
  double width() const override { return mBitmapData ? mBitmapData->width() * scaleX() : 0; }
  double height() const override { return mBitmapData ? mBitmapData->height() * scaleY() : 0; }

  void drawInto(BitmapData& canvas, const geom::Matrix& matrix, double alpha) const override;
  std::string className() const override { return "platform.display::Bitmap"; }

 private:
  std::shared_ptr<BitmapData> mBitmapData;
};

}  // namespace platform::display
