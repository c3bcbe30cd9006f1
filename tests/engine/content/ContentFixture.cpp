/*
 * Implements the shared test host. SetUp puts the platform into a repeatable state: offscreen
 * video when no display variable is set, an empty main loop, a fake clock at 1000, and a log sink
 * that fills log. createEngine then builds the surface, stage and engine, and pumps until the root
 * exists. TearDown undoes all of this in reverse order. pump and pumpUntil advance the fake clock
 * before each main-loop pass, so time only moves when a test asks for it.
 */
#include "tests/engine/content/ContentFixture.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "engine/gpu/Texture.h"
#include "engine/scene/Sprite.h"
#include "platform/Clock.h"
#include "platform/Log.h"
#include "platform/MainLoop.h"
#include "platform/display/BitmapData.h"

namespace contenttest {

void ContentFixture::SetUp() {
  // The final 0 keeps any SDL_VIDEODRIVER value that is already set.
  if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) setenv("SDL_VIDEODRIVER", "offscreen", 0);
  platform::MainLoop::instance().clear();
  platform::Clock::setFakeTime(1000);
  // The sink captures this, so TearDown must clear it before the fixture goes away.
  platform::Log::setSink([this](std::string_view line) { log.emplace_back(line); });
}

void ContentFixture::createEngine(bool handleLostContext, int width, int height) {
  surface = std::make_unique<platform::GLSurface>(platform::GLSurface::Options{width, height, true, false, "test"});
  nativeStage = std::make_unique<platform::display::Stage>(surface.get(), width, height, 0x000000);
  // The flag is static and is set before the engine is built; TearDown resets it so later tests
  // start without lost-context handling.
  engine::core::Engine::handleLostContext(handleLostContext);
  engine = std::make_unique<engine::core::Engine>(engine::core::RootClass::of<engine::display::Sprite>("Sprite"),
                                                  nativeStage.get());
  // The root appears only after main-loop passes; ASSERT ends the set-up if it never does.
  ASSERT_TRUE(pumpUntil([&] { return engine->root() != nullptr; })) << "no GPU context";
  engine->start();
}

void ContentFixture::TearDown() {
  // The engine goes first, before the stage and surface it was given.
  engine.reset();
  engine::core::Engine::handleLostContext(false);
  nativeStage.reset();
  surface.reset();
  platform::MainLoop::instance().clear();
  platform::Clock::useRealTime();
  platform::Log::setSink(nullptr);
}

void ContentFixture::pump(int passes) {
  for (int i = 0; i < passes; ++i) {
    // Each pass moves the fake clock 2 ahead, so pumpUntil's default 200 passes span 400 on that
    // clock.
    platform::Clock::advanceFakeTime(2);
    platform::MainLoop::instance().pump();
  }
}

std::shared_ptr<engine::textures::Texture> ContentFixture::texture(int width, int height, double scale,
                                                                   std::uint32_t argb) {
  // The pixel size is points times scale, rounded: texture(32, 32, 2) gives a 64×64 bitmap.
  auto bitmap = std::make_shared<platform::display::BitmapData>(int(std::lround(width * scale)),
                                                                int(std::lround(height * scale)), true, argb);
  return engine::textures::Texture::fromBitmapData(bitmap, false, false, scale);
}

bool ContentFixture::logged(const std::string& line) const { return countLogged(line) > 0; }

int ContentFixture::countLogged(const std::string& line) const {
  // Counts whole-line matches only; a partial line never matches.
  return int(std::count(log.begin(), log.end(), line));
}

}  // namespace contenttest
