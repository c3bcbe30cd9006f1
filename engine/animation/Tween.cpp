/*
 * Implements a tween that moves numeric properties of a target toward given end values over a
 * fixed time, shaped by a curve from Transitions. Start values are read from the target on the
 * first update. reset prepares the tween and animate queues properties. advanceTime, driven by the
 * caller's clock, then runs delay, start, update, repeat and completion in that order, handing
 * leftover time to the next cycle. setProperty lets dynamic code set the same fields by name.
 * fromPool and toPool recycle instances through one process-wide list: toPool drops references and
 * reset refills every field.
 */
#include "engine/animation/Tween.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/Event.h"
#include "platform/Errors.h"
#include "platform/Number.h"

namespace engine::animation {

using platform::Variant;
using platform::VariantArray;

namespace {

// A function-local static, so the list is built on first use.
std::vector<std::shared_ptr<Tween>>& pool() {
  static std::vector<std::shared_ptr<Tween>> p;
  return p;
}

// A transition given as a dynamic callable: called with the ratio, its result read as a number.
TransitionFunc wrap(const platform::VariantFunction& fn) {
  // The one-element argument array is allocated once per wrapped callable and overwritten on each
  // call, so the ratio is always the only argument. Copies of the returned function share the same
  // array.
  return [fn, args = std::make_shared<VariantArray>(1)](double ratio) {
    (*args)[0] = ratio;
    return fn(*args).toNumber();
  };
}

// Anything that is not an array, null included, means no arguments; call then passes an empty
// array.
Tween::Args argsOf(const Variant& v) {
  if (v.isArray()) return v.arrayPtr();
  return nullptr;
}

}  // namespace

const Variant& Tween::linearName() {
  static const Variant name(Transitions::LINEAR);
  return name;
}

std::shared_ptr<Tween> Tween::create(const Variant& target, double time, const Variant& transition) {
  std::shared_ptr<Tween> t(new Tween());
  t->reset(target, time, transition);
  return t;
}

std::shared_ptr<Tween> Tween::create(const Variant& target, double time, TransitionFunc transition) {
  // reset accepts only a name or a dynamic callable, so the tween is first built with the linear
  // curve and then given the native function.
  std::shared_ptr<Tween> t = create(target, time, linearName());
  t->setTransitionFunc(std::move(transition));
  return t;
}

Tween& Tween::reset(const Variant& target, double time, const Variant& transition) {
  mTarget = target;
  mCurrentTime = 0;
  // The floor keeps the division in advanceTime away from zero: a time of 0 becomes 0.0001.
  mTotalTime = std::max(0.0001, time);
  mProgress = 0;
  mDelay = mRepeatDelay = 0;
  mOnStart = mOnUpdate = mOnRepeat = mOnComplete = nullptr;
  mOnStartArgs = mOnUpdateArgs = mOnRepeatArgs = mOnCompleteArgs = nullptr;
  mReverse = mRoundToInt = false;
  mRepeatCount = 1;
  // -1 means not started, so onStart fires on the first step that moves the current time above
  // zero.
  mCurrentCycle = -1;
  // A reused tween must not bring back the follow-up of its previous life.
  mNextTween = nullptr;
  if (transition.isString()) {
    setTransition(transition.string());
  } else if (transition.isFunction()) {
    setTransitionFunc(wrap(transition.function()));
  } else {
    throw platform::ArgumentError("Transition must be either a string or a function");
  }
  // Emptied, not released: a pooled tween reuses the storage.
  mProperties.clear();
  mStartValues.clear();
  mEndValues.clear();
  mBindings.clear();
  return *this;
}

void Tween::setTransition(const std::string& name) {
  mTransitionName = name;
  mTransitionFunc = Transitions::getTransition(name);
  if (!mTransitionFunc) throw platform::ArgumentError("Invalid transiton: " + name);
}

void Tween::setTransitionFunc(TransitionFunc func) {
  mTransitionName = "custom";
  mTransitionFunc = std::move(func);
}

void Tween::animate(const std::string& property, double endValue) {
  // With no target the property is dropped silently. A NaN start value means the start is read
  // from the target on the first update rather than now.
  if (mTarget.isNullish()) return;
  mProperties.push_back(property);
  mStartValues.push_back(NAN);
  mEndValues.push_back(endValue);
  mBindings.emplace_back();
}

void Tween::scaleTo(double factor) {
  animate("scaleX", factor);
  animate("scaleY", factor);
}

void Tween::moveTo(double x, double y) {
  animate("x", x);
  animate("y", y);
}

void Tween::fadeTo(double alpha) { animate("alpha", alpha); }

void Tween::setDelay(double value) {
  // The delay is stored as negative current time. For a fresh tween, setDelay(2) gives 0 + 0 - 2 =
  // -2, so the first 2 seconds of advanceTime only run down the delay. Changing it to 1 afterwards
  // gives -2 + 2 - 1 = -1.
  mCurrentTime = mCurrentTime + mDelay - value;
  mDelay = value;
}

double Tween::getEndValue(const std::string& property) const {
  auto it = std::find(mProperties.begin(), mProperties.end(), property);
  if (it == mProperties.end()) throw platform::ArgumentError("The property '" + property + "' is not animated");
  // If a property was animated twice, the first entry's end value is returned.
  return mEndValues[static_cast<std::size_t>(it - mProperties.begin())];
}

void Tween::call(const Callback& fn, const Args& args) {
  static const VariantArray kNone;
  fn(args ? *args : kNone);
}

void Tween::advanceTime(double time) {
  // A callback may return this tween to the pool or drop the last other reference.
  std::shared_ptr<EventDispatcher> self = weak_from_this().lock();
  // Cycles that one long step completes run one after another (a loop, not a recursion).
  for (;;) {
    if (time == 0 || (mRepeatCount == 1 && mCurrentTime == mTotalTime)) return;

    double previousTime = mCurrentTime;
    double restTime = mTotalTime - mCurrentTime;
    // Example: total 1, current 0.8, step 0.5 gives rest 0.2 and carry 0.3. The current time is
    // clamped to 1 and the cycle ends; if the tween repeats with no repeat delay, the next pass
    // starts from 0 and advances by 0.3.
    double carryOverTime = time > restTime ? time - restTime : 0.0;

    mCurrentTime += time;
    if (mCurrentTime <= 0) return;  // the delay is still running
    if (mCurrentTime > mTotalTime) mCurrentTime = mTotalTime;

    if (mCurrentCycle < 0 && previousTime <= 0 && mCurrentTime > 0) {
      mCurrentCycle++;
      if (mOnStart) call(mOnStart, mOnStartArgs);
    }

    double ratio = mCurrentTime / mTotalTime;
    // With reverse on, odd cycles (1, 3, ...) evaluate the curve at 1 - ratio; cycle 0 runs
    // forwards.
    bool reversed = mReverse && (mCurrentCycle % 2 == 1);
    mProgress = reversed ? mTransitionFunc(1.0 - ratio) : mTransitionFunc(ratio);

    for (std::size_t i = 0; i < mStartValues.size(); ++i) {
      // Start values are captured once, on the first update after the delay, and kept across
      // repeats, so every cycle starts from the same value.
      if (std::isnan(mStartValues[i])) {
        if (!mBindings[i].bind(mTarget, mProperties[i])) {
          std::string cls = mTarget.isReference() ? mTarget.reference()->className() : mTarget.toString();
          throw platform::ArgumentError("Property " + mProperties[i] + " not found on " + cls);
        }
        double v = mBindings[i].get();
        // A NaN read counts as 0.
        mStartValues[i] = std::isnan(v) ? 0 : v;
      }
      double start = mStartValues[i];
      double value = start + mProgress * (mEndValues[i] - start);
      if (mRoundToInt) value = platform::roundHalfUp(value);
      mBindings[i].set(value);
    }

    if (mOnUpdate) call(mOnUpdate, mOnUpdateArgs);

    if (previousTime < mTotalTime && mCurrentTime >= mTotalTime) {
      // A repeat count of 0 repeats forever. A count n above 1 is decremented after each completed
      // cycle, so n gives n cycles in all.
      if (mRepeatCount == 0 || mRepeatCount > 1) {
        // The repeat delay runs like the initial delay, as negative time.
        mCurrentTime = -mRepeatDelay;
        mCurrentCycle++;
        if (mRepeatCount > 1) mRepeatCount--;
        if (mOnRepeat) call(mOnRepeat, mOnRepeatArgs);
      } else {
        // Taken first: a listener may clear the fields or return the tween to the pool.
        Callback onComplete = mOnComplete;
        Args onCompleteArgs = mOnCompleteArgs;
        dispatchEventWith(events::Event::REMOVE_FROM_JUGGLER);
        if (onComplete) call(onComplete, onCompleteArgs);
        // Finished: the rest of the step belongs to nobody (the object may already be reused).
        return;
      }
    }
    if (carryOverTime == 0 || std::isnan(carryOverTime)) return;
    time = carryOverTime;
  }
}

bool Tween::setProperty(const std::string& name, const Variant& value) {
  // A non-function value clears the callback instead of failing.
  auto callback = [&](Callback& field) {
    field = value.isFunction() ? value.function() : Callback();
    return true;
  };
  if (name == "transition") {
    setTransition(value.toString());
  } else if (name == "transitionFunc") {
    if (!value.isFunction()) throw platform::ArgumentError("Transition must be either a string or a function");
    setTransitionFunc(wrap(value.function()));
  } else if (name == "delay") {
    setDelay(value.toNumber());
  } else if (name == "repeatCount") {
    mRepeatCount = platform::toInt32(value.toNumber());
  } else if (name == "repeatDelay") {
    mRepeatDelay = value.toNumber();
  } else if (name == "reverse") {
    mReverse = value.toBoolean();
  } else if (name == "roundToInt") {
    mRoundToInt = value.toBoolean();
  } else if (name == "onStart") {
    return callback(mOnStart);
  } else if (name == "onUpdate") {
    return callback(mOnUpdate);
  } else if (name == "onRepeat") {
    return callback(mOnRepeat);
  } else if (name == "onComplete") {
    return callback(mOnComplete);
  } else if (name == "onStartArgs") {
    mOnStartArgs = argsOf(value);
  } else if (name == "onUpdateArgs") {
    mOnUpdateArgs = argsOf(value);
  } else if (name == "onRepeatArgs") {
    mOnRepeatArgs = argsOf(value);
  } else if (name == "onCompleteArgs") {
    mOnCompleteArgs = argsOf(value);
  } else if (name == "nextTween") {
    mNextTween = value.as<Tween>();
  } else {
    // Members that exist but cannot be written through here; writing one throws. Any other unknown
    // name returns false so the caller can handle it.
    static const char* const kFixed[] = {"isComplete", "target",     "totalTime",   "currentTime", "progress",
                                         "reset",      "animate",    "scaleTo",     "moveTo",      "fadeTo",
                                         "advanceTime", "getEndValue", "addEventListener", "removeEventListener",
                                         "removeEventListeners", "dispatchEvent", "dispatchEventWith",
                                         "hasEventListener"};
    for (const char* fixed : kFixed) {
      if (name == fixed) throw platform::IllegalOperationError("Illegal write to read-only property " + name + " on " + className() + ".");
    }
    return false;
  }
  return true;
}

// Takes the most recently pooled tween; reset then gives it the new target and clears its old
// properties and callbacks.
std::shared_ptr<Tween> Tween::fromPool(const Variant& target, double time, const Variant& transition) {
  auto& p = pool();
  if (p.empty()) return create(target, time, transition);
  std::shared_ptr<Tween> t = std::move(p.back());
  p.pop_back();
  t->reset(target, time, transition);
  return t;
}

void Tween::toPool(const std::shared_ptr<Tween>& tween) {
  // Clears callbacks, target, curve, follow-up and listeners so a pooled tween keeps no other
  // object alive. The property lists stay for reset to empty.
  tween->mOnStart = tween->mOnUpdate = tween->mOnRepeat = tween->mOnComplete = nullptr;
  tween->mOnStartArgs = tween->mOnUpdateArgs = tween->mOnRepeatArgs = tween->mOnCompleteArgs = nullptr;
  tween->mTarget = Variant(nullptr);
  tween->mTransitionFunc = nullptr;
  tween->mNextTween = nullptr;
  tween->removeEventListeners();
  pool().push_back(tween);
}

std::size_t Tween::poolSize() { return pool().size(); }

}  // namespace engine::animation
