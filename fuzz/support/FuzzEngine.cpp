#include "fuzz/support/FuzzEngine.h"

#include <cstdio>
#include <cstdlib>

#include "engine/scene/Sprite.h"
#include "platform/Clock.h"
#include "platform/MainLoop.h"

namespace fuzz {

FuzzEngine& FuzzEngine::instance() {
  // Never destroyed: the GPU objects outlive every target call, and exit tears the process down.
  static FuzzEngine* engine = new FuzzEngine();
  return *engine;
}

FuzzEngine::FuzzEngine() {
  if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) setenv("SDL_VIDEODRIVER", "offscreen", 0);
  // The loop's timers follow a clock that each pump moves on, so a run never waits.
  platform::Clock::setFakeTime(1000);
  mSurface = std::make_unique<platform::GLSurface>(platform::GLSurface::Options{64, 64, true, false, "fuzz"});
  mStage = std::make_unique<platform::display::Stage>(mSurface.get(), 64, 64, 0x000000);
  mEngine = std::make_unique<engine::core::Engine>(engine::core::RootClass::of<engine::display::Sprite>("Sprite"),
                                                   mStage.get());
  for (int i = 0; i < 200 && !mEngine->root(); ++i) pump();
  if (!mEngine->root() || !mEngine->context()) {
    std::fprintf(stderr, "fuzz: no GPU context\n");
    std::abort();
  }
  mEngine->start();
}

void FuzzEngine::pump() {
  platform::Clock::advanceFakeTime(2);
  platform::MainLoop::instance().pump();
}

}  // namespace fuzz
