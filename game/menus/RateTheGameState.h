#pragma once
#include <memory>
#include <string>

#include "game/menus/OfferStateBase.h"

namespace game {

// The request to rate the game. Its button opens the rating page and clears the profile's rate flag;
// skipped, the flag stays and the request comes back at the next qualifying run count.
class RateTheGameState : public OfferStateBase {
 public:
  explicit RateTheGameState(const std::shared_ptr<LoseState>& state);
  std::string className() const override { return "game::RateTheGameState"; }

  virtual void onRateTouch();
};

}  // namespace game
