#pragma once
#include <cstdint>
#include <vector>

#include "platform/Function.h"

namespace platform {

// Deferred calls of the main loop (the runtime's setTimeout). The program's loop pumps it once per
// pass; tests pump it by hand. A call never runs inside the call that scheduled it, nor in the pump
// pass during which it was scheduled.
class MainLoop {
 public:
  using Call = Function<void()>;

  static MainLoop& instance();

  // Runs `call` once, no earlier than `delayMs` from now (Clock time). Returns an id for clearTimeout (never 0).
  std::uint32_t setTimeout(Call call, double delayMs = 0);
  // Cancels a pending call; unknown or finished ids are ignored.
  void clearTimeout(std::uint32_t id);
  // Runs every due call that was scheduled before this pass began, earliest due first, then in
  // scheduling order. Each call leaves the queue before it runs; a failing call is logged and the
  // others still run. Returns the number of calls run.
  int pump();
  std::size_t pendingCount() const { return mPending.size(); }
  // Forgets every pending call (a test's fresh start).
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
