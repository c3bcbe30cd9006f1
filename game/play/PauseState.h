#pragma once
#include <memory>
#include <string>

#include "game/framework/ZuGameState.h"

namespace game {

class ZuButton2;
class ZuImage;
class ZuLabel2;

// The overlay that stops a run: it dims the play screen, shows "paused", a pulsing "tap to continue" and
// a home button. A tap beside the button fades it out over 0.4 s and pops it; the home button leads to the
// first screen without booking the run. It pops only itself: when another screen has come over it in the
// meantime (the home button's fade), that screen's change of stack takes it away instead.
class PauseState : public ZuGameState {
 public:
  PauseState();
  std::string className() const override { return "game::PauseState"; }
  void init() override;
  void onMouseDown(double x, double y) override;
  void updateLogic(double dt) override;
  virtual void onExitTouch();
  virtual void onHideEnded();

  std::shared_ptr<ZuImage> shader;
  bool hidding = false;
  std::shared_ptr<ZuLabel2> pausedLabel;
  std::shared_ptr<ZuContainer> tapToPlay;
  std::shared_ptr<ZuButton2> buttonExit;
};

}  // namespace game
