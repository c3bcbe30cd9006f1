#pragma once
#include <cstdint>

#include "engine/scene/Event.h"

namespace engine::events {

// The native stage changed size; the data is a point holding the new width (x) and height (y).
class ResizeEvent : public Event {
 public:
  static constexpr const char* RESIZE = "resize";

  ResizeEvent(std::string_view type, std::int32_t width, std::int32_t height, bool bubbles = false);

  virtual std::int32_t width() const;
  virtual std::int32_t height() const;
  std::string className() const override { return "engine.events::ResizeEvent"; }
};

}  // namespace engine::events
