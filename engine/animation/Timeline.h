#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/animation/Motion.h"
#include "engine/animation/SimpleTimeline.h"

namespace engine::motion {

// A sequence of tweens, nested timelines, callbacks and labels placed in time on its own time line,
// played as one animation. Positions are numbers, labels, "+=n"/"-=n" (relative to the current end)
// or "label+=n"; the builders default to "+=0", the current end.
class Timeline : public SimpleTimeline {
 public:
  using AnimationList = std::vector<std::shared_ptr<Animation>>;
  using Callable = platform::VariantFunction;

  static inline const std::string version = "12.1.5";

  // A timeline that starts playing at once on the root timeline.
  static std::shared_ptr<Timeline> create(VarsPtr vars = nullptr);
  std::string className() const override { return "engine.motion::Timeline"; }

  // Placing children.
  Timeline& add(const Variant& value, const Variant& position = Variant("+=0"), const std::string& align = "normal",
                double stagger = 0) override;
  Timeline& insert(const Variant& value, const Variant& timeOrLabel = 0);
  Timeline& insertMultiple(const Variant& tweens, const Variant& timeOrLabel = 0, const std::string& align = "normal",
                           double stagger = 0);
  Timeline& append(const Variant& value, const Variant& offsetOrLabel = 0);
  Timeline& appendMultiple(const Variant& tweens, const Variant& offsetOrLabel = 0, const std::string& align = "normal",
                           double stagger = 0);
  Timeline& to(const Variant& target, double duration, VarsPtr vars, const Variant& position = Variant("+=0"));
  Timeline& from(const Variant& target, double duration, VarsPtr vars, const Variant& position = Variant("+=0"));
  Timeline& fromTo(const Variant& target, double duration, VarsPtr fromVars, VarsPtr toVars,
                   const Variant& position = Variant("+=0"));
  Timeline& set(const Variant& target, VarsPtr vars, const Variant& position = Variant("+=0"));
  Timeline& call(const Callable& callback, const Variant& params = nullptr, const Variant& position = Variant("+=0"));
  Timeline& staggerTo(const platform::VariantArray& targets, double duration, VarsPtr vars, double stagger,
                      const Variant& position = Variant("+=0"), const Variant& onCompleteAll = nullptr,
                      const Variant& onCompleteAllParams = nullptr);
  Timeline& staggerFrom(const platform::VariantArray& targets, double duration, VarsPtr vars, double stagger = 0,
                        const Variant& position = Variant("+=0"), const Variant& onCompleteAll = nullptr,
                        const Variant& onCompleteAllParams = nullptr);
  Timeline& staggerFromTo(const platform::VariantArray& targets, double duration, VarsPtr fromVars, VarsPtr toVars,
                          double stagger = 0, const Variant& position = Variant("+=0"),
                          const Variant& onCompleteAll = nullptr, const Variant& onCompleteAllParams = nullptr);
  // A zero-length call that pauses the timeline where it stands.
  Timeline& addPause(const Variant& position = Variant("+=0"), const Variant& callback = nullptr,
                     const Variant& params = nullptr);

  // Labels.
  Timeline& addLabel(const std::string& label, const Variant& position = Variant("+=0"));
  Timeline& removeLabel(const std::string& label);
  // The label's time, or -1 when there is no such label.
  double getLabelTime(const std::string& label) const;

  // Removing and clearing.
  Timeline& remove(const Variant& value);
  SimpleTimeline& _remove(std::shared_ptr<Animation> tween, bool skipDisable = false) override;
  Timeline& clear(bool labels = true);
  bool _kill(const Variant& vars = nullptr, const Variant& target = nullptr) override;

  // Queries.
  AnimationList getChildren(bool nested = true, bool tweens = true, bool timelines = true,
                            double ignoreBeforeTime = -9999999999);
  Motion::MotionList getTweensOf(const Variant& target, bool nested = true);
  bool _contains(const Animation& tween) const;
  bool _hasPausedChild() const;
  bool usesFrames() const;
  double rawTime() override;

  // Moving in time.
  Animation& seek(const Variant& position, bool suppressEvents = true) override;
  Animation& gotoAndPlay(const Variant& position, bool suppressEvents = true);
  Animation& gotoAndStop(const Variant& position, bool suppressEvents = true);
  Animation& stop();
  Timeline& shiftChildren(double amount, bool adjustLabels = false, double ignoreBeforeTime = 0);
  Animation& invalidate() override;
  bool _enabled(bool enabled, bool ignoreTimeline = false) override;
  double duration() override;
  Animation& duration(double value) override;
  double totalDuration() override;
  Animation& totalDuration(double value) override;
  void render(double time, bool suppressEvents = false, bool force = false) override;

  // Resolves a position into seconds on this timeline (see the class comment). `ignore`: animations
  // about to be placed again, detached first so that the current end does not count them.
  double _parseTimeOrLabel(const Variant& timeOrLabel, const Variant& offsetOrLabel = 0, bool appendIfAbsent = false,
                           const Variant& ignore = nullptr);
  void _pauseCallback(const std::shared_ptr<Motion>& tween, const Variant& callback, const Variant& params);

  static std::shared_ptr<Timeline> exportRoot(VarsPtr vars = nullptr, bool omitDelayedCalls = true);
  static VarsPtr _prepVars(VarsPtr vars);
  static VarsPtr _copy(const VarsPtr& vars);

  platform::VariantMap _labels;

 protected:
  explicit Timeline(VarsPtr vars);

 private:
  // Places a tween made by a builder; a tween that cannot be placed is killed, not left on the root.
  Timeline& _place(const std::shared_ptr<Animation>& made, const Variant& position);
};

}  // namespace engine::motion
