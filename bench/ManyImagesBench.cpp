// The many-images scene: N images of 26 x 37 from one 64 x 64 texture on a 700 x 1244 stage, each
// moving, rotating, tinted and with its own alpha. Prints three tables:
//  - the CPU time per image without the GPU (the thread's CPU time): the engine's property updates, render walk and batching,
//    with the finished batch turned into the 32-bit floats the upload sends, next to a hand-written
//    batcher that fills the same vertices from the same poses;
//  - the time of a whole frame with the GPU (software rasteriser), waiting until its pixels are drawn:
//    the engine next to SDL's own renderer on the same driver;
//  - the fixed cost of a frame with nothing in it: the engine, its context alone (clear and present),
//    and SDL's renderer.
// Every figure is the median of several runs with the fastest and slowest run beside it: the machine is
// shared, so single runs scatter. Then the Google Benchmarks of the batching's CPU cost per quad.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <random>
#include <span>
#include <stdexcept>
#include <string>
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
using Clock = std::chrono::steady_clock;

constexpr int kStageWidth = 700, kStageHeight = 1244, kTextureSize = 64;
constexpr double kImageWidth = 26, kImageHeight = 37;
const Rectangle kRegion(19, 13, kImageWidth, kImageHeight);
constexpr int kCpuFrames = 40, kGpuFrames = 20, kEmptyFrames = 200;
// Runs of each measurement (MANY_IMAGES_RUNS overrides, for profiling under a slow tool).
const int kRuns = std::getenv("MANY_IMAGES_RUNS") ? std::max(1, std::atoi(std::getenv("MANY_IMAGES_RUNS"))) : 7;
constexpr double kPi = 3.141592653589793;

std::shared_ptr<platform::display::BitmapData> makePixels() {
  auto pixels = std::make_shared<platform::display::BitmapData>(kTextureSize, kTextureSize, true, 0);
  for (int y = 0; y < kTextureSize; ++y)
    for (int x = 0; x < kTextureSize; ++x) {
      const double dx = x + 0.5 - 32, dy = y + 0.5 - 32;
      const auto alpha = static_cast<uint32_t>(std::clamp(255 - (dx * dx + dy * dy) / 4, 0.0, 255.0));
      pixels->setPixel32(x, y, alpha << 24 | static_cast<uint32_t>(x * 4) << 16 | static_cast<uint32_t>(y * 4) << 8 | 0x80);
    }
  return pixels;
}

// Each image circles around its own centre, spins and fades in and out.
struct Motion {
  double cx, cy, radius, speed, phase, spin, fade;
  uint32_t color;
};

// Where the motion puts an image in one frame.
struct Pose {
  double x, y, rotation, alpha;
};

std::vector<Motion> makeMotions(int n) {
  std::mt19937 random(42);
  std::uniform_real_distribution<double> unit(0, 1);
  std::vector<Motion> motions;
  for (int i = 0; i < n; ++i)
    motions.push_back({unit(random) * kStageWidth, unit(random) * kStageHeight, 10 + unit(random) * 40,
                       0.5 + unit(random), unit(random) * 2 * kPi, unit(random) * 4 - 2, unit(random) * 2 * kPi,
                       static_cast<uint32_t>(unit(random) * 0xffffff) | 0x404040});
  return motions;
}

// Computed outside the timed part: both batchers get the same poses.
void posesAt(const std::vector<Motion>& motions, double t, std::vector<Pose>& poses) {
  poses.resize(motions.size());
  for (size_t i = 0; i < motions.size(); ++i) {
    const Motion& m = motions[i];
    poses[i] = {m.cx + m.radius * std::cos(m.phase + m.speed * t), m.cy + m.radius * std::sin(m.phase + m.speed * t),
                std::remainder(m.phase + m.spin * t, 2 * kPi), 0.3 + 0.3 * (1 + std::sin(m.fade + 2 * t))};
  }
}

struct Spread {
  double median = 0, low = 0, high = 0;
};

Spread spreadOf(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return {values[values.size() / 2], values.front(), values.back()};
}

// The CPU time of this thread: time spent waiting for a core on the shared machine does not count.
struct ThreadClock {
  using duration = std::chrono::nanoseconds;
  using time_point = std::chrono::time_point<ThreadClock>;
  static time_point now() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return time_point(duration(static_cast<int64_t>(ts.tv_sec) * 1000000000 + ts.tv_nsec));
  }
};

double elapsedNs(ThreadClock::time_point start) {
  return std::chrono::duration<double, std::nano>(ThreadClock::now() - start).count();
}

double elapsedNs(Clock::time_point start) {
  return std::chrono::duration<double, std::nano>(Clock::now() - start).count();
}

std::vector<std::shared_ptr<Image>> makeImages(const std::shared_ptr<Texture>& texture,
                                                const std::vector<Motion>& motions) {
  std::vector<std::shared_ptr<Image>> images;
  for (const Motion& m : motions) {
    auto image = std::make_shared<Image>(texture);
    image->setPivotX(kImageWidth / 2);
    image->setPivotY(kImageHeight / 2);
    image->setColor(m.color);
    images.push_back(image);
  }
  return images;
}

void applyPoses(const std::vector<std::shared_ptr<Image>>& images, const std::vector<Pose>& poses) {
  for (size_t i = 0; i < images.size(); ++i) {
    Image& image = *images[i];
    image.setX(poses[i].x);
    image.setY(poses[i].y);
    image.setRotation(poses[i].rotation);
    image.setAlpha(poses[i].alpha);
  }
}

// The floats the vertex upload sends for the quads in use.
std::span<const float> uploadFloats(engine::display::QuadBatch& batch) { return batch.vertexFloats(); }

// What a game would write by hand for this scene: one pass over the sprites straight into the floats the
// GPU reads, in the engine's layout (x, y, r, g, b, a, u, v; colours premultiplied by alpha).
class HandWrittenBatcher {
 public:
  void fill(const std::vector<Pose>& poses, const std::vector<Motion>& motions, std::vector<float>& out) const {
    if (out.size() < poses.size() * 32) out.resize(poses.size() * 32);
    const double px = kImageWidth / 2, py = kImageHeight / 2;
    const float u0 = static_cast<float>(kRegion.x / kTextureSize), v0 = static_cast<float>(kRegion.y / kTextureSize);
    const float u1 = static_cast<float>((kRegion.x + kImageWidth) / kTextureSize);
    const float v1 = static_cast<float>((kRegion.y + kImageHeight) / kTextureSize);
    float* v = out.data();
    for (size_t i = 0; i < poses.size(); ++i, v += 32) {
      const Pose& p = poses[i];
      const double sin = std::sin(p.rotation), cos = std::cos(p.rotation);
      const double tx = p.x - px * cos + py * sin, ty = p.y - px * sin - py * cos;
      const uint32_t color = motions[i].color;
      const auto r = static_cast<float>((color >> 16 & 0xff) / 255.0 * p.alpha);
      const auto g = static_cast<float>((color >> 8 & 0xff) / 255.0 * p.alpha);
      const auto b = static_cast<float>((color & 0xff) / 255.0 * p.alpha);
      const auto a = static_cast<float>(p.alpha);
      const double corners[4][2] = {{0, 0}, {kImageWidth, 0}, {0, kImageHeight}, {kImageWidth, kImageHeight}};
      const float uv[4][2] = {{u0, v0}, {u1, v0}, {u0, v1}, {u1, v1}};
      for (int k = 0; k < 4; ++k) {
        float* vertex = v + k * 8;
        vertex[0] = static_cast<float>(cos * corners[k][0] - sin * corners[k][1] + tx);
        vertex[1] = static_cast<float>(sin * corners[k][0] + cos * corners[k][1] + ty);
        vertex[2] = r;
        vertex[3] = g;
        vertex[4] = b;
        vertex[5] = a;
        vertex[6] = uv[k][0];
        vertex[7] = uv[k][1];
      }
    }
  }
};

// One host on a 700 x 1244 surface, with the texture and the 26 x 37 region of it.
struct TestBed {
  platform::GLSurface surface{{kStageWidth, kStageHeight, true, false, "bench"}};
  platform::display::Stage nativeStage{&surface, kStageWidth, kStageHeight};
  engine::core::Engine host{engine::core::RootClass::of<engine::display::Sprite>("Sprite"), &nativeStage};
  std::shared_ptr<Texture> texture;
  std::shared_ptr<Texture> region;

  TestBed() {
    for (int i = 0; i < 100 && !host.root(); ++i) platform::MainLoop::instance().pump();
    if (!host.root()) throw std::runtime_error("no GPU context");
    texture = Texture::fromBitmapData(makePixels(), false);
    region = Texture::fromTexture(texture, &kRegion);
  }
  engine::display::Sprite& root() { return dynamic_cast<engine::display::Sprite&>(*host.root()); }
};

// Waits for the GPU by reading one pixel back: the software rasteriser works behind the calls, and
// a frame is only done when its pixels are.
void finish(TestBed& bed) {
  static platform::display::BitmapData pixel(1, 1, true, 0);
  bed.host.context()->drawToBitmapData(pixel);
}

struct CpuResult {
  Spread engineNs, handNs;
  Spread updatesNs, walkNs;  // parts of engineNs: property updates, render walk with batching
  double allocsPerFrame = 0;
  double maxDifference = 0;
};

// CPU per image of the engine's walk and batching, drawn by nobody: the batch is converted as the
// upload would and then emptied.
CpuResult measureCpu(TestBed& bed, int n) {
  const auto motions = makeMotions(n);
  auto root = std::make_shared<engine::display::Sprite>();
  const auto images = makeImages(bed.region, motions);
  for (auto& image : images) root->addChild(image);
  engine::core::RenderSupport support;
  HandWrittenBatcher hand;
  std::vector<Pose> poses;
  std::span<const float> engineFloats;
  std::vector<float> handFloats;
  std::vector<double> engineRuns, handRuns, updateRuns, walkRuns;
  uint64_t allocations = 0;
  CpuResult result;
  for (int run = 0; run <= kRuns; ++run) {  // run 0 warms up
    double engineTotal = 0, handTotal = 0, updates = 0, walk = 0;
    for (int frame = 0; frame < kCpuFrames; ++frame) {
      posesAt(motions, (run * kCpuFrames + frame) / 60.0, poses);
      bench::AllocationScope scope;
      auto start = ThreadClock::now();
      applyPoses(images, poses);
      const auto walkStart = ThreadClock::now();
      support.nextFrame();
      root->render(support, 1.0);
      const auto convertStart = ThreadClock::now();
      auto& batch = support.currentQuadBatch();
      engineFloats = uploadFloats(batch);
      batch.reset();
      const auto end = ThreadClock::now();
      engineTotal += std::chrono::duration<double, std::nano>(end - start).count();
      updates += std::chrono::duration<double, std::nano>(walkStart - start).count();
      walk += std::chrono::duration<double, std::nano>(convertStart - walkStart).count();
      if (run > 0) allocations += scope.count();

      start = ThreadClock::now();
      hand.fill(poses, motions, handFloats);
      handTotal += elapsedNs(start);
      benchmark::DoNotOptimize(engineFloats.data());
      benchmark::DoNotOptimize(handFloats.data());
    }
    if (run > 0) {
      engineRuns.push_back(engineTotal / kCpuFrames / n);
      updateRuns.push_back(updates / kCpuFrames / n);
      walkRuns.push_back(walk / kCpuFrames / n);
      handRuns.push_back(handTotal / kCpuFrames / n);
    }
  }
  // Both must have filled the same vertices (up to float rounding of positions).
  for (size_t i = 0; i < handFloats.size(); ++i)
    result.maxDifference = std::max(result.maxDifference, static_cast<double>(std::fabs(engineFloats[i] - handFloats[i])));
  result.engineNs = spreadOf(engineRuns);
  result.updatesNs = spreadOf(updateRuns);
  result.walkNs = spreadOf(walkRuns);
  result.handNs = spreadOf(handRuns);
  result.allocsPerFrame = static_cast<double>(allocations) / (kRuns * kCpuFrames);
  return result;
}

struct FrameResult {
  Spread ms;
  double drawCalls = 0;
  double allocsPerFrame = 0;
};

// Whole engine frames: poses, enter-frame and juggler, drawing and presenting.
FrameResult measureEngineFrames(TestBed& bed, int n, int frames) {
  const auto motions = makeMotions(n);
  const auto images = makeImages(bed.region, motions);
  for (auto& image : images) bed.root().addChild(image);
  std::vector<Pose> poses;
  std::vector<double> runs;
  uint64_t allocations = 0;
  FrameResult result;
  for (int run = 0; run <= kRuns; ++run) {
    double total = 0;
    for (int frame = 0; frame < frames; ++frame) {
      posesAt(motions, (run * frames + frame) / 60.0, poses);
      bench::AllocationScope scope;
      const auto start = Clock::now();
      applyPoses(images, poses);
      bed.host.advanceTime(1.0 / 60);
      bed.host.render();
      finish(bed);
      total += elapsedNs(start);
      if (run > 0) allocations += scope.count();
    }
    if (run > 0) runs.push_back(total / frames / 1e6);
  }
  result.ms = spreadOf(runs);
  result.drawCalls = bed.host.context()->lastFrameStatistics().drawCalls;
  result.allocsPerFrame = static_cast<double>(allocations) / (kRuns * frames);
  bed.root().removeChildren();
  return result;
}

// The context alone: clearing the back buffer and presenting it.
Spread measureBareContext(TestBed& bed) {
  auto* context = bed.host.context();
  std::vector<double> runs;
  for (int run = 0; run <= kRuns; ++run) {
    const auto start = Clock::now();
    for (int frame = 0; frame < kEmptyFrames; ++frame) {
      context->clear(0, 0, 0, 1);
      context->present();
      finish(bed);
    }
    if (run > 0) runs.push_back(elapsedNs(start) / kEmptyFrames / 1e6);
  }
  return spreadOf(runs);
}

Spread measureSdlFrames(int n, int frames) {
  auto pixels = makePixels();
  platform::display::ReferenceSpriteRenderer renderer(kStageWidth, kStageHeight, *pixels, {kRegion});
  const auto motions = makeMotions(n);
  std::vector<Pose> poses;
  std::vector<platform::display::ReferenceSpriteRenderer::Sprite> sprites(motions.size());
  std::vector<double> runs;
  for (int run = 0; run <= kRuns; ++run) {
    double total = 0;
    for (int frame = 0; frame < frames; ++frame) {
      posesAt(motions, (run * frames + frame) / 60.0, poses);
      const auto start = Clock::now();
      for (size_t i = 0; i < motions.size(); ++i)
        sprites[i] = {0, poses[i].x, poses[i].y, poses[i].rotation, 1.0, motions[i].color, poses[i].alpha};
      renderer.draw(sprites);
      renderer.finish();
      total += elapsedNs(start);
    }
    if (run > 0) runs.push_back(total / frames / 1e6);
  }
  return spreadOf(runs);
}

void printSpread(const Spread& s, const char* format) {
  std::printf(format, s.median);
  std::printf(" (%s", "");
  std::printf(format, s.low);
  std::printf("-");
  std::printf(format, s.high);
  std::printf(")");
}

void compare() {
  const int counts[] = {1000, 10000};
  std::vector<CpuResult> cpu;
  std::vector<FrameResult> frames;
  FrameResult empty;
  Spread bare;
  // "cpu" keeps only the CPU table (for profiling), "empty" only the empty frames of the engine and its context.
  const char* only = std::getenv("MANY_IMAGES_ONLY");
  const bool cpuOnly = only && std::string(only) == "cpu";
  const bool emptyOnly = only && std::string(only) == "empty";
  {
    TestBed bed;
    if (emptyOnly) {
      empty = measureEngineFrames(bed, 0, kEmptyFrames);
      bare = measureBareContext(bed);
      std::printf("Empty frame: engine %.3f ms (%.3f-%.3f), context alone %.3f ms (%.3f-%.3f)\n", empty.ms.median,
                  empty.ms.low, empty.ms.high, bare.median, bare.low, bare.high);
      return;
    }
    for (int n : counts) cpu.push_back(measureCpu(bed, n));
    if (cpuOnly) {
      for (auto& r : cpu)
        std::printf("CPU per image: engine %.1f ns (%.1f-%.1f; updates %.1f, walk %.1f), hand-written %.1f ns\n",
                    r.engineNs.median, r.engineNs.low, r.engineNs.high, r.updatesNs.median, r.walkNs.median,
                    r.handNs.median);
      return;
    }
    for (int n : counts) frames.push_back(measureEngineFrames(bed, n, kGpuFrames));
    empty = measureEngineFrames(bed, 0, kEmptyFrames);
    bare = measureBareContext(bed);
  }
  std::vector<Spread> sdl;
  for (int n : counts) sdl.push_back(measureSdlFrames(n, kGpuFrames));
  const Spread sdlEmpty = measureSdlFrames(0, kEmptyFrames);

  std::printf("Many images: 26 x 37 from one 64 x 64 texture, stage %d x %d, moving, rotating, tinted, own alpha\n",
              kStageWidth, kStageHeight);
  std::printf("median of %d runs (fastest-slowest run)\n\n", kRuns);
  std::printf("CPU per image without the GPU (updates, walk, batching, floats for the upload), ns\n");
  std::printf("%8s %24s %24s %8s %13s %9s %9s %9s\n", "images", "engine", "hand-written", "ratio", "allocs/frame",
              "max diff", "updates", "walk");
  for (size_t i = 0; i < cpu.size(); ++i) {
    std::printf("%8d ", counts[i]);
    printSpread(cpu[i].engineNs, "%6.1f");
    std::printf("   ");
    printSpread(cpu[i].handNs, "%6.1f");
    std::printf(" %8.1f %13.1f %9.1g %9.1f %9.1f\n", cpu[i].engineNs.median / cpu[i].handNs.median,
                cpu[i].allocsPerFrame, cpu[i].maxDifference, cpu[i].updatesNs.median, cpu[i].walkNs.median);
  }
  std::printf("\nWhole frames with the GPU (software rasteriser), ms\n");
  std::printf("%8s %26s %11s %13s %26s\n", "images", "engine", "draw calls", "allocs/frame", "SDL renderer");
  for (size_t i = 0; i < frames.size(); ++i) {
    std::printf("%8d ", counts[i]);
    printSpread(frames[i].ms, "%6.2f");
    std::printf(" %11.0f %13.1f   ", frames[i].drawCalls, frames[i].allocsPerFrame);
    printSpread(sdl[i], "%6.2f");
    std::printf("\n");
  }
  std::printf("\nA frame with nothing in it, ms\n");
  std::printf("%-44s", "engine (clear, walk, present)");
  printSpread(empty.ms, "%6.3f");
  std::printf("\n%-44s", "context alone (clear, present)");
  printSpread(bare, "%6.3f");
  std::printf("\n%-44s", "SDL renderer (clear, present)");
  printSpread(sdlEmpty, "%6.3f");
  std::printf("\n\n");
  std::fflush(stdout);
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
    compare();
  } catch (const std::exception& e) {
    std::fprintf(stderr, "comparison skipped: %s\n", e.what());
  }
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
