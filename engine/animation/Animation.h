#pragma once
#include <cmath>
#include <memory>
#include <string>

#include "platform/Variant.h"

namespace engine::motion {

class SimpleTimeline;

// Base of everything the tweening library plays over time: timing, its place in a parent timeline,
// pause and reverse, seeking, time scale and the callbacks of its variables object.
//
// Time flows downwards from two root timelines (seconds and frames) that the ticker renders each
// frame. Animations are always held by shared_ptr; a parent timeline's child list owns its children.
// Fields with a leading underscore are shared with the other classes of the library.
class Animation : public platform::Object, public std::enable_shared_from_this<Animation> {
 public:
  using Variant = platform::Variant;
  using VarsPtr = std::shared_ptr<platform::VariantMap>;

  static inline const std::string version = "12.1.1";
  // Marker of a zero-length tween rendered at exactly zero with events suppressed; also a tolerance.
  static constexpr double _tinyNum = 1e-10;

  ~Animation() override;
  std::string className() const override { return "engine.motion.core::Animation"; }

  // Query and setter pairs: the query form takes no value; the setter returns the animation.
  double delay() const { return _delay; }
  virtual Animation& delay(double value);
  virtual double duration();
  virtual Animation& duration(double value);
  virtual double totalDuration();
  virtual Animation& totalDuration(double value);
  double time() const { return _time; }
  Animation& time(double value, bool suppressEvents = false);
  double totalTime() const { return _totalTime; }
  virtual Animation& totalTime(double time, bool suppressEvents = false, bool uncapped = false);
  double progress();
  Animation& progress(double value, bool suppressEvents = false);
  double totalProgress();
  Animation& totalProgress(double value, bool suppressEvents = false);
  double startTime() const { return _startTime; }
  virtual Animation& startTime(double value);
  double timeScale() const { return _timeScale; }
  virtual Animation& timeScale(double value);
  bool reversed() const { return _reversed; }
  virtual Animation& reversed(bool value);
  bool paused() const { return _paused; }
  virtual Animation& paused(bool value);

  // Controls. `from` and `atTime` are optional positions (null or undefined: none).
  Animation& play(const Variant& from = nullptr, bool suppressEvents = true);
  Animation& pause(const Variant& atTime = nullptr, bool suppressEvents = true);
  Animation& resume(const Variant& from = nullptr, bool suppressEvents = true);
  Animation& reverse(const Variant& from = nullptr, bool suppressEvents = true);
  Animation& restart(bool includeDelay = false, bool suppressEvents = true);
  virtual Animation& seek(const Variant& position, bool suppressEvents = true);
  virtual Animation& invalidate();
  Animation& kill(const Variant& vars = nullptr, const Variant& target = nullptr);
  bool isActive();

  // The callback stored under an "on..." type (undefined when none; the animation for other types).
  Variant eventCallback(const std::string& type) const;
  // Stores (or, with a null callback, deletes) a callback and its parameters.
  Animation& eventCallback(const std::string& type, const Variant& callback, const Variant& params = nullptr);

  // Library internals.
  virtual void render(double time, bool suppressEvents = false, bool force = false);
  virtual bool _enabled(bool enabled, bool ignoreTimeline = false);
  virtual bool _kill(const Variant& vars = nullptr, const Variant& target = nullptr);
  Animation& _uncache(bool includeSelf);
  platform::VariantArray _swapSelfInParams(const platform::VariantArray& params);
  // Calls a callback with the elements of its parameter array. Parameters keep "{self}" as stored and
  // get the animation swapped in at the call, so an animation never holds a reference to itself.
  void _call(const Variant& callback, const Variant& params);
  // The parent this animation belongs to (kept while it is removed); null for the roots.
  SimpleTimeline* _parent() const { return _timeline.lock().get(); }

  // The root clock. `_rootFrame` is -1 until the roots exist.
  static double _rootFrame;
  static std::shared_ptr<SimpleTimeline> _rootTimeline;
  static std::shared_ptr<SimpleTimeline> _rootFramesTimeline;
  // The ticker's frame handler: renders both roots.
  static void _updateRoot();

  bool _reversed = false;
  bool _active = false;
  bool _initted = false;
  bool _paused = false;
  bool _dirty = false;
  bool _gc = false;
  std::shared_ptr<Animation> _next;  // the parent's list owns the chain
  Animation* _prev = nullptr;
  std::weak_ptr<SimpleTimeline> _timeline;
  SimpleTimeline* timeline = nullptr;  // the list it is linked into; cleared by the list
  Variant data;
  VarsPtr vars;
  Variant _onUpdate;
  double _delay = NAN;
  double _rawPrevTime = NAN;
  double _totalTime = NAN;
  double _time = NAN;
  double _startTime = NAN;
  double _pauseTime = NAN;
  double _duration = NAN;
  double _totalDuration = NAN;
  double _timeScale = NAN;

 protected:
  // Sets the fields; `_attach` links the animation into a root once it is owned by a shared_ptr.
  Animation(double duration, VarsPtr vars);
  void _attach();

  // Optional positions: null and undefined mean "not given".
  static bool _given(const Variant& v) { return !v.isNullish(); }

 private:
  // Parameters with the animation swapped in, reused by every call; emptied after each call.
  platform::VariantArray _selfArgs;
  bool _selfArgsInUse = false;
};

}  // namespace engine::motion
