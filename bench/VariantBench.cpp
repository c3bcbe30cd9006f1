#include <benchmark/benchmark.h>

#include <string>

#include "bench/support/CountingAllocator.h"
#include "platform/Variant.h"

// Reading numbers out of a variables object is on the tweening hot path.
static void BM_VariantMapLookup(benchmark::State& state) {
  platform::VariantMap m{{"x", 1.0}, {"y", 2.0}, {"alpha", 0.5}, {"ease", nullptr}};
  bench::AllocationScope allocs;
  double sum = 0;
  for (auto _ : state) {
    sum += m.get("alpha").toNumber();
    benchmark::DoNotOptimize(sum);
  }
  state.counters["allocs"] = static_cast<double>(allocs.count());
}
BENCHMARK(BM_VariantMapLookup);

// A map of `keys` entries that keeps its size: 2,000 times the oldest key goes and a new one comes, as
// a store trimmed to its newest entries changes. The cost of a change must not depend on how close the
// size is to a power of two. Each run starts from the same freshly built map.
static void BM_VariantMapRemoveInsert(benchmark::State& state) {
  constexpr int kPairs = 2000;
  const int keys = int(state.range(0));
  platform::VariantMap built;
  for (int i = 0; i < keys; ++i) built.set("k" + std::to_string(i), i);
  std::string names[2 * kPairs];
  for (int i = 0; i < kPairs; ++i) names[2 * i] = "k" + std::to_string(i), names[2 * i + 1] = "k" + std::to_string(keys + i);
  platform::VariantMap map;
  std::size_t reindexed = 0;
  for (auto _ : state) {
    state.PauseTiming();
    map = built;  // the last run's map is freed here, outside the time
    state.ResumeTiming();
    const std::size_t before = platform::VariantMap::reindexedEntries();
    for (int i = 0; i < kPairs; ++i) {
      map.remove(names[2 * i]);
      map.set(names[2 * i + 1], i);
    }
    reindexed += platform::VariantMap::reindexedEntries() - before;
    benchmark::DoNotOptimize(map);
  }
  state.counters["reindexed"] = double(reindexed) / double(state.iterations());
}
BENCHMARK(BM_VariantMapRemoveInsert)->Arg(3000)->Arg(4095)->Arg(4096)->Arg(4097)->Arg(5000)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
