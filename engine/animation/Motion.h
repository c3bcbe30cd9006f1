#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/animation/Animation.h"
#include "engine/animation/BlockPool.h"
#include "engine/animation/Ease.h"
#include "engine/animation/PropTween.h"

namespace engine::motion {

// Tweens numeric properties of a target (one of our objects publishing a property table, a dynamic
// map, or an array of such targets) from their values at its first render to the values of its
// variables object, with an ease, callbacks, a per-target registry and overwrite handling.
// The tween holds its target until it is swept from the registry after finishing or being killed.
class Motion : public Animation {
 public:
  using MotionPtr = std::shared_ptr<Motion>;
  using MotionList = std::vector<MotionPtr>;

  // The tweens of one target, in order of creation (the target's registry array).
  struct Siblings {
    Variant target;
    PoolVector<MotionPtr> tweens;
  };
  using SiblingsPtr = std::shared_ptr<Siblings>;
  using NameList = PoolVector<std::string>;

  static inline const std::string version = "12.1.5";
  // Quadratic ease-out.
  static std::shared_ptr<Ease> defaultEase;
  static std::string defaultOverwrite;

  // Makes and starts a tween; throws for a null target.
  static MotionPtr create(const Variant& target, double duration, VarsPtr vars);
  ~Motion() override;
  std::string className() const override { return "engine.motion::Motion"; }

  // Factories and queries.
  static MotionPtr to(const Variant& target, double duration, VarsPtr vars);
  static MotionPtr from(const Variant& target, double duration, VarsPtr vars);
  static MotionPtr fromTo(const Variant& target, double duration, VarsPtr fromVars, VarsPtr toVars);
  static MotionPtr set(const Variant& target, VarsPtr vars);
  static MotionPtr delayedCall(double delay, const platform::VariantFunction& callback, const Variant& params = nullptr,
                               bool useFrames = false);
  static MotionList getTweensOf(const Variant& target, bool onlyActive = false);
  static void killTweensOf(const Variant& target, bool onlyActive = false, const Variant& vars = nullptr);
  // The older form that passes the property map in place of onlyActive.
  static void killTweensOf(const Variant& target, const Variant& vars);
  static void killTweensOf(const Variant& target, const VarsPtr& vars);
  static void killDelayedCallsTo(const platform::VariantFunction& func);
  // Kills every tween of every target that `test` accepts (a whole subtree at once, without listing
  // the targets that have no tween). Safe from inside a completion callback of one of those tweens.
  static void killTweensWhere(const std::function<bool(const Variant& target)>& test);
  static VarsPtr _prepVars(VarsPtr vars, bool immediateRender = false);

  void render(double time, bool suppressEvents = false, bool force = false) override;
  bool _enabled(bool enabled, bool ignoreTimeline = false) override;
  bool _kill(const Variant& vars = nullptr, const Variant& target = nullptr) override;
  Animation& invalidate() override;
  virtual void _init();

  // Registry and overwrite manager.
  static SiblingsPtr _register(const Variant& target, const MotionPtr& tween = nullptr, bool scrub = false);
  static double _checkOverlap(Animation& tween, double reference, bool zeroDur);
  // Removes disabled tweens from the registry every 60th frame.
  static void _dumpGarbage();
  // The same at once: the registry lets go of the targets of finished and killed tweens. For the end of
  // a test or of a program, while the engine those targets draw with still exists.
  static void releaseKilledTweens();
  // Number of targets in the registry.
  static std::size_t _registrySize();
  // Warms the block pool for `tweens` tweens at once, each on its own target with a few properties and a
  // completion: they are made, started, killed and swept, and only their memory stays. A program that
  // knows its busiest moment calls it before that moment, so that its frames then allocate nothing.
  static void reserve(std::size_t tweens);

  Variant target;
  std::shared_ptr<platform::VariantArray> _targets;
  std::shared_ptr<Ease> _ease;
  std::int32_t _easeType = 0;
  std::int32_t _easePower = 0;
  double ratio = 0;
  PropTween* _firstPT = nullptr;
  std::int32_t _overwrite = 0;
  MotionPtr _startAt;

  // Per target (one entry for a single target): name to record, registry array, and the properties
  // taken away before initialisation.
  struct Overwritten {
    bool present = false;
    bool all = false;
    NameList names;
  };
  PoolVector<PoolVector<std::pair<std::string, PropTween*>>> _propLookup;
  PoolVector<SiblingsPtr> _siblings;
  PoolVector<Overwritten> _overwrittenProps;

 protected:
  Motion(double duration, VarsPtr vars);
  void _construct(const Variant& target);

 private:
  enum class Callback { None, OnComplete, OnReverseComplete, Placeholder };

  void _initProps(std::size_t index);
  // Removes the named properties (all with null) of one target or of each target of an array.
  void _killNames(const NameList* names, bool record, const Variant& target);
  std::size_t _targetCount() const { return _targets ? _targets->size() : 1; }
  const Variant& _targetAt(std::size_t i) const { return _targets ? (*_targets)[i] : target; }
  static bool _applyOverwrite(const Variant& target, Motion& tween, const NameList* props,
                              std::int32_t mode, const SiblingsPtr& siblings);
  void _fire(const std::string& key, const std::string& paramsKey);

  // The records of the current initialisation; the list links are plain pointers into these.
  PoolVector<std::unique_ptr<PropTween>> _records;
  // Records of earlier initialisations, freed when no render of this tween is running (a method
  // property's callback may invalidate the tween while its records are being written).
  PoolVector<std::unique_ptr<PropTween>> _retired;
  int _renderDepth = 0;
};

}  // namespace engine::motion
