#pragma once
#include <cstdint>
#include <functional>
#include <vector>

#include "platform/Function.h"

namespace platform {

// Deferred calls of the main loop (the runtime's setTimeout). The program's loop pumps it once per
// pass; tests pump it by hand. A call never runs inside the call that scheduled it, nor in the pump
// pass during which it was scheduled. Other threads hand their results in through post(), the one
// member they may call.
class MainLoop {
 public:
  using Call = Function<void()>;

  static MainLoop& instance();

  // Runs `call` once, no earlier than `delayMs` from now (Clock time). Returns an id for clearTimeout (never 0).
  std::uint32_t setTimeout(Call call, double delayMs = 0);
  // Cancels a pending call; unknown or finished ids are ignored.
  void clearTimeout(std::uint32_t id);
  // From any thread: runs `call` on the next pass that begins after it was posted, before that pass's
  // timeouts, in posting order.
  void post(std::function<void()> call);
  // Runs the calls posted before this pass began, then every due call that was scheduled before it
  // began, earliest due first, then in scheduling order. Each call leaves the queue before it runs; a
  // failing call is logged and the others still run. Returns the number of calls run.
  int pump();
  // Timeouts not yet run (posted calls are not counted).
  std::size_t pendingCount() const { return mPending.size(); }
  // Forgets every pending timeout (a test's fresh start). Posted calls stay: they carry the outcome of
  // work on other threads, whose owners wait for it, so they still run on a later pass.
  void clear();

 private:
  struct Pending {
    std::uint32_t id;
    std::uint64_t sequence;
    double dueMs;
    Call call;
  };
  std::vector<Pending> mPending;
  std::uint32_t mNextID = 1;
  std::uint64_t mNextSequence = 0;
};

inline std::uint32_t setTimeout(MainLoop::Call call, double delayMs = 0) {
  return MainLoop::instance().setTimeout(std::move(call), delayMs);
}
inline void clearTimeout(std::uint32_t id) { MainLoop::instance().clearTimeout(id); }

}  // namespace platform
