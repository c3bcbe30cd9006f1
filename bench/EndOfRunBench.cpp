// The end-of-run screen idle over a finished run, with the game's art, on a headless engine host at a
// fixed 1/60 s step: each frame is the tween clock, the screens' update (the run below keeps its clouds
// and birds moving) and the drawing. Prints the allocations and the wall time of a frame once the entry
// animation and the offer decision are over; the render ends in a present that waits for the software
// rasteriser, so that time includes the drawing.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <stdexcept>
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
#include "game/menus/LoseState.h"
#include "game/play/Hero.h"
#include "game/play/PlayState.h"
#include "game/play/Tile.h"
#include "game/services/AdsManager.h"
#include "platform/Clock.h"
#include "platform/GLSurface.h"
#include "platform/MainLoop.h"
#include "platform/display/Stage.h"
#include "platform/filesystem/File.h"
#include "platform/services/testing/RecordingServices.h"
#include "tests/support/GameHost.h"

namespace {

constexpr int kWidth = 540, kHeight = 960, kWarmup = 180, kFrames = 600;

void run() {
  const auto dataFolder = std::filesystem::temp_directory_path() / "drifton-endofrun-bench";
  std::filesystem::create_directories(dataFolder);
  platform::services::testing::RecordingServices services(dataFolder);
  testsupport::GameHost art(kWidth, kHeight, "bench");
  auto& host = art.host;
  art.loadGameAssets();
  game::FrameworkLinks::get().startLoading = nullptr;
  game::FrameworkLinks::get().playSound = nullptr;
  auto* manager = &art.startStateManager();
  game::AdsManager::getInstance().init();  // a video is ready: the free-coins button rocks
  game::GameData::getInstance().addGold(30);  // and the characters button wears its badge

  auto frame = [&] {
    platform::Clock::advanceFakeTime(1000.0 / 60);
    engine::motion::Ticker::tick();
    manager->update(1.0 / 60);
    host.render();
  };
  game::Utils::setSeed(5);
  auto play = std::make_shared<game::PlayState>(false);
  manager->changeState(play);
  for (int i = 0; i < 40; ++i) frame();
  // A step, then a wrong tap.
  for (int t = 0; t < 2; ++t) {
    const auto& next = *play->tilesWay.at(static_cast<std::size_t>(play->curTileIndex) + 1);
    const bool jump = (next.zIndex != play->hero->zIndex - 1) != (t == 1);
    manager->onMouseDown(jump ? 100 : 600, 500);
    manager->onMouseUp(jump ? 100 : 600, 500);
    for (int i = 0; i < 15; ++i) frame();
  }
  for (int i = 0; i < 600 && !std::dynamic_pointer_cast<game::LoseState>(manager->getTopState()); ++i) frame();
  if (!std::dynamic_pointer_cast<game::LoseState>(manager->getTopState())) throw std::runtime_error("no end of run");

  std::vector<double> times, logicTimes;
  times.reserve(kFrames);
  logicTimes.reserve(kFrames);
  std::uint64_t allocations = 0;
  for (int i = 0; i < kWarmup + kFrames; ++i) {
    bench::AllocationScope scope;
    const auto start = std::chrono::steady_clock::now();
    platform::Clock::advanceFakeTime(1000.0 / 60);
    engine::motion::Ticker::tick();
    manager->update(1.0 / 60);
    const auto logicEnd = std::chrono::steady_clock::now();
    host.render();
    const auto end = std::chrono::steady_clock::now();
    if (i >= kWarmup) {
      times.push_back(std::chrono::duration<double, std::milli>(end - start).count());
      logicTimes.push_back(std::chrono::duration<double, std::milli>(logicEnd - start).count());
      allocations += scope.count();
      if (std::getenv("BENCH_TRACE") && scope.count())
        std::printf("frame %d: %llu allocations\n", i, static_cast<unsigned long long>(scope.count()));
    }
  }
  std::printf("End-of-run screen idle over a finished run, %d x %d headless, %d frames after %d\n", kWidth, kHeight,
              kFrames, kWarmup);
  std::printf("  allocations per frame: %.2f\n", static_cast<double>(allocations) / kFrames);
  std::printf("  wall time per frame, the rasteriser's drawing included (median, tweens + update + render + present): %.3f ms\n", bench::median(times));
  std::printf("  of which tweens + update (median wall time): %.3f ms\n", bench::median(logicTimes));
  game::AdsManager::reset();
  game::GameData::reset();
  std::error_code ignored;
  std::filesystem::remove_all(dataFolder, ignored);
}

}  // namespace

int main() {
  if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) setenv("SDL_VIDEODRIVER", "offscreen", 0);
  try {
    run();
  } catch (const std::exception& e) {
    std::fprintf(stderr, "EndOfRunBench: %s\n", e.what());
    return 1;
  }
  return 0;
}
