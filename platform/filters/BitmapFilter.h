#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "platform/Object.h"

namespace platform::display {
class BitmapData;
}

namespace platform::filters {

// A pixel effect applied when a text is drawn. Properties a filter does not have read as 0.
class BitmapFilter : public Object {
 public:
  virtual double blurX() const { return 0; }
  virtual double blurY() const { return 0; }
  virtual double angle() const { return 0; }  // degrees
  virtual double distance() const { return 0; }
  // Applies the effect to `image` (straight-alpha ARGB); the picture keeps its size.
  virtual void apply(display::BitmapData& image) const = 0;
  virtual std::shared_ptr<BitmapFilter> clone() const = 0;

 protected:
  // Blurs the alpha channel of `alpha` (one byte per pixel) by box passes of the given radii.
  static void blurAlpha(std::uint8_t* alpha, int width, int height, double blurX, double blurY, int quality);
};

// Blurs the whole picture.
class BlurFilter : public BitmapFilter {
 public:
  explicit BlurFilter(double blurX = 4, double blurY = 4, int quality = 1) : mBlurX(blurX), mBlurY(blurY), mQuality(quality) {}
  double blurX() const override { return mBlurX; }
  double blurY() const override { return mBlurY; }
  void apply(display::BitmapData& image) const override;
  std::shared_ptr<BitmapFilter> clone() const override { return std::make_shared<BlurFilter>(*this); }
  std::string className() const override { return "platform.filters::BlurFilter"; }

 private:
  double mBlurX, mBlurY;
  int mQuality;
};

// A blurred, coloured copy of the picture's shape drawn behind it, moved by distance at angle.
class DropShadowFilter : public BitmapFilter {
 public:
  explicit DropShadowFilter(double distance = 4, double angle = 45, std::uint32_t color = 0, double alpha = 1,
                            double blurX = 4, double blurY = 4, double strength = 1, int quality = 1)
      : mDistance(distance), mAngle(angle), mColor(color), mAlpha(alpha), mBlurX(blurX), mBlurY(blurY),
        mStrength(strength), mQuality(quality) {}
  double blurX() const override { return mBlurX; }
  double blurY() const override { return mBlurY; }
  double angle() const override { return mAngle; }
  double distance() const override { return mDistance; }
  void apply(display::BitmapData& image) const override;
  std::shared_ptr<BitmapFilter> clone() const override { return std::make_shared<DropShadowFilter>(*this); }
  std::string className() const override { return "platform.filters::DropShadowFilter"; }

 private:
  double mDistance, mAngle;
  std::uint32_t mColor;
  double mAlpha, mBlurX, mBlurY, mStrength;
  int mQuality;
};

// A blurred, coloured halo around the picture's shape.
class GlowFilter : public BitmapFilter {
 public:
  explicit GlowFilter(std::uint32_t color = 0xFF0000, double alpha = 1, double blurX = 6, double blurY = 6,
                      double strength = 2, int quality = 1)
      : mShadow(0, 0, color, alpha, blurX, blurY, strength, quality) {}
  double blurX() const override { return mShadow.blurX(); }
  double blurY() const override { return mShadow.blurY(); }
  void apply(display::BitmapData& image) const override { mShadow.apply(image); }
  std::shared_ptr<BitmapFilter> clone() const override { return std::make_shared<GlowFilter>(*this); }
  std::string className() const override { return "platform.filters::GlowFilter"; }

 private:
  DropShadowFilter mShadow;
};

}  // namespace platform::filters
