#pragma once

namespace engine::events {

// The phases of a touch: hover → began → moved / stationary → ended.
class TouchPhase {
 public:
  // A pointer over the screen without a press; the phase of a new touch.
  static constexpr const char* HOVER = "hover";
  static constexpr const char* BEGAN = "began";
  static constexpr const char* MOVED = "moved";
  // Still pressed, but the batch brought no update for it.
  static constexpr const char* STATIONARY = "stationary";
  // Released; the touch is forgotten after the batch.
  static constexpr const char* ENDED = "ended";

  // Holds constants only.
  TouchPhase();
};

}  // namespace engine::events
