/*
 * Keeps one process-wide state, made on first use, holding the steady-clock start point and an
 * optional fake time. now() reads whichever is active, and advancing a real clock first freezes it
 * at its current reading.
 */
#include "platform/Clock.h"

#include <chrono>
#include <cmath>

#include "platform/Number.h"

namespace platform {

namespace {
struct State {
  std::chrono::steady_clock::time_point start = std::chrono::steady_clock::now();
  bool fake = false;
  double fakeMs = 0;
};
State& state() {
  static State s;
  return s;
}
}  // namespace

double Clock::now() {
  State& s = state();
  if (s.fake) return s.fakeMs;
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - s.start).count();
}

void Clock::setFakeTime(double ms) {
  state().fake = true;
  state().fakeMs = ms;
}

void Clock::advanceFakeTime(double ms) {
  if (!state().fake) setFakeTime(now());
  state().fakeMs += ms;
}

bool Clock::isFake() { return state().fake; }

void Clock::useRealTime() { state().fake = false; }

// Floors first, so 12.9 ms becomes 12 before the 32-bit conversion.
std::int32_t getTimer() { return toInt32(std::floor(Clock::now())); }

}  // namespace platform
