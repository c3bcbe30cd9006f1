#pragma once
#include <cstdint>

namespace platform {

// The process's millisecond clock. Real time by default; a test or a scripted run switches to a fake
// time that only moves when told to.
class Clock {
 public:
  // Milliseconds since the clock started (or the fake time).
  static double now();
  static void setFakeTime(double ms);
  static void advanceFakeTime(double ms);
  static bool isFake();
  static void useRealTime();
};

// Whole milliseconds since start, as a 32-bit integer.
std::int32_t getTimer();

}  // namespace platform
