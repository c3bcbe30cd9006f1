#pragma once
#include <string>

#include "game/framework/ZuGameObject.h"

namespace game {

// The "new best" banner: pops in with a slight overshoot, stays 0.4 s, then shoots off to the left (1.2 s).
class NewBestEffect : public ZuGameObject {
 public:
  NewBestEffect();
  std::string className() const override { return "game::NewBestEffect"; }
  // The banner tweens itself, which needs it shared: it starts, with its sound, once its screen lists it
  // (a run makes it ahead, before its first frame).
  void onAddToList() override;
};

}  // namespace game
