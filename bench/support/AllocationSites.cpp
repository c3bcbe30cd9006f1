#include "bench/support/AllocationSites.h"

#include <dlfcn.h>
#include <execinfo.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "bench/support/CountingAllocator.h"

namespace bench::AllocationSites {

namespace {
constexpr int kDepth = 14;
using Stack = std::array<void*, kDepth>;
std::vector<Stack> gStacks;
std::size_t gUsed = 0;
std::size_t gMissed = 0;

void record(std::size_t) {
  if (gUsed == gStacks.size()) {
    ++gMissed;
    return;
  }
  Stack& s = gStacks[gUsed++];
  s.fill(nullptr);
  backtrace(s.data(), kDepth);
}

std::string symbolize(void* address) {
  Dl_info info{};
  if (!dladdr(address, &info) || !info.dli_fname) return "?";
  char command[1024];
  // One byte back: the return address points after the call.
  const auto offset = reinterpret_cast<std::uintptr_t>(address) - reinterpret_cast<std::uintptr_t>(info.dli_fbase) - 1;
  // With -i: the functions inlined at that address first, then the one that holds them.
  std::snprintf(command, sizeof command, "addr2line -f -C -i -e '%s' 0x%zx", info.dli_fname,
                static_cast<std::size_t>(offset));
  std::string out;
  if (FILE* p = popen(command, "r")) {
    char line[4096];
    auto trim = [](std::string s) {
      while (!s.empty() && (s.back() == '\n' || s.back() == '\r')) s.pop_back();
      return s;
    };
    while (std::fgets(line, sizeof line, p)) {
      std::string function = trim(line);
      std::string place = std::fgets(line, sizeof line, p) ? trim(line) : "";
      if (auto slash = place.rfind('/'); slash != std::string::npos) place = place.substr(slash + 1);
      if (function.size() > 110) function = function.substr(0, 110) + "...";
      if (!out.empty()) out += "\n          ";
      out += function + "  (" + place + ")";
    }
    pclose(p);
  }
  return out;
}
}  // namespace

bool wanted() { return std::getenv("DRIFTON_ALLOCATION_SITES") != nullptr; }

void start(std::size_t capacity) {
  gStacks.assign(capacity, Stack{});
  gUsed = gMissed = 0;
  void* warm[4];
  backtrace(warm, 4);  // loads the unwinder before the hook is on
  setAllocationHook(&record);
}

void stop() { setAllocationHook(nullptr); }

void print(int top) {
  // Frames 0-3 are the recorder, the hook call, the counting allocator and operator new.
  constexpr int kSkip = 4;
  std::map<std::vector<void*>, std::size_t> counts;
  for (std::size_t i = 0; i < gUsed; ++i)
    counts[std::vector<void*>(gStacks[i].begin() + kSkip, gStacks[i].end())]++;
  std::vector<std::pair<std::size_t, const std::vector<void*>*>> order;
  for (const auto& [stack, n] : counts) order.emplace_back(n, &stack);
  std::sort(order.begin(), order.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
  std::map<void*, std::string> names;
  std::printf("allocation sites: %zu allocations recorded (%zu missed), %zu distinct stacks\n", gUsed, gMissed,
              counts.size());
  for (int i = 0; i < top && i < static_cast<int>(order.size()); ++i) {
    std::printf("%7zu allocations:\n", order[static_cast<std::size_t>(i)].first);
    for (void* frame : *order[static_cast<std::size_t>(i)].second) {
      if (!frame) break;
      auto& name = names[frame];
      if (name.empty()) name = symbolize(frame);
      std::printf("          %s\n", name.c_str());
    }
  }
}

}  // namespace bench::AllocationSites
