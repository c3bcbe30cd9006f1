#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/gpu/Engine.h"
#include "engine/gpu/Texture.h"
#include "game/framework/ZuStateManager.h"
#include "platform/GLSurface.h"
#include "platform/display/BitmapData.h"
#include "platform/display/Stage.h"

namespace testsupport {

// A running engine host on a hidden window with a 700-unit-wide stage (the game's screen measures set),
// the game's state manager (not yet on the stage, empty stack), the framework's textures taken from
// `textures`, a record of the sounds played instead of sound, no bundle loading, and the tweening
// library's clock under the test's control. The state manager, the framework's links and every tween
// are dropped at the end of a test.
class GameFixture : public ::testing::Test {
 public:
  // 140 × 248 pixels: a 700 × 1240 stage, H_DIFF 220.
  static constexpr int kPixelWidth = 140;
  static constexpr int kPixelHeight = 248;

 protected:
  void SetUp() override;
  void TearDown() override;

  // A plain texture that the framework finds under `name`.
  std::shared_ptr<engine::textures::Texture> addTexture(const std::string& name, double width, double height,
                                                        std::uint32_t argb = 0xffffffff);
  // Moves the tweening library's clock on by `seconds` in one ticker frame.
  void tweenFrame(double seconds);
  // `seconds` of tween time in steps of `step`.
  void tweenFor(double seconds, double step = 1.0 / 60);
  // One engine frame of `seconds`: the state manager's update, after the touches queued so far.
  void engineFrame(double seconds = 1.0 / 60);
  // Renders the stage into the back buffer.
  void render();
  // The whole stage drawn now, opaque, in back-buffer pixels; also written as `name`.png into the
  // folder named by DRIFTON_TEST_SHOTS when that is set (to look at).
  std::shared_ptr<platform::display::BitmapData> snapshot(const std::string& name);
  // Writes a picture as `name`.png into the folder named by DRIFTON_TEST_SHOTS, when that is set.
  static void keepPicture(const std::string& name, const platform::display::BitmapData& bitmap);

  game::ZuStateManager& manager() { return *mManager; }

  std::unique_ptr<platform::GLSurface> surface;
  std::unique_ptr<platform::display::Stage> nativeStage;
  std::unique_ptr<engine::core::Engine> engine;
  std::shared_ptr<game::ZuStateManager> mManager;
  std::map<std::string, std::shared_ptr<engine::textures::Texture>> textures;
  // (key, volume) of every sound the framework played.
  std::vector<std::pair<std::string, double>> sounds;
  std::vector<std::string> traces;
};

}  // namespace testsupport
