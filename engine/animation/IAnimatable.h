#pragma once

namespace engine::animation {

// Anything a juggler can move forward in time.
class IAnimatable {
 public:
  virtual ~IAnimatable() = default;
  // `time`: seconds since the previous call.
  virtual void advanceTime(double time) = 0;
};

}  // namespace engine::animation
