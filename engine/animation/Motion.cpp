/*
 * Implements the tween. The factories to, from, fromTo, set and delayedCall prepare a variables
 * map and call create, which pool-allocates the tween, attaches it and runs _construct to register
 * each target and apply overwrite mode 1 at once. The first render that changes time, or is
 * forced, calls _init. _init picks the ease, builds a linked list of PropTween records from the
 * target's current values and applies the other overwrite modes. Each render then writes start
 * plus change times the eased ratio and fires the start, update, complete and reverse-complete
 * callbacks. A process-wide registry keyed by target identity lists every tween of each target for
 * overwrite checks, getTweensOf and the kill functions. Killed tweens stay listed until
 * releaseKilledTweens, which a Ticker listener added on the first construction also runs every
 * 60th root frame.
 */
#include "engine/animation/Motion.h"

#include <algorithm>
#include <unordered_map>
#include <vector>

#include "engine/animation/BlockPool.h"
#include "engine/animation/SimpleTimeline.h"
#include "engine/animation/Ticker.h"
#include "engine/animation/VarKeys.h"
#include "engine/animation/Vars.h"
#include "platform/Errors.h"
#include "platform/Number.h"

namespace engine::motion {

using platform::Variant;
using platform::VariantArray;
using platform::VariantMap;

// Used whenever vars has no usable ease, and put back before the throw when an ease rejects its
// easeParams.
std::shared_ptr<Ease> Motion::defaultEase = std::make_shared<Ease>(nullptr, nullptr, 1, 1);
// Read by _construct only when vars has no overwrite key; "auto" maps through overwriteLookup to
// mode 2.
std::string Motion::defaultOverwrite = "auto";

namespace {

// Identity of a target in the registry: the object, map, array or callable it refers to.
struct TargetKeyHash {
  // The member bytes are mixed into the object pointer's hash, so keys with one object but
  // different member names usually land in different buckets; equality is left to FunctionKey's
  // operator==.
  std::size_t operator()(const platform::FunctionKey& k) const {
    std::size_t h = std::hash<const void*>()(k.object);
    for (unsigned char b : k.member) h = h * 31 + b;
    return h;
  }
};

// Reference, map and array targets are keyed by the address of their shared storage, so two
// Variants holding one object find the same registry entry. A string is keyed by the address that
// string() returns. Every other type yields the same default-constructed key.
platform::FunctionKey keyOf(const Variant& v) {
  platform::FunctionKey k;
  switch (v.type()) {
    case Variant::Type::Reference: k.object = v.reference().get(); break;
    case Variant::Type::Map: k.object = v.mapPtr().get(); break;
    case Variant::Type::Array: k.object = v.arrayPtr().get(); break;
    case Variant::Type::Function: k = v.function().key(); break;
    case Variant::Type::String: k.object = &v.string(); break;
    default: break;
  }
  return k;
}

using Registry =
    std::unordered_map<platform::FunctionKey, Motion::SiblingsPtr, TargetKeyHash, std::equal_to<platform::FunctionKey>,
                       BlockAllocator<std::pair<const platform::FunctionKey, Motion::SiblingsPtr>>>;

// Lives for the whole process (never destroyed, so exit order does not matter).
Registry& tweenLookup() {
  static Registry* r = new Registry();
  return *r;
}

const std::vector<std::pair<std::string, std::int32_t>>& overwriteLookup() {
  static const std::vector<std::pair<std::string, std::int32_t>> table{
      {"none", 0}, {"all", 1}, {"auto", 2}, {"concurrent", 3}, {"allOnStart", 4}, {"preexisting", 5}, {"true", 1},
      {"false", 0}};
  return table;
}

// Unknown names give 0, the same as "none"; "true" and "false" are aliases of "all" and "none".
std::int32_t overwriteMode(const std::string& name) {
  for (const auto& e : overwriteLookup())
    if (e.first == name) return e.second;
  return 0;
}

// Keys listed here are options of the tween, not animated properties: _initProps skips them and
// the runBackwards copy in _init leaves them out.
const std::vector<std::string>& reservedProps() {
  static const std::vector<std::string> names{
      "ease", "delay", "overwrite", "onComplete", "onCompleteParams", "onCompleteScope", "useFrames", "runBackwards",
      "startAt", "onUpdate", "onUpdateParams", "onUpdateScope", "onStart", "onStartParams", "onStartScope",
      "onReverseComplete", "onReverseCompleteParams", "onReverseCompleteScope", "onRepeat", "onRepeatParams",
      "onRepeatScope", "easeParams", "yoyo", "onCompleteListener", "onUpdateListener", "onStartListener",
      "onReverseCompleteListener", "onRepeatListener", "orientToBezier", "immediateRender", "repeat", "repeatDelay",
      "data", "paused", "reversed"};
  return names;
}

bool isReserved(const std::string& key) {
  const auto& r = reservedProps();
  return std::find(r.begin(), r.end(), key) != r.end();
}

// The original's `== true`.
bool looseTrue(const Variant& v) {
  // Only values converting to exactly 1 pass, so true, 1 and "1" count while 2 does not; maps,
  // arrays and functions never do.
  if (v.isBoolean() || v.isNumber() || v.isString()) return v.toNumber() == 1;
  return false;
}

// The original's `!== false`.
bool strictNotFalse(const Variant& v) { return !(v.isBoolean() && !v.toBoolean()); }

// An array whose first element is an object: a multi-target array.
bool isTargetArray(const Variant& v) {
  // Only the first element is checked; an empty array or one starting with a number or string is
  // tweened as a single target.
  if (!v.isArray() || v.arrayPtr()->empty()) return false;
  const Variant& first = v.arrayPtr()->front();
  return first.isReference() || first.isMap() || first.isArray();
}

// Set by the first _construct, so the sweep listener is added to the Ticker only once per process.
bool sSweepRegistered = false;

// A tween made by the factories: it and its shared_ptr block come from the block pool.
struct PooledMotion final : Motion {
  PooledMotion(double duration, Motion::VarsPtr vars) : Motion(duration, std::move(vars)) {}
};

}  // namespace

Motion::Motion(double duration, VarsPtr v) : Animation(duration, std::move(v)) {}

Motion::~Motion() = default;

// A null target throws before anything is allocated, quoting vars' data entry when vars exists.
// _construct runs only after allocate_shared, so its shared_from_this calls find an owner.
Motion::MotionPtr Motion::create(const Variant& target, double duration, VarsPtr vars) {
  if (target.isNullish()) {
    std::string data = vars ? vars->get(VarKeys::data).toString() : "undefined";
    throw platform::Error("Cannot tween a null object. Duration: " + platform::numberToString(duration) +
                          ", data: " + data);
  }
  MotionPtr m = std::allocate_shared<PooledMotion>(BlockAllocator<PooledMotion>(), duration, std::move(vars));
  m->_attach();
  m->_construct(target);
  return m;
}

void Motion::_construct(const Variant& t) {
  if (!sSweepRegistered) {
    sSweepRegistered = true;
    // The listener runs each frame, but _dumpGarbage returns early except on every 60th root
    // frame.
    Ticker::addFrameListener(Ticker::Listener([] { _dumpGarbage(); }), -1);
  }
  ratio = 0;
  target = t;
  _ease = defaultEase;
  if (vars->has(VarKeys::overwrite)) {
    const Variant& o = vars->get(VarKeys::overwrite);
    // A numeric overwrite is truncated to int32. A string goes through overwriteMode, so
    // "concurrent" gives 3 and an unknown name gives 0.
    _overwrite = o.isNumber() ? platform::toInt32(o.toNumber()) : overwriteMode(o.toString());
  } else {
    _overwrite = overwriteMode(defaultOverwrite);
  }
  auto self = std::static_pointer_cast<Motion>(shared_from_this());
  // Multi-target arrays are copied, and each index gets its own property lookup and registry
  // array. Everything else uses the single slot 0.
  if (isTargetArray(target)) {
    _targets = std::make_shared<VariantArray>(*target.arrayPtr());
    std::size_t n = _targets->size();
    _propLookup.assign(n, {});
    _siblings.assign(n, nullptr);
    // The walk runs from the last index down. Mode 1 ("all" or true) disables every other tween of
    // the target here, before any render; higher modes are applied later in _initProps.
    for (std::size_t i = n; i-- > 0;) {
      _siblings[i] = _register((*_targets)[i], self);
      if (_overwrite == 1 && _siblings[i]->tweens.size() > 1) {
        _applyOverwrite((*_targets)[i], *this, nullptr, 1, _siblings[i]);
      }
    }
  } else {
    _propLookup.assign(1, {});
    _siblings.assign(1, _register(target, self));
    if (_overwrite == 1 && _siblings[0]->tweens.size() > 1) _applyOverwrite(target, *this, nullptr, 1, _siblings[0]);
  }
  const Variant& immediate = vars->get(VarKeys::immediateRender);
  // set() (duration 0, delay 0) renders here with time 0, which is not below its duration, so it
  // completes and writes its end values at creation. An explicit false for immediateRender
  // prevents that.
  if (looseTrue(immediate) || (_duration == 0 && _delay == 0 && strictNotFalse(immediate))) {
    render(-_delay, false, true);
  }
}

void Motion::_init() {
  bool immediate = vars->get(VarKeys::immediateRender).toBoolean();
  const Variant startAt = vars->get(VarKeys::startAt);
  auto self = shared_from_this();
  // startAt becomes a zero-length tween with overwrite 0 and immediateRender on, so creating it
  // writes the start values at once. An earlier _startAt is first rendered at -1 to undo its
  // values. The two entries are written into the map that vars holds.
  if (startAt.toBoolean()) {
    if (_startAt) _startAt->render(-1, true);
    VarsPtr startVars = startAt.isMap() ? startAt.mapPtr() : std::make_shared<VariantMap>();
    startVars->set(VarKeys::overwrite, 0);
    startVars->set(VarKeys::immediateRender, true);
    _startAt = to(target, 0, startVars);
    // With immediateRender, a tween already past 0 drops its startAt tween. One still at 0 with a
    // nonzero duration returns with _initted false, so a later render calls _init again.
    if (immediate) {
      if (_time > 0) {
        _startAt = nullptr;
      } else if (_duration != 0) {
        return;  // initialises on a later render
      }
    }
  } else if (vars->get(VarKeys::runBackwards).toBoolean() && _duration != 0) {
    if (_startAt) {
      _startAt->render(-1, true);
      _startAt = nullptr;
    } else {
      auto copy = std::make_shared<VariantMap>();
      for (const auto& [key, value] : *vars)
        if (!isReserved(key)) copy->set(key, value);
      copy->set(VarKeys::overwrite, 0);
      copy->set(VarKeys::data, "isFromStart");
      _startAt = to(target, 0, copy);
      if (!immediate) {
        _startAt->render(-1, true);
      } else if (_time == 0) {
        return;
      }
    }
  }

  const Variant ease = vars->get(VarKeys::ease);
  // An Ease with an easeParams array is replaced by what _configure returns. A null result
  // restores defaultEase, then throws, so the tween keeps a usable ease. A plain function is
  // wrapped in a new Ease with the easeParams entry.
  if (auto e = ease.as<Ease>()) {
    const Variant& params = vars->get(VarKeys::easeParams);
    if (params.isArray()) {
      _ease = e->_configure(*params.arrayPtr());
      if (!_ease) {
        _ease = defaultEase;
        throw platform::TypeError("The ease " + e->className() + " takes no \"easeParams\"");
      }
    } else {
      _ease = e;
    }
  } else if (ease.isFunction()) {
    _ease = std::make_shared<Ease>(ease.function(), vars->get(VarKeys::easeParams));
  } else {
    _ease = defaultEase;
  }
  // Type and power are cached so that render can compute the power curves inline; type 0 makes
  // render call getRatio.
  _easeType = _ease->_type;
  _easePower = _ease->_power;
  _firstPT = nullptr;

  try {
    if (_targets) {
      for (std::size_t i = _targets->size(); i-- > 0;) {
        _propLookup[i].clear();
        _initProps(i);
      }
    } else {
      _propLookup[0].clear();
      _initProps(0);
    }
  } catch (...) {
    // A property the target lacks: the tween stops here instead of failing again every frame.
    _firstPT = nullptr;
    _enabled(false, false);
    throw;
  }
  // Earlier kills removed every property before init, so there is nothing to animate and the tween
  // disables itself. Callable targets, as made by delayedCall, are exempt.
  if (!_overwrittenProps.empty() && !_firstPT && !target.isFunction()) _enabled(false, false);
  // Start and change are swapped: s = 0, c = 100 becomes s = 100, c = -100, so the tween runs from
  // the vars value back to the value read at init.
  if (vars->get(VarKeys::runBackwards).toBoolean()) {
    for (PropTween* pt = _firstPT; pt; pt = pt->_next) {
      pt->s += pt->c;
      pt->c = -pt->c;
    }
  }
  _onUpdate = vars->get(VarKeys::onUpdate);
  _initted = true;
}

void Motion::_initProps(std::size_t index) {
  const Variant& t = _targetAt(index);
  if (t.isNullish()) return;
  auto& lookup = _propLookup[index];
  // Index walk: replacing a value in place keeps the map's entries where they are.
  for (std::size_t k = 0; k < vars->size(); ++k) {
    auto it = vars->begin() + static_cast<std::ptrdiff_t>(k);
    const std::string key = it->first;
    const Variant value = it->second;
    if (isReserved(key)) continue;  // "{self}" parameters are swapped in at each call
    // Each record is pushed to the head of the list, with _firstPT passed as its successor, so the
    // list ends up in reverse vars order. _records owns the record; the list and the lookup hold
    // raw pointers.
    auto pt = std::make_unique<PropTween>(t, key, 0, 1, key, false, _firstPT);
    pt->targetIndex = index;
    PropTween* p = pt.get();
    _records.push_back(std::move(pt));
    _firstPT = p;
    lookup.emplace_back(key, p);
    if (p->f) {
      // A method: its current value is what it returns without arguments (or what its "get" twin
      // returns for a "set..." method).
      std::string getter = key.compare(0, 3, "set") == 0 ? "get" + key.substr(3) : std::string();
      engine::animation::TargetProperty twin;
      if (!getter.empty() && t.isMap() && t.mapPtr()->has(getter) && twin.bind(t, getter) && twin.isMethod()) {
        p->s = twin.call({}).toNumber();
      } else {
        p->s = p->access.call({}).toNumber();
      }
    } else {
      p->s = p->access.get();
    }
    // A number is an absolute end: c = 100 - s. A string like "-=20" is relative: its sign comes
    // from parsing the first character with "1" appended, so c = -20 whatever s is. Any other
    // value converts to a number that is used directly as the change, with 0 and NaN giving no
    // change.
    if (value.isNumber()) {
      p->c = value.toNumber() - p->s;
    } else if (value.isString() && value.string().size() >= 2 && value.string()[1] == '=') {
      const std::string& s = value.string();
      double sign = platform::toInt32(platform::stringToNumber(std::string(1, s[0]) + "1"));
      p->c = sign * platform::stringToNumber(s.substr(2));
    } else {
      double n = value.toNumber();
      p->c = (n == 0 || std::isnan(n)) ? 0 : n;
    }
  }
  // Properties killed before this init are removed again from the fresh records, without recording
  // them; a whole-target kill removes them all.
  if (index < _overwrittenProps.size() && _overwrittenProps[index].present) {
    const Overwritten& o = _overwrittenProps[index];
    NameList names = o.names;
    _killNames(o.all ? nullptr : &names, false, t);
  }
  // Modes above 1 need this target's property names, so they run at first render, against the
  // other tweens registered for the same target.
  if (_overwrite > 1 && _firstPT && _siblings[index] && _siblings[index]->tweens.size() > 1) {
    NameList props;
    for (const auto& e : lookup) props.push_back(e.first);
    _applyOverwrite(t, *this, &props, _overwrite, _siblings[index]);
  }
}

void Motion::render(double time, bool suppressEvents, bool force) {
  // A callback may drop every other reference to this tween.
  auto self = shared_from_this();
  // The Depth guard restores _renderDepth on every exit, including the early returns and
  // exceptions thrown by _init or callbacks.
  if (_renderDepth == 0 && !_retired.empty()) _retired.clear();
  struct Depth {
    int& d;
    explicit Depth(int& depth) : d(depth) { ++d; }
    ~Depth() { --d; }
  } depth(_renderDepth);
  double prevTime = _time;
  Callback callback = Callback::None;
  bool isComplete = false;
  double rawPrevTime = NAN;

  // Times at or past the duration clamp to the end, with ratio 1 unless the ease asks to compute
  // its own end value.
  if (time >= _duration) {
    _totalTime = _time = _duration;
    ratio = _ease->_calcEnd ? _ease->getRatio(1) : 1;
    if (!_reversed) {
      isComplete = true;
      callback = Callback::OnComplete;
    }
    // _rawPrevTime keeps the last raw time of a zero-length tween, or _tinyNum when events were
    // suppressed at exactly 0. This lets the next render see whether the playhead crossed it and
    // force a render. At the very end of its parent, the time counts as 0.
    if (_duration == 0) {
      SimpleTimeline* tl = _parent();
      if (tl && _startTime == tl->_duration) time = 0;
      if ((time == 0 || _rawPrevTime < 0 || _rawPrevTime == _tinyNum) && _rawPrevTime != time) {
        force = true;
        if (_rawPrevTime > 0 && _rawPrevTime != _tinyNum) callback = Callback::OnReverseComplete;
      }
      _rawPrevTime = rawPrevTime = (!suppressEvents || time != 0 || _rawPrevTime == time) ? time : _tinyNum;
    }
  } else if (time < 0.0000001) {
    _totalTime = _time = 0;
    ratio = _ease->_calcEnd ? _ease->getRatio(0) : 0;
    if (prevTime != 0 || (_duration == 0 && _rawPrevTime > 0 && _rawPrevTime != _tinyNum)) {
      callback = Callback::OnReverseComplete;
      isComplete = _reversed;
    }
    if (time < 0) {
      _active = false;
      if (_duration == 0) {
        if (_rawPrevTime >= 0) force = true;
        _rawPrevTime = rawPrevTime = (!suppressEvents || time != 0 || _rawPrevTime == time) ? time : _tinyNum;
      }
    } else if (!_initted) {
      // At 0 an uninitialised tween is forced, so _init runs and the start values are written.
      force = true;
    }
  } else {
    _totalTime = _time = time;
    // Type 1 is ease-out, 2 ease-in and 3 in-out, and power p raises to p + 1; other powers leave
    // r linear. For type 3, power 1 at 0.75: r becomes 0.25, doubled 0.5, squared 0.25, and ratio
    // = 1 - 0.125 = 0.875.
    if (_easeType != 0) {
      double r = time / _duration;
      std::int32_t type = _easeType;
      if (type == 1 || (type == 3 && r >= 0.5)) r = 1 - r;
      if (type == 3) r *= 2;
      switch (_easePower) {
        case 1: r *= r; break;
        case 2: r *= r * r; break;
        case 3: r *= r * r * r; break;
        case 4: r *= r * r * r * r; break;
        default: break;
      }
      if (type == 1) {
        ratio = 1 - r;
      } else if (type == 2) {
        ratio = r;
      } else {
        ratio = time / _duration < 0.5 ? r / 2 : 1 - r / 2;
      }
    } else {
      ratio = _ease->getRatio(time / _duration);
    }
  }

  // Unchanged time without force writes nothing and fires nothing.
  if (_time == prevTime && !force) return;
  if (!_initted) {
    // _init may leave the tween uninitialised or killed, and then nothing is written. The ratio
    // above came from the ease set in _construct, and _init may choose another, so the ratio is
    // recomputed.
    _init();
    if (!_initted || _gc) return;
    if (_time != 0 && !isComplete) {
      ratio = _ease->getRatio(_time / _duration);
    } else if (isComplete && _ease->_calcEnd) {
      ratio = _ease->getRatio(_time == 0 ? 0 : 1);
    }
  }
  if (!_active && !_paused && _time != prevTime && time >= 0) _active = true;
  // Leaving 0 renders the startAt tween along with this one. At negative times the completion step
  // does it instead, reached through Placeholder. onStart fires unless events are suppressed;
  // zero-length tweens fire it even at 0.
  if (prevTime == 0) {
    if (_startAt) {
      if (time >= 0) {
        _startAt->render(time, suppressEvents, force);
      } else if (callback == Callback::None) {
        callback = Callback::Placeholder;  // so that the completion step below still runs
      }
    }
    if (vars->get(VarKeys::onStart).toBoolean() && (_time != 0 || _duration == 0) && !suppressEvents) {
      _fire(VarKeys::onStart, VarKeys::onStartParams);
    }
  }

  // The successor is read before the write, because a method property's code may kill properties
  // and clear this record's link.
  for (PropTween* pt = _firstPT; pt;) {
    PropTween* next = pt->_next;
    // For example, s = 10, c = 30 and ratio 0.5 write 25.
    pt->write(pt->c * ratio + pt->s);
    pt = next;
  }

  if (_onUpdate.toBoolean()) {
    // With an onUpdate, a negative time renders the startAt tween here, before the update
    // callback; without one, the completion step does it.
    if (time < 0 && _startAt && _startTime != 0) _startAt->render(time, suppressEvents, force);
    if (!suppressEvents && (_time != prevTime || isComplete)) {
      Variant fn = _onUpdate;
      Variant params = vars->get(VarKeys::onUpdateParams);
      _call(fn, params);
    }
  }

  // _gc is checked because the update callback may have killed the tween.
  if (callback != Callback::None && !_gc) {
    if (time < 0 && _startAt && !_onUpdate.toBoolean() && _startTime != 0) {
      _startAt->render(time, suppressEvents, force);
    }
    if (isComplete) {
      SimpleTimeline* tl = _parent();
      // Completion disables the tween only when its parent auto-removes children, but it clears
      // _active either way.
      if (tl && tl->autoRemoveChildren) _enabled(false, false);
      _active = false;
    }
    if (!suppressEvents) {
      if (callback == Callback::OnComplete) _fire(VarKeys::onComplete, VarKeys::onCompleteParams);
      if (callback == Callback::OnReverseComplete) _fire(VarKeys::onReverseComplete, VarKeys::onReverseCompleteParams);
    }
    if (_duration == 0 && _rawPrevTime == _tinyNum && rawPrevTime != _tinyNum) _rawPrevTime = 0;
  }
}

void Motion::_fire(const std::string& key, const std::string& paramsKey) {
  // Copies: the callback may change the variables object.
  Variant fn = vars->get(key);
  // A missing or non-function entry fires nothing.
  if (!fn.isFunction()) return;
  Variant params = vars->get(paramsKey);
  _call(fn, params);
}

bool Motion::_kill(const Variant& killVars, const Variant& t) {
  Variant v = killVars;
  // "all" means null. Null vars with no target, or with this tween's own target, disables the
  // whole tween.
  if (v.isString() && v.string() == "all") v = Variant(nullptr);
  if (v.isNullish() && (t.isNullish() || t.strictEquals(target))) return _enabled(false, false);
  auto self = shared_from_this();
  // Null vars with another target, such as one item of a multi-target tween, removes all of that
  // target's properties and records it as wholly killed.
  if (v.isNullish()) {
    _killNames(nullptr, true, t);
    return false;
  }
  NameList names;
  if (v.isMap()) {
    for (const auto& e : *v.mapPtr()) names.push_back(e.first);
  }
  // A tempKill entry removes the named properties without recording them, so a later re-init
  // brings them back.
  bool record = !(v.isMap() && v.mapPtr()->get(VarKeys::tempKill).toBoolean());
  _killNames(&names, record, t);
  return false;
}

void Motion::_killNames(const NameList* names, bool record, const Variant& targetArg) {
  // A null target means every target of this tween. Arrays are split and each item is handled from
  // the last.
  Variant t = targetArg.isNullish() ? (_targets ? Variant(_targets) : target) : targetArg;
  if (isTargetArray(t)) {
    const VariantArray items = *t.arrayPtr();
    for (std::size_t i = items.size(); i-- > 0;) _killNames(names, record, items[i]);
    return;
  }
  std::size_t index = 0;
  if (_targets) {
    // Targets this tween does not animate are ignored.
    auto it = std::find_if(_targets->begin(), _targets->end(), [&](const Variant& e) { return e.strictEquals(t); });
    if (it == _targets->end()) return;
    index = static_cast<std::size_t>(it - _targets->begin());
  } else if (!t.strictEquals(target)) {
    return;
  }
  // A null list marks the target wholly killed. Otherwise each name is recorded once, and none are
  // added after a whole-target kill.
  if (_overwrittenProps.size() < _targetCount()) _overwrittenProps.resize(_targetCount());
  Overwritten& over = _overwrittenProps[index];
  if (!names) {
    over.present = true;
    over.all = true;
    over.names.clear();
  } else if (!over.present) {
    over.present = true;
  }
  auto& lookup = _propLookup[index];
  NameList all;
  if (!names) {
    for (const auto& e : lookup) all.push_back(e.first);
    names = &all;
  }
  for (const std::string& name : *names) {
    if (record && !over.all && std::find(over.names.begin(), over.names.end(), name) == over.names.end()) {
      over.names.push_back(name);
    }
    auto rec = std::find_if(lookup.begin(), lookup.end(), [&](const auto& e) { return e.first == name; });
    if (rec == lookup.end()) continue;
    PropTween* pt = rec->second;
    // The record is unlinked from the doubly linked list but stays owned by _records, so raw
    // pointers to it remain valid until invalidate.
    if (pt->_next) pt->_next->_prev = pt->_prev;
    if (pt->_prev) {
      pt->_prev->_next = pt->_next;
      pt->_prev = nullptr;
    } else if (_firstPT == pt) {
      _firstPT = pt->_next;
    }
    pt->_next = nullptr;
    lookup.erase(rec);
  }
  // An initialised tween with no properties left disables itself. Before init, the recorded names
  // are removed again in _initProps.
  if (!_firstPT && _initted) _enabled(false, false);
}

bool Motion::_enabled(bool enabled, bool ignoreTimeline) {
  auto self = std::static_pointer_cast<Motion>(shared_from_this());
  // Re-enabling a collected tween registers it again with scrub, so it appears once, last, in each
  // target's array.
  if (enabled && _gc) {
    if (_targets) {
      for (std::size_t i = _targets->size(); i-- > 0;) _siblings[i] = _register((*_targets)[i], self, true);
    } else {
      _siblings[0] = _register(target, self, true);
    }
  }
  Animation::_enabled(enabled, ignoreTimeline);
  return false;
}

Animation& Motion::invalidate() {
  _firstPT = nullptr;
  // Records move to _retired instead of being freed, because invalidate may be called from inside
  // a render while those records are being written. The next render re-runs _init.
  for (auto& r : _records) _retired.push_back(std::move(r));
  _records.clear();
  _overwrittenProps.clear();
  _onUpdate = Variant(nullptr);
  _startAt = nullptr;
  _initted = _active = false;
  for (auto& lookup : _propLookup) lookup.clear();
  return *this;
}

Motion::SiblingsPtr Motion::_register(const Variant& target, const MotionPtr& tween, bool scrub) {
  Registry& lookup = tweenLookup();
  // operator[] creates an entry for an unseen target, so queries add empty entries too; they stay
  // until releaseKilledTweens.
  SiblingsPtr& entry = lookup[keyOf(target)];
  if (!entry) {
    entry = std::allocate_shared<Siblings>(BlockAllocator<Siblings>());
    entry->target = target;
  }
  if (tween) {
    auto& a = entry->tweens;
    a.push_back(tween);
    if (scrub) {
      // Walks the earlier elements from the end and erases copies of the tween just appended.
      for (std::size_t i = a.size() - 1; i-- > 0;)
        if (a[i] == tween) a.erase(a.begin() + static_cast<std::ptrdiff_t>(i));
    }
  }
  return entry;
}

std::size_t Motion::_registrySize() { return tweenLookup().size(); }

void Motion::reserve(std::size_t tweens) {
  std::vector<std::shared_ptr<platform::VariantMap>> targets;
  std::vector<MotionPtr> made;
  targets.reserve(tweens);
  made.reserve(tweens);
  constexpr const char* kKeys[] = {"x", "y", "alpha"};
  for (std::size_t i = 0; i < tweens; ++i) {
    // One, two or three properties, as tweens come.
    auto target = std::make_shared<platform::VariantMap>();
    Vars vars;
    // i % 3 selects one to three keys: i = 4 gives x and y.
    for (std::size_t k = 0; k <= i % 3; ++k) {
      target->set(kKeys[k], 0);
      vars.set(kKeys[k], 1);
    }
    made.push_back(to(Variant(target), 1, vars.onComplete([] {})));
    targets.push_back(std::move(target));
  }
  // Started, so that their property records are made too; never completed, so nothing is called.
  for (const auto& tween : made) tween->render(0.5, true, false);
  // Killing and then sweeping removes these targets from the registry. made is cleared first, so
  // the sweep holds the last references.
  for (const auto& target : targets) killTweensOf(Variant(target));
  made.clear();
  releaseKilledTweens();
}

bool Motion::_applyOverwrite(const Variant& target, Motion& tween, const NameList* props,
                             std::int32_t mode, const SiblingsPtr& siblingsPtr) {
  // The walks hold the array: disabling a tween never removes it from a registry array.
  SiblingsPtr holder = siblingsPtr;
  const auto& siblings = holder->tweens;
  // Modes 1 and 4 disable every other live sibling. Mode 5 (preexisting) stops at this tween, so
  // only siblings registered before it are disabled.
  if (mode == 1 || mode >= 4) {
    for (std::size_t i = 0; i < siblings.size(); ++i) {
      MotionPtr cur = siblings[i];
      if (cur.get() != &tween) {
        if (!cur->_gc) cur->_enabled(false, false);
      } else if (mode == 5) {
        break;
      }
    }
    return false;
  }
  // Auto and concurrent collect only siblings that overlap this tween in time. The start is nudged
  // by _tinyNum so that a sibling starting at the same moment counts, unless it is uninitialised
  // or this tween is zero-length.
  double startTime = tween._startTime + _tinyNum;
  bool zeroDur = tween._duration == 0;
  double globalStart = 0;
  PoolVector<MotionPtr> overlaps;
  for (std::size_t i = siblings.size(); i-- > 0;) {
    MotionPtr cur = siblings[i];
    if (cur.get() == &tween || cur->_gc || cur->_paused) continue;
    // Siblings in another timeline are compared in global time. This tween's global start is
    // computed lazily, and 0 from _checkOverlap means overlap.
    if (cur->_parent() != tween._parent()) {
      if (globalStart == 0 || std::isnan(globalStart)) globalStart = _checkOverlap(tween, 0, zeroDur);
      if (_checkOverlap(*cur, globalStart, zeroDur) == 0) overlaps.push_back(cur);
    } else if (cur->_startTime <= startTime &&
               cur->_startTime + cur->totalDuration() / cur->_timeScale > startTime &&
               !((zeroDur || !cur->_initted) && startTime - cur->_startTime <= 0.0000000002)) {
      overlaps.push_back(cur);
    }
  }
  // Auto (2) removes only this tween's property names from each overlapping sibling, and disables
  // a sibling that is initialised and has none left. Concurrent (3) disables overlapping siblings
  // outright.
  for (std::size_t i = overlaps.size(); i-- > 0;) {
    MotionPtr cur = overlaps[i];
    if (mode == 2) cur->_killNames(props, true, target);
    if (mode != 2 || (!cur->_firstPT && cur->_initted)) cur->_enabled(false, false);
  }
  return false;
}

// The start is moved up through the ancestor timelines, adding their starts and multiplying their
// time scales; a paused ancestor returns -100. The result is positive when the tween starts after
// reference, 0 when it spans reference, _tinyNum when it starts at reference and is zero-length or
// uninitialised, and zero or less otherwise.
double Motion::_checkOverlap(Animation& tween, double reference, bool zeroDur) {
  SimpleTimeline* tl = tween._parent();
  double ts = tl ? tl->_timeScale : 1;
  double t = tween._startTime;
  while (tl) {
    SimpleTimeline* up = tl->_parent();
    if (!up) break;
    t += tl->_startTime;
    ts *= tl->_timeScale;
    if (tl->_paused) return -100;
    tl = up;
  }
  t /= ts;
  if (t > reference) return t - reference;
  if ((zeroDur && t == reference) || (!tween._initted && t - reference < 2 * _tinyNum)) return _tinyNum;
  t += tween.totalDuration() / tween._timeScale / ts;
  return t > reference + _tinyNum ? 0 : t - reference - _tinyNum;
}

void Motion::_dumpGarbage() {
  // Sweeping only on frames divisible by 60 keeps the registry walk off most frames.
  if (std::fmod(_rootFrame, 60) != 0) return;
  releaseKilledTweens();
}

void Motion::releaseKilledTweens() {
  Registry& lookup = tweenLookup();
  // What is let go is destroyed after the walk: a target's destructor may reach the registry.
  PoolVector<MotionPtr> releasedTweens;
  PoolVector<SiblingsPtr> releasedTargets;
  for (auto it = lookup.begin(); it != lookup.end();) {
    auto& a = it->second->tweens;
    // Erasing from the end keeps lower indices valid. A target left without tweens is erased from
    // the map, and erase returns the next iterator.
    for (std::size_t i = a.size(); i-- > 0;) {
      if (a[i]->_gc) {
        releasedTweens.push_back(std::move(a[i]));
        a.erase(a.begin() + static_cast<std::ptrdiff_t>(i));
      }
    }
    if (a.empty()) {
      releasedTargets.push_back(std::move(it->second));
      it = lookup.erase(it);
    } else {
      ++it;
    }
  }
}

// Factories and queries.

Motion::MotionPtr Motion::to(const Variant& target, double duration, VarsPtr vars) {
  return create(target, duration, std::move(vars));
}

Motion::MotionPtr Motion::from(const Variant& target, double duration, VarsPtr vars) {
  // immediateRender defaults to true, so the from values show before any delay. runBackwards makes
  // _init swap start and end.
  vars = _prepVars(std::move(vars), true);
  vars->set(VarKeys::runBackwards, true);
  return create(target, duration, vars);
}

Motion::MotionPtr Motion::fromTo(const Variant& target, double duration, VarsPtr fromVars, VarsPtr toVars) {
  // The from map becomes the startAt of the to map. immediateRender stays true unless either map
  // sets it to exactly false.
  toVars = _prepVars(std::move(toVars), true);
  fromVars = _prepVars(std::move(fromVars));
  toVars->set(VarKeys::startAt, Variant(fromVars));
  toVars->set(VarKeys::immediateRender, strictNotFalse(toVars->get(VarKeys::immediateRender)) &&
                                            strictNotFalse(fromVars->get(VarKeys::immediateRender)));
  return create(target, duration, toVars);
}

Motion::MotionPtr Motion::set(const Variant& target, VarsPtr vars) { return create(target, 0, std::move(vars)); }

// The callback is the target, so killDelayedCallsTo finds the call by the same key. It runs on
// both forward and reverse completion and never renders at creation. Overwrite 0 leaves other
// delayed calls to the same function alone.
Motion::MotionPtr Motion::delayedCall(double delay, const platform::VariantFunction& callback, const Variant& params,
                                      bool useFrames) {
  auto vars = std::make_shared<VariantMap>();
  vars->set(VarKeys::delay, delay);
  vars->set(VarKeys::onComplete, callback);
  vars->set(VarKeys::onCompleteParams, params);
  vars->set(VarKeys::onReverseComplete, callback);
  vars->set(VarKeys::onReverseCompleteParams, params);
  vars->set(VarKeys::immediateRender, false);
  vars->set(VarKeys::useFrames, useFrames);
  vars->set(VarKeys::overwrite, 0);
  return create(Variant(callback), 0, vars);
}

namespace {
// The live tweens of a target (or of each target of an array, first occurrences kept) into `a`.
template <typename List>
void collectTweensOf(const Variant& target, bool onlyActive, List& a) {
  if (target.isArray()) {
    const auto& items = *target.arrayPtr();
    // Other arrays are expanded item by item from the last, then deduplicated.
    bool plainValues = !items.empty() && (items.front().isString() || items.front().isNumber());
    if (!plainValues) {
      for (std::size_t i = items.size(); i-- > 0;) {
        List sub;
        collectTweensOf(items[i], onlyActive, sub);
        a.insert(a.end(), sub.begin(), sub.end());
      }
      // Later duplicates go, first occurrences stay.
      for (std::size_t i = a.size(); i-- > 0;) {
        for (std::size_t j = 0; j < i; ++j) {
          if (a[j] == a[i]) {
            a.erase(a.begin() + static_cast<std::ptrdiff_t>(i));
            break;
          }
        }
      }
      return;
    }
  }
  // _register with no tween finds or creates the entry. Killed tweens, and inactive ones under
  // onlyActive, are dropped from the copy.
  const auto& registered = Motion::_register(target)->tweens;
  a.assign(registered.begin(), registered.end());
  for (std::size_t i = a.size(); i-- > 0;) {
    if (a[i]->_gc || (onlyActive && !a[i]->isActive())) a.erase(a.begin() + static_cast<std::ptrdiff_t>(i));
  }
}
}  // namespace

Motion::MotionList Motion::getTweensOf(const Variant& target, bool onlyActive) {
  MotionList a;
  collectTweensOf(target, onlyActive, a);
  return a;
}

void Motion::killTweensOf(const Variant& target, bool onlyActive, const Variant& vars) {
  // Killing runs on steps and falls: the list takes pooled memory.
  PoolVector<MotionPtr> a;
  collectTweensOf(target, onlyActive, a);
  // Passing target as the kill target means a tween that also has other targets keeps them.
  for (std::size_t i = a.size(); i-- > 0;) a[i]->_kill(vars, target);
}

void Motion::killTweensOf(const Variant& target, const Variant& vars) { killTweensOf(target, false, vars); }

void Motion::killTweensOf(const Variant& target, const VarsPtr& vars) {
  // A null map becomes a null Variant, which kills the whole tween.
  killTweensOf(target, false, vars ? Variant(vars) : Variant(nullptr));
}

void Motion::killTweensWhere(const std::function<bool(const Variant& target)>& test) {
  // Targets first: killing changes the registry.
  std::vector<Variant> targets;
  for (const auto& entry : tweenLookup()) {
    const SiblingsPtr& siblings = entry.second;
    bool live = false;
    for (const auto& tween : siblings->tweens) live = live || !tween->_gc;
    // test runs only for targets that still have a live tween.
    if (live && test(siblings->target)) targets.push_back(siblings->target);
  }
  for (const auto& target : targets) killTweensOf(target);
}

void Motion::killDelayedCallsTo(const platform::VariantFunction& func) { killTweensOf(Variant(func), false, nullptr); }

// A null map throws. A wrapper marked isVarsWrapper is swapped for its inner vars map, which must
// be a map. immediateRender is only defaulted, so an explicit false stays.
Motion::VarsPtr Motion::_prepVars(VarsPtr vars, bool immediateRender) {
  if (!vars) throw platform::TypeError("Cannot access a property or method of a null object reference.");
  if (vars->get(VarKeys::isVarsWrapper).toBoolean()) {
    const Variant& inner = vars->get(VarKeys::vars);
    if (!inner.isMap()) throw platform::TypeError("Cannot access a property or method of a null object reference.");
    vars = inner.mapPtr();
  }
  if (immediateRender && !vars->has(VarKeys::immediateRender)) vars->set(VarKeys::immediateRender, true);
  return vars;
}

}  // namespace engine::motion
