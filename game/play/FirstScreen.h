#pragma once
#include <memory>

namespace game {

class ZuGameState;

// The screen a finished or abandoned run leads to until the menus exist: the first screen of the game, a
// tutorial run while the best score is 0, else a normal run.
class FirstScreen {
 public:
  static std::shared_ptr<ZuGameState> make();
};

}  // namespace game
