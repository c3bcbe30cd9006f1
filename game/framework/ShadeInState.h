#pragma once
#include <memory>
#include <string>

#include "game/framework/ZuGameState.h"

namespace game {

// The usual way to change screens: pushed above the current screen with the next one, it fades white
// in over 0.35 s, then replaces the whole stack by the next screen and a ShadeOutState above it. While
// it is on top, taps and the back key are swallowed.
class ShadeInState : public ZuGameState {
 public:
  explicit ShadeInState(std::shared_ptr<ZuGameState> nextState);
  std::string className() const override { return "game::ShadeInState"; }

  void init() override;
  virtual void onFinishShade();
  bool isTransitionState() const override { return true; }

  std::shared_ptr<ZuGameState> nextState;
};

}  // namespace game
