/*
 * Base of the animation hierarchy. It holds the timing state (start time, delay, duration, time
 * scale, pause and reverse direction) and keeps it consistent with the parent SimpleTimeline. The
 * first attach creates two process-wide root timelines, one driven by the ticker's timer and one
 * by frame count, and registers a frame listener that renders both. When the parent has
 * smoothChildTiming, setters such as totalTime, timeScale and paused recompute _startTime against
 * the parent's playhead. _uncache marks the chain of timelines dirty. render does nothing at this
 * level. Callbacks go through _call, which puts the animation itself in place of VarKeys::self
 * arguments.
 */
#include "engine/animation/Animation.h"

#include <stdexcept>

#include "engine/animation/SimpleTimeline.h"
#include "engine/animation/Ticker.h"
#include "engine/animation/VarKeys.h"
#include "platform/Errors.h"

namespace engine::motion {

using platform::Variant;
using platform::VariantArray;
using platform::VariantMap;

// -1 means the roots do not exist yet; _attach tests it once.
double Animation::_rootFrame = -1;
std::shared_ptr<SimpleTimeline> Animation::_rootTimeline;
std::shared_ptr<SimpleTimeline> Animation::_rootFramesTimeline;

Animation::Animation(double duration, VarsPtr v) {
  // A null vars becomes an empty map, so every later get works.
  vars = v ? std::move(v) : std::make_shared<VariantMap>();
  // A vars object flagged as a wrapper carries the real vars under VarKeys::vars; an inner value
  // that is not a map gives an empty map.
  if (vars->get(VarKeys::isVarsWrapper).toBoolean()) {
    const Variant& inner = vars->get(VarKeys::vars);
    vars = inner.isMap() ? inner.mapPtr() : std::make_shared<VariantMap>();
  }
  // NaN and both signed zeros are stored as plain 0.
  _duration = _totalDuration = (duration == 0 || std::isnan(duration)) ? 0 : duration;
  double d = vars->get(VarKeys::delay).toNumber();
  _delay = (d == 0 || std::isnan(d)) ? 0 : d;
  _timeScale = 1;
  _totalTime = _time = 0;
  data = vars->get(VarKeys::data);
  _rawPrevTime = -1;
}

Animation::~Animation() = default;

void Animation::_attach() {
  if (_rootFrame == -1) {
    _rootFrame = 0;
    _rootFramesTimeline = SimpleTimeline::createRoot();
    _rootTimeline = SimpleTimeline::createRoot();
    // The time root counts the ticker's timer divided by 1000 from this moment; the frames root
    // counts frames from 0.
    _rootTimeline->_startTime = Ticker::getTimer() / 1000;
    _rootFramesTimeline->_startTime = 0;
    _rootTimeline->_active = _rootFramesTimeline->_active = true;
    Ticker::addFrameListener(Ticker::Listener([] { _updateRoot(); }), 0);
    // The roots live for the whole process: references that are never released keep them out of the
    // static destruction at exit, whatever its order.
    static auto* keep = new std::shared_ptr<SimpleTimeline>[2]{_rootTimeline, _rootFramesTimeline};
    (void)keep;
  }
  // The animation is placed at the chosen root's current time, so it starts from the root's
  // playhead.
  SimpleTimeline* tl = vars->get(VarKeys::useFrames).toBoolean() ? _rootFramesTimeline.get() : _rootTimeline.get();
  tl->add(Variant(shared_from_this()), tl->_time);
  // Only a strict boolean true reverses; a truthy value such as 1 does not.
  _reversed = vars->get(VarKeys::reversed).strictEquals(Variant(true));
  // Pausing happens after the add, because paused() reads the parent's raw time.
  if (vars->get(VarKeys::paused).toBoolean()) paused(true);
}

void Animation::_updateRoot() {
  _rootFrame += 1;
  // For example, a timer of 5000 with _startTime 2 renders the time root at 3 times its time
  // scale.
  _rootTimeline->render((Ticker::getTimer() / 1000 - _rootTimeline->_startTime) * _rootTimeline->_timeScale, false,
                        false);
  _rootFramesTimeline->render((_rootFrame - _rootFramesTimeline->_startTime) * _rootFramesTimeline->_timeScale,
                              false, false);
}

Animation& Animation::delay(double value) {
  SimpleTimeline* tl = _parent();
  if (!tl) throw platform::IllegalOperationError("A root timeline has no delay");
  // With smooth timing the start shifts by the change in delay: raising the delay from 1 to 3
  // moves the start 2 later.
  if (tl->smoothChildTiming) startTime(_startTime + value - _delay);
  _delay = value;
  return *this;
}

double Animation::duration() {
  // Reading clears the dirty flag that _uncache sets.
  _dirty = false;
  return _duration;
}

Animation& Animation::duration(double value) {
  _duration = _totalDuration = value;
  _uncache(true);
  SimpleTimeline* tl = _parent();
  // When the playhead is strictly inside the old span, re-applying the same total time recomputes
  // _startTime against the new duration.
  if (tl && tl->smoothChildTiming && _time > 0 && _time < _duration && value != 0) totalTime(_totalTime, true);
  return *this;
}

double Animation::totalDuration() {
  _dirty = false;
  return _totalDuration;
}

Animation& Animation::totalDuration(double value) {
  _dirty = false;
  return duration(value);
}

Animation& Animation::time(double value, bool suppressEvents) {
  if (_dirty) totalDuration();
  // Only values above the duration are clamped here; negative values go on to totalTime.
  if (value > _duration) value = _duration;
  return totalTime(value, suppressEvents);
}

Animation& Animation::totalTime(double time, bool suppressEvents, bool uncapped) {
  std::shared_ptr<SimpleTimeline> tl = _timeline.lock();
  if (!tl) return *this;
  // Holding a shared reference keeps this animation alive while rendering or re-parenting could
  // drop other owners.
  auto self = shared_from_this();
  // A negative time counts back from the end: a total of 10 and a time of -2 give 8. restart
  // passes uncapped, so its negative delay is not wrapped.
  if (time < 0 && !uncapped) time += totalDuration();
  if (tl->smoothChildTiming) {
    if (_dirty) totalDuration();
    double totalDur = _totalDuration;
    if (time > totalDur && !uncapped) time = totalDur;
    // The start is the parent's time minus the local time, divided by the scale; reversed
    // animations measure from the end. For example, parent 10, time 4 and scale 2 give a start of
    // 8; reversed with a total of 6 they give (6-4)/2=1, so 9.
    _startTime = (_paused ? _pauseTime : tl->_time) - ((!_reversed ? time : totalDur - time) / _timeScale);
    if (!tl->_dirty) _uncache(false);
    // Keep every ancestor's playhead consistent with its new child.
    std::shared_ptr<SimpleTimeline> t = tl;
    while (t) {
      std::shared_ptr<SimpleTimeline> up = t->_timeline.lock();
      if (!up) break;
      // Where a timeline's parent time no longer matches its start plus total time over its scale,
      // re-applying that timeline's total time realigns its start, going up level by level.
      if (up->_time != (t->_startTime + t->_totalTime) / t->_timeScale) t->totalTime(t->_totalTime, true);
      t = up;
    }
  }
  // Setting the time of a disabled animation enables it again.
  if (_gc) _enabled(true, false);
  // Render only on a change of time, except that zero-duration animations always render.
  if (_totalTime != time || _duration == 0) render(time, suppressEvents, false);
  return *this;
}

double Animation::progress() { return _time / duration(); }
Animation& Animation::progress(double value, bool suppressEvents) {
  return totalTime(duration() * value, suppressEvents);
}
double Animation::totalProgress() { return _time / duration(); }
Animation& Animation::totalProgress(double value, bool suppressEvents) {
  return totalTime(duration() * value, suppressEvents);
}

Animation& Animation::startTime(double value) {
  if (value != _startTime) {
    _startTime = value;
    // A parent that sorts its children gets the animation re-added, so its order reflects the new
    // start.
    if (timeline && timeline->_sortChildren) timeline->add(Variant(shared_from_this()), value - _delay);
  }
  return *this;
}

Animation& Animation::timeScale(double value) {
  // A zero or NaN scale becomes 1e-6, so totalTime and isActive never divide by zero.
  if (value == 0 || std::isnan(value)) value = 1e-6;
  SimpleTimeline* tl = _parent();
  if (tl && tl->smoothChildTiming) {
    double t = !std::isnan(_pauseTime) ? _pauseTime : tl->_totalTime;
    // This keeps the local position fixed: with t 10, start 4, old scale 1 and new scale 2, the
    // start becomes 7, and (10-7)*2 is still 6.
    _startTime = t - (t - _startTime) * _timeScale / value;
  }
  _timeScale = value;
  return _uncache(false);
}

Animation& Animation::reversed(bool value) {
  if (value != _reversed) {
    _reversed = value;
    SimpleTimeline* tl = _parent();
    // Without smooth timing the total time is mirrored (3 of 10 becomes 7). With smooth timing the
    // same time is re-applied, so the start moves instead.
    totalTime(tl && !tl->smoothChildTiming ? totalDuration() - _totalTime : _totalTime, true);
  }
  return *this;
}

Animation& Animation::paused(bool value) {
  std::shared_ptr<SimpleTimeline> tl = _timeline.lock();
  auto self = shared_from_this();
  if (value != _paused && tl) {
    double raw = tl->rawTime();
    double elapsed = raw - _pauseTime;
    if (!value && tl->smoothChildTiming) {
      // On resume, the start moves later by the time spent paused, so the playhead continues where
      // it stopped.
      _startTime += elapsed;
      _uncache(false);
    }
    // NaN marks "not paused"; timeScale relies on this to choose the parent's time.
    _pauseTime = value ? raw : NAN;
    _paused = value;
    // An animation is active only while unpaused and strictly inside its span.
    _active = !value && _totalTime > 0 && _totalTime < _totalDuration;
    if (!value && elapsed != 0 && _initted && duration() != 0) {
      render(tl->smoothChildTiming ? _totalTime : (raw - _startTime) / _timeScale, true, true);
    }
  }
  if (_gc && !value) _enabled(true, false);
  return *this;
}

Animation& Animation::play(const Variant& from, bool suppressEvents) {
  if (_given(from)) seek(from, suppressEvents);
  reversed(false);
  return paused(false);
}

Animation& Animation::pause(const Variant& atTime, bool suppressEvents) {
  if (_given(atTime)) seek(atTime, suppressEvents);
  return paused(true);
}

Animation& Animation::resume(const Variant& from, bool suppressEvents) {
  if (_given(from)) seek(from, suppressEvents);
  return paused(false);
}

Animation& Animation::reverse(const Variant& from, bool suppressEvents) {
  // If a position is given and it is falsy, such as 0, the animation seeks to its total duration,
  // so it plays backwards from the end.
  if (_given(from)) seek(from.toBoolean() ? from : Variant(totalDuration()), suppressEvents);
  reversed(true);
  return paused(false);
}

Animation& Animation::restart(bool includeDelay, bool suppressEvents) {
  reversed(false);
  paused(false);
  // With includeDelay the time becomes -delay, left unwrapped by uncapped; a delay of 2 starts the
  // animation at -2, so the delay plays again.
  return totalTime(includeDelay ? -_delay : 0, suppressEvents, true);
}

Animation& Animation::seek(const Variant& position, bool suppressEvents) {
  return totalTime(position.toNumber(), suppressEvents);
}

Animation& Animation::invalidate() { return *this; }

Animation& Animation::kill(const Variant& vars, const Variant& target) {
  _kill(vars, target);
  return *this;
}

bool Animation::isActive() {
  SimpleTimeline* tl = _parent();
  // A root animation with no parent always counts as active.
  if (!tl) return true;
  double rawTime = tl->rawTime();
  // The animation is active while the parent's raw time lies in [start, start + totalDuration /
  // timeScale).
  return !_gc && !_paused && tl->isActive() && rawTime >= _startTime &&
         rawTime < _startTime + totalDuration() / _timeScale;
}

Variant Animation::eventCallback(const std::string& type) const {
  // A type not beginning with "on" returns the animation itself instead of a callback.
  if (type.compare(0, 2, "on") != 0) return Variant(std::const_pointer_cast<Animation>(shared_from_this()));
  return vars->get(type);
}

Animation& Animation::eventCallback(const std::string& type, const Variant& callback, const Variant& params) {
  if (type.compare(0, 2, "on") != 0) return *this;
  if (callback.isNullish()) {
    vars->remove(type);
  } else {
    vars->set(type, callback);
    // The parameters are stored next to the callback under type + "Params".
    vars->set(type + "Params", params);
  }
  // onUpdate is also kept in _onUpdate, so the render path need not look it up in vars.
  if (type == VarKeys::onUpdate) _onUpdate = callback.isNullish() ? Variant(nullptr) : callback;
  return *this;
}

void Animation::render(double, bool, bool) {}

bool Animation::_enabled(bool enabled, bool ignoreTimeline) {
  auto self = shared_from_this();
  _gc = !enabled;
  _active = enabled && !_paused && _totalTime > 0 && _totalTime < _totalDuration;
  if (!ignoreTimeline) {
    // Enabling re-adds the animation to its weakly held parent only if it is not currently in a
    // timeline; disabling removes it from the one it is in.
    if (enabled && !timeline) {
      if (std::shared_ptr<SimpleTimeline> tl = _timeline.lock()) tl->add(Variant(self), _startTime - _delay);
    } else if (!enabled && timeline) {
      timeline->_remove(self, true);
    }
  }
  return false;
}

bool Animation::_kill(const Variant&, const Variant&) { return _enabled(false, false); }

Animation& Animation::_uncache(bool includeSelf) {
  // With includeSelf false, marking starts at the parent and continues through every ancestor.
  Animation* tween = includeSelf ? this : timeline;
  while (tween) {
    tween->_dirty = true;
    tween = tween->timeline;
  }
  return *this;
}

VariantArray Animation::_swapSelfInParams(const VariantArray& params) {
  VariantArray copy = params;
  Variant self(shared_from_this());
  for (auto& v : copy)
    if (v.isString() && v.string() == VarKeys::self) v = self;
  return copy;
}

void Animation::_call(const Variant& callback, const Variant& params) {
  static const VariantArray kNone;
  // Parameters that are not an array mean the callback is called with an empty list.
  if (!params.isArray()) {
    callback.call(kNone);
    return;
  }
  const VariantArray& args = *params.arrayPtr();
  bool hasSelf = false;
  for (const auto& v : args) hasSelf = hasSelf || (v.isString() && v.string() == VarKeys::self);
  if (!hasSelf) {
    callback.call(args);
    return;
  }
  // _selfArgs is already in use by an outer call, so a nested call gets a fresh copy.
  if (_selfArgsInUse) {  // called again from inside the callback
    callback.call(_swapSelfInParams(args));
    return;
  }
  auto self = shared_from_this();
  // The guard runs even if the callback throws, so the flag is always reset and the stored
  // reference to the animation is always dropped.
  struct Release {
    Animation& a;
    ~Release() {
      a._selfArgs.clear();  // keeps the storage, lets go of the animation
      a._selfArgsInUse = false;
    }
  } release{*this};
  _selfArgsInUse = true;
  // Reusing _selfArgs's storage avoids a new allocation on each call.
  _selfArgs.assign(args.begin(), args.end());
  for (auto& v : _selfArgs)
    if (v.isString() && v.string() == VarKeys::self) v = Variant(self);
  callback.call(_selfArgs);
}

}  // namespace engine::motion
