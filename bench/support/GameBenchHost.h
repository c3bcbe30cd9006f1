#pragma once
#include <string>

#include "engine/gpu/Engine.h"
#include "platform/GLSurface.h"
#include "platform/display/Stage.h"

namespace bench {

// A hidden window of the given size with an engine host whose stage has the game's measures for it, on
// the fake clock. `loadGameAssets` then loads the bundle with the bitmap fonts the program compiles in.
class GameBenchHost {
 public:
  GameBenchHost(int width, int height, const char* title);
  // Throws when the bundle does not load.
  void loadGameAssets();
  // A file of the bundle's embedded folder, as the program compiles it in.
  static std::string embeddedFile(const std::string& name);

  platform::GLSurface surface;
  platform::display::Stage nativeStage;
  engine::core::Engine host;
};

}  // namespace bench
