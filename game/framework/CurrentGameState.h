#pragma once
#include <memory>
#include <string>
#include <vector>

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
  // The background and the stars follow the stage's height.
  void layout() override;

 protected:
  std::shared_ptr<ZuImage> back;

 private:
  struct Star {
    std::shared_ptr<ZuImage> image;
    // Its height on the stage, as a share of the stage's height.
    double share;
  };
  std::vector<Star> stars;
  // The stage's height the stars were last placed for.
  double starsHeight = 0;
};

}  // namespace game
