#pragma once
#include <cstdint>
#include <memory>

#include "engine/animation/IAnimatable.h"
#include "engine/animation/PooledDispatcher.h"
#include "platform/Variant.h"

namespace engine::animation {

// Runs a callable once after a delay, or repeatedly at an interval, as an animatable of a juggler.
// Dispatches "removeFromJuggler" when its last run is due.
class DelayedCall : public PooledDispatcher, public IAnimatable {
 public:
  using Callback = platform::VariantFunction;
  using Args = std::shared_ptr<platform::VariantArray>;

  static std::shared_ptr<DelayedCall> create(const Callback& call, double delay, Args args = nullptr);
  std::string className() const override { return "engine.animation::DelayedCall"; }

  DelayedCall& reset(const Callback& call, double delay, Args args = nullptr);
  void advanceTime(double time) override;

  bool isComplete() const { return mRepeatCount == 1 && mCurrentTime >= mTotalTime; }
  double totalTime() const { return mTotalTime; }
  double currentTime() const { return mCurrentTime; }
  // 1 runs once, n runs n times, 0 runs for ever.
  std::int32_t repeatCount() const { return mRepeatCount; }
  void setRepeatCount(std::int32_t value) { mRepeatCount = value; }

  // Engine-internal pool.
  static std::shared_ptr<DelayedCall> fromPool(const Callback& call, double delay, Args args = nullptr);
  static void toPool(const std::shared_ptr<DelayedCall>& delayedCall);
  static std::size_t poolSize();

 protected:
  DelayedCall() = default;

 private:
  double mCurrentTime = 0;
  double mTotalTime = 0;
  Callback mCall;
  Args mArgs;
  std::int32_t mRepeatCount = 1;
};

}  // namespace engine::animation
