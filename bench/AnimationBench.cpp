/*
 * Measures the animation layer with Google Benchmark, and each run counts heap allocations only
 * inside its timed loop. The three Motion benchmarks swap the Ticker's clock for a lambda over a
 * local millisecond counter and tick it in 16 ms steps. They warm up 12 frames before timing, then
 * kill their tweens and restore the default clock. The Juggler benchmark calls advanceTime
 * directly and replaces whatever finished, using counts gathered by the completion callbacks. It
 * also reports how much the Tween and DelayedCall pools changed.
 */
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <vector>

#include "bench/support/CountingAllocator.h"
#include "engine/animation/DelayedCall.h"
#include "engine/animation/Juggler.h"
#include "engine/animation/Motion.h"
#include "engine/animation/Ticker.h"
#include "engine/animation/Timeline.h"
#include "engine/animation/Tween.h"
#include "engine/animation/Vars.h"
#include "platform/Object.h"
#include "platform/PropertyTable.h"

namespace {

// A tweenable object with the usual display properties.
class Node : public platform::Object {
 public:
  double x() const { return mX; }
  void setX(double v) { mX = v; }
  double y() const { return mY; }
  void setY(double v) { mY = v; }
  double alpha() const { return mAlpha; }
  void setAlpha(double v) { mAlpha = v; }
  // Built once on the first call as a function-local static and shared by every Node; it pairs the
  // names x, y and alpha, the keys the tweens below set, with their accessors.
  const platform::PropertyTable* propertyTable() const override {
    static const platform::PropertyTable table = [] {
      platform::PropertyTable t;
      t.add("x", &Node::x, &Node::setX).add("y", &Node::y, &Node::setY).add("alpha", &Node::alpha, &Node::setAlpha);
      return t;
    }();
    return &table;
  }

 private:
  double mX = 0, mY = 0, mAlpha = 1;
};

using Clock = std::chrono::steady_clock;

}  // namespace

// 500 three-property tweens and 50 timelines of 8 such tweens on the library's ticker, 600 frames.
static void BM_MotionFrames(benchmark::State& state) {
  using namespace engine::motion;
  double nowMs = 0;
  // The lambda reads nowMs by reference, so the clock must be reset before this function returns
  // and nowMs is destroyed.
  Ticker::setClock([&nowMs] { return nowMs; });
  Ticker::tick();
  std::vector<std::shared_ptr<Node>> nodes;
  std::vector<std::shared_ptr<Motion>> tweens;
  std::vector<std::shared_ptr<Timeline>> timelines;
  for (int i = 0; i < 500; ++i) {
    nodes.push_back(std::make_shared<Node>());
    tweens.push_back(Motion::to(nodes.back(), 30, Vars().set("x", 100 + i).set("y", 50).set("alpha", 0)));
  }
  for (int t = 0; t < 50; ++t) {
    auto tl = Timeline::create();
    for (int c = 0; c < 8; ++c) {
      nodes.push_back(std::make_shared<Node>());
      // Overlapping children, all started (and so initialised) within the warm-up.
      tl->to(nodes.back(), 20, Vars().set("x", 10 * c).set("y", "+=20").set("alpha", 0.5), 0.016 * c);
    }
    timelines.push_back(tl);
  }
  // Tweens timed per frame: 500 standalone plus 50 timelines of 8 children gives 900; the
  // timelines themselves are not counted.
  const int numTweens = 500 + 50 * 8;
  // Warm-up: first renders read start values and resolve overwrites.
  for (int i = 0; i < 12; ++i) {
    nowMs += 16;
    Ticker::tick();
  }
  // Counting starts after setup and warm-up, so only allocations made during the measured ticks
  // are reported.
  bench::AllocationScope allocs;
  auto start = Clock::now();
  for (auto _ : state) {
    nowMs += 16;
    Ticker::tick();
  }
  double ns = std::chrono::duration<double, std::nano>(Clock::now() - start).count();
  state.counters["allocs"] = static_cast<double>(allocs.count());
  // Example: 600 iterations taking 54 ms in total give 54,000,000 / 600 / 900 = 100 ns per tween
  // per frame.
  state.counters["ns_per_tween_frame"] = ns / static_cast<double>(state.iterations()) / numTweens;
  for (auto& tl : timelines) tl->kill();
  for (auto& t : tweens) t->kill();
  // Required before return, because the installed clock still refers to nowMs.
  Ticker::setClock(nullptr);
}
BENCHMARK(BM_MotionFrames)->Iterations(600);

// 200 dynamic-map targets whose tweened property is a method ("setter" called with each value), 600 frames.
static void BM_MotionMethodFrames(benchmark::State& state) {
  using namespace engine::motion;
  double nowMs = 0;
  Ticker::setClock([&nowMs] { return nowMs; });
  Ticker::tick();
  std::vector<std::shared_ptr<Motion>> tweens;
  double sink = 0;
  // This function is the tweened property; each value it receives is added to sink, which
  // DoNotOptimize keeps observable.
  platform::VariantFunction level([&sink](const platform::VariantArray& args) {
    if (!args.empty()) sink += args[0].toNumber();
    return platform::Variant(0);
  });
  for (int i = 0; i < 200; ++i) {
    auto target = std::make_shared<platform::VariantMap>();
    // Every map holds the same function object under "level", while each tween targets a different
    // value (100 + i).
    target->set("level", level);
    tweens.push_back(Motion::to(platform::Variant(target), 30, Vars().set("level", 100 + i)));
  }
  for (int i = 0; i < 12; ++i) {
    nowMs += 16;
    Ticker::tick();
  }
  bench::AllocationScope allocs;
  for (auto _ : state) {
    nowMs += 16;
    Ticker::tick();
  }
  state.counters["allocs"] = static_cast<double>(allocs.count());
  benchmark::DoNotOptimize(sink);
  for (auto& t : tweens) t->kill();
  Ticker::setClock(nullptr);
}
BENCHMARK(BM_MotionMethodFrames)->Iterations(600);

// 200 tweens whose "onUpdate" takes the tween itself ("{self}") as its parameter, 600 frames.
static void BM_MotionSelfParamFrames(benchmark::State& state) {
  using namespace engine::motion;
  double nowMs = 0;
  Ticker::setClock([&nowMs] { return nowMs; });
  Ticker::tick();
  std::vector<std::shared_ptr<Node>> nodes;
  std::vector<std::shared_ptr<Motion>> tweens;
  double sink = 0;
  platform::VariantFunction onUpdate([&sink](const platform::VariantArray& args) {
    // A missing argument or one that is not an Animation is skipped; otherwise the tween's time()
    // is summed.
    if (auto tween = args.empty() ? nullptr : args[0].as<Animation>()) sink += tween->time();
    return platform::Variant();
  });
  for (int i = 0; i < 200; ++i) {
    nodes.push_back(std::make_shared<Node>());
    tweens.push_back(Motion::to(nodes.back(), 30,
                                Vars().set("x", 100 + i).onUpdate(onUpdate, platform::Variant::array({"{self}"}))));
  }
  for (int i = 0; i < 12; ++i) {
    nowMs += 16;
    Ticker::tick();
  }
  bench::AllocationScope allocs;
  for (auto _ : state) {
    nowMs += 16;
    Ticker::tick();
  }
  state.counters["allocs"] = static_cast<double>(allocs.count());
  benchmark::DoNotOptimize(sink);
  for (auto& t : tweens) t->kill();
  Ticker::setClock(nullptr);
}
BENCHMARK(BM_MotionSelfParamFrames)->Iterations(600);

// 10,000 tweens and delayed calls on a juggler, a tenth of them finishing and replaced every frame.
static void BM_JugglerChurn(benchmark::State& state) {
  using namespace engine::animation;
  Juggler juggler;
  const int count = 10000;
  const double step = 0.1;  // lifetimes of ten frames: a tenth finish each frame
  std::vector<std::shared_ptr<Node>> nodes;
  // 5,000 nodes are shared round-robin by the tweens, so a replacement tween reuses a node that
  // earlier tweens also targeted.
  for (int i = 0; i < count / 2; ++i) nodes.push_back(std::make_shared<Node>());
  int finishedTweens = 0;
  int finishedCalls = 0;
  platform::VariantFunction onTweenDone([&finishedTweens](const platform::VariantArray&) {
    ++finishedTweens;
    return platform::Variant();
  });
  platform::VariantFunction onCall([&finishedCalls](const platform::VariantArray&) {
    ++finishedCalls;
    return platform::Variant();
  });
  // One property map is passed to every tween, including the completion callback that counts
  // finished tweens.
  platform::VariantMap props{{"x", 100}, {"y", 20}, {"alpha", 0.5}, {"onComplete", platform::Variant(onTweenDone)}};
  std::size_t nextNode = 0;
  auto addTween = [&](double life) {
    juggler.tween(nodes[nextNode], life, props);
    // Wraps the index, so after node 4,999 the next tween targets node 0 again.
    nextNode = (nextNode + 1) % nodes.size();
  };
  for (int i = 0; i < count / 2; ++i) {
    // Lifetimes cycle through 0.1, 0.2, ... 1.0 (1 + i % 10 steps), so 500 of the 5,000 tweens end
    // at each of the first ten frames.
    addTween(step * (1 + i % 10));
    // Each delay is half a step short of a frame boundary; 0.1 - 0.05 = 0.05 fires during the
    // first advance.
    juggler.delayCall(onCall, step * (1 + i % 10) - step / 2);
  }
  auto frame = [&] {
    // Reset each frame because the callbacks increment these counters from inside advanceTime.
    finishedTweens = finishedCalls = 0;
    juggler.advanceTime(step);
    // Replacements live 1.0, ten steps, so the tween count stays at 5,000 and the same tenth keeps
    // finishing each frame.
    for (int i = 0; i < finishedTweens; ++i) addTween(1.0);
    // 1.0 - 0.05 = 0.95 again falls mid-frame, so each replaced call fires on the tenth advance
    // after it is added.
    for (int i = 0; i < finishedCalls; ++i) juggler.delayCall(onCall, 1.0 - step / 2);
  };
  for (int i = 0; i < 30; ++i) frame();  // warm-up: pools and the slot index reach their sizes
  // Pool sizes are snapshotted after warm-up; pool_change below is the size after the timed frames
  // minus this value.
  std::size_t pools = Tween::poolSize() + DelayedCall::poolSize();
  bench::AllocationScope allocs;
  auto start = Clock::now();
  for (auto _ : state) frame();
  double ns = std::chrono::duration<double, std::nano>(Clock::now() - start).count();
  state.counters["allocs"] = static_cast<double>(allocs.count());
  state.counters["pool_change"] =
      static_cast<double>(Tween::poolSize() + DelayedCall::poolSize()) - static_cast<double>(pools);
  // count is 10,000: 5,000 tweens plus 5,000 delayed calls, all divided into the time per frame.
  state.counters["ns_per_object_frame"] = ns / static_cast<double>(state.iterations()) / count;
  juggler.purge();
}
BENCHMARK(BM_JugglerChurn)->Iterations(600);

BENCHMARK_MAIN();
