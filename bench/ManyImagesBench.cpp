// Many moving, rotating, tinted images from one atlas, drawn headless by the engine and, in the same
// run, by SDL's own renderer on the same driver. Prints the median frame time, the draw calls and the
// allocations per frame of each, then runs the Google Benchmarks of the batching's CPU cost per quad.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <random>
#include <vector>

#include "bench/support/CountingAllocator.h"
#include "engine/gpu/Engine.h"
#include "engine/gpu/Image.h"
#include "engine/gpu/Quad.h"
#include "engine/gpu/QuadBatch.h"
#include "engine/gpu/RenderSupport.h"
#include "engine/gpu/Texture.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/Stage.h"
#include "platform/GLSurface.h"
#include "platform/MainLoop.h"
#include "platform/display/BitmapData.h"
#include "platform/display/ReferenceSpriteRenderer.h"
#include "platform/display/Stage.h"
#include "platform/display3D/Context3D.h"

namespace {

using engine::display::Image;
using engine::textures::Texture;
using platform::geom::Rectangle;

constexpr int kWidth = 540, kHeight = 960, kCell = 32, kWarmup = 10, kFrames = 60;

std::shared_ptr<platform::display::BitmapData> makeAtlas() {
  auto atlas = std::make_shared<platform::display::BitmapData>(128, 128, true, 0);
  for (int i = 0; i < 4; ++i)
    for (int y = 0; y < kCell; ++y)
      for (int x = 0; x < kCell; ++x) {
        const double dx = x + 0.5 - kCell / 2.0, dy = y + 0.5 - kCell / 2.0;
        const bool inside = i % 2 ? std::abs(dx) + std::abs(dy) < kCell / 2.0 : dx * dx + dy * dy < kCell * kCell / 4.0;
        if (inside) atlas->setPixel32(i * kCell + x, y, 0xFF000000u | (0x404040u * static_cast<uint32_t>(i + 1)));
      }
  return atlas;
}

std::vector<Rectangle> frames() {
  std::vector<Rectangle> result;
  for (int i = 0; i < 4; ++i) result.emplace_back(i * kCell, 0, kCell, kCell);
  return result;
}

// The same motion for both renderers: each sprite circles around its own centre and spins.
struct Motion {
  double cx, cy, radius, speed, phase, spin, scale;
  uint32_t color;
  int frame;
  double x(double t) const { return cx + radius * std::cos(phase + speed * t); }
  double y(double t) const { return cy + radius * std::sin(phase + speed * t); }
  double angle(double t) const { return spin * t; }
};

std::vector<Motion> makeMotions(int n) {
  std::mt19937 random(42);
  std::uniform_real_distribution<double> unit(0, 1);
  std::vector<Motion> motions;
  for (int i = 0; i < n; ++i)
    motions.push_back({unit(random) * kWidth, unit(random) * kHeight, 10 + unit(random) * 40, 0.5 + unit(random),
                       unit(random) * 6.28, unit(random) * 4 - 2, 0.5 + unit(random) * 0.5,
                       static_cast<uint32_t>(unit(random) * 0xffffff) | 0x404040, i % 4});
  return motions;
}

double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

struct Result {
  double frameMs;
  double drawCalls;
  double allocsPerFrame;
};

Result runEngine(int n) {
  platform::GLSurface surface({kWidth, kHeight, true, false, "bench"});
  platform::display::Stage nativeStage(&surface, kWidth, kHeight);
  engine::core::Engine host(engine::core::RootClass::of<engine::display::Sprite>("Sprite"), &nativeStage);
  for (int i = 0; i < 100 && !host.root(); ++i) platform::MainLoop::instance().pump();
  if (!host.root()) throw std::runtime_error("no GPU context");
  auto& root = dynamic_cast<engine::display::Sprite&>(*host.root());
  auto atlas = Texture::fromBitmapData(makeAtlas(), false);
  std::vector<std::shared_ptr<Texture>> textures;
  for (auto& region : frames()) textures.push_back(Texture::fromTexture(atlas, &region));
  auto motions = makeMotions(n);
  std::vector<std::shared_ptr<Image>> images;
  for (auto& m : motions) {
    auto image = std::make_shared<Image>(textures[static_cast<size_t>(m.frame)]);
    image->setPivotX(kCell / 2.0);
    image->setPivotY(kCell / 2.0);
    image->setScaleX(m.scale);
    image->setScaleY(m.scale);
    image->setColor(m.color);
    root.addChild(image);
    images.push_back(image);
  }
  std::vector<double> times;
  times.reserve(kFrames);
  uint64_t allocations = 0;
  double drawCalls = 0;
  for (int frame = 0; frame < kWarmup + kFrames; ++frame) {
    const double t = frame / 60.0;
    bench::AllocationScope scope;
    const auto start = std::chrono::steady_clock::now();
    for (size_t i = 0; i < images.size(); ++i) {
      images[i]->setX(motions[i].x(t));
      images[i]->setY(motions[i].y(t));
      images[i]->setRotation(motions[i].angle(t));
    }
    // A whole frame: input, enter-frame, juggler, then drawing.
    host.advanceTime(1.0 / 60);
    host.render();
    const auto end = std::chrono::steady_clock::now();
    if (frame >= kWarmup) {
      times.push_back(std::chrono::duration<double, std::milli>(end - start).count());
      allocations += scope.count();
      drawCalls = host.context()->lastFrameStatistics().drawCalls;
    }
  }
  return {median(times), drawCalls, static_cast<double>(allocations) / kFrames};
}

Result runReference(int n) {
  auto atlas = makeAtlas();
  platform::display::ReferenceSpriteRenderer renderer(kWidth, kHeight, *atlas, frames());
  auto motions = makeMotions(n);
  std::vector<platform::display::ReferenceSpriteRenderer::Sprite> sprites(motions.size());
  std::vector<double> times;
  for (int frame = 0; frame < kWarmup + kFrames; ++frame) {
    const double t = frame / 60.0;
    const auto start = std::chrono::steady_clock::now();
    for (size_t i = 0; i < motions.size(); ++i) {
      const auto& m = motions[i];
      sprites[i] = {m.frame, m.x(t), m.y(t), m.angle(t), m.scale, m.color};
    }
    renderer.draw(sprites);
    const auto end = std::chrono::steady_clock::now();
    if (frame >= kWarmup) times.push_back(std::chrono::duration<double, std::milli>(end - start).count());
  }
  return {median(times), 0, 0};
}

void compareWithSdl() {
  std::printf("Many images from one atlas, %d x %d, headless, median of %d frames\n", kWidth, kHeight, kFrames);
  std::printf("%8s %12s %11s %13s %12s %8s\n", "images", "engine ms", "draw calls", "allocs/frame", "SDL ms",
              "SDL/eng");
  for (int n : {1000, 10000, 50000}) {
    const Result engineResult = runEngine(n);
    const Result sdlResult = runReference(n);
    std::printf("%8d %12.2f %11.0f %13.1f %12.2f %8.2f\n", n, engineResult.frameMs, engineResult.drawCalls,
                engineResult.allocsPerFrame, sdlResult.frameMs, sdlResult.frameMs / engineResult.frameMs);
    std::fflush(stdout);
  }
}

// CPU cost of batching: one quad copied into a batch with its transformation and alpha, per quad.
void BM_BatchQuadCpu(benchmark::State& state) {
  engine::display::QuadBatch batch;
  batch.capacity(4096);
  engine::display::Quad quad(32, 32, 0x80ff40);
  platform::geom::Matrix matrix(0.8, 0.6, -0.6, 0.8, 100, 200);
  bench::AllocationScope allocs;
  for (auto _ : state) {
    batch.reset();
    for (int i = 0; i < 4096; ++i) batch.addQuad(quad, 0.9, nullptr, {}, &matrix, "normal");
    benchmark::DoNotOptimize(batch.numQuads());
  }
  state.SetItemsProcessed(state.iterations() * 4096);
  state.counters["allocs"] = static_cast<double>(allocs.count());
}
BENCHMARK(BM_BatchQuadCpu);

}  // namespace

int main(int argc, char** argv) {
  if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) setenv("SDL_VIDEODRIVER", "offscreen", 0);
  try {
    compareWithSdl();
  } catch (const std::exception& e) {
    std::fprintf(stderr, "comparison skipped: %s\n", e.what());
  }
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
