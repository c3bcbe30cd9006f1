/*
 * Builds a scene that exercises the engine from one generated atlas cut into four textures. They
 * feed coloured quads, a clipped scrolling strip, a flattened grid, a 3D card, a sepia-filtered
 * image and randomly placed balls. build creates everything once and registers the listeners.
 * onEnterFrame then moves the balls and turns or fades the other parts from the accumulated time,
 * and onStageTouch moves a ball toward the pointer.
 */
#include "app/DemoScene.h"
#include "app/TextDemo.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "engine/animation/Back.h"
#include "engine/animation/Juggler.h"
#include "engine/animation/Motion.h"
#include "engine/animation/Transitions.h"
#include "engine/animation/Tween.h"
#include "engine/animation/Vars.h"
#include "engine/gpu/Engine.h"
#include "engine/gpu/FragmentFilter.h"
#include "engine/gpu/Image.h"
#include "engine/gpu/Quad.h"
#include "engine/gpu/Sprite3D.h"
#include "engine/gpu/Texture.h"
#include "engine/scene/EnterFrameEvent.h"
#include "engine/scene/ResizeEvent.h"
#include "engine/scene/Stage.h"
#include "engine/scene/Touch.h"
#include "engine/scene/TouchEvent.h"
#include "platform/display/BitmapData.h"
#include "platform/display3D/Context3D.h"

namespace app {

using engine::display::Image;
using engine::display::Quad;
using engine::display::Sprite;
using engine::textures::Texture;
using platform::geom::Rectangle;

namespace {

// Side of each atlas picture in pixels; pictures start every kPitch pixels, leaving 32 empty
// pixels between them.
constexpr int kCell = 64;
// Cells sit apart, so that the small mipmap levels do not mix neighbouring pictures.
constexpr int kPitch = 96;

// Turns what it covers into sepia tones: luminance, tinted.
class SepiaFilter : public engine::filters::FragmentFilter {
 public:
  SepiaFilter() { initialize(); }

 protected:
  void createPrograms() override {
    // Dots the sampled colour with fc0 to get one value, spreads it over red, green and blue,
    // scales by fc1 and keeps the source alpha.
    static const std::string fragment =
        "tex ft0, v0, fs0 <2d, clamp, linear, mipnone>\n"
        "dp3 ft1.x, ft0.xyz, fc0.xyz\n"
        "mov ft2, ft1.xxxx\n"
        "mul ft2.xyz, ft2.xyz, fc1.xyz\n"
        "mov ft2.w, ft0.w\n"
        "mov oc, ft2";
    mProgram = assembleShader(&fragment);
  }
  void activate(int32_t, platform::display3D::Context3D& context, const std::shared_ptr<Texture>&) override {
    static const std::array<double, 8> constants = {0.299, 0.587, 0.114, 0, 1.1, 0.9, 0.65, 1};
    context.setProgram(mProgram);
    // Uploads the eight values as two fragment registers: the first four become fc0, the weights,
    // and the next four become fc1, the tint.
    context.setProgramConstantsFromVector("fragment", 0, constants, 2);
  }

 private:
  std::shared_ptr<platform::display3D::Program3D> mProgram;
};

uint32_t argb(double a, double r, double g, double b) {
  // Clamps a 0..1 channel and rounds it to 0..255, so 0.5 becomes lround(127.5) = 128. Alpha goes
  // in the top byte, then red, green and blue.
  auto c = [](double v) { return static_cast<uint32_t>(std::lround(std::clamp(v, 0.0, 1.0) * 255)); };
  return (c(a) << 24) | (c(r) << 16) | (c(g) << 8) | c(b);
}

}  // namespace

// Four pictures side by side in one atlas: a ball, a diamond, a ring and a striped tile.
std::shared_ptr<Texture> DemoScene::makeAtlas() {
  auto bitmap = std::make_shared<platform::display::BitmapData>(4 * kPitch, kPitch, true, 0);
  for (int y = 0; y < kCell; ++y) {
    for (int x = 0; x < kCell; ++x) {
      // Maps each pixel centre onto -1..1, so x = 0 gives -0.984 and x = 63 gives 0.984.
      const double u = (x + 0.5) / kCell * 2 - 1, v = (y + 0.5) / kCell * 2 - 1;
      const double r = std::sqrt(u * u + v * v);
      // One unit of r spans 32 pixels, so alpha falls from 1 to 0 as r goes from 0.95 - 1/32 to
      // 0.95: an edge about one pixel soft.
      const double edge = std::clamp((0.95 - r) * kCell / 2, 0.0, 1.0);
      const double shade = 0.55 + 0.45 * std::clamp(1.0 - std::hypot(u + 0.35, v + 0.35), 0.0, 1.0);
      bitmap->setPixel32(x, y, argb(edge, shade, shade, shade));
      const double d = std::abs(u) + std::abs(v);
      // The diamond uses the distance |u| + |v| with the same soft edge, and its green falls as
      // that distance grows.
      bitmap->setPixel32(kPitch + x, y, argb(std::clamp((0.95 - d) * kCell / 2, 0.0, 1.0), 1, 1 - 0.3 * d, 0.2));
      const double ring = std::clamp((0.16 - std::abs(r - 0.7)) * kCell / 2, 0.0, 1.0);
      bitmap->setPixel32(2 * kPitch + x, y, argb(ring, 1, 1, 1));
    }
  }
  // The tile repeats seamlessly: its stripes run on past its edges, so filtering at an edge finds them.
  for (int y = 0; y < kCell + 4; ++y) {
    // Writes 4 pixels past the left, right and bottom of the tile into the empty gaps. These reach
    // no other picture: the ring's cell ends at 256, and the tile starts at 288.
    for (int x = -4; x < kCell + 4; ++x) {
      // The +64 keeps the sum positive for x down to -4, so division never truncates a negative
      // value toward zero and each stripe stays 8 wide. Since 64 is a multiple of the 16-pixel
      // period, the pattern is not shifted.
      const bool stripe = ((x + y + 64) / 8) % 2 == 0;
      bitmap->setPixel32(3 * kPitch + x, y, stripe ? argb(1, 0.95, 0.45, 0.2) : argb(1, 0.2, 0.35, 0.85));
    }
  }
  return Texture::fromBitmapData(bitmap, true);
}

// mRandom takes sSeed at construction, so setSeed must be called before a DemoScene is built to
// have any effect.
DemoScene::DemoScene() : mRandom(sSeed) { build(); }

void DemoScene::build() {
  auto* host = engine::core::Engine::current();
  mWidth = host->stage()->stageWidth();
  mHeight = host->stage()->stageHeight();

  // Sky: one quad with a colour per corner.
  auto sky = std::make_shared<Quad>(mWidth, mHeight, 0x1a2a6c);
  sky->setVertexColor(2, 0xb21f1f);
  sky->setVertexColor(3, 0xfdbb2d);
  addChild(sky);

  mAtlas = makeAtlas();
  for (int i = 0; i < 4; ++i) {
    Rectangle region(i * kPitch, 0, kCell, kCell);
    // Frames 0 to 3 are the ball, diamond, ring and tile, cut from the 64-pixel cells without the
    // gaps.
    mFrames.push_back(Texture::fromTexture(mAtlas, &region));
  }

  // Coloured quads along the top.
  const uint32_t colours[] = {0xe74c3c, 0xf1c40f, 0x2ecc71, 0x3498db, 0x9b59b6};
  for (int i = 0; i < 5; ++i) {
    auto quad = std::make_shared<Quad>(mWidth / 6, 24, colours[i]);
    quad->setX(mWidth / 12 + i * mWidth / 6);
    quad->setY(20);
    quad->setAlpha(0.85);
    addChild(quad);
    // The engine's clock bobs each bar up and down, one after the other.
    auto bob = engine::animation::Tween::create(platform::Variant(std::static_pointer_cast<platform::Object>(quad)),
                                                0.8, platform::Variant(engine::animation::Transitions::EASE_IN_OUT));
    bob->animate("y", 34);
    bob->setDelay(i * 0.15);
    bob->setRepeatCount(0);
    bob->setReverse(true);
    host->juggler().add(bob);
  }

  // A clipped strip that scrolls its tiles past a window.
  mScroller = std::make_shared<Sprite>();
  for (int i = 0; i < 12; ++i) {
    auto tile = std::make_shared<Image>(mFrames[3]);
    tile->setX(i * kCell);
    mScroller->addChild(tile);
  }
  auto clipped = std::make_shared<Sprite>();
  clipped->addChild(mScroller);
  Rectangle clip(0, 0, mWidth * 0.6, kCell);
  clipped->setClipRect(&clip);
  clipped->setX(mWidth * 0.2);
  clipped->setY(70);
  addChild(clipped);

  // A flattened grid: drawn from its compiled batches, turned as a whole.
  mFlattened = std::make_shared<Sprite>();
  for (int i = 0; i < 36; ++i) {
    auto dot = std::make_shared<Image>(mFrames[i % 2]);
    dot->setScaleX(0.4);
    dot->setScaleY(0.4);
    // Columns and rows step 28 pixels from -84, so the grid lies roughly around the sprite's
    // origin, and setRotation turns it about its middle.
    dot->setX((i % 6) * 28 - 84);
    dot->setY((i / 6) * 28 - 84);
    mFlattened->addChild(dot);
  }
  mFlattened->setX(mWidth * 0.27);
  mFlattened->setY(mHeight * 0.32);
  mFlattened->flatten();
  addChild(mFlattened);

  // A 3D card.
  mCard = std::make_shared<engine::display::Sprite3D>();
  auto face = std::make_shared<Quad>(140, 180, 0xffffff);
  face->setVertexColor(0, 0x16a085);
  face->setVertexColor(3, 0x8e44ad);
  // Offsets of half the face (140 by 180) and half the emblem (64) centre both on the card's
  // origin, which setRotationY turns about.
  face->setX(-70);
  face->setY(-90);
  mCard->addChild(face);
  auto emblem = std::make_shared<Image>(mFrames[1]);
  emblem->setX(-32);
  emblem->setY(-32);
  mCard->addChild(emblem);
  mCard->setX(mWidth * 0.72);
  mCard->setY(mHeight * 0.32);
  addChild(mCard);

  // A filtered picture.
  mFiltered = std::make_shared<Image>(mFrames[3]);
  mFiltered->setScaleX(1.5);
  mFiltered->setScaleY(1.5);
  mFiltered->setX(mWidth * 0.5 - 48);
  mFiltered->setY(mHeight * 0.52);
  mFiltered->setFilter(std::make_shared<SepiaFilter>());
  addChild(mFiltered);

  // Balls that fly, spin and carry tints.
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  for (int i = 0; i < 24; ++i) {
    auto ball = std::make_shared<Image>(mFrames[i % 3 == 2 ? 2 : 0]);
    // The pivot at the cell centre makes each ball spin about its middle, with x and y naming that
    // centre.
    ball->setPivotX(kCell / 2);
    ball->setPivotY(kCell / 2);
    ball->setX(unit(mRandom) * mWidth);
    ball->setY(mHeight * 0.6 + unit(mRandom) * mHeight * 0.35);
    const double scale = 0.4 + unit(mRandom) * 0.5;
    ball->setScaleX(scale);
    ball->setScaleY(scale);
    // OR-ing with 0x404040 sets bit 6 of every channel, so no channel is below 64.
    ball->setColor(static_cast<uint32_t>(unit(mRandom) * 0xffffff) | 0x404040);
    addChild(ball);
    // Velocities reach ±120 pixels a second and spin ±2 per second. A braced list is evaluated
    // left to right, so the draws keep a fixed order and one seed gives the same starting scene.
    mMovers.push_back({ball, (unit(mRandom) - 0.5) * 240, (unit(mRandom) - 0.5) * 240, (unit(mRandom) - 0.5) * 4});
  }

  // The pointer's ball.
  mFollower = std::make_shared<Image>(mFrames[0]);
  mFollower->setPivotX(kCell / 2);
  mFollower->setPivotY(kCell / 2);
  mFollower->setColor(0xff4060);
  mFollower->setX(mWidth / 2);
  mFollower->setY(mHeight * 0.8);
  mFollower->setTouchable(false);
  addChild(mFollower);

  // Text: bitmap fonts and platform text (kept in a class of its own).
  auto text = std::make_shared<TextDemo>(mWidth, mHeight);
  text->setY(mHeight * 0.41);
  addChild(text);

  addEventListener("enterFrame", engine::events::EventListener::member(this, &DemoScene::onEnterFrame));
  host->stage()->addEventListener("touch", engine::events::EventListener::member(this, &DemoScene::onStageTouch));
  // A resized window shows the whole stage, scaled to the new size.
  host->stage()->addEventListener("resize", engine::events::EventListener([](engine::events::ResizeEvent& e) {
    if (auto* current = engine::core::Engine::current())
      current->viewPort(Rectangle(0, 0, e.width(), e.height()));
  }));
}

void DemoScene::onEnterFrame(engine::events::Event& event) {
  const double dt = dynamic_cast<engine::events::EnterFrameEvent&>(event).passedTime();
  mTime += dt;
  for (auto& mover : mMovers) {
    auto& ball = *mover.image;
    double x = ball.x() + mover.vx * dt, y = ball.y() + mover.vy * dt;
    // When the next step leaves the range, the velocity flips and the ball is clamped onto the
    // edge. For example, on a 540-wide stage, x = 539.5 with vx = 120 and dt = 1/60 steps to
    // 541.5, so vx becomes -120 and x is set to 540.
    if (x < 0 || x > mWidth) mover.vx = -mover.vx;
    if (y < mHeight * 0.5 || y > mHeight) mover.vy = -mover.vy;
    ball.setX(std::clamp(x, 0.0, mWidth));
    ball.setY(std::clamp(y, mHeight * 0.5, mHeight));
    ball.setRotation(ball.rotation() + mover.spin * dt);
  }
  // The offset wraps every 256 pixels, four tiles; all tiles show the same picture, so the jump
  // back is not seen.
  mScroller->setX(-std::fmod(mTime * 40, kCell * 4));
  mFlattened->setRotation(mTime * 0.5);
  mCard->setRotationY(std::sin(mTime * 0.8) * 1.1);
  mCard->setRotationX(0.25);
  mFiltered->setAlpha(0.75 + 0.25 * std::sin(mTime * 2));
}

void DemoScene::onStageTouch(engine::events::Event& event) {
  auto& touchEvent = dynamic_cast<engine::events::TouchEvent&>(event);
  auto* stage = engine::core::Engine::current()->stage();
  const platform::Variant follower(std::static_pointer_cast<platform::Object>(mFollower));
  // A tap sends the ball over with the tweening library; a drag carries it directly.
  if (auto* touch = touchEvent.getTouch(stage, "began")) {
    engine::motion::Motion::to(follower, 0.35,
                               engine::motion::Vars()
                                   .set("x", touch->globalX())
                                   .set("y", touch->globalY())
                                   .ease(engine::motion::Back::easeOut));
  } else if (auto* drag = touchEvent.getTouch(stage, "moved")) {
    // Ends any running tap tween first, so it cannot pull the ball back toward its old target.
    engine::motion::Motion::killTweensOf(follower);
    mFollower->setX(drag->globalX());
    mFollower->setY(drag->globalY());
  }
}

}  // namespace app
