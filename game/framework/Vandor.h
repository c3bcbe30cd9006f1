#pragma once
#include <memory>
#include <string>

#include "game/framework/StageMetrics.h"
#include "game/framework/ZuStageLayout.h"
#include "platform/display/Sprite.h"
#include "platform/events/NativeEventDispatcher.h"
#include "platform/geom/Rectangle.h"

namespace platform::display {
class Stage;
}
namespace engine::core {
class Engine;
}

namespace game {

// The application's entry object on the native display list. Its construction starts the game: the
// language, the profile, the engine host with its 700-unit-wide stage and the measures every screen
// centres by, the launch picture (in front of the GPU drawing until loading ends) and the outside
// services. Everything after that runs from the engine host's frames and the state manager.
class Vandor : public platform::display::Sprite {
 public:
  // Builds the document object on the native stage and adds it there.
  static std::shared_ptr<Vandor> start(platform::display::Stage& nativeStage);
  // The live document object, or null.
  static Vandor* g_instance;

  explicit Vandor(platform::display::Stage& nativeStage);
  ~Vandor() override;
  std::string className() const override { return "game::Vandor"; }

  void simulateLaunchImage();
  void removeLaunchImage();

  engine::core::Engine& getEngine() { return *engine; }
  const StageMetrics& getMetrics() const { return metrics; }
  // The game's part of the window, in window pixels: the engine's view port, which a window without a
  // size gets at the default screen size.
  platform::geom::Rectangle getArea() const;

 private:
  void applySettings();
  void linkFramework();
  // Lays the game out in its area of a window of that size.
  void applyWindow(int windowWidth, int windowHeight);
  // Centres the launch picture in the game's area, as wide as the area.
  void placeLaunchImage();

  platform::display::Stage& nativeStage;
  std::unique_ptr<engine::core::Engine> engine;
  StageMetrics metrics;
  platform::geom::Rectangle area;
  std::shared_ptr<platform::display::Sprite> launchImage;
  // The engine's root, which lays the screens out; the engine owns it.
  std::weak_ptr<ZuStageLayout> layoutRoot;
  platform::events::NativeListener resizeListener;
};

}  // namespace game
