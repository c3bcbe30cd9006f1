// Linked into every benchmark program: like the tests, the benchmarks open SDL's dummy audio driver,
// never the machine's sound device, unless the caller names a driver.
#include <cstdlib>

namespace {
const bool kQuiet = [] { return ::setenv("SDL_AUDIODRIVER", "dummy", 0) == 0; }();
}  // namespace
