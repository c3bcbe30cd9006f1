#pragma once
#include <string>

#include "game/framework/ZuGameState.h"

namespace game {

// A screen on the painted sky: the background of a setting and 25 to 35 random stars.
class CurrentGameState : public ZuGameState {
 public:
  CurrentGameState() = default;
  std::string className() const override { return "game::CurrentGameState"; }

  virtual void createBack(int backId);
};

}  // namespace game
