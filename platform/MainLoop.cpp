#include "platform/MainLoop.h"

#include <exception>
#include <mutex>
#include <string>

#include "platform/Clock.h"
#include "platform/Log.h"

namespace platform {

namespace {

// What other threads post. Never destroyed: a worker may still post while the program ends.
struct Inbox {
  std::mutex mutex;
  std::vector<std::function<void()>> calls;
};
Inbox& inbox() {
  static Inbox* shared = new Inbox();
  return *shared;
}

template <typename F>
void runGuarded(F& call) {
  try {
    if (call) call();
  } catch (const std::exception& e) {
    Log::trace(std::string("[MainLoop] deferred call failed: ") + e.what());
  } catch (...) {
    Log::trace("[MainLoop] deferred call failed");
  }
}

}  // namespace

MainLoop& MainLoop::instance() {
  static MainLoop loop;
  return loop;
}

std::uint32_t MainLoop::setTimeout(Call call, double delayMs) {
  std::uint32_t id = mNextID++;
  if (mNextID == 0) mNextID = 1;
  double delay = delayMs > 0 ? delayMs : 0;  // NaN and negative delays mean "as soon as possible"
  mPending.push_back({id, mNextSequence++, Clock::now() + delay, std::move(call)});
  return id;
}

void MainLoop::clearTimeout(std::uint32_t id) {
  for (auto it = mPending.begin(); it != mPending.end(); ++it) {
    if (it->id == id) {
      mPending.erase(it);
      return;
    }
  }
}

void MainLoop::post(std::function<void()> call) {
  Inbox& box = inbox();
  std::lock_guard<std::mutex> lock(box.mutex);
  box.calls.push_back(std::move(call));
}

int MainLoop::pump() {
  const std::uint64_t cutoff = mNextSequence;
  int ran = 0;
  // Taken out whole, so that calls posted meanwhile wait for the next pass; a pass with nothing
  // posted allocates nothing.
  std::vector<std::function<void()>> posted;
  {
    Inbox& box = inbox();
    std::lock_guard<std::mutex> lock(box.mutex);
    posted.swap(box.calls);
  }
  for (auto& call : posted) {
    ++ran;
    runGuarded(call);
  }
  for (;;) {
    double now = Clock::now();
    // The earliest due call scheduled before this pass; calls may schedule or cancel others meanwhile.
    auto best = mPending.end();
    for (auto it = mPending.begin(); it != mPending.end(); ++it) {
      if (it->sequence >= cutoff || it->dueMs > now) continue;
      if (best == mPending.end() || it->dueMs < best->dueMs ||
          (it->dueMs == best->dueMs && it->sequence < best->sequence))
        best = it;
    }
    if (best == mPending.end()) return ran;
    Call call = std::move(best->call);
    mPending.erase(best);
    ++ran;
    runGuarded(call);
  }
}

void MainLoop::clear() { mPending.clear(); }

}  // namespace platform
