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
constexpr int kDepth = 40;
// Lines of the program's own code shown for each stack (library frames are left out).
constexpr int kShown = 12;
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

struct Line {
  std::string text;
  bool library = false;  // the standard library's headers or a system library
  bool allocator = false;  // the recorder, the counting allocator or operator new
};

// The functions at a return address, inlined ones first, then the one that holds them.
std::vector<Line> symbolize(void* address) {
  Dl_info info{};
  if (!dladdr(address, &info) || !info.dli_fname) return {{"?", true, false}};
  char command[1024];
  // One byte back: the return address points after the call.
  const auto offset = reinterpret_cast<std::uintptr_t>(address) - reinterpret_cast<std::uintptr_t>(info.dli_fbase) - 1;
  std::snprintf(command, sizeof command, "addr2line -f -C -i -e '%s' 0x%zx", info.dli_fname,
                static_cast<std::size_t>(offset));
  std::vector<Line> out;
  if (FILE* p = popen(command, "r")) {
    char line[4096];
    auto trim = [](std::string s) {
      while (!s.empty() && (s.back() == '\n' || s.back() == '\r')) s.pop_back();
      return s;
    };
    while (std::fgets(line, sizeof line, p)) {
      std::string function = trim(line);
      std::string place = std::fgets(line, sizeof line, p) ? trim(line) : "";
      Line l;
      l.library = place.find("/include/c++/") != std::string::npos || place.rfind("??", 0) == 0 ||
                  place.find("/usr/") == 0;
      l.allocator = function.find("operator new") != std::string::npos ||
                    place.find("AllocationSites") != std::string::npos ||
                    place.find("CountingAllocator") != std::string::npos;
      if (auto slash = place.rfind('/'); slash != std::string::npos) place = place.substr(slash + 1);
      if (function.size() > 110) function = function.substr(0, 110) + "...";
      l.text = function + "  (" + place + ")";
      out.push_back(std::move(l));
    }
    pclose(p);
  }
  if (out.empty()) out.push_back({"?", true, false});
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
void pause() { setAllocationHook(nullptr); }
void resume() { setAllocationHook(&record); }
std::size_t mark() { return gUsed; }
void forgetSince(std::size_t mark) {
  if (mark < gUsed) gUsed = mark;
}

void print(int top) {
  std::map<void*, std::vector<Line>> names;
  auto lines = [&](void* frame) -> const std::vector<Line>& {
    auto& n = names[frame];
    if (n.empty()) n = symbolize(frame);
    return n;
  };
  // The first frames are the recorder, the counting allocator and operator new (how many depends on
  // inlining): a stack starts after the last of them.
  auto firstCaller = [&](const Stack& s) {
    std::size_t first = 0;
    for (std::size_t i = 0; i < 8 && s[i]; ++i) {
      for (const auto& l : lines(s[i]))
        if (l.allocator) first = i + 1;
    }
    return first;
  };
  std::map<std::vector<void*>, std::size_t> counts;
  for (std::size_t i = 0; i < gUsed; ++i) {
    auto begin = gStacks[i].begin() + static_cast<std::ptrdiff_t>(firstCaller(gStacks[i]));
    counts[std::vector<void*>(begin, gStacks[i].end())]++;
  }
  std::vector<std::pair<std::size_t, const std::vector<void*>*>> order;
  for (const auto& [stack, n] : counts) order.emplace_back(n, &stack);
  std::sort(order.begin(), order.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
  std::printf("allocation sites: %zu allocations recorded (%zu missed), %zu distinct stacks\n", gUsed, gMissed,
              counts.size());
  for (int i = 0; i < top && i < static_cast<int>(order.size()); ++i) {
    std::printf("%7zu allocations:\n", order[static_cast<std::size_t>(i)].first);
    int shown = 0;
    bool first = true;
    for (void* frame : *order[static_cast<std::size_t>(i)].second) {
      if (!frame || shown == kShown) break;
      for (const auto& l : lines(frame)) {
        // The library function that allocates is kept, the library frames between the program's are not.
        if (l.library && !first) continue;
        first = false;
        if (shown++ < kShown) std::printf("          %s\n", l.text.c_str());
      }
    }
  }
}

}  // namespace bench::AllocationSites
