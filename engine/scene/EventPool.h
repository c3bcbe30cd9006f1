#pragma once
#include <memory>
#include <string_view>
#include <vector>

#include "engine/scene/Event.h"

namespace engine::engine_internal {

// The shared pool of plain events behind dispatchEventWith and broadcastEventWith. It only grows.
class EventPool {
 public:
  EventPool() = delete;

  // The last pooled event reset with these values, or a new base Event when the pool is empty.
  static std::unique_ptr<events::Event> fromPool(std::string_view type, bool bubbles = false,
                                                 const platform::Variant& data = nullptr);
  // Drops the event's targets and data (stop flags stay until the next reset) and keeps it for reuse.
  static void toPool(std::unique_ptr<events::Event> event);
  static std::size_t size();
};

}  // namespace engine::engine_internal
