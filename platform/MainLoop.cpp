#include "platform/MainLoop.h"

#include <exception>
#include <string>

#include "platform/Clock.h"
#include "platform/Log.h"

namespace platform {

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

int MainLoop::pump() {
  const std::uint64_t cutoff = mNextSequence;
  int ran = 0;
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
    try {
      if (call) call();
    } catch (const std::exception& e) {
      Log::trace(std::string("[MainLoop] deferred call failed: ") + e.what());
    } catch (...) {
      Log::trace("[MainLoop] deferred call failed");
    }
  }
}

void MainLoop::clear() { mPending.clear(); }

}  // namespace platform
