#pragma once
#include <string>

#include "game/framework/ZuGameState.h"

namespace game {

// The second half of a screen change: a white cover above the new screen that fades out over 0.35 s
// and then pops itself, so the new screen gets `resume` and takes over.
class ShadeOutState : public ZuGameState {
 public:
  ShadeOutState();
  std::string className() const override { return "game::ShadeOutState"; }

  void init() override;
  virtual void onFinishShade();
  bool isTransitionState() const override { return true; }

  // The white cover over the whole display, under the screen's centring.
  static void addWhiteCover(ZuGameState& state);
};

}  // namespace game
