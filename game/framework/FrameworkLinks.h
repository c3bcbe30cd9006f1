#pragma once
#include <functional>
#include <memory>
#include <string>

namespace engine::textures {
class Texture;
}

namespace game {

// The one door from the screen stack, the screens and the widgets to the managers: textures by name
// (resource manager), sounds (sound manager), the touch hook of the ad wrapper, the life events of the
// sound manager, the ad wrapper and the profile, and the start of loading. Each slot starts connected
// to its manager; tests replace a slot to watch it, and an empty slot means "nothing there" (no
// texture, silence, no reaction).
struct FrameworkLinks {
  using TextureLookup = std::function<std::shared_ptr<engine::textures::Texture>(const std::string& name)>;
  using SoundPlayer = std::function<void(const std::string& key, double volume)>;
  using Action = std::function<void()>;

  TextureLookup texture;
  SoundPlayer playSound;
  // A touch-down reached a screen.
  Action onTap;
  // The application lost or regained the focus (after the engine host stopped, before it restarts).
  Action onLostFocus;
  Action onFocus;
  // The application is exiting: the profile is saved.
  Action onExit;
  // The state manager is on the stage with its loading screen: load every asset.
  Action startLoading;

  static FrameworkLinks& get();
  // Connects every slot to its manager again (tests).
  static void reset();

  // The slots' calls; each does nothing when its slot is empty.
  static std::shared_ptr<engine::textures::Texture> findTexture(const std::string& name);
  static void play(const std::string& key, double volume = 1);
  static void run(const Action& action) {
    if (action) action();
  }
};

}  // namespace game
