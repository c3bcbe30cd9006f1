/*
 * Draws a round marker on the CPU and shows it twice. One marker follows given positions, and the
 * other is its mirror image through a centre point. The constructor uploads the picture once and
 * adds two Images that share it. realMarker is child 0 and mockMarker is child 1, so reordering
 * the children would swap them. moveMarker and moveCenter keep the mock at 2 × centre − real, and
 * dispose frees the shared texture.
 */
#include "engine/gpu/TouchMarker.h"

#include <algorithm>
#include <cmath>

#include "engine/gpu/Engine.h"
#include "engine/gpu/Image.h"
#include "engine/gpu/Texture.h"
#include "platform/Number.h"
#include "platform/display/BitmapData.h"

namespace engine::events {

namespace {
// Coverage of a pixel by a disc, anti-aliased over one pixel at the edge.
double discCoverage(double distance, double radius) { return std::clamp(radius - distance + 0.5, 0.0, 1.0); }
// Coverage of a pixel by a ring line of the given thickness around `radius`.
double ringCoverage(double distance, double radius, double thickness) {
  // Fully covered within half the thickness of the radius, fading to zero over one more pixel.
  // With thickness 1.5 and a distance of radius + 1, coverage is 0.75 - 1 + 0.5 = 0.25.
  return std::clamp(thickness / 2 - std::abs(distance - radius) + 0.5, 0.0, 1.0);
}
// Straight-alpha "over" of a colour with alpha onto an ARGB pixel.
uint32_t over(uint32_t dst, uint32_t rgb, double alpha) {
  // Blends in straight, non-premultiplied alpha: each channel is weighted by its alpha and then
  // divided by the result alpha. White at 0.4 over a transparent pixel gives alpha 102 and white
  // channels.
  const double da = ((dst >> 24) & 0xff) / 255.0;
  const double oa = alpha + da * (1 - alpha);
  // A fully transparent result returns 0 before the division by oa.
  if (oa <= 0) return 0;
  auto channel = [&](int shift) {
    const double s = ((rgb >> shift) & 0xff) / 255.0, d = ((dst >> shift) & 0xff) / 255.0;
    return static_cast<uint32_t>(std::lround((s * alpha + d * da * (1 - alpha)) / oa * 255.0));
  };
  return (static_cast<uint32_t>(std::lround(oa * 255.0)) << 24) | (channel(16) << 16) | (channel(8) << 8) |
         channel(0);
}
}  // namespace

TouchMarker::TouchMarker() {
  mTexture = createTexture();
  for (int i = 0; i < 2; ++i) {
    auto marker = std::make_shared<display::Image>(mTexture);
    // The pivot at the picture's centre makes each marker's x and y its centre point.
    marker->setPivotX(mTexture->width() / 2);
    marker->setPivotY(mTexture->height() / 2);
    marker->setTouchable(false);
    addChild(marker);
  }
}

void TouchMarker::dispose() {
  mTexture->dispose();
  Sprite::dispose();
}

void TouchMarker::moveMarker(double x, double y, bool withCenter) {
  if (withCenter) {
    // With withCenter the centre moves by the same delta as the real marker, so the mock moves in
    // parallel instead of mirrored.
    mCenter.x += x - realMarker().x();
    mCenter.y += y - realMarker().y();
  }
  realMarker().setX(x);
  realMarker().setY(y);
  // Reflection through the centre: centre (100, 100) and real (120, 90) give mock (80, 110).
  mockMarker().setX(2 * mCenter.x - x);
  mockMarker().setY(2 * mCenter.y - y);
}

void TouchMarker::moveCenter(double x, double y) {
  mCenter.setTo(x, y);
  // The real marker stays where it is, and only the mock is mirrored around the new centre.
  moveMarker(realX(), realY());
}

// The constructor fixes these indices by adding the two markers in this order.
display::DisplayObject& TouchMarker::realMarker() const { return *getChildAt(0); }
display::DisplayObject& TouchMarker::mockMarker() const { return *getChildAt(1); }
double TouchMarker::realX() const { return realMarker().x(); }
double TouchMarker::realY() const { return realMarker().y(); }
double TouchMarker::mockX() const { return mockMarker().x(); }
double TouchMarker::mockY() const { return mockMarker().y(); }

std::shared_ptr<textures::Texture> TouchMarker::createTexture() {
  const double scale = core::Engine::currentContentScaleFactor();
  // At scale 1 this gives a 32x32 bitmap, radius 12 and a 1.5-wide ring. The outline is centred at
  // 13.5, so it fades out before the edge at 16.
  const double radius = 12 * scale;
  const int32_t width = platform::toInt32(32 * scale);
  const double thickness = 1.5 * scale;

  auto bitmapData = std::make_shared<platform::display::BitmapData>(width, width, true, 0x0);
  const double centre = width / 2.0;
  for (int32_t y = 0; y < width; ++y) {
    for (int32_t x = 0; x < width; ++x) {
      // Adding 0.5 measures from pixel centres, which keeps the disc symmetric in an even-sized
      // bitmap.
      const double d = std::hypot(x + 0.5 - centre, y + 0.5 - centre);
      uint32_t pixel = 0;
      // Dark outline, then the light disc with its white rim over it.
      pixel = over(pixel, 0x000000, 0.3 * ringCoverage(d, radius + thickness, thickness));
      pixel = over(pixel, 0xffffff, 0.4 * discCoverage(d, radius));
      pixel = over(pixel, 0xffffff, ringCoverage(d, radius, thickness));
      bitmapData->setPixel32(x, y, pixel);
    }
  }
  // Passing the scale makes the texture 32 units wide at any scale; no mipmaps are generated.
  return textures::Texture::fromBitmapData(bitmapData, false, false, scale);
}

}  // namespace engine::events
