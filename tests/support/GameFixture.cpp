#include "tests/support/GameFixture.h"

#include <cmath>
#include <cstdlib>

#include "engine/animation/Animation.h"
#include "engine/animation/SimpleTimeline.h"
#include "engine/animation/Ticker.h"
#include "engine/gpu/RenderSupport.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/Stage.h"
#include "game/framework/Constants.h"
#include "game/framework/FrameworkLinks.h"
#include "platform/Clock.h"
#include "platform/Log.h"
#include "platform/MainLoop.h"

namespace testsupport {

void GameFixture::SetUp() {
  if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) setenv("SDL_VIDEODRIVER", "offscreen", 0);
  platform::MainLoop::instance().clear();
  // The library's root clock lives for the whole process: time only moves forward, in whole seconds
  // at the start of a test.
  const double now = platform::Clock::isFake() ? platform::Clock::now() : 0;
  platform::Clock::setFakeTime(std::ceil(now / 1000) * 1000 + 1000);
  engine::motion::Ticker::setClock(nullptr);
  platform::Log::setSink([this](std::string_view line) { traces.emplace_back(line); });

  surface = std::make_unique<platform::GLSurface>(
      platform::GLSurface::Options{kPixelWidth, kPixelHeight, true, false, "game test"});
  nativeStage = std::make_unique<platform::display::Stage>(surface.get(), kPixelWidth, kPixelHeight, 0x000000);
  engine = std::make_unique<engine::core::Engine>(engine::core::RootClass::of<engine::display::Sprite>("Sprite"),
                                                  nativeStage.get());
  for (int i = 0; i < 50 && !engine->root(); ++i) {
    platform::Clock::advanceFakeTime(2);
    platform::MainLoop::instance().pump();
  }
  ASSERT_TRUE(engine->root()) << "no GPU context";
  const int stageHeight = game::Constants::measureScreen(kPixelWidth, kPixelHeight);
  engine->stage()->setStageWidth(700);
  engine->stage()->setStageHeight(stageHeight);
  engine->start();

  auto& links = game::FrameworkLinks::get();
  links.texture = [this](const std::string& name) -> std::shared_ptr<engine::textures::Texture> {
    auto found = textures.find(name);
    return found == textures.end() ? nullptr : found->second;
  };
  links.playSound = [this](const std::string& key, double volume) { sounds.emplace_back(key, volume); };
  mManager = game::ZuStateManager::getInstance();
  // Tweens made from here on start at the clock's present time.
  engine::motion::Ticker::tick();
}

void GameFixture::TearDown() {
  mManager.reset();
  game::ZuStateManager::reset();
  game::FrameworkLinks::reset();
  using engine::motion::Animation;
  for (auto* root : {Animation::_rootTimeline.get(), Animation::_rootFramesTimeline.get()}) {
    while (root && root->_first) root->_first->_enabled(false, false);
  }
  textures.clear();
  engine.reset();
  nativeStage.reset();
  surface.reset();
  platform::MainLoop::instance().clear();
  platform::Log::setSink(nullptr);
  game::Constants::SCREEN_HEIGHT = 800;
}

std::shared_ptr<engine::textures::Texture> GameFixture::addTexture(const std::string& name, double width,
                                                                   double height, std::uint32_t argb) {
  auto texture = engine::textures::Texture::fromColor(width, height, argb, false, 1);
  textures[name] = texture;
  return texture;
}

void GameFixture::tweenFrame(double seconds) {
  platform::Clock::advanceFakeTime(seconds * 1000);
  engine::motion::Ticker::tick();
}

void GameFixture::tweenFor(double seconds, double step) {
  const int steps = static_cast<int>(seconds / step + 0.5);
  for (int i = 0; i < steps; ++i) tweenFrame(step);
}

void GameFixture::engineFrame(double seconds) { mManager->update(seconds); }

void GameFixture::render() { engine->render(); }

}  // namespace testsupport
