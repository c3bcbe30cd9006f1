#pragma once
#include <memory>

#include "engine/gpu/Engine.h"
#include "platform/GLSurface.h"
#include "platform/display/Stage.h"

namespace fuzz {

// One started engine on a hidden window (SDL's offscreen driver on Mesa without a display), made on
// first use and kept for the whole run: targets that need textures or a GPU context share it.
class FuzzEngine {
 public:
  static FuzzEngine& instance();

  engine::core::Engine& engine() { return *mEngine; }
  platform::display3D::Context3D& context() { return *mEngine->context(); }
  // Runs the main loop's due work (asynchronous uploads and their events).
  void pump();

 private:
  FuzzEngine();

  std::unique_ptr<platform::GLSurface> mSurface;
  std::unique_ptr<platform::display::Stage> mStage;
  std::unique_ptr<engine::core::Engine> mEngine;
};

}  // namespace fuzz
