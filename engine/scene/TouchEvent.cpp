/*
 * Queries and delivery for one batch's touch event. The event keeps the shared touch list and
 * records the newest touch timestamp. It finds the touches on an object by filtering with each
 * touch's isTouching. It delivers itself along a chain and remembers every dispatcher reached, so
 * later chains of the same event skip them.
 */
#include "engine/scene/TouchEvent.h"

#include <algorithm>

#include "engine/scene/DisplayObject.h"
#include "platform/Errors.h"

namespace engine::events {

namespace {
// Reused by getTouch and interactsWith to avoid allocating; each clears it before and after use.
std::vector<Touch*>& scratchTouches() {
  static std::vector<Touch*> touches;
  return touches;
}
}  // namespace

TouchEvent::TouchEvent(std::string_view type, std::shared_ptr<const TouchList> touches, bool shiftKey, bool ctrlKey,
                       bool bubbles)
    : Event(type, bubbles), mShiftKey(shiftKey), mCtrlKey(ctrlKey), mTouches(std::move(touches)) {
  if (!mTouches) throw platform::TypeError("Parameter touches must be non-null.");
  // Starts from -1, so an empty list keeps -1; a NaN timestamp never compares greater and is
  // ignored.
  for (const auto& t : *mTouches)
    if (t->timestamp() > mTimestamp) mTimestamp = t->timestamp();
}

TouchEvent::TouchEvent(std::string_view type, TouchList touches, bool shiftKey, bool ctrlKey, bool bubbles)
    : TouchEvent(type, std::make_shared<const TouchList>(std::move(touches)), shiftKey, ctrlKey, bubbles) {}

void TouchEvent::getTouches(const display::DisplayObject* target, std::string_view phase,
                            std::vector<Touch*>& result) const {
  // A null target matches nothing, since isTouching rejects null; an empty phase accepts every
  // phase.
  for (const auto& t : *mTouches)
    if (t->isTouching(target) && (phase.empty() || t->phase() == phase)) result.push_back(t.get());
}

std::vector<Touch*> TouchEvent::getTouches(const display::DisplayObject* target, std::string_view phase) const {
  std::vector<Touch*> result;
  getTouches(target, phase, result);
  return result;
}

Touch* TouchEvent::getTouch(const display::DisplayObject* target, std::string_view phase, std::int32_t id) const {
  auto& found = scratchTouches();
  found.clear();
  getTouches(target, phase, found);
  Touch* result = nullptr;
  for (Touch* t : found) {
    // A negative id accepts any id, so the first match in list order wins.
    if (id < 0 || t->id() == id) {
      result = t;
      break;
    }
  }
  found.clear();
  return result;
}

bool TouchEvent::interactsWith(const display::DisplayObject* target) const {
  auto& found = scratchTouches();
  found.clear();
  getTouches(target, {}, found);
  bool result = false;
  // True as soon as any match is not "ended"; walking from the end does not change the answer.
  for (auto it = found.rbegin(); it != found.rend(); ++it) {
    if ((*it)->phase() != "ended") {
      result = true;
      break;
    }
  }
  found.clear();
  return result;
}

void TouchEvent::dispatch(const std::vector<DispatcherRef>& chain) {
  if (chain.empty()) return;
  // A non-bubbling event reaches only chain[0].
  std::size_t chainLength = bubbles() ? chain.size() : 1;
  // The target is restored when the walk ends (the walk itself points it at the chain's first element).
  EventDispatcher* previousTarget = target();
  setTarget(chain[0].dispatcher);
  for (std::size_t i = 0; i < chainLength; ++i) {
    EventDispatcher* d = chain[i].dispatcher;
    // An object reached earlier through another touch's chain is skipped, but the walk continues
    // past it.
    if (std::find(mVisitedObjects.begin(), mVisitedObjects.end(), d) != mVisitedObjects.end()) continue;
    // A true result ends the walk, yet the object is still recorded as visited.
    bool stop = d->invokeEvent(*this);
    mVisitedObjects.push_back(d);
    if (stop) break;
  }
  setTarget(previousTarget);
}

platform::Variant TouchEvent::data() const {
  platform::VariantArray list;
  list.reserve(mTouches->size());
  for (const auto& t : *mTouches) list.emplace_back(t);
  return platform::Variant(std::move(list));
}

}  // namespace engine::events
