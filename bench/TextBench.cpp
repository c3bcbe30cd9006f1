/*
 * Measures two steady-state text costs with Google Benchmark: laying a fixed string out into a
 * quad batch, and rendering whole frames with the statistics display and a text field on stage.
 * Each benchmark builds its own Host, which is a hidden GL surface with a native stage and an
 * engine whose root is a Sprite. After warm-up, an AllocationScope counts global allocations over
 * the timed loop. The count is reported as an average per iteration, so a warm loop that still
 * allocates shows a nonzero figure.
 */
#include <benchmark/benchmark.h>

#include <memory>
#include <stdexcept>
#include <string>

#include "bench/support/CountingAllocator.h"
#include "engine/content/BitmapFont.h"
#include "engine/content/StatsDisplay.h"
#include "engine/content/TextField.h"
#include "engine/gpu/Engine.h"
#include "engine/gpu/QuadBatch.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/Stage.h"
#include "platform/GLSurface.h"
#include "platform/MainLoop.h"
#include "platform/display/Stage.h"

namespace {

constexpr int kSize = 256;
const std::string kText = "The quick brown fox jumps over the lazy dog. 0123456789 FPS: 60.0";

struct Host {
  platform::GLSurface surface{{kSize, kSize, true, false, "bench"}};
  platform::display::Stage nativeStage{&surface, kSize, kSize};
  engine::core::Engine engine{engine::core::RootClass::of<engine::display::Sprite>("Sprite"), &nativeStage};
  Host() {
    // The engine's root appears only once the GPU context exists, so the main loop is pumped up to
    // 100 times; without a root the constructor throws rather than benchmark a null root.
    for (int i = 0; i < 100 && !engine.root(); ++i) platform::MainLoop::instance().pump();
    if (!engine.root()) throw std::runtime_error("no GPU context");
  }
};

// Laying text out into a batch, again and again: the pool and scratch lists make a warm layout free.
void BM_BitmapFontFillQuadBatch(benchmark::State& state) {
  Host host;
  engine::text::BitmapFont font;
  engine::display::QuadBatch batch;
  // Running before the AllocationScope is built keeps the first layout's growth of the batch out
  // of the count.
  font.fillQuadBatch(batch, 120, 200, kText, -1, 0xffffff, "left", "top", true);  // warm-up
  bench::AllocationScope allocs;
  for (auto _ : state) {
    // Resetting first keeps the batch at one layout's quads instead of growing every iteration.
    batch.reset();
    font.fillQuadBatch(batch, 120, 200, kText, -1, 0xffffff, "left", "top", true);
    benchmark::DoNotOptimize(batch.numQuads());
  }
  state.counters["allocs/iter"] = benchmark::Counter(double(allocs.count()), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_BitmapFontFillQuadBatch);

// A frame with the statistics box and an unchanged text field on stage.
void BM_FrameWithStatsAndText(benchmark::State& state) {
  Host host;
  auto field = std::make_shared<engine::text::TextField>(200, 60, kText, "mini");
  // A reference dynamic_cast throws std::bad_cast if the root is not a Sprite; Host creates it as
  // one.
  dynamic_cast<engine::display::Sprite&>(*host.engine.root()).addChild(field);
  host.engine.showStats(true);
  // Three frames are rendered before counting starts, so first-frame setup falls outside the
  // scope.
  for (int i = 0; i < 3; ++i) host.engine.render();
  bench::AllocationScope allocs;
  for (auto _ : state) host.engine.render();
  state.counters["allocs/frame"] = benchmark::Counter(double(allocs.count()), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_FrameWithStatsAndText);

}  // namespace

BENCHMARK_MAIN();
