#pragma once

namespace platform::ui {

// The pointer's shape on the screen, from SDL's system cursors. The wanted shape is kept while no video
// subsystem runs (or its driver has no cursors, as headless) and shown once a window exists. SDL frees
// its cursors when the video subsystem stops, so the window releases ours before it goes.
class SystemCursor {
 public:
  enum class Shape { Arrow, Hand, IBeam };

  SystemCursor() = delete;
  // The shape last asked for.
  static Shape shape();
  static void show(Shape shape);
  // Shows the wanted shape again; called when a window was made.
  static void apply();
  // Frees the cursor made for the pointer; called before the video subsystem stops.
  static void release();
};

}  // namespace platform::ui
