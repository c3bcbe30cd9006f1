#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/animation/IAnimatable.h"
#include "engine/animation/PooledDispatcher.h"
#include "engine/animation/TargetProperty.h"
#include "engine/animation/Transitions.h"
#include "platform/Variant.h"

namespace engine::animation {

// Moves numeric properties of one target from their values at its start to end values over a time,
// shaped by a named transition, with delay, repeats, back-and-forth play, rounding, callbacks and a
// follow-up tween. Tells its juggler it is done by dispatching "removeFromJuggler".
class Tween : public PooledDispatcher, public IAnimatable {
 public:
  using Callback = platform::VariantFunction;
  using Args = std::shared_ptr<platform::VariantArray>;

  // `transition`: a registered name (string) or a callable (double to double).
  static std::shared_ptr<Tween> create(const platform::Variant& target, double time,
                                       const platform::Variant& transition = linearName());
  static std::shared_ptr<Tween> create(const platform::Variant& target, double time, TransitionFunc transition);

  std::string className() const override { return "engine.animation::Tween"; }
  // "linear" as a value made once (the default transition, without a new string per tween).
  static const platform::Variant& linearName();

  Tween& reset(const platform::Variant& target, double time, const platform::Variant& transition = linearName());
  // Animates a property to `endValue`; its start value is read at the first update that needs it.
  void animate(const std::string& property, double endValue);
  void scaleTo(double factor);
  void moveTo(double x, double y);
  void fadeTo(double alpha);
  void advanceTime(double time) override;
  double getEndValue(const std::string& property) const;

  bool isComplete() const { return mCurrentTime >= mTotalTime && mRepeatCount == 1; }
  const platform::Variant& target() const { return mTarget; }
  const std::string& transition() const { return mTransitionName; }
  void setTransition(const std::string& name);
  const TransitionFunc& transitionFunc() const { return mTransitionFunc; }
  void setTransitionFunc(TransitionFunc func);
  double totalTime() const { return mTotalTime; }
  double currentTime() const { return mCurrentTime; }
  double progress() const { return mProgress; }
  double delay() const { return mDelay; }
  void setDelay(double value);
  std::int32_t repeatCount() const { return mRepeatCount; }
  void setRepeatCount(std::int32_t value) { mRepeatCount = value; }
  double repeatDelay() const { return mRepeatDelay; }
  void setRepeatDelay(double value) { mRepeatDelay = value; }
  bool reverse() const { return mReverse; }
  void setReverse(bool value) { mReverse = value; }
  bool roundToInt() const { return mRoundToInt; }
  void setRoundToInt(bool value) { mRoundToInt = value; }
  const Callback& onStart() const { return mOnStart; }
  void setOnStart(Callback value) { mOnStart = std::move(value); }
  const Callback& onUpdate() const { return mOnUpdate; }
  void setOnUpdate(Callback value) { mOnUpdate = std::move(value); }
  const Callback& onRepeat() const { return mOnRepeat; }
  void setOnRepeat(Callback value) { mOnRepeat = std::move(value); }
  const Callback& onComplete() const { return mOnComplete; }
  void setOnComplete(Callback value) { mOnComplete = std::move(value); }
  const Args& onStartArgs() const { return mOnStartArgs; }
  void setOnStartArgs(Args value) { mOnStartArgs = std::move(value); }
  const Args& onUpdateArgs() const { return mOnUpdateArgs; }
  void setOnUpdateArgs(Args value) { mOnUpdateArgs = std::move(value); }
  const Args& onRepeatArgs() const { return mOnRepeatArgs; }
  void setOnRepeatArgs(Args value) { mOnRepeatArgs = std::move(value); }
  const Args& onCompleteArgs() const { return mOnCompleteArgs; }
  void setOnCompleteArgs(Args value) { mOnCompleteArgs = std::move(value); }
  const std::shared_ptr<Tween>& nextTween() const { return mNextTween; }
  void setNextTween(std::shared_ptr<Tween> value) { mNextTween = std::move(value); }

  // Sets one of the tween's own properties by name (as `Juggler::tween` does). False when the tween
  // has no property of that name; a read-only property or an operation is an error.
  bool setProperty(const std::string& name, const platform::Variant& value);

  // Engine-internal pool.
  static std::shared_ptr<Tween> fromPool(const platform::Variant& target, double time,
                                         const platform::Variant& transition = linearName());
  static void toPool(const std::shared_ptr<Tween>& tween);
  static std::size_t poolSize();

 protected:
  Tween() = default;

 private:
  static void call(const Callback& fn, const Args& args);

  platform::Variant mTarget;
  TransitionFunc mTransitionFunc;
  std::string mTransitionName;
  std::vector<std::string> mProperties;
  std::vector<double> mStartValues;
  std::vector<double> mEndValues;
  std::vector<TargetProperty> mBindings;  // parallel; bound with the start value
  Callback mOnStart, mOnUpdate, mOnRepeat, mOnComplete;
  Args mOnStartArgs, mOnUpdateArgs, mOnRepeatArgs, mOnCompleteArgs;
  double mTotalTime = 0;
  double mCurrentTime = 0;
  double mProgress = 0;
  double mDelay = 0;
  bool mRoundToInt = false;
  std::shared_ptr<Tween> mNextTween;
  std::int32_t mRepeatCount = 1;
  double mRepeatDelay = 0;
  bool mReverse = false;
  std::int32_t mCurrentCycle = -1;
};

}  // namespace engine::animation
