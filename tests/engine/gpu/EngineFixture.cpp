/*
 * Implements the engine test fixture. SetUp gives each test a fake clock, an emptied main loop and
 * a GL surface, createEngine builds and starts an engine on a native stage, and TearDown takes
 * everything down in reverse order. Pumping the loop moves the fake clock forward, so frames see
 * time pass without real waiting.
 */
#include "tests/engine/gpu/EngineFixture.h"

#include <cstdio>
#include <cstdlib>

#include "platform/Clock.h"
#include "platform/MainLoop.h"

namespace enginetest {

void EngineFixture::SetUp() {
  // Without an X or Wayland display, SDL is told to use its offscreen driver; the final 0 leaves
  // in place any driver already set in the environment.
  if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) setenv("SDL_VIDEODRIVER", "offscreen", 0);
  platform::MainLoop::instance().clear();
  // Fake time starts at 1000, so the tests control every step of time.
  platform::Clock::setFakeTime(1000);
  surface = std::make_unique<platform::GLSurface>(platform::GLSurface::Options{kWidth, kHeight, true, false, "test"});
}

void EngineFixture::createEngine(const platform::Variant& profile, bool handleLostContext, int nativeWidth,
                                 int nativeHeight) {
  nativeStage = std::make_unique<platform::display::Stage>(surface.get(), nativeWidth, nativeHeight, 0x000000);
  // This setting is static and must be made before the engine exists; calls made after that throw.
  engine::core::Engine::handleLostContext(handleLostContext);
  engine = std::make_unique<engine::core::Engine>(engine::core::RootClass::of<engine::display::Sprite>("Sprite"),
                                                  nativeStage.get(), nullptr, nullptr, "auto", profile);
  // The root appears only after a GPU context was created; if it never does, ASSERT_TRUE returns
  // from this function before start is called.
  ASSERT_TRUE(pumpUntil([&] { return engine->root() != nullptr; })) << "no GPU context";
  engine->start();
}

void EngineFixture::TearDown() {
  // Destroys in the reverse order of creation, since the engine holds the stage and the stage
  // holds the surface by raw pointer.
  engine.reset();
  nativeStage.reset();
  surface.reset();
  platform::MainLoop::instance().clear();
  platform::Clock::useRealTime();
}

void EngineFixture::pump(int passes) {
  for (int i = 0; i < passes; ++i) {
    // Each pass moves fake time on by 2 before pumping.
    platform::Clock::advanceFakeTime(2);
    platform::MainLoop::instance().pump();
  }
}

engine::display::Sprite& EngineFixture::root() { return dynamic_cast<engine::display::Sprite&>(*engine->root()); }

void EngineFixture::renderFrame() { engine->render(); }

std::vector<uint32_t> EngineFixture::readPixels() {
  // The bitmap takes the current back-buffer size.
  platform::display::BitmapData bitmap(engine->backBufferWidth(), engine->backBufferHeight(), false, 0);
  engine->context()->drawToBitmapData(bitmap);
  return {bitmap.pixels(), bitmap.pixels() + bitmap.width() * bitmap.height()};
}

// Pixels are stored row by row, so (x, y) sits at y * width + x; each call reads the whole buffer
// again.
uint32_t EngineFixture::pixel(int x, int y) { return readPixels()[static_cast<size_t>(y * engine->backBufferWidth() + x)]; }

::testing::AssertionResult near(uint32_t actual, uint32_t expected, int tolerance) {
  // Compares each 8-bit channel separately: 0xFF102030 against 0xFF102034 differs by 4 in the
  // lowest byte and fails at the default tolerance of 3.
  for (int shift = 0; shift < 32; shift += 8) {
    const int a = static_cast<int>((actual >> shift) & 0xff), e = static_cast<int>((expected >> shift) & 0xff);
    if (std::abs(a - e) > tolerance) {
      char text[80];
      std::snprintf(text, sizeof text, "0x%08X is not near 0x%08X", actual, expected);
      return ::testing::AssertionFailure() << text;
    }
  }
  return ::testing::AssertionSuccess();
}

std::shared_ptr<platform::display::BitmapData> solidBitmap(int width, int height, uint32_t argb) {
  return std::make_shared<platform::display::BitmapData>(width, height, true, argb);
}

}  // namespace enginetest
