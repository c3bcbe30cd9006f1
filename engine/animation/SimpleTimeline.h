#pragma once
#include <memory>
#include <string>

#include "engine/animation/Animation.h"

namespace engine::motion {

// An animation that holds child animations in a linked list (ordered by start time when
// `_sortChildren` is set) and renders them at their local times from its own time.
class SimpleTimeline : public Animation {
 public:
  // Linked into a root timeline (the frames root with "useFrames"), so it plays from the root's time.
  static std::shared_ptr<SimpleTimeline> create(VarsPtr vars = nullptr);
  ~SimpleTimeline() override;
  std::string className() const override { return "engine.motion.core::SimpleTimeline"; }

  // Links an animation in at `position` plus its delay; align and stagger are ignored here.
  virtual SimpleTimeline& add(const Variant& child, const Variant& position = Variant("+=0"),
                              const std::string& align = "normal", double stagger = 0);
  SimpleTimeline& insert(const Variant& child, const Variant& position = 0);
  virtual SimpleTimeline& _remove(std::shared_ptr<Animation> tween, bool skipDisable = false);
  virtual double rawTime();
  void render(double time, bool suppressEvents = false, bool force = false) override;

  // A completing child disables itself.
  bool autoRemoveChildren = false;
  // Re-timing a child keeps its playhead continuous by moving its start.
  bool smoothChildTiming = false;
  bool _sortChildren = false;
  std::shared_ptr<Animation> _first;
  Animation* _last = nullptr;

 protected:
  explicit SimpleTimeline(VarsPtr vars);

 private:
  friend class Animation;
  // A root timeline: it belongs to no parent.
  static std::shared_ptr<SimpleTimeline> createRoot();
};

}  // namespace engine::motion
