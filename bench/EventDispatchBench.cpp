#include <benchmark/benchmark.h>

#include "bench/support/CountingAllocator.h"
#include "engine/scene/Event.h"
#include "engine/scene/EventDispatcher.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/Stage.h"

using engine::events::Event;
using engine::events::EventDispatcher;
using engine::events::EventListener;

namespace {

// A chain of dispatchers linked like display-tree nodes.
class Node : public EventDispatcher {
 public:
  Node* parent = nullptr;

 protected:
  EventDispatcher* bubbleParent() const override { return parent; }
};

}  // namespace

// Nobody listens: the common case of the frame loop, which must cost nothing.
static void BM_DispatchEventWithNoListener(benchmark::State& state) {
  EventDispatcher d;
  d.dispatchEventWith("warm-up", true);
  bench::AllocationScope allocs;
  for (auto _ : state) d.dispatchEventWith("enterFrame");
  state.counters["allocs"] = static_cast<double>(allocs.count());
}
BENCHMARK(BM_DispatchEventWithNoListener);

// One listener: a pooled event is taken, dispatched and given back.
static void BM_DispatchEventWithListener(benchmark::State& state) {
  EventDispatcher d;
  int calls = 0;
  d.addEventListener("removedFromStage", EventListener([&](Event&) { ++calls; }));
  d.dispatchEventWith("removedFromStage", false, 1.5);
  bench::AllocationScope allocs;
  for (auto _ : state) d.dispatchEventWith("removedFromStage", false, 1.5);
  benchmark::DoNotOptimize(calls);
  state.counters["allocs"] = static_cast<double>(allocs.count());
}
BENCHMARK(BM_DispatchEventWithListener);

// A bubbling event through ten levels with a listener on each.
static void BM_BubbleTenLevels(benchmark::State& state) {
  Node nodes[10];
  int calls = 0;
  for (int i = 0; i < 10; ++i) {
    if (i > 0) nodes[i].parent = &nodes[i - 1];
    nodes[i].addEventListener("triggered", EventListener([&] { ++calls; }));
  }
  nodes[9].dispatchEventWith("triggered", true);
  bench::AllocationScope allocs;
  for (auto _ : state) nodes[9].dispatchEventWith("triggered", true);
  benchmark::DoNotOptimize(calls);
  state.counters["allocs"] = static_cast<double>(allocs.count());
}
BENCHMARK(BM_BubbleTenLevels);

// The same through ten sprites of a real display tree on the stage.
static void BM_BubbleTenDisplayLevels(benchmark::State& state) {
  auto stage = std::make_shared<engine::display::Stage>(700, 1000);
  std::shared_ptr<engine::display::DisplayObjectContainer> parent = stage;
  std::shared_ptr<engine::display::Sprite> leaf;
  int calls = 0;
  for (int i = 0; i < 10; ++i) {
    leaf = std::make_shared<engine::display::Sprite>();
    leaf->addEventListener("triggered", EventListener([&] { ++calls; }));
    parent->addChild(leaf);
    parent = leaf;
  }
  leaf->dispatchEventWith("triggered", true);
  bench::AllocationScope allocs;
  for (auto _ : state) leaf->dispatchEventWith("triggered", true);
  benchmark::DoNotOptimize(calls);
  state.counters["allocs"] = static_cast<double>(allocs.count());
}
BENCHMARK(BM_BubbleTenDisplayLevels);

BENCHMARK_MAIN();
