// The menus with the game's art on a headless engine host at 60 frames a second: the character
// selection dragged and flung for 10 s (buttons drawn per frame, draw calls, allocations and the wall
// time of a frame) and the main menu left idle (allocations and the wall time of a frame). A frame's
// render ends in a present that waits for the software rasteriser, so its time includes the drawing.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "bench/support/CountingAllocator.h"
#include "bench/support/Statistics.h"
#include "engine/animation/Ticker.h"
#include "engine/gpu/Engine.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/Stage.h"
#include "game/framework/Constants.h"
#include "game/framework/FrameworkLinks.h"
#include "game/framework/GameData.h"
#include "game/framework/StageMetrics.h"
#include "game/framework/Utils.h"
#include "game/framework/ZuResourceManager.h"
#include "game/framework/ZuStateManager.h"
#include "game/menus/CharButton.h"
#include "game/menus/MainState.h"
#include "game/menus/SelectCharacterState2.h"
#include "platform/Clock.h"
#include "platform/GLSurface.h"
#include "platform/MainLoop.h"
#include "platform/display/Stage.h"
#include "platform/display3D/Context3D.h"
#include "tests/support/GameHost.h"

namespace {

constexpr int kWidth = 540, kHeight = 960, kWarmup = 60, kFrames = 600;

struct Figures {
  double medianMs = 0;
  double worstMs = 0;
  double allocationsPerFrame = 0;
  int framesWithAllocations = 0;
  double minDrawCalls = 1e9;
  double maxDrawCalls = 0;
};

class Host : public testsupport::GameHost {
 public:
  Host() : GameHost(kWidth, kHeight, "menus bench") {
    game::FrameworkLinks::get().startLoading = nullptr;
    loadGameAssets();
    startStateManager();
  }

  // `input` runs before each frame's update; `afterFrame` after its drawing.
  Figures run(const std::function<void(int)>& input, const std::function<void()>& afterFrame) {
    Figures figures;
    std::vector<double> times;
    times.reserve(kFrames);
    std::uint64_t allocations = 0;
    for (int frame = 0; frame < kWarmup + kFrames; ++frame) {
      bench::AllocationScope scope;
      const auto start = std::chrono::steady_clock::now();
      input(frame);
      platform::Clock::advanceFakeTime(1000.0 / 60);
      engine::motion::Ticker::tick();
      manager->update(1.0 / 60);
      host.render();
      const auto end = std::chrono::steady_clock::now();
      if (frame < kWarmup) continue;
      const std::uint64_t count = scope.count();
      times.push_back(std::chrono::duration<double, std::milli>(end - start).count());
      allocations += count;
      figures.framesWithAllocations += count > 0;
      if (std::getenv("BENCH_TRACE") && count)
        std::printf("frame %d: %llu allocations\n", frame, static_cast<unsigned long long>(count));
      const double calls = host.context()->lastFrameStatistics().drawCalls;
      figures.minDrawCalls = std::min(figures.minDrawCalls, calls);
      figures.maxDrawCalls = std::max(figures.maxDrawCalls, calls);
      afterFrame();
    }
    figures.medianMs = bench::median(times);
    figures.worstMs = *std::max_element(times.begin(), times.end());
    figures.allocationsPerFrame = static_cast<double>(allocations) / kFrames;
    return figures;
  }
};

void print(const char* what, const Figures& f) {
  std::printf("%s, %d x %d headless, %d frames at 60 fps\n", what, kWidth, kHeight, kFrames);
  std::printf("  wall time per frame, the rasteriser's drawing included (update + touches + render + present): median %.3f ms, worst %.3f ms\n", f.medianMs,
              f.worstMs);
  std::printf("  allocations per frame: %.3f (%d frames allocated)\n", f.allocationsPerFrame, f.framesWithAllocations);
  std::printf("  draw calls per frame: %.0f to %.0f\n", f.minDrawCalls, f.maxDrawCalls);
}

void selection(Host& host) {
  game::GameData::reset();
  game::GameData::getInstance().addGold(130);
  auto screen = std::make_shared<game::SelectCharacterState2>(false);
  host.manager->changeState(screen);
  const double hDiff = game::Constants::H_DIFF;
  // Every second: a slow drag for half a second, then a quick flick the same way and a glide; up the
  // grid to its end for the first half of the run, back down for the second.
  auto input = [&](int frame) {
    const int t = frame % 60;
    const double dir = frame < (kWarmup + kFrames) / 2 ? -1 : 1;
    const double x = 60, from = dir < 0 ? 700 : 300;
    if (t == 0) host.manager->onMouseDown(x, from + hDiff);
    if (t > 0 && t < 30) host.manager->onMouseMove(x, from + dir * 8 * t + hDiff);
    if (t == 30) host.manager->onMouseUp(x, from + dir * 8 * 30 + hDiff);
    if (t == 35) host.manager->onMouseDown(x, from + hDiff);
    if (t > 35 && t < 40) host.manager->onMouseMove(x, from + dir * 30 * (t - 35) + hDiff);
    if (t == 40) host.manager->onMouseUp(x, from + dir * 30 * 4 + hDiff);
  };
  int maxVisible = 0;
  double minY = 0, maxY = -1e9;
  auto after = [&] {
    int visible = 0;
    for (const auto& b : screen->icons) visible += b->visible();
    maxVisible = std::max(maxVisible, visible);
    minY = std::min(minY, screen->layer->y());
    maxY = std::max(maxY, screen->layer->y());
  };
  const Figures f = host.run(input, after);
  print("Character selection dragged and flung for 10 s", f);
  std::printf("  buttons drawn per frame: at most %d of %zu; grid scrolled over %.0f to %.0f\n", maxVisible,
              screen->icons.size(), minY, maxY);
  // For scale: the same frame with every button drawn.
  for (const auto& b : screen->icons) b->setVisible(true);
  host.host.render();
  std::printf("  draw calls with all %zu buttons drawn: %.0f\n", screen->icons.size(),
              double(host.host.context()->lastFrameStatistics().drawCalls));
}

void mainMenu(Host& host) {
  game::GameData::reset();
  game::Utils::setSeed(4);
  host.manager->changeState(std::make_shared<game::MainState>());
  const Figures f = host.run([](int) {}, [] {});
  print("Main menu idle", f);
  std::printf("  (only the figure's hop every 1.2 s allocates: the tweening library registers its picture again)\n");
}

}  // namespace

int main() {
  if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) setenv("SDL_VIDEODRIVER", "offscreen", 0);
  try {
    Host host;
    selection(host);
    mainMenu(host);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "MenuScreensBench: %s\n", e.what());
    return 1;
  }
  return 0;
}
