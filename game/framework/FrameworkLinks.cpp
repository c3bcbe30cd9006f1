/*
 * Builds the one shared set of links and wires each slot to a singleton manager's call. The
 * manager is fetched through getInstance() each time a slot runs, not when it is wired.
 */
#include "game/framework/FrameworkLinks.h"

#include "engine/gpu/Texture.h"
#include "game/framework/GameData.h"
#include "game/framework/ZuResourceManager.h"
#include "game/framework/ZuSoundManager.h"

namespace game {

namespace {

// onTap is not set here, so run(onTap) does nothing until a caller fills that slot.
FrameworkLinks connected() {
  FrameworkLinks links;
  links.texture = [](const std::string& name) { return ZuResourceManager::getInstance().getTexture(name); };
  links.playSound = [](const std::string& key, double volume) { ZuSoundManager::getInstance().play(key, volume); };
  links.onLostFocus = [] { ZuSoundManager::getInstance().onLostFocus(); };
  links.onFocus = [] { ZuSoundManager::getInstance().onFocus(); };
  links.onExit = [] { GameData::getInstance().save(); };
  links.startLoading = [] { ZuResourceManager::getInstance().loadAll(); };
  return links;
}

}  // namespace

FrameworkLinks& FrameworkLinks::get() {
  // This is a function-local static, so it is wired on the first get() call, and the language runs
  // that initialisation once.
  static FrameworkLinks links = connected();
  return links;
}

// Assigns a freshly wired set over the same object, so references returned by get() stay valid.
void FrameworkLinks::reset() { get() = connected(); }

std::shared_ptr<engine::textures::Texture> FrameworkLinks::findTexture(const std::string& name) {
  const auto& lookup = get().texture;
  return lookup ? lookup(name) : nullptr;
}

void FrameworkLinks::play(const std::string& key, double volume) {
  const auto& player = get().playSound;
  if (player) player(key, volume);
}

}  // namespace game
