/*
 * Keeps child animations in a doubly linked list, with owning forward links (`_first`, `_next`)
 * and raw back links (`_last`, `_prev`), and renders each child from this timeline's time. add
 * first unlinks the child from any previous timeline. It then inserts the child after the last
 * child whose start is not later (when sorting), and uncaches when this timeline has a parent.
 * _remove undoes those links. render walks the list forward and re-checks the successor after each
 * child, so callbacks that move children do not derail the walk.
 */
#include "engine/animation/SimpleTimeline.h"

namespace engine::motion {

using platform::Variant;

std::shared_ptr<SimpleTimeline> SimpleTimeline::create(VarsPtr vars) {
  std::shared_ptr<SimpleTimeline> tl(new SimpleTimeline(std::move(vars)));
  // create attaches the timeline to a parent; createRoot skips that step and gives a timeline with
  // no parent.
  tl->_attach();
  return tl;
}

std::shared_ptr<SimpleTimeline> SimpleTimeline::createRoot() {
  return std::shared_ptr<SimpleTimeline>(new SimpleTimeline(nullptr));
}

SimpleTimeline::SimpleTimeline(VarsPtr v) : Animation(0, std::move(v)) {
  autoRemoveChildren = true;
  smoothChildTiming = true;
}

SimpleTimeline::~SimpleTimeline() {
  // Unlink one by one: letting the chain destroy itself would recurse once per child.
  std::shared_ptr<Animation> node = std::move(_first);
  _last = nullptr;
  while (node) {
    node->timeline = nullptr;
    node->_prev = nullptr;
    std::shared_ptr<Animation> next = std::move(node->_next);
    node = std::move(next);
  }
}

SimpleTimeline& SimpleTimeline::add(const Variant& value, const Variant& position, const std::string&, double) {
  std::shared_ptr<Animation> child = value.as<Animation>();
  if (!child) return *this;
  // A falsy position counts as 0; position 2 with delay 0.5 starts the child at 2.5.
  child->_startTime = (position.toBoolean() ? position.toNumber() : 0) + child->_delay;
  if (child->_paused && child->_parent() != this) {
    // A paused child arriving from another timeline gets a pause time mapped from this timeline's
    // raw time through its time scale: rawTime 4, start 2, scale 2 gives 2 + 2 / 2 = 3.
    child->_pauseTime = child->_startTime + (rawTime() - child->_startTime) / child->_timeScale;
  }
  // Unlinking first keeps the child in one list at a time; skipDisable leaves it enabled during
  // the move.
  if (child->timeline) child->timeline->_remove(child, true);
  child->_timeline = std::static_pointer_cast<SimpleTimeline>(shared_from_this());
  child->timeline = this;
  if (child->_gc) child->_enabled(true, true);

  Animation* prevTween = _last;
  if (_sortChildren) {
    // Walks back from the tail past children that start later, so children with equal start times
    // keep their insertion order.
    double st = child->_startTime;
    while (prevTween && prevTween->_startTime > st) prevTween = prevTween->_prev;
  }
  if (prevTween) {
    child->_next = prevTween->_next;
    prevTween->_next = child;
  } else {
    child->_next = _first;
    _first = child;
  }
  // A child with no successor becomes the new tail.
  if (child->_next) {
    child->_next->_prev = child.get();
  } else {
    _last = child.get();
  }
  child->_prev = prevTween;
  // Only a timeline with a parent passes the cache invalidation upward.
  if (!_timeline.expired()) _uncache(true);
  return *this;
}

SimpleTimeline& SimpleTimeline::insert(const Variant& child, const Variant& position) {
  return add(child, position.toBoolean() ? position : Variant(0), "normal", 0);
}

SimpleTimeline& SimpleTimeline::_remove(std::shared_ptr<Animation> tween, bool skipDisable) {
  // Removing a child that belongs to another timeline does nothing.
  if (tween->timeline == this) {
    if (!skipDisable) tween->_enabled(false, true);
    if (tween->_prev) {
      tween->_prev->_next = tween->_next;
    } else if (_first == tween) {
      _first = tween->_next;
    }
    if (tween->_next) {
      tween->_next->_prev = tween->_prev;
    } else if (_last == tween.get()) {
      _last = tween->_prev;
    }
    tween->_next = nullptr;
    tween->_prev = nullptr;
    tween->timeline = nullptr;
    if (!_timeline.expired()) _uncache(true);
  }
  return *this;
}

double SimpleTimeline::rawTime() { return _totalTime; }

void SimpleTimeline::render(double time, bool suppressEvents, bool force) {
  // The time is taken as given with no mapping; it is also stored as the previous raw time.
  _totalTime = _time = _rawPrevTime = time;
  std::shared_ptr<Animation> tween = _first;
  while (tween) {
    std::shared_ptr<Animation> next = tween->_next;
    // A callback may have moved or killed this child: only members of this list are rendered.
    if (tween->timeline == this && (tween->_active || (time >= tween->_startTime && !tween->_paused))) {
      // A child's local time is the distance from its start times its scale: time 3, start 1,
      // scale 2 gives 4.
      if (!tween->_reversed) {
        tween->render((time - tween->_startTime) * tween->_timeScale, suppressEvents, force);
      } else {
        double total = !tween->_dirty ? tween->_totalDuration : tween->totalDuration();
        // Reversed children play from their end: total 5, start 1, time 3, scale 1 renders at 5 -
        // 2 = 3.
        tween->render(total - (time - tween->_startTime) * tween->_timeScale, suppressEvents, force);
      }
    }
    // When a callback unlinked the child we meant to visit next, carry on from this child's
    // current successor (or stop when this child left the list too).
    if (next && next->timeline != this) next = tween->timeline == this ? tween->_next : nullptr;
    tween = std::move(next);
  }
}

}  // namespace engine::motion
