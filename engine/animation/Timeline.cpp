/*
 * Extends the simple timeline with labels, string positions, nested sequencing and completion
 * callbacks. Positions arrive as numbers, labels or relative strings and are resolved by
 * _parseTimeOrLabel before add links the child through the base class. The builders (to, from,
 * set, call and the stagger family) create a tween or a nested timeline and hand it to _place,
 * which kills it if placing throws. totalDuration is recomputed lazily while `_dirty`: it re-sorts
 * children and shifts all of them forward when one starts before 0. render moves the playhead,
 * walks the children forward or backward by direction, and fires start, update and completion
 * callbacks.
 */
#include "engine/animation/Timeline.h"

#include <cctype>
#include <limits>

#include "engine/animation/VarKeys.h"
#include "platform/Errors.h"
#include "platform/Log.h"

namespace engine::motion {

using platform::Variant;
using platform::VariantArray;
using platform::VariantMap;

namespace {

// parseInt(text, 10): leading blanks, a sign and digits; NaN when there are no digits.
double parseIntBase10(const std::string& text) {
  std::size_t i = 0;
  while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
  double sign = 1;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
    if (text[i] == '-') sign = -1;
    ++i;
  }
  std::size_t start = i;
  double value = 0;
  while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i]))) value = value * 10 + (text[i++] - '0');
  // With no digits the result is NaN, so "-" alone gives NaN while "  -12x" gives -12.
  return i == start ? NAN : sign * value;
}

bool looseTrue(const Variant& v) {
  // Only a value that converts to exactly 1 passes, so true, 1 and "1" count while 2 does not; all
  // other kinds are false.
  if (v.isBoolean() || v.isNumber() || v.isString()) return v.toNumber() == 1;
  return false;
}

// The original's `x != false`.
bool looseNotFalse(const Variant& v) {
  // Kinds other than boolean, number and string always count as not false.
  if (v.isBoolean() || v.isNumber() || v.isString()) return v.toNumber() != 0;
  return true;
}

const VariantArray& argsOf(const Variant& params) {
  static const VariantArray kNone;
  // Params that are not an array give one shared empty list.
  return params.isArray() ? *params.arrayPtr() : kNone;
}

// Turns a raw back link into an owning pointer, so the animation stays alive while callbacks run
// during a walk.
std::shared_ptr<Animation> strongRef(Animation* a) { return a ? a->shared_from_this() : nullptr; }

}  // namespace

Timeline::Timeline(VarsPtr v) : SimpleTimeline(std::move(v)) {}

std::shared_ptr<Timeline> Timeline::create(VarsPtr vars) {
  std::shared_ptr<Timeline> tl(new Timeline(std::move(vars)));
  tl->_attach();
  VarsPtr v = tl->vars;
  // These flags turn on only for values equal to 1.
  tl->autoRemoveChildren = looseTrue(v->get(VarKeys::autoRemoveChildren));
  tl->smoothChildTiming = looseTrue(v->get(VarKeys::smoothChildTiming));
  // Timelines built here always keep their children sorted by start time.
  tl->_sortChildren = true;
  tl->_onUpdate = v->get(VarKeys::onUpdate);
  const Variant tweens = v->get(VarKeys::tweens);
  if (tweens.isArray()) {
    Variant align = v->get(VarKeys::align);
    double stagger = v->get(VarKeys::stagger).toNumber();
    // A missing align falls back to "normal", and a non-numeric stagger becomes 0.
    tl->add(tweens, 0, align.toBoolean() ? align.toString() : "normal", std::isnan(stagger) ? 0 : stagger);
  }
  return tl;
}

Timeline& Timeline::add(const Variant& valueIn, const Variant& positionIn, const std::string& align, double stagger) {
  // Keeps this timeline alive while children and callbacks run.
  auto self = shared_from_this();
  Variant value = valueIn;
  Variant position = positionIn;
  if (!position.isNumber()) {
    // Resolving also removes `value` if it is already a child, so its own end does not count
    // toward an appended position.
    double resolved = _parseTimeOrLabel(position, 0, true, value);
    // A position that resolves to NaN would link a child that never plays.
    if (std::isnan(resolved)) throw platform::ArgumentError("Invalid position: " + position.toString());
    position = resolved;
  }
  if (!value.as<Animation>()) {
    if (value.isArray()) {
      double cur = position.toNumber();
      // The loop walks a copy of the array.
      const VariantArray items = *value.arrayPtr();
      for (Variant el : items) {
        // A nested array becomes a child timeline that holds its items.
        if (el.isArray()) {
          auto v = std::make_shared<VariantMap>();
          v->set(VarKeys::tweens, el);
          el = Variant(Timeline::create(v));
        }
        add(el, cur);
        if (!el.isString() && !el.isFunction()) {
          if (auto a = el.as<Animation>()) {
            // "sequence" places the next item at this one's end: start 2, duration 3, scale 1.5
            // puts the next item at 4.
            if (align == "sequence") {
              cur = a->_startTime + a->totalDuration() / a->_timeScale;
            } else if (align == "start") {
              // "start" pulls the child back by its delay, so the child itself begins at cur.
              a->_startTime -= a->delay();
            }
          }
        }
        // The stagger is added after every item, strings and functions included.
        cur += stagger;
      }
      // Durations are recomputed once, after the whole batch.
      _uncache(true);
      return *this;
    }
    // A string adds a label at the position instead of a child.
    if (value.isString()) return addLabel(value.string(), position);
    if (value.isFunction()) {
      // A bare function is wrapped in a zero-duration delayed call.
      value = Variant(Motion::delayedCall(0, value.function()));
    } else {
      platform::trace("Cannot add " + value.toString() + " into the Timeline: it is not a tween, timeline, function, or string.");
      return *this;
    }
  }
  std::shared_ptr<Animation> child = value.as<Animation>();
  SimpleTimeline::add(value, position);

  // A finished timeline that a new child extends plays on from where its playhead stands.
  if ((_gc || _time == _duration) && !_paused && _duration < duration()) {
    // This is evaluated once before climbing: whether the new child starts before this timeline's
    // current raw time.
    bool beforeRawTime = rawTime() > child->_startTime;
    std::shared_ptr<SimpleTimeline> tl = std::static_pointer_cast<SimpleTimeline>(self);
    while (tl) {
      std::shared_ptr<SimpleTimeline> up = tl->_timeline.lock();
      if (!up) break;
      // Under a smooth-timing parent, the level's current total time is applied again; otherwise a
      // disabled level is re-enabled.
      if (beforeRawTime && up->smoothChildTiming) {
        tl->totalTime(tl->_totalTime, true);
      } else if (tl->_gc) {
        tl->_enabled(true, false);
      }
      tl = up;
    }
  }
  return *this;
}

Timeline& Timeline::insert(const Variant& value, const Variant& timeOrLabel) {
  // A falsy position becomes 0; insertMultiple below does the same.
  return add(value, timeOrLabel.toBoolean() ? timeOrLabel : Variant(0));
}

Timeline& Timeline::insertMultiple(const Variant& tweens, const Variant& timeOrLabel, const std::string& align,
                                   double stagger) {
  return add(tweens, timeOrLabel.toBoolean() ? timeOrLabel : Variant(0), align, stagger);
}

Timeline& Timeline::append(const Variant& value, const Variant& offsetOrLabel) {
  // An append resolves against the end: a null time gives duration() plus the offset, after
  // `value` is removed if it is already a child.
  return add(value, _parseTimeOrLabel(nullptr, offsetOrLabel, true, value));
}

Timeline& Timeline::appendMultiple(const Variant& tweens, const Variant& offsetOrLabel, const std::string& align,
                                   double stagger) {
  return add(tweens, _parseTimeOrLabel(nullptr, offsetOrLabel, true, tweens), align, stagger);
}

Timeline& Timeline::_place(const std::shared_ptr<Animation>& made, const Variant& position) {
  // If positioning throws, the newly made animation is killed before the error propagates.
  try {
    return add(Variant(made), position);
  } catch (...) {
    made->kill();
    throw;
  }
}

Timeline& Timeline::to(const Variant& target, double duration, VarsPtr vars, const Variant& position) {
  // A zero or NaN duration becomes a set, which places a zero-length tween.
  if (duration == 0 || std::isnan(duration)) return set(target, std::move(vars), position);
  return _place(Motion::create(target, duration, std::move(vars)), position);
}

// from has no zero-duration shortcut.
Timeline& Timeline::from(const Variant& target, double duration, VarsPtr vars, const Variant& position) {
  return _place(Motion::from(target, duration, std::move(vars)), position);
}

Timeline& Timeline::fromTo(const Variant& target, double duration, VarsPtr fromVars, VarsPtr toVars,
                           const Variant& position) {
  if (duration == 0 || std::isnan(duration)) return set(target, std::move(toVars), position);
  return _place(Motion::fromTo(target, duration, std::move(fromVars), std::move(toVars)), position);
}

Timeline& Timeline::set(const Variant& target, VarsPtr vars, const Variant& position) {
  // The position is resolved here rather than in add, so immediateRender can compare it with the
  // current time.
  double at = _parseTimeOrLabel(position, 0, true);
  if (std::isnan(at)) throw platform::ArgumentError("Invalid position: " + position.toString());
  vars = _prepVars(std::move(vars));
  // Unless given, the set renders immediately only when it lands on the playhead of a running
  // timeline.
  if (vars->get(VarKeys::immediateRender).isNullish()) vars->set(VarKeys::immediateRender, at == _time && !_paused);
  return _place(Motion::create(target, 0, vars), at);
}

Timeline& Timeline::call(const Callable& callback, const Variant& params, const Variant& position) {
  return _place(Motion::delayedCall(0, callback, params, false), position);
}

Timeline& Timeline::staggerTo(const VariantArray& targets, double duration, VarsPtr vars, double stagger,
                              const Variant& position, const Variant& onCompleteAll,
                              const Variant& onCompleteAllParams) {
  // Each stagger call builds its own nested timeline, which carries the all-complete callback and
  // this timeline's smoothChildTiming.
  auto tlVars = std::make_shared<VariantMap>();
  tlVars->set(VarKeys::onComplete, onCompleteAll);
  tlVars->set(VarKeys::onCompleteParams, onCompleteAllParams);
  tlVars->set(VarKeys::smoothChildTiming, smoothChildTiming);
  std::shared_ptr<Timeline> tl = Timeline::create(tlVars);
  for (std::size_t i = 0; i < targets.size(); ++i) {
    // A startAt map is replaced by a fresh copy before each target, so targets do not share one
    // startAt map.
    if (!vars->get(VarKeys::startAt).isNullish()) {
      const Variant& startAt = vars->get(VarKeys::startAt);
      if (startAt.isMap()) vars->set(VarKeys::startAt, Variant(_copy(startAt.mapPtr())));
    }
    // Target i starts at i times the stagger, so a stagger of 0.2 puts the fourth target at 0.6.
    tl->to(targets[i], duration, _copy(vars), static_cast<double>(i) * stagger);
  }
  return add(Variant(tl), position);
}

Timeline& Timeline::staggerFrom(const VariantArray& targets, double duration, VarsPtr vars, double stagger,
                                const Variant& position, const Variant& onCompleteAll,
                                const Variant& onCompleteAllParams) {
  vars = _prepVars(std::move(vars));
  // from renders immediately by default unless the key was given, and always runs backwards.
  if (!vars->has(VarKeys::immediateRender)) vars->set(VarKeys::immediateRender, true);
  vars->set(VarKeys::runBackwards, true);
  return staggerTo(targets, duration, vars, stagger, position, onCompleteAll, onCompleteAllParams);
}

Timeline& Timeline::staggerFromTo(const VariantArray& targets, double duration, VarsPtr fromVars, VarsPtr toVars,
                                  double stagger, const Variant& position, const Variant& onCompleteAll,
                                  const Variant& onCompleteAllParams) {
  toVars = _prepVars(std::move(toVars));
  fromVars = _prepVars(std::move(fromVars));
  toVars->set(VarKeys::startAt, Variant(fromVars));
  // Immediate render holds unless either vars sets it to a false-like value.
  toVars->set(VarKeys::immediateRender, looseNotFalse(toVars->get(VarKeys::immediateRender)) &&
                                            looseNotFalse(fromVars->get(VarKeys::immediateRender)));
  return staggerTo(targets, duration, toVars, stagger, position, onCompleteAll, onCompleteAllParams);
}

Timeline& Timeline::addPause(const Variant& position, const Variant& callback, const Variant& params) {
  // The callback lives in a child of this timeline, so capturing the timeline strongly would form
  // an ownership cycle through that child.
  std::weak_ptr<Timeline> weak = std::static_pointer_cast<Timeline>(shared_from_this());
  Callable pauseCallback([weak](const VariantArray& args) -> Variant {
    auto tl = weak.lock();
    auto tween = args.empty() ? nullptr : args[0].as<Motion>();
    if (tl && tween) tl->_pauseCallback(tween, args.size() > 1 ? args[1] : Variant(), args.size() > 2 ? args[2] : Variant());
    return Variant();
  });
  // The first argument is VarKeys::self, which the callback reads as the delayed-call tween so it
  // can pause at that tween's start.
  return call(pauseCallback, Variant::array({VarKeys::self, callback, params}), position);
}

void Timeline::_pauseCallback(const std::shared_ptr<Motion>& tween, const Variant& callback, const Variant& params) {
  // Pausing at the tween's own start time puts the playhead exactly on the pause point, even when
  // the frame went past it.
  pause(tween->_startTime);
  if (callback.isFunction()) callback.call(argsOf(params));
}

Timeline& Timeline::addLabel(const std::string& label, const Variant& position) {
  // appendIfAbsent is false, so an unknown label in the position resolves to the offset alone.
  _labels.set(label, _parseTimeOrLabel(position, 0, false));
  return *this;
}

Timeline& Timeline::removeLabel(const std::string& label) {
  _labels.remove(label);
  return *this;
}

double Timeline::getLabelTime(const std::string& label) const {
  // A missing label reports -1.
  return _labels.has(label) ? _labels.get(label).toNumber() : -1;
}

Timeline& Timeline::remove(const Variant& value) {
  if (auto a = value.as<Animation>()) {
    _remove(a, false);
    return *this;
  }
  if (value.isArray()) {
    const VariantArray items = *value.arrayPtr();
    // An array removes each of its items, last first.
    for (std::size_t i = items.size(); i-- > 0;) remove(items[i]);
    return *this;
  }
  if (value.isString()) return removeLabel(value.string());
  // Any other value is treated as a target, and its tweens in this timeline are killed.
  kill(nullptr, value);
  return *this;
}

SimpleTimeline& Timeline::_remove(std::shared_ptr<Animation> tween, bool skipDisable) {
  SimpleTimeline::_remove(std::move(tween), skipDisable);
  // An emptied timeline resets its time and durations to 0; otherwise a playhead past the new last
  // child's end is pulled back to the end.
  if (!_last) {
    _time = _totalTime = _duration = _totalDuration = 0;
  } else if (_time > _last->_startTime + _last->_totalDuration / _last->_timeScale) {
    _time = duration();
    _totalTime = _totalDuration;
  }
  return *this;
}

Timeline& Timeline::clear(bool labels) {
  // Tweens and direct child timelines are collected first, then disabled from the end.
  AnimationList children = getChildren(false, true, true);
  _time = _totalTime = 0;
  for (std::size_t i = children.size(); i-- > 0;) children[i]->_enabled(false, false);
  if (labels) _labels = VariantMap();
  _uncache(true);
  return *this;
}

bool Timeline::_kill(const Variant& killVars, const Variant& target) {
  // With no vars and no target, the timeline itself is killed by disabling it.
  if (killVars.isNullish() && target.isNullish()) return _enabled(false, false);
  AnimationList tweens;
  if (target.isNullish()) {
    tweens = getChildren(true, true, false);
  } else {
    for (auto& m : getTweensOf(target)) tweens.push_back(m);
  }
  bool changed = false;
  // The result reports whether any child's kill changed anything.
  for (std::size_t i = tweens.size(); i-- > 0;)
    if (tweens[i]->_kill(killVars, target)) changed = true;
  return changed;
}

Timeline::AnimationList Timeline::getChildren(bool nested, bool tweens, bool timelines, double ignoreBeforeTime) {
  AnimationList a;
  for (Animation* tween = _first.get(); tween; tween = tween->_next.get()) {
    // Children that start before ignoreBeforeTime are skipped at this level only; nested children
    // are not filtered by it.
    if (tween->_startTime < ignoreBeforeTime) continue;
    if (auto tl = dynamic_cast<Timeline*>(tween)) {
      if (timelines) a.push_back(tween->shared_from_this());
      if (nested) {
        AnimationList sub = tl->getChildren(true, tweens, timelines);
        a.insert(a.end(), sub.begin(), sub.end());
      }
    } else if (tweens && dynamic_cast<Motion*>(tween)) {
      a.push_back(tween->shared_from_this());
    }
  }
  return a;
}

Motion::MotionList Timeline::getTweensOf(const Variant& target, bool nested) {
  // A disabled timeline is enabled for the lookup and restored to disabled afterwards.
  bool disabled = _gc;
  if (disabled) _enabled(true, true);
  Motion::MotionList tweens = Motion::getTweensOf(target);
  Motion::MotionList a;
  for (std::size_t i = tweens.size(); i-- > 0;) {
    // A tween matches if it is a direct child or, with nested, if this timeline is anywhere above
    // it.
    if (tweens[i]->timeline == this || (nested && _contains(*tweens[i]))) a.push_back(tweens[i]);
  }
  if (disabled) _enabled(false, true);
  return a;
}

bool Timeline::_contains(const Animation& tween) const {
  // Climbs the raw parent links up to the top.
  for (const SimpleTimeline* tl = tween.timeline; tl; tl = tl->timeline)
    if (tl == this) return true;
  return false;
}

bool Timeline::_hasPausedChild() const {
  for (const Animation* tween = _first.get(); tween; tween = tween->_next.get()) {
    // Nested timelines are searched as well, so a paused grandchild blocks completion in render.
    if (tween->_paused) return true;
    if (auto tl = dynamic_cast<const Timeline*>(tween); tl && tl->_hasPausedChild()) return true;
  }
  return false;
}

bool Timeline::usesFrames() const {
  std::shared_ptr<SimpleTimeline> tl = _timeline.lock();
  // Climbs to the topmost timeline and compares it with the frames root.
  while (tl) {
    std::shared_ptr<SimpleTimeline> up = tl->_timeline.lock();
    if (!up) break;
    tl = up;
  }
  return tl && tl == _rootFramesTimeline;
}

double Timeline::rawTime() {
  // A paused timeline reports its frozen total time.
  if (_paused) return _totalTime;
  SimpleTimeline* tl = _parent();
  // Maps the parent's raw time into local time, with a missing parent counting as 0: parent 5,
  // start 2, scale 2 gives 6.
  return ((tl ? tl->rawTime() : 0) - _startTime) * _timeScale;
}

Animation& Timeline::seek(const Variant& position, bool suppressEvents) {
  // Labels and relative strings are resolved here without creating new labels.
  return totalTime(position.isNumber() ? position.toNumber() : _parseTimeOrLabel(position, 0, false), suppressEvents);
}

Animation& Timeline::gotoAndPlay(const Variant& position, bool suppressEvents) { return play(position, suppressEvents); }
Animation& Timeline::gotoAndStop(const Variant& position, bool suppressEvents) { return pause(position, suppressEvents); }
Animation& Timeline::stop() { return paused(true); }

Timeline& Timeline::shiftChildren(double amount, bool adjustLabels, double ignoreBeforeTime) {
  // Children that start before ignoreBeforeTime stay where they are, and so do such labels when
  // adjustLabels is set.
  for (Animation* tween = _first.get(); tween; tween = tween->_next.get())
    if (tween->_startTime >= ignoreBeforeTime) tween->_startTime += amount;
  if (adjustLabels) {
    VariantMap shifted;
    for (const auto& [name, time] : _labels) {
      double t = time.toNumber();
      shifted.set(name, t >= ignoreBeforeTime ? t + amount : t);
    }
    _labels = std::move(shifted);
  }
  _uncache(true);
  return *this;
}

Animation& Timeline::invalidate() {
  // Invalidates each direct child.
  for (std::shared_ptr<Animation> tween = _first; tween; tween = tween->_next) tween->invalidate();
  return *this;
}

bool Timeline::_enabled(bool enabled, bool ignoreTimeline) {
  // Children are toggled only when the state actually changes; enabling while `_gc` is set is such
  // a change.
  if (enabled == _gc) {
    for (std::shared_ptr<Animation> tween = _first; tween; tween = tween->_next) tween->_enabled(enabled, true);
  }
  return SimpleTimeline::_enabled(enabled, ignoreTimeline);
}

double Timeline::duration() {
  if (_dirty) totalDuration();
  return _duration;
}

Animation& Timeline::duration(double value) {
  // Sets the length by scaling time: a duration of 4 set to 2 gives timeScale 2. A zero on either
  // side is ignored.
  if (duration() != 0 && value != 0) timeScale(_duration / value);
  return *this;
}

double Timeline::totalDuration() {
  if (_dirty) {
    double max = 0;
    // The walk goes from the tail, and prevStart holds the start of the child after the current
    // one, so a child that starts later than its successor is out of order.
    double prevStart = std::numeric_limits<double>::infinity();
    std::shared_ptr<Animation> tween = strongRef(_last);
    while (tween) {
      std::shared_ptr<Animation> prev = strongRef(tween->_prev);
      if (tween->_dirty) tween->totalDuration();
      if (tween->_startTime > prevStart && _sortChildren && !tween->_paused) {
        // Re-adding puts the child back in sorted position; the delay is subtracted because add
        // adds it again.
        add(Variant(tween), tween->_startTime - tween->_delay);  // back to its place in the order
      } else {
        prevStart = tween->_startTime;
      }
      if (tween->_startTime < 0 && !tween->_paused) {
        // A child before the start: everything moves so that it starts at 0.
        max -= tween->_startTime;
        SimpleTimeline* parent = _parent();
        // Under a smooth-timing parent, this timeline's own start moves earlier by the same amount
        // in parent time, so its children keep their place relative to the parent.
        if (parent && parent->smoothChildTiming) _startTime += tween->_startTime / _timeScale;
        // A child at -2 moves every child forward by 2, and max grows by 2 to match.
        shiftChildren(-tween->_startTime, false, -9999999999);
        prevStart = 0;
      }
      // A child's end in this timeline's time: start 1, total 4, scale 2 ends at 3.
      double end = tween->_startTime + tween->_totalDuration / tween->_timeScale;
      if (end > max) max = end;
      tween = std::move(prev);
    }
    _duration = _totalDuration = max;
    _dirty = false;
  }
  return _totalDuration;
}

Animation& Timeline::totalDuration(double value) {
  if (totalDuration() != 0 && value != 0) timeScale(_totalDuration / value);
  return *this;
}

void Timeline::render(double time, bool suppressEvents, bool force) {
  // Keeps this timeline alive while child callbacks run.
  auto self = shared_from_this();
  if (_gc) _enabled(true, false);
  double totalDur = !_dirty ? _totalDuration : totalDuration();
  double prevTime = _time;
  double prevStart = _startTime;
  double prevTimeScale = _timeScale;
  bool prevPaused = _paused;
  const std::string* callback = nullptr;
  const std::string* callbackParams = nullptr;
  bool isComplete = false;
  bool internalForce = false;

  // At or past the end, the time is clamped to the total duration.
  if (time >= totalDur) {
    _totalTime = _time = totalDur;
    if (!_reversed && !_hasPausedChild()) {
      isComplete = true;
      callback = &VarKeys::onComplete;
      callbackParams = &VarKeys::onCompleteParams;
      // A zero-duration timeline cannot move its playhead, so crossing zero forces the children to
      // render.
      if (_duration == 0 && (time == 0 || _rawPrevTime < 0 || _rawPrevTime == _tinyNum) && _rawPrevTime != time &&
          _first) {
        internalForce = true;
        if (_rawPrevTime > _tinyNum) {
          callback = &VarKeys::onReverseComplete;
          callbackParams = &VarKeys::onReverseCompleteParams;
        }
      }
    }
    // For a zero duration at time 0 with suppressed events, a marker value is stored instead of 0
    // so the next render can tell this visit apart.
    _rawPrevTime = (_duration != 0 || !suppressEvents || time != 0 || _rawPrevTime == time) ? time : _tinyNum;
    // Children are rendered slightly past the end so that each one reaches its own completion.
    time = totalDur + 0.0001;
  } else if (time < 0.0000001) {
    _totalTime = _time = 0;
    if (prevTime != 0 || (_duration == 0 && _rawPrevTime != _tinyNum &&
                          (_rawPrevTime > 0 || (time < 0 && _rawPrevTime >= 0)))) {
      callback = &VarKeys::onReverseComplete;
      callbackParams = &VarKeys::onReverseCompleteParams;
      // Reaching the start counts as completion only when the timeline is reversed.
      isComplete = _reversed;
    }
    if (time < 0) {
      // A negative time deactivates the timeline; coming from a non-negative time forces a render
      // so the children can rewind.
      _active = false;
      if (_rawPrevTime >= 0 && _first) internalForce = true;
      _rawPrevTime = time;
    } else {
      _rawPrevTime = (_duration != 0 || !suppressEvents || time != 0 || _rawPrevTime == time) ? time : _tinyNum;
      time = 0;
      // The first render at 0 is forced so the children are rendered even though the time did not
      // change.
      if (!_initted) internalForce = true;
    }
  } else {
    _totalTime = _time = _rawPrevTime = time;
  }

  // Nothing happens when the playhead did not move or there are no children, unless a render is
  // forced.
  if ((_time == prevTime || !_first) && !force && !internalForce) return;
  _initted = true;
  // The timeline becomes active on its first forward move while not paused.
  if (!_active && !_paused && _time != prevTime && time > 0) _active = true;
  // onStart fires when the playhead leaves 0.
  if (prevTime == 0 && _time != 0 && !suppressEvents) {
    Variant onStart = vars->get(VarKeys::onStart);
    if (onStart.toBoolean()) {
      Variant params = vars->get(VarKeys::onStartParams);
      _call(onStart, params);
    }
  }

  // Maps this timeline's time into a child's local time, and from the child's end when it is
  // reversed.
  auto renderChild = [&](Animation& tween) {
    if (!tween._reversed) {
      tween.render((time - tween._startTime) * tween._timeScale, suppressEvents, force);
    } else {
      double total = !tween._dirty ? tween._totalDuration : tween.totalDuration();
      tween.render(total - (time - tween._startTime) * tween._timeScale, suppressEvents, force);
    }
  };
  // Each walk reads the next child first; a callback that unlinks it makes the walk continue from
  // the current child's successor in the list (or stop when that child left the list too).
  if (_time >= prevTime) {
    // A forward move walks from head to tail and renders the children that have started by the new
    // time.
    std::shared_ptr<Animation> tween = _first;
    while (tween) {
      std::shared_ptr<Animation> next = tween->_next;
      // A callback that pauses this timeline stops the walk at once.
      if (_paused && !prevPaused) break;
      if (tween->timeline == this &&
          (tween->_active || (tween->_startTime <= _time && !tween->_paused && !tween->_gc))) {
        renderChild(*tween);
      }
      if (next && next->timeline != this) next = tween->timeline == this ? tween->_next : nullptr;
      tween = std::move(next);
    }
  } else {
    // A backward move walks from tail to head and tests starts against the previous time, so
    // children that were playing get rewound.
    std::shared_ptr<Animation> tween = strongRef(_last);
    while (tween) {
      std::shared_ptr<Animation> next = strongRef(tween->_prev);
      if (_paused && !prevPaused) break;
      if (tween->timeline == this &&
          (tween->_active || (tween->_startTime <= prevTime && !tween->_paused && !tween->_gc))) {
        renderChild(*tween);
      }
      if (next && next->timeline != this) next = tween->timeline == this ? strongRef(tween->_prev) : nullptr;
      tween = std::move(next);
    }
  }

  // onUpdate fires after the children on every render that was not skipped above.
  if (_onUpdate.toBoolean() && !suppressEvents) {
    Variant fn = _onUpdate;
    Variant params = vars->get(VarKeys::onUpdateParams);
    _call(fn, params);
  }

  // The callback is skipped when a child callback disabled this timeline, moved its start without
  // changing its scale, or made its duration longer while not at 0.
  if (callback && !_gc && (prevStart == _startTime || prevTimeScale != _timeScale) &&
      (_time == 0 || totalDur >= totalDuration())) {
    if (isComplete) {
      SimpleTimeline* parent = _parent();
      // Completing under a parent that auto-removes children disables this timeline.
      if (parent && parent->autoRemoveChildren) _enabled(false, false);
      _active = false;
    }
    if (!suppressEvents) {
      Variant fn = vars->get(*callback);
      if (fn.isFunction()) {
        Variant params = vars->get(*callbackParams);
        _call(fn, params);
      }
    }
  }
}

double Timeline::_parseTimeOrLabel(const Variant& timeOrLabel, const Variant& offsetOrLabel, bool appendIfAbsent,
                                   const Variant& ignore) {
  // Any item in `ignore` that is a child is removed first, so the timeline is measured without it.
  if (auto a = ignore.as<Animation>()) {
    if (a->timeline == this) remove(ignore);
  } else if (ignore.isArray()) {
    const VariantArray items = *ignore.arrayPtr();
    for (std::size_t i = items.size(); i-- > 0;) {
      auto el = items[i].as<Animation>();
      if (el && el->timeline == this) remove(items[i]);
    }
  }
  if (offsetOrLabel.isString()) {
    // A numeric time with an unknown offset label appends the label at that time: time 5 with
    // duration 3 passes an offset of 2, so the label lands at 5.
    bool shift = appendIfAbsent && timeOrLabel.isNumber() && !_labels.has(offsetOrLabel.string());
    return _parseTimeOrLabel(offsetOrLabel, shift ? timeOrLabel.toNumber() - duration() : 0, appendIfAbsent);
  }
  double offset = offsetOrLabel.toBoolean() ? offsetOrLabel.toNumber() : 0;
  // Strings that are not numbers, or that name a label, are parsed as labels or relative
  // positions.
  if (timeOrLabel.isString() && (std::isnan(timeOrLabel.toNumber()) || _labels.has(timeOrLabel.string()))) {
    const std::string& text = timeOrLabel.string();
    std::size_t i = text.find('=');
    if (i == std::string::npos) {
      if (!_labels.has(text)) {
        if (!appendIfAbsent) return offset;
        double at = duration() + offset;
        _labels.set(text, at);
        return at;
      }
      return _labels.get(text).toNumber() + offset;
    }
    std::string signText = i >= 1 ? std::string(1, text[i - 1]) : std::string();
    // The character before '=' gives the sign: "+=2" gives 2 and "-=1.5" gives -1.5.
    offset = parseIntBase10(signText + "1") * platform::stringToNumber(text.substr(i + 1));
    // Text before the sign names a label to use as the base, as in "intro+=1"; without it, the
    // base is the end.
    double base = i > 1 ? _parseTimeOrLabel(Variant(text.substr(0, i - 1)), 0, appendIfAbsent) : duration();
    return base + offset;
  }
  // A null position appends at the end plus the offset.
  if (timeOrLabel.isNullish()) return duration() + offset;
  return timeOrLabel.toNumber() + offset;
}

std::shared_ptr<Timeline> Timeline::exportRoot(VarsPtr vars, bool omitDelayedCalls) {
  // Moves everything currently on the root into a new timeline that sits at root time 0 and
  // mirrors the root's time, so children keep their start times.
  if (!vars) vars = std::make_shared<VariantMap>();
  if (!vars->has(VarKeys::smoothChildTiming)) vars->set(VarKeys::smoothChildTiming, true);
  std::shared_ptr<Timeline> tl = Timeline::create(vars);
  std::shared_ptr<SimpleTimeline> root = tl->_timeline.lock();
  // The new timeline is detached before the sweep so that it is not added into itself.
  root->_remove(tl, true);
  tl->_startTime = 0;
  tl->_rawPrevTime = tl->_time = tl->_totalTime = root->_time;
  std::shared_ptr<Animation> tween = root->_first;
  while (tween) {
    std::shared_ptr<Animation> next = tween->_next;
    auto motion = std::dynamic_pointer_cast<Motion>(tween);
    // A delayed call is recognised as a tween whose target is the same function as its onComplete.
    bool delayedCall = motion && motion->target.isFunction() &&
                       motion->target.strictEquals(motion->vars->get(VarKeys::onComplete));
    // Each child goes in at its start minus its delay, because add adds the delay back.
    if (!omitDelayedCalls || !delayedCall) tl->add(Variant(tween), tween->_startTime - tween->_delay);
    tween = std::move(next);
  }
  // The new timeline is reattached to the root at 0 after the sweep.
  root->add(Variant(tl), 0);
  return tl;
}

Timeline::VarsPtr Timeline::_prepVars(VarsPtr vars) {
  if (!vars) throw platform::TypeError("Cannot access a property or method of a null object reference.");
  // A wrapper map is unwrapped to its inner vars map, and a wrapper without one throws.
  if (vars->get(VarKeys::isVarsWrapper).toBoolean()) {
    const Variant& inner = vars->get(VarKeys::vars);
    if (!inner.isMap()) throw platform::TypeError("Cannot access a property or method of a null object reference.");
    return inner.mapPtr();
  }
  return vars;
}

Timeline::VarsPtr Timeline::_copy(const VarsPtr& vars) {
  auto copy = std::make_shared<VariantMap>();
  for (const auto& [key, value] : *vars) copy->set(key, value);
  return copy;
}

}  // namespace engine::motion
