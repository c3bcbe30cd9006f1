#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/gpu/Engine.h"
#include "engine/gpu/RenderSupport.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/Stage.h"
#include "platform/GLSurface.h"
#include "platform/display/BitmapData.h"
#include "platform/display/Stage.h"
#include "platform/display3D/Context3D.h"

namespace enginetest {

// A running engine host on a hidden window (SDL's offscreen driver on Mesa without a display), with
// its root sprite created, started, and helpers to draw frames and read pixels.
class EngineFixture : public ::testing::Test {
 public:
  static constexpr int kWidth = 64;
  static constexpr int kHeight = 64;

 protected:
  void SetUp() override;
  void TearDown() override;

  // Builds the host (after SetUp; tests that need other settings call it themselves).
  void createEngine(const platform::Variant& profile = platform::Variant("baselineConstrained"),
                    bool handleLostContext = false, int nativeWidth = kWidth, int nativeHeight = kHeight);
  // Pumps the main loop until the predicate holds (or a number of passes went by).
  template <typename Predicate>
  bool pumpUntil(Predicate predicate, int passes = 50);
  void pump(int passes = 3);

  engine::display::Sprite& root();
  // Renders one frame without advancing time.
  void renderFrame();
  std::vector<uint32_t> readPixels();
  uint32_t pixel(int x, int y);
  int drawCalls() { return engine->support().drawCount(); }
  uint32_t backendDrawCalls() { return engine->context()->lastFrameStatistics().drawCalls; }

  std::unique_ptr<platform::GLSurface> surface;
  std::unique_ptr<platform::display::Stage> nativeStage;
  std::unique_ptr<engine::core::Engine> engine;
  bool manualEngine = false;
};

template <typename Predicate>
bool EngineFixture::pumpUntil(Predicate predicate, int passes) {
  for (int i = 0; i < passes; ++i) {
    if (predicate()) return true;
    pump(1);
  }
  return predicate();
}

// Channel-wise comparison of two ARGB colours within a tolerance.
::testing::AssertionResult near(uint32_t actual, uint32_t expected, int tolerance = 3);

// A bitmap of the given size filled with one ARGB colour.
std::shared_ptr<platform::display::BitmapData> solidBitmap(int width, int height, uint32_t argb);

}  // namespace enginetest
