// The play screen with the game's art, headless at a fixed 1/60 s step: a bot reads the track and taps
// right, 15 taps a second, through runs that it ends on purpose at scores of 200, 600 and 1000 (boosts
// included). Prints the CPU time of a frame (update and render; mean and 99th percentile), draw calls and
// allocations per frame after warm-up, and the live display objects, game objects and tweens over 10,000
// frames, twice: the process's first pass, and the same runs again once everything it makes once exists;
// then plays 50 short runs and 20 tutorial restarts and prints memory and live counts as they go.
// Also times whole frames with the GPU (the software rasteriser), waiting until their pixels are drawn,
// next to the context's clear and present alone; PLAY_BENCH_ONLY=gpu prints only those, PLAY_BENCH_ONLY=bot stops
// after the bot.
// With DRIFTON_PLAY_SHOTS=DIR the bot's frames are also saved as pictures every 250 frames, to compare
// two builds pixel for pixel (the bot's runs are the same from build to build).
#include <malloc.h>
#include <time.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "bench/support/AllocationSites.h"
#include "bench/support/CountingAllocator.h"
#include "engine/animation/Animation.h"
#include "engine/animation/SimpleTimeline.h"
#include "engine/animation/Ticker.h"
#include "engine/gpu/Engine.h"
#include "engine/scene/DisplayObjectContainer.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/Stage.h"
#include "game/framework/Constants.h"
#include "game/framework/FrameworkLinks.h"
#include "game/framework/GameData.h"
#include "game/framework/StageMetrics.h"
#include "game/framework/Utils.h"
#include "game/framework/ZuGameObject.h"
#include "game/framework/ZuResourceManager.h"
#include "game/framework/ZuStateManager.h"
#include "game/menus/LoseState.h"
#include "game/menus/MainState.h"
#include "game/play/Hero.h"
#include "game/play/PauseState.h"
#include "game/play/PlayState.h"
#include "game/play/Tile.h"
#include "platform/Clock.h"
#include "platform/filesystem/File.h"
#include "platform/GLSurface.h"
#include "platform/MainLoop.h"
#include "platform/display/BitmapData.h"
#include "platform/display/PNGWriter.h"
#include "platform/display/Stage.h"
#include "platform/display3D/Context3D.h"
#include "tests/support/GameHost.h"

namespace {

constexpr int kWidth = 540, kHeight = 960;
constexpr double kStep = 1.0 / 60;

double threadMs() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

int countNodes(const engine::display::DisplayObject& node) {
  int n = 1;
  if (auto* c = dynamic_cast<const engine::display::DisplayObjectContainer*>(&node)) {
    for (int i = 0; i < c->numChildren(); ++i) n += countNodes(*c->getChildAt(i));
  }
  return n;
}

int countTweens() {
  int n = 0;
  for (auto a = engine::motion::Animation::_rootTimeline->_first; a; a = a->_next) ++n;
  return n;
}

struct Game : testsupport::GameHost {
  Game() : GameHost(kWidth, kHeight, "play bench") {
    loadGameAssets();
    startStateManager();
  }

  // Frames until a run that is not ending is the top screen (tapping through the end-of-run screen).
  std::shared_ptr<game::PlayState> waitForLiveRun() {
    for (int i = 0; i < 3000; ++i) {
      if (auto p = playOnTop(); p && !p->waitLose) return p;
      tapToNextRun();
      update();
    }
    throw std::runtime_error("no run came back");
  }

  std::shared_ptr<game::PlayState> play() const {
    for (const auto& s : manager->states)
      if (auto p = std::dynamic_pointer_cast<game::PlayState>(s)) return p;
    return nullptr;
  }
  // Only the screen on top takes taps; the bot waits while a fade or the pause screen is up.
  std::shared_ptr<game::PlayState> playOnTop() const {
    return std::dynamic_pointer_cast<game::PlayState>(manager->getTopState());
  }
  // On an end-of-run screen or the main menu that has been up for half a second: the tap that starts the
  // next run.
  void tapToNextRun() {
    auto top = manager->getTopState();
    const bool waiting = std::dynamic_pointer_cast<game::LoseState>(top) || std::dynamic_pointer_cast<game::MainState>(top);
    if (waiting && top->liveTime >= 0.5) tap(350, 620 + game::Constants::H_DIFF);
  }
  void tap(double x, double y) {
    manager->onMouseDown(x, y);
    manager->onMouseUp(x, y);
  }
  // The right tap for the next tile, or the wrong one.
  void botTap(game::PlayState& p, bool right = true) {
    const auto& next = *p.tilesWay.at(static_cast<std::size_t>(p.curTileIndex) + 1);
    const bool jump = next.zIndex != p.hero->zIndex - 1;
    tap(jump == right ? 100 : 600, 500);
  }
  void update() {
    platform::Clock::advanceFakeTime(1000 * kStep);
    engine::motion::Ticker::tick();
    manager->update(kStep);
  }
  int gameObjects() const {
    std::size_t n = 0;
    for (const auto& s : manager->states) n += s->gameObjects.size();
    return static_cast<int>(n);
  }
};

void saveShot(Game& g, const std::string& path) {
  platform::display::BitmapData picture(std::max(g.host.backBufferWidth(), 1), std::max(g.host.backBufferHeight(), 1),
                                        false, 0xFF000000);
  g.host.context()->drawToBitmapData(picture);
  platform::display::PNGWriter::write(picture, path);
}

struct Range {
  int low = 1 << 30, high = 0;
  void add(int v) {
    low = std::min(low, v);
    high = std::max(high, v);
  }
};

// `pass` 1 meets everything the process makes once (the driver's shader variants, the renderer's batches
// growing to their peak, the block pool's sizes); pass 2 plays the same runs again after it.
void botFrames(Game& g, int pass) {
  constexpr int kWarmup = 600, kFrames = 10000;
  const int targets[] = {200, 600, 1000};
  int run = 0, runs = 0, maxScore = 0, slides = 0;
  bool wasSliding = false;
  std::vector<double> updateMs, totalMs;
  updateMs.reserve(kFrames);
  totalMs.reserve(kFrames);
  std::uint64_t allocations = 0, quietAllocations = 0, playAllocations = 0;
  int allocatingFrames = 0, quietFrames = 0, quietAllocating = 0, playFrames = 0, playAllocating = 0;
  double drawCalls = 0;
  Range nodes, objects, tweens;
  game::Utils::setSeed(21);
  g.manager->changeState(std::make_shared<game::PlayState>(false));
  const bool sites = bench::AllocationSites::wanted();
  // DRIFTON_ALLOCATION_SITES=play lists only the sites of play frames (below); play100 lists 100 stacks.
  const std::string sitesSetting = sites ? std::getenv("DRIFTON_ALLOCATION_SITES") : "";
  const bool playSitesOnly = sitesSetting.starts_with("play");
  const char* shots = std::getenv("DRIFTON_PLAY_SHOTS");
  for (int frame = 0; frame < kWarmup + kFrames; ++frame) {
    // Play frames: a run past its first 50 points (its own tiles, falls and effects made once) that is
    // not ending. The frames of the end-of-run screen and of a new run's start are not among them.
    const auto before = g.playOnTop();
    const auto runBefore = g.play();
    const bool playing = before && !before->waitLose && before->score >= 50;
    if (sites && frame == kWarmup) bench::AllocationSites::start();
    if (playSitesOnly && frame >= kWarmup) (playing ? bench::AllocationSites::resume() : bench::AllocationSites::pause());
    const std::size_t sitesMark = sites ? bench::AllocationSites::mark() : 0;
    bench::AllocationScope scope;
    const double start = threadMs();
    bool tapped = false;
    if (auto p = g.playOnTop(); p && frame % 4 == 0 && !p->sliding && !p->waitLose) {
      tapped = true;
      if (p->score >= targets[run % 3]) {
        g.botTap(*p, false);  // ends the run on purpose
        maxScore = std::max(maxScore, p->score);
        ++run;
      } else {
        g.botTap(*p);
      }
    } else if (frame % 4 == 0) {
      g.tapToNextRun();
    }
    g.update();
    const double updated = threadMs();
    g.host.render();
    const double end = threadMs();
    const auto a = scope.count();
    // Not counted: the pictures are no part of the game's frame.
    if (shots && frame % 250 == 0) saveShot(g, std::string(shots) + "/frame-" + std::to_string(frame) + ".png");
    if (auto p = g.play()) {
      if (p->sliding && !wasSliding) ++slides;
      wasSliding = p->sliding;
    }
    if (frame < kWarmup) continue;
    updateMs.push_back(updated - start);
    totalMs.push_back(end - start);
    allocations += a;
    allocatingFrames += a > 0;
    // Frames without a tap, a slide step, an ending or a new run's screen: nothing new should be made.
    if (auto p = g.play(); !tapped && p && p == runBefore && !p->sliding && !p->waitLose) {
      ++quietFrames;
      quietAllocations += a;
      quietAllocating += a > 0;
    }
    const bool playFrame = playing && g.playOnTop() == before && !before->waitLose;
    // A frame that started as play but ended the run does not count, nor do its stacks.
    if (playSitesOnly && !playFrame) bench::AllocationSites::forgetSince(sitesMark);
    if (playFrame) {
      ++playFrames;
      playAllocations += a;
      playAllocating += a > 0;
    }
    drawCalls += g.host.context()->lastFrameStatistics().drawCalls;
    if (frame % 50 == 0) {
      nodes.add(countNodes(*g.manager));
      objects.add(g.gameObjects());
      tweens.add(countTweens());
    }
    runs = run;
  }
  if (sites) bench::AllocationSites::stop();
  auto mean = [](const std::vector<double>& v) {
    double s = 0;
    for (double x : v) s += x;
    return s / static_cast<double>(v.size());
  };
  auto p99 = [](std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[static_cast<std::size_t>(v.size() * 0.99)];
  };
  std::printf("bot, pass %d%s, over %d frames at 1/60 s (after %d frames of warm-up): %d runs ended on purpose, best %d, "
              "%d boost slides\n",
              pass, pass == 1 ? " (the process's first)" : " (the same runs again)", kFrames, kWarmup, runs, maxScore,
              slides);
  std::printf("  CPU per frame, update + render: mean %.3f ms, p99 %.3f ms (update alone: mean %.3f ms, p99 %.3f ms)\n",
              mean(totalMs), p99(totalMs), mean(updateMs), p99(updateMs));
  std::printf("  draw calls per frame: %.2f\n", drawCalls / kFrames);
  std::printf("  allocations per frame: %.2f (%d of %d frames allocate)\n", static_cast<double>(allocations) / kFrames,
              allocatingFrames, kFrames);
  std::printf("  frames without a tap, slide or ending: %d, allocations per frame %.2f (%d frames allocate)\n",
              quietFrames, static_cast<double>(quietAllocations) / std::max(quietFrames, 1), quietAllocating);
  std::printf("  play frames (a run past 50 points, not ending): %d, allocations per frame %.2f (%d frames allocate)\n",
              playFrames, static_cast<double>(playAllocations) / std::max(playFrames, 1), playAllocating);
  std::printf("  live display objects %d..%d, game objects %d..%d, tweens %d..%d\n", nodes.low, nodes.high, objects.low,
              objects.high, tweens.low, tweens.high);
  if (sites) bench::AllocationSites::print(std::max(30, std::atoi(sitesSetting.c_str() + (playSitesOnly ? 4 : 0))));
}

// A run waiting for its first tap: clouds, birds, the camera and the screen's lists, frame after frame.
void idleFrames(Game& g) {
  game::Utils::setSeed(8);
  g.manager->changeState(std::make_shared<game::PlayState>(false));
  for (int i = 0; i < 120; ++i) {
    g.update();
    g.host.render();
  }
  bench::AllocationScope scope;
  for (int i = 0; i < 600; ++i) {
    g.update();
    g.host.render();
  }
  std::printf("a run waiting for its first tap: %.2f allocations per frame over 600 frames\n", scope.count() / 600.0);
  auto play = g.play();
  bench::AllocationScope sorts;
  for (int i = 0; i < 100; ++i) play->sortTiles();
  std::printf("a depth sort of the track: %.2f allocations\n", sorts.count() / 100.0);
}

// Wall time of whole frames (update, render, present) until their pixels are drawn: the rasteriser works
// behind the calls, so each frame ends by reading one pixel back. Medians of 7 runs of 100 frames, without
// antialiasing and with the level the game asks for (on the software rasteriser: 4 samples).
void gpuFrames(Game& g) {
  using WallClock = std::chrono::steady_clock;
  platform::display::BitmapData pixel(1, 1, true, 0);
  auto finish = [&] { g.host.context()->drawToBitmapData(pixel); };
  auto timeRuns = [&](const std::function<void()>& frame) {
    std::vector<double> runs;
    for (int run = 0; run < 7; ++run) {
      const auto start = WallClock::now();
      for (int i = 0; i < 100; ++i) frame();
      runs.push_back(std::chrono::duration<double, std::milli>(WallClock::now() - start).count() / 100);
    }
    std::sort(runs.begin(), runs.end());
    return runs;
  };
  int frameIndex = 0;
  auto frame = [&] {
    if (auto p = g.playOnTop(); p && frameIndex % 4 == 0 && !p->sliding && !p->waitLose) g.botTap(*p);
    else if (frameIndex % 4 == 0) g.tapToNextRun();
    ++frameIndex;
    g.update();
    g.host.render();
    finish();
  };
  std::printf("whole frames with the GPU (software rasteriser), %d x %d, median of 7 runs of 100 (fastest-slowest):\n",
              kWidth, kHeight);
  for (int antiAliasing : {0, 1}) {
    g.host.antiAliasing(antiAliasing);
    game::Utils::setSeed(13);
    g.manager->changeState(std::make_shared<game::PlayState>(false));
    for (int i = 0; i < 120; ++i) frame();
    const auto game = timeRuns(frame);
    const auto bare = timeRuns([&] {
      g.host.context()->clear(0, 0, 0, 1);
      g.host.context()->present();
      finish();
    });
    std::printf("  antialiasing %d: bot playing %.3f ms (%.3f-%.3f), the context's clear and present alone %.3f ms "
                "(%.3f-%.3f)\n", antiAliasing, game[3], game.front(), game.back(), bare[3], bare.front(), bare.back());
  }
  g.host.antiAliasing(0);
}

// Bytes the allocator holds for the program.
double heapMb() { return static_cast<double>(mallinfo2().uordblks) / (1024.0 * 1024.0); }

void runsAndRestarts(Game& g) {
  std::printf("50 short runs (about 20 points, then a wrong tap and the way to the next run):\n");
  game::Utils::setSeed(5);
  g.manager->changeState(std::make_shared<game::PlayState>(false));
  for (int run = 1; run <= 50; ++run) {
    auto p = g.waitForLiveRun();
    // Sampled at the same moment of every tenth run: a new run on screen, before its first tap.
    if (run % 10 == 1)
      std::printf("  run %2d starting: heap %.2f MB, display objects %d, game objects %d, tweens %d\n", run, heapMb(),
                  countNodes(*g.manager), g.gameObjects(), countTweens());
    for (int i = 0; i < 400 && !p->waitLose; ++i) {
      if (i % 4 == 0 && !p->sliding) g.botTap(*p, p->score < 20);
      g.update();
      if (i % 10 == 0) g.host.render();
    }
  }
  g.waitForLiveRun();
  std::printf("  run 51 starting: heap %.2f MB, display objects %d, game objects %d, tweens %d\n", heapMb(),
              countNodes(*g.manager), g.gameObjects(), countTweens());
  std::printf("20 tutorial restarts (question button, a point, focus lost, home):\n");
  for (int restart = 1; restart <= 20; ++restart) {
    auto p = g.waitForLiveRun();
    if (restart % 5 == 1)
      std::printf("  restart %2d: heap %.2f MB, display objects %d, game objects %d, tweens %d\n", restart, heapMb(),
                  countNodes(*g.manager), g.gameObjects(), countTweens());
    if (!p->needShowTutorial) {
      g.tap(630, 40 + game::Constants::H_DIFF);
      for (int i = 0; i < 60; ++i) g.update();
      p = g.waitForLiveRun();
    }
    for (int i = 0; i < 60; ++i) g.update();
    g.botTap(*p);
    for (int i = 0; i < 30; ++i) g.update();
    g.manager->onLostFocus();
    g.manager->onFocus();
    for (int i = 0; i < 30; ++i) g.update();
    g.tap(350, 650 + game::Constants::H_DIFF);
    for (int i = 0; i < 60; ++i) g.update();
    g.host.render();
  }
  g.waitForLiveRun();
  std::printf("  after restart 20: heap %.2f MB, display objects %d, game objects %d, tweens %d\n", heapMb(),
              countNodes(*g.manager), g.gameObjects(), countTweens());
}

}  // namespace

int main() {
  if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) setenv("SDL_VIDEODRIVER", "offscreen", 0);
  try {
    Game g;
    const char* only = std::getenv("PLAY_BENCH_ONLY");
    if (only && std::string(only) == "gpu") {
      gpuFrames(g);
      return 0;
    }
    idleFrames(g);
    botFrames(g, 1);
    botFrames(g, 2);
    if (only && std::string(only) == "bot") return 0;
    gpuFrames(g);
    runsAndRestarts(g);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "PlayBench: %s\n", e.what());
    return 1;
  }
  return 0;
}
