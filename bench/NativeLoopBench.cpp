#include <benchmark/benchmark.h>

#include "bench/support/CountingAllocator.h"
#include "platform/MainLoop.h"
#include "platform/events/NativeEvent.h"
#include "platform/events/NativeEventDispatcher.h"

using platform::events::NativeEvent;
using platform::events::NativeEventDispatcher;
using platform::events::NativeListener;

// The platform's enter-frame reaches a few listeners every frame: the snapshot must not copy.
static void BM_NativeEnterFrameDispatch(benchmark::State& state) {
  NativeEventDispatcher stage;
  int calls = 0;
  for (int priority : {10, 0, 0})
    stage.addEventListener(NativeEvent::ENTER_FRAME, NativeListener([&](NativeEvent&) { ++calls; }), priority);
  NativeEvent frame(NativeEvent::ENTER_FRAME);
  stage.dispatchEvent(frame);
  bench::AllocationScope allocs;
  for (auto _ : state) stage.dispatchEvent(frame);
  benchmark::DoNotOptimize(calls);
  state.counters["allocs"] = static_cast<double>(allocs.count());
}
BENCHMARK(BM_NativeEnterFrameDispatch);

// The loop pumps deferred calls every pass; with a pending but not yet due call nothing is allocated.
static void BM_MainLoopPumpNothingDue(benchmark::State& state) {
  auto& loop = platform::MainLoop::instance();
  loop.clear();
  loop.setTimeout([] {}, 1e9);
  bench::AllocationScope allocs;
  for (auto _ : state) benchmark::DoNotOptimize(loop.pump());
  state.counters["allocs"] = static_cast<double>(allocs.count());
  loop.clear();
}
BENCHMARK(BM_MainLoopPumpNothingDue);

BENCHMARK_MAIN();
