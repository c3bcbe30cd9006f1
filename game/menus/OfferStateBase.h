#pragma once
#include <memory>
#include <string>

#include "game/framework/ZuGameState.h"

namespace game {

class LoseState;

// An offer laid over the end-of-run screen: the screen below fades to a faint shadow, a dark veil,
// a band between two bars with the offer's text and one button, and a pulsing "tap to skip". The
// button works at any time and leaves the offer up; a tap beside it closes the offer once the fade in
// has ended. The screen below is held weakly: a fade never reaches it once it is gone.
class OfferStateBase : public ZuGameState {
 public:
  // The offer's question wraps within this width, clear of the screen's edges.
  static constexpr double TEXT_WIDTH = 640;

  OfferStateBase(const std::shared_ptr<LoseState>& state, std::string buttonName, std::string text);
  std::string className() const override { return "game::OfferStateBase"; }

  void init() override;
  void onMouseDown(double x, double y) override;
  void updateLogic(double dt) override;
  virtual void onFinishShow();

  bool showNow = true;
  bool hiddingNow = false;
  std::shared_ptr<ZuContainer> tapToPlay;
  std::weak_ptr<LoseState> oldState;
  std::string buttonName;
  // Set by each offer's constructor (a callback bound to the offer itself).
  Callback buttonFunc;
  std::string text;
  double viewportY = 350;
  double viewportHeight = 350;

 protected:
  // The end-of-run screen below, or null once it is gone.
  std::shared_ptr<LoseState> screenBelow() const;

 private:
  // Pops the offer, unless another screen has come on top of it meanwhile.
  void onHideEnded();
};

}  // namespace game
