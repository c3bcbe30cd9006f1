#pragma once
#include <array>
#include <cstddef>

#include "engine/scene/EventDispatcher.h"

namespace engine::animation {

// An event dispatcher that keeps its first few "removeFromJuggler" listeners in a fixed inline list.
// Pooled tweens and delayed calls gain and lose those listeners every time they pass through a
// juggler; this keeps that cycle free of allocation. Dispatch behaves as for any dispatcher: the
// listeners are fixed when a dispatch starts, so one removed during it is still called.
class PooledDispatcher : public events::EventDispatcher {
 public:
  void addEventListener(std::string_view type, const events::EventListener& listener) override;
  void removeEventListener(std::string_view type, const events::EventListener& listener) override;
  void removeEventListeners(std::string_view type = {}) override;
  void dispatchEvent(events::Event& event) override;
  bool hasEventListener(std::string_view type) const override;
  bool invokeEvent(events::Event& event) override;

 private:
  static constexpr std::size_t kInline = 4;
  static bool isJugglerType(std::string_view type);

  std::array<events::EventListener, kInline> mJugglerListeners;
  std::size_t mJugglerCount = 0;
};

}  // namespace engine::animation
