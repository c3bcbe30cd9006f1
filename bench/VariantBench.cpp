#include <benchmark/benchmark.h>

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
BENCHMARK_MAIN();
