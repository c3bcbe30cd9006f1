#pragma once
#include "engine/scene/Event.h"

namespace engine::events {

// Sent once per frame; the data is the time passed since the previous frame, in seconds.
class EnterFrameEvent : public Event {
 public:
  static constexpr const char* ENTER_FRAME = "enterFrame";

  EnterFrameEvent(std::string_view type, double passedTime, bool bubbles = false) : Event(type, bubbles, passedTime) {}

  virtual double passedTime() const { return data().toNumber(); }
  std::string className() const override { return "engine.events::EnterFrameEvent"; }
};

}  // namespace engine::events
