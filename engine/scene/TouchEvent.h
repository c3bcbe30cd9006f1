#pragma once
#include <memory>
#include <string_view>
#include <vector>

#include "engine/scene/DispatcherRef.h"
#include "engine/scene/Event.h"
#include "engine/scene/Touch.h"

namespace engine::display {
class DisplayObject;
}

namespace engine::events {

// The "touch" event of one processing batch. It carries all current touches and travels along the
// chain of each touch, reaching every object at most once per batch.
class TouchEvent : public Event {
 public:
  static constexpr const char* TOUCH = "touch";
  using TouchList = std::vector<std::shared_ptr<Touch>>;

  // `touches` is shared, not copied: the event shows the list as it is while the batch is dispatched.
  TouchEvent(std::string_view type, std::shared_ptr<const TouchList> touches, bool shiftKey = false,
             bool ctrlKey = false, bool bubbles = true);
  TouchEvent(std::string_view type, TouchList touches, bool shiftKey = false, bool ctrlKey = false,
             bool bubbles = true);

  // Appends to `result` the touches that touch `target` (in `phase`, when one is given).
  virtual void getTouches(const display::DisplayObject* target, std::string_view phase,
                          std::vector<Touch*>& result) const;
  std::vector<Touch*> getTouches(const display::DisplayObject* target, std::string_view phase = {}) const;
  // The first touch that touches `target` (in `phase`; with that `id` when id >= 0), or null.
  virtual Touch* getTouch(const display::DisplayObject* target, std::string_view phase = {}, std::int32_t id = -1) const;
  // Some touch on `target` is not "ended" (the pointer is over it or pressing it).
  virtual bool interactsWith(const display::DisplayObject* target) const;
  // Visits the chain (only its first element when the event does not bubble), skipping objects that
  // already received this event.
  virtual void dispatch(const std::vector<DispatcherRef>& chain);

  double timestamp() const { return mTimestamp; }
  // A copy of the list of touches; the touches themselves are shared.
  TouchList touches() const { return *mTouches; }
  const TouchList& touchList() const { return *mTouches; }
  bool shiftKey() const { return mShiftKey; }
  bool ctrlKey() const { return mCtrlKey; }

  // The touches as a dynamic array (made on request).
  platform::Variant data() const override;
  std::string className() const override { return "engine.events::TouchEvent"; }

 private:
  bool mShiftKey;
  bool mCtrlKey;
  double mTimestamp = -1.0;
  std::shared_ptr<const TouchList> mTouches;
  std::vector<EventDispatcher*> mVisitedObjects;
};

}  // namespace engine::events
