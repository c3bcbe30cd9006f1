// What opening a store costs at its read limit: the worst JSON the limit lets in (many small values,
// many empty maps, many keys), each opened in a fresh process against an empty store, with the time
// of the open and the rise of the process's peak memory.
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <string>

#include "platform/Log.h"
#include "platform/services/AtomicFile.h"
#include "platform/services/SharedObject.h"
#include "tests/support/TempFolder.h"

namespace {

using platform::services::AtomicFile;
using platform::services::SharedObject;

constexpr std::size_t kLimit = AtomicFile::MAX_READ_BYTES;

long peakKiB() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

// `open` + repeated `item` (separated by commas) + `close`, as long as the whole fits in the limit.
std::string filled(const std::string& open, const std::function<std::string(std::size_t)>& item,
                   const std::string& close) {
  std::string text = open;
  for (std::size_t i = 0;; ++i) {
    const std::string next = (i ? "," : "") + item(i);
    if (text.size() + next.size() + close.size() > kLimit) break;
    text += next;
  }
  return text + close;
}

struct Figures {
  double ms;
  long peakRiseKiB;
  std::size_t keys;
};

// Opens the store in a child process, so each case starts from the same peak.
Figures openInChild(const testsupport::TempFolder& folder) {
  int pipeEnds[2];
  if (::pipe(pipeEnds) != 0) return {};
  const pid_t child = ::fork();
  if (child == 0) {
    ::close(pipeEnds[0]);
    platform::Log::setSink([](std::string_view) {});
    const long before = peakKiB();
    const auto start = std::chrono::steady_clock::now();
    Figures f{};
    {
      auto store = SharedObject::open(folder.path(), "store");
      f.ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
      f.keys = store->data().size();
    }
    f.peakRiseKiB = peakKiB() - before;
    const bool sent = ::write(pipeEnds[1], &f, sizeof f) == ssize_t(sizeof f);
    ::_exit(sent ? 0 : 1);
  }
  ::close(pipeEnds[1]);
  Figures f{};
  const bool got = ::read(pipeEnds[0], &f, sizeof f) == ssize_t(sizeof f);
  ::close(pipeEnds[0]);
  ::waitpid(child, nullptr, 0);
  if (!got) std::fprintf(stderr, "StoreBench: the child gave no figures\n");
  return f;
}

}  // namespace

int main() {
  struct Case {
    const char* name;
    std::string text;
  } cases[] = {
      {"empty store {}", "{}"},
      {"{\"a\":[0,0,...]}", filled("{\"a\":[", [](std::size_t) { return "0"; }, "]}")},
      {"{\"a\":[{},{},...]}", filled("{\"a\":[", [](std::size_t) { return "{}"; }, "]}")},
      {"{\"a\":[[],[],...]}", filled("{\"a\":[", [](std::size_t) { return "[]"; }, "]}")},
      {"{\"a\":[\"\",\"\",...]}", filled("{\"a\":[", [](std::size_t) { return "\"\""; }, "]}")},
      {"[0,0,...] (no map: kept aside)", filled("[", [](std::size_t) { return "0"; }, "]")},
      {"[{},{},...] (no map: kept aside)", filled("[", [](std::size_t) { return "{}"; }, "]")},
      {"{\"0\":0,\"1\":0,...} (distinct keys)", filled("{", [](std::size_t i) { return "\"" + std::to_string(i) + "\":0"; }, "}")},
  };
  std::printf("Opening a store at the read limit (%zu bytes), each in a fresh process\n", kLimit);
  std::printf("  %-40s %9s %10s %14s %8s\n", "content", "bytes", "open ms", "peak rise MB", "keys");
  for (const Case& c : cases) {
    testsupport::TempFolder folder;
    folder.write("stores/store.json", c.text);
    Figures best{};
    // The fastest of three (the machine is shared), and the highest peak.
    for (int run = 0; run < 3; ++run) {
      const Figures f = openInChild(folder);
      folder.write("stores/store.json", c.text);  // a store that is no map was moved aside
      best.ms = run == 0 ? f.ms : std::min(best.ms, f.ms);
      best.peakRiseKiB = std::max(best.peakRiseKiB, f.peakRiseKiB);
      best.keys = f.keys;
    }
    std::printf("  %-40s %9zu %10.1f %14.1f %8zu\n", c.name, c.text.size(), best.ms, best.peakRiseKiB / 1024.0, best.keys);
  }
  return 0;
}
