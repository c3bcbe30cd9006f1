#pragma once
#include <functional>
#include <string>

#include "game/framework/ZuGameState.h"

namespace game {

// The empty screen at the bottom of the stack while the assets load (the launch picture covers it).
class PreloaderState : public ZuGameState {
 public:
  PreloaderState() = default;
  std::string className() const override { return "game::PreloaderState"; }

  std::function<void()> callback;
};

}  // namespace game
