#pragma once
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/gpu/Engine.h"
#include "game/framework/ZuStateManager.h"
#include "platform/GLSurface.h"
#include "platform/display/BitmapData.h"
#include "platform/display/Stage.h"
#include "platform/geom/Rectangle.h"
#include "platform/services/desktop/ServiceOverlay.h"

namespace game {
class Vandor;
class ZuButtonBase;
}

namespace testsupport {

// The program started on a window: the document object on the native stage and, as the desktop shows
// it, the ad banner over the bottom of the window.
struct StartedProgram {
  std::shared_ptr<game::Vandor> vandor;
  std::unique_ptr<platform::services::desktop::ServiceOverlay> overlay;
};
StartedProgram startProgram(platform::display::Stage& nativeStage);
// Takes the program off its stage and drops the screens, the framework's links, every tween and the
// bundle.
void stopProgram(platform::display::Stage& nativeStage, StartedProgram& program);
// Every enabled, visible button of the screen on top, with its picture's rectangle in window pixels
// where it is drawn.
std::vector<std::pair<std::shared_ptr<game::ZuButtonBase>, platform::geom::Rectangle>> buttonsShown(
    game::Vandor& vandor);

// The game as the program runs it, on a hidden window of the given size: an engine host whose stage has
// the game's measures for that size, on the fake clock. `loadGameAssets` loads the bundle with the bitmap
// fonts the program compiles in; `startStateManager` puts the game's state manager on the stage. Tests
// and benchmarks of whole screens share it.
class GameHost {
 public:
  struct StartUp {};

  // Throws when no GPU context comes.
  GameHost(int width, int height, const char* title);
  // The program's own start-up instead (`startProgram`), with the bundle loaded and the state manager
  // on the engine's stage: the game's area of the window, its side bars and the banner are the
  // program's. Throws when the first screen does not come.
  GameHost(int width, int height, const char* title, StartUp);
  ~GameHost();
  GameHost(const GameHost&) = delete;
  GameHost& operator=(const GameHost&) = delete;

  // Throws when the bundle does not load. `withLaunchPicture` also gives the compiled-in launch picture.
  void loadGameAssets(bool withLaunchPicture = false);
  // The game's state manager, empty, on the stage.
  game::ZuStateManager& startStateManager();
  // One 1/60 s frame: the fake clock, the tweening library's ticker, the state manager's update.
  void frame();
  void frames(int count);
  // Takes the state manager off the stage and drops the screens, the framework's links, every tween and
  // the bundle; the destructor does it too.
  void stop();
  // Renders the stage and reads the back buffer back, opaque (for a started program, the whole window
  // with its bars and banner); written as a PNG when `path` is not empty.
  std::shared_ptr<platform::display::BitmapData> shoot(const std::string& path = "");

  // A file of the bundle's embedded folder, as the program compiles it in.
  static std::string embeddedFile(const std::string& name);
  // Gives the resource manager the files the program compiles in.
  static void useEmbeddedFiles(bool withLaunchPicture);

  // Set first: the host's construction already reads the fake clock.
  bool fakeClockStarted;
  platform::GLSurface surface;
  platform::display::Stage nativeStage;
  StartedProgram program;

 private:
  std::unique_ptr<engine::core::Engine> mOwnHost;

 public:
  engine::core::Engine& host;
  std::shared_ptr<game::ZuStateManager> manager;
};

}  // namespace testsupport
