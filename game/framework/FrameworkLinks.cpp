#include "game/framework/FrameworkLinks.h"

#include "engine/gpu/Texture.h"

namespace game {

FrameworkLinks& FrameworkLinks::get() {
  static FrameworkLinks links;
  return links;
}

void FrameworkLinks::reset() { get() = FrameworkLinks(); }

std::shared_ptr<engine::textures::Texture> FrameworkLinks::findTexture(const std::string& name) {
  const auto& lookup = get().texture;
  return lookup ? lookup(name) : nullptr;
}

void FrameworkLinks::play(const std::string& key, double volume) {
  const auto& player = get().playSound;
  if (player) player(key, volume);
}

}  // namespace game
