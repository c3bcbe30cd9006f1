/*
 * Brings up the game engine on a hidden surface for tests. SetUp fakes the clock, sends log lines
 * into traces, creates the surface, native stage and Engine, pumps until the engine has a root,
 * sizes the stage from StageMetrics and connects FrameworkLinks to the fixture's textures and
 * sounds. Tests move time with tweenFrame or tweenFor (fake clock plus Ticker) and engineFrame
 * (state manager), draw with render and capture with snapshot. TearDown disables leftover tweens,
 * releases objects in reverse order and resets the globals that SetUp changed.
 */
#include "tests/support/GameFixture.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "engine/animation/Animation.h"
#include "engine/animation/Motion.h"
#include "engine/animation/SimpleTimeline.h"
#include "engine/animation/Ticker.h"
#include "engine/gpu/RenderSupport.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/Stage.h"
#include "game/framework/Constants.h"
#include "game/framework/FrameworkLinks.h"
#include "game/framework/StageMetrics.h"
#include "platform/Clock.h"
#include "platform/Log.h"
#include "platform/MainLoop.h"
#include "tests/support/PngWriter.h"

namespace testsupport {

void GameFixture::SetUp() {
  if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) setenv("SDL_VIDEODRIVER", "offscreen", 0);
  platform::MainLoop::instance().clear();
  // The library's root clock lives for the whole process: its time only moves forward, to a whole
  // second at the start of a test.
  using engine::motion::Animation;
  double now = platform::Clock::now();
  // The root timeline's start plus elapsed time, times 1000, is compared with the clock's
  // milliseconds, so the fake time never goes behind it.
  if (const auto& root = Animation::_rootTimeline) now = std::max(now, (root->_startTime + root->_time) * 1000);
  // Example: now = 12345.6 gives ceil(12.3456) = 13, so the clock is set to 13000 + 1000 = 14000.
  platform::Clock::setFakeTime(std::ceil(now / 1000) * 1000 + 1000);
  engine::motion::Ticker::setClock(nullptr);
  // The sink captures this, so it is removed in TearDown before the fixture goes away.
  platform::Log::setSink([this](std::string_view line) { traces.emplace_back(line); });

  surface = std::make_unique<platform::GLSurface>(
      platform::GLSurface::Options{kPixelWidth, kPixelHeight, true, false, "game test"});
  nativeStage = std::make_unique<platform::display::Stage>(surface.get(), kPixelWidth, kPixelHeight, 0x000000);
  engine = std::make_unique<engine::core::Engine>(engine::core::RootClass::of<engine::display::Sprite>("Sprite"),
                                                  nativeStage.get());
  // Each pass advances the fake clock by 2 ms and pumps once, for up to 50 passes, until the
  // engine has created its root.
  for (int i = 0; i < 50 && !engine->root(); ++i) {
    platform::Clock::advanceFakeTime(2);
    platform::MainLoop::instance().pump();
  }
  ASSERT_TRUE(engine->root()) << "no GPU context";
  // Metrics come from the pixel size, and the two Constants set from them are globals that
  // TearDown resets.
  const auto metrics = game::StageMetrics::forScreen(kPixelWidth, kPixelHeight);
  game::Constants::SCREEN_HEIGHT = metrics.screenHeight;
  game::Constants::H_DIFF = metrics.hDiff;
  engine->stage()->setStageWidth(metrics.stageWidth);
  engine->stage()->setStageHeight(metrics.stageHeight);
  engine->start();

  auto& links = game::FrameworkLinks::get();
  // Only names registered through addTexture resolve; any other name gives nullptr.
  links.texture = [this](const std::string& name) -> std::shared_ptr<engine::textures::Texture> {
    auto found = textures.find(name);
    return found == textures.end() ? nullptr : found->second;
  };
  // Sounds are recorded with their volume instead of being played.
  links.playSound = [this](const std::string& key, double volume) { sounds.emplace_back(key, volume); };
  // No bundle loading and no music behind the tests' backs; tests that want them connect them.
  links.startLoading = nullptr;
  links.onLostFocus = nullptr;
  links.onFocus = nullptr;
  mManager = game::ZuStateManager::getInstance();
  // Tweens made from here on start at the clock's present time.
  engine::motion::Ticker::tick();
}

void GameFixture::TearDown() {
  mManager.reset();
  game::ZuStateManager::reset();
  game::FrameworkLinks::reset();
  using engine::motion::Animation;
  // Disables the first child of each root timeline until none remains, so no tween from this test
  // carries over into the next.
  for (auto* root : {Animation::_rootTimeline.get(), Animation::_rootFramesTimeline.get()}) {
    while (root && root->_first) root->_first->_enabled(false, false);
  }
  // The tweens' targets go while their engine exists.
  engine::motion::Motion::releaseKilledTweens();
  // Textures are dropped while the engine still exists, before engine.reset.
  textures.clear();
  engine.reset();
  nativeStage.reset();
  surface.reset();
  platform::MainLoop::instance().clear();
  platform::Log::setSink(nullptr);
  // The globals that SetUp set from StageMetrics are put back to fixed values for the next test.
  game::Constants::SCREEN_HEIGHT = 800;
  game::Constants::H_DIFF = NAN;
}

std::shared_ptr<engine::textures::Texture> GameFixture::addTexture(const std::string& name, double width,
                                                                   double height, std::uint32_t argb) {
  auto texture = engine::textures::Texture::fromColor(width, height, argb, false, 1);
  textures[name] = texture;
  return texture;
}

void GameFixture::tweenFrame(double seconds) {
  // Seconds become clock milliseconds, so 0.016 advances 16 ms before the Ticker runs.
  platform::Clock::advanceFakeTime(seconds * 1000);
  engine::motion::Ticker::tick();
}

void GameFixture::tweenFor(double seconds, double step) {
  // Rounds to the nearest whole count: 1.0 s in 0.3 s steps gives 3.33 + 0.5, so 3 steps, and only
  // 0.9 s passes.
  const int steps = static_cast<int>(seconds / step + 0.5);
  for (int i = 0; i < steps; ++i) tweenFrame(step);
}

// Only the state manager advances; the fake clock and the Ticker do not move.
void GameFixture::engineFrame(double seconds) { mManager->update(seconds); }

void GameFixture::render() { engine->render(); }

std::shared_ptr<platform::display::BitmapData> GameFixture::snapshot(const std::string& name) {
  auto bitmap = engine->stage()->drawToBitmapData(nullptr, false);
  keepPicture(name, *bitmap);
  return bitmap;
}

void GameFixture::keepPicture(const std::string& name, const platform::display::BitmapData& bitmap) {
  // Pictures are written only when this variable names a folder, to <folder>/<name>.png.
  const char* folder = std::getenv("DRIFTON_TEST_SHOTS");
  if (!folder) return;
  // Copies width × height pixels into the vector that makePng encodes.
  std::vector<std::uint32_t> pixels(bitmap.pixels(), bitmap.pixels() + bitmap.width() * bitmap.height());
  writeFile(std::string(folder) + "/" + name + ".png", makePng(bitmap.width(), bitmap.height(), pixels));
}

}  // namespace testsupport
