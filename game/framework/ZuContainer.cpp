/*
 * Gives each node its own life token and turns off engine hit-testing.
 */
#include "game/framework/ZuContainer.h"

namespace game {

ZuContainer::ZuContainer() : mLife(std::make_shared<ZuLife>()) { setTouchable(false); }

}  // namespace game
