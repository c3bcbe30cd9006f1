/*
 * Schedules a callable on a juggler's clock: reset arms the timer, advanceTime adds up steps and
 * fires the call each time the total is reached, and the last run first dispatches
 * removeFromJuggler. A static pool recycles instances: fromPool reuses the last pooled one, and
 * toPool clears its callable, arguments and listeners.
 */
#include "engine/animation/DelayedCall.h"

#include <algorithm>

#include "engine/scene/Event.h"

namespace engine::animation {

using platform::VariantArray;

namespace {
std::vector<std::shared_ptr<DelayedCall>>& pool() {
  static std::vector<std::shared_ptr<DelayedCall>> p;
  return p;
}

void run(const DelayedCall::Callback& fn, const DelayedCall::Args& args) {
  static const VariantArray kNone;
  // A null argument list is passed to the callable as an empty array.
  if (fn) fn(args ? *args : kNone);
}
}  // namespace

std::shared_ptr<DelayedCall> DelayedCall::create(const Callback& call, double delay, Args args) {
  std::shared_ptr<DelayedCall> d(new DelayedCall());
  d->reset(call, delay, std::move(args));
  return d;
}

DelayedCall& DelayedCall::reset(const Callback& call, double delay, Args args) {
  mCurrentTime = 0;
  // The floor of 0.0001 means a zero or negative delay still needs a positive step to fire.
  mTotalTime = std::max(delay, 0.0001);
  mCall = call;
  mArgs = std::move(args);
  mRepeatCount = 1;
  return *this;
}

void DelayedCall::advanceTime(double time) {
  // Holds a reference for the whole call, so a callback or listener dropping the last other owner
  // cannot destroy the object mid-loop.
  std::shared_ptr<EventDispatcher> self = weak_from_this().lock();
  // Every cycle that one long step completes runs in turn (a loop, not a recursion).
  for (;;) {
    double previousTime = mCurrentTime;
    mCurrentTime = std::min(mTotalTime, mCurrentTime + time);
    // Trace: total 1, repeat 3, one step of 2.5 fires twice, leaving count 1 and current 0.5; the
    // next 0.5 step takes the last-run branch.
    if (!(previousTime < mTotalTime && mCurrentTime >= mTotalTime)) return;
    if (mRepeatCount == 0 || mRepeatCount > 1) {
      run(mCall, mArgs);
      if (mRepeatCount > 0) mRepeatCount -= 1;
      mCurrentTime = 0;
      time = (previousTime + time) - mTotalTime;
    } else {
      // Taken first: a listener may clear the fields or return the object to the pool.
      Callback call = mCall;
      Args args = mArgs;
      dispatchEventWith(events::Event::REMOVE_FROM_JUGGLER);
      run(call, args);
      return;
    }
  }
}

std::shared_ptr<DelayedCall> DelayedCall::fromPool(const Callback& call, double delay, Args args) {
  auto& p = pool();
  if (p.empty()) return create(call, delay, std::move(args));
  std::shared_ptr<DelayedCall> d = std::move(p.back());
  p.pop_back();
  d->reset(call, delay, std::move(args));
  return d;
}

void DelayedCall::toPool(const std::shared_ptr<DelayedCall>& delayedCall) {
  delayedCall->mCall = nullptr;
  delayedCall->mArgs = nullptr;
  delayedCall->removeEventListeners();
  pool().push_back(delayedCall);
}

std::size_t DelayedCall::poolSize() { return pool().size(); }

}  // namespace engine::animation
