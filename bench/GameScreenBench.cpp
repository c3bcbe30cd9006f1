// A game screen with 30 moving game objects and 10 picture buttons, run by the state manager on a
// headless engine host: each frame is the screens' update, one touch offered to every widget, and the
// drawing. Prints the allocations and the wall time of a frame in a steady state; the render ends in a
// present that waits for the software rasteriser, so that time includes the drawing.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <stdexcept>
#include <vector>

#include "bench/support/CountingAllocator.h"
#include "bench/support/Statistics.h"
#include "engine/gpu/Texture.h"
#include "game/framework/Constants.h"
#include "game/framework/FrameworkLinks.h"
#include "game/framework/Utils.h"
#include "game/framework/ZuButton2.h"
#include "game/framework/ZuGameObject.h"
#include "game/framework/ZuGameState.h"
#include "game/framework/ZuImage.h"
#include "game/framework/ZuStateManager.h"
#include "tests/support/GameHost.h"

namespace {

constexpr int kWidth = 540, kHeight = 960, kObjects = 30, kWidgets = 10, kWarmup = 30, kFrames = 300;

// A picture that circles about its place, as decorations and effects do.
class Drifter : public game::ZuGameObject {
 public:
  Drifter(double x, double y, double phase) : mX(x), mY(y), mPhase(phase) {
    addChild(game::Utils::CreateCenteredImage("tile"));
  }
  void updateLogic(double dt) override {
    ZuGameObject::updateLogic(dt);
    setX(mX + 20 * std::cos(mPhase + liveTime * 2));
    setY(mY + 20 * std::sin(mPhase + liveTime * 2));
  }
  void forceUpdate(double dt) override {
    ZuGameObject::forceUpdate(dt);
    setRotation(forceLiveTime);
  }

 private:
  double mX, mY, mPhase;
};

void run() {
  testsupport::GameHost screens(kWidth, kHeight, "bench");
  auto& host = screens.host;

  std::map<std::string, std::shared_ptr<engine::textures::Texture>> textures{
      {"tile", engine::textures::Texture::fromColor(64, 48, 0xff8080c0, false, 1)},
      {"button", engine::textures::Texture::fromColor(120, 60, 0xff40a040, false, 1)},
      {"button_down", engine::textures::Texture::fromColor(120, 60, 0xff206020, false, 1)},
  };
  game::FrameworkLinks::get().startLoading = nullptr;
  game::FrameworkLinks::get().texture = [&](const std::string& name) -> std::shared_ptr<engine::textures::Texture> {
    auto found = textures.find(name);
    return found == textures.end() ? nullptr : found->second;
  };

  auto* manager = &screens.startStateManager();
  auto screen = std::make_shared<game::ZuGameState>();
  int presses = 0;
  for (int i = 0; i < kObjects; ++i) {
    auto drifter = std::make_shared<Drifter>(50 + (i % 6) * 120, 100 + (i / 6) * 120, i);
    screen->addGameObjectAt(drifter, screen.get());
  }
  for (int i = 0; i < kWidgets; ++i) {
    auto button = std::make_shared<game::ZuButton2>("button", [&presses] { ++presses; });
    button->setX(100 + (i % 5) * 125);
    button->setY(650 + (i / 5) * 80);
    screen->addChild(button);
    screen->addGuiObject(button);
  }
  manager->changeState(screen);

  std::vector<double> times, logicTimes;
  times.reserve(kFrames);
  logicTimes.reserve(kFrames);
  std::uint64_t allocations = 0;
  for (int frame = 0; frame < kWarmup + kFrames; ++frame) {
    bench::AllocationScope scope;
    const auto start = std::chrono::steady_clock::now();
    host.advanceTime(1.0 / 60);
    // A press and release on the first button, offered to every widget.
    const double tapY = 650 + game::Constants::H_DIFF;
    manager->onMouseDown(100, tapY);
    manager->onMouseMove(101, tapY);
    manager->onMouseUp(101, tapY);
    const auto logicEnd = std::chrono::steady_clock::now();
    host.render();
    const auto end = std::chrono::steady_clock::now();
    if (frame >= kWarmup) {
      times.push_back(std::chrono::duration<double, std::milli>(end - start).count());
      logicTimes.push_back(std::chrono::duration<double, std::micro>(logicEnd - start).count());
      allocations += scope.count();
      if (std::getenv("BENCH_TRACE") && scope.count())
        std::printf("frame %d: %llu allocations\n", frame, static_cast<unsigned long long>(scope.count()));
    }
  }
  std::printf("Game screen: %d game objects + %d widgets, %d x %d headless, %d frames\n", kObjects, kWidgets, kWidth,
              kHeight, kFrames);
  std::printf("  allocations per frame: %.2f\n", static_cast<double>(allocations) / kFrames);
  std::printf("  wall time per frame, the rasteriser's drawing included (median, update + touch offers + render + present): %.3f ms\n", bench::median(times));
  std::printf("  of which update + touch offers (median wall time): %.1f us\n", bench::median(logicTimes));
  std::printf("  button presses fired: %d\n", presses);
}

}  // namespace

int main() {
  if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) setenv("SDL_VIDEODRIVER", "offscreen", 0);
  try {
    run();
  } catch (const std::exception& e) {
    std::fprintf(stderr, "GameScreenBench: %s\n", e.what());
    return 1;
  }
  return 0;
}
