#pragma once
#include <memory>
#include <string>

#include "game/framework/ZuGameState.h"

namespace game {

// A screen on the painted sky: the background of a setting and 25 to 35 random stars. The background
// covers the whole stage, however tall the window makes it.
class CurrentGameState : public ZuGameState {
 public:
  CurrentGameState() = default;
  std::string className() const override { return "game::CurrentGameState"; }

  virtual void createBack(int backId);
  // Sizes the background for the stage's current height.
  void fitBack();

 protected:
  std::shared_ptr<ZuImage> back;
};

}  // namespace game
