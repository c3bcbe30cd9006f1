#pragma once
#include <memory>
#include <string>

#include "game/menus/OfferStateBase.h"

namespace game {

class ZuLabel;
class ZuLabel2;

// The offer to share a new best score: the run's score repeated over the end-of-run screen's score,
// blinking green, and the share button.
class WantToShare : public OfferStateBase {
 public:
  WantToShare(const std::shared_ptr<LoseState>& state, int score);
  std::string className() const override { return "game::WantToShare"; }

  void init() override;
  void updateLogic(double dt) override;
  virtual void onShareTouch();

  int score;
  std::shared_ptr<ZuLabel2> scoreLabel;
  std::shared_ptr<ZuLabel> scoreLabelGreen;
};

}  // namespace game
