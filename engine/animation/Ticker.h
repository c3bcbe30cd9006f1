#pragma once
#include <functional>

#include "platform/Function.h"

namespace engine::motion {

// The tweening library's own frame source and millisecond clock, independent of the engine host: the
// program's main loop calls `tick` once per pass, so tweens run on while the host is stopped. Tests
// inject the clock and call `tick` by hand.
class Ticker {
 public:
  using Clock = std::function<double()>;
  using Listener = platform::Function<void()>;

  Ticker() = delete;

  // One frame: the enter-frame listeners by priority (root clock first, then the registry sweep),
  // then the "tick" listeners.
  static void tick();

  // Milliseconds of the library's clock.
  static double getTimer();
  // Replaces the clock; null restores the platform's.
  static void setClock(Clock clock);

  // Frame listeners run in descending priority, equal priorities in order of registration.
  static void addFrameListener(const Listener& listener, int priority);
  // Listeners of the "tick" notification that follows each frame's update.
  static void addTickListener(const Listener& listener);
  static void removeTickListener(const Listener& listener);
};

}  // namespace engine::motion
