#pragma once
#include <memory>
#include <string>

#include "game/framework/ZuGameObject.h"

namespace game {

class ZuImage;

// The tutorial's tapping hand: every 1.2 s a ring bursts where the finger taps, then the hand turns down
// and back. The cycle chains itself on the tween clock until `stop`.
class HandAnim : public ZuGameObject {
 public:
  HandAnim();
  std::string className() const override { return "game::HandAnim"; }
  virtual void animEnded1();
  virtual void animEnded2();
  // Ends the cycle: kills the hand's and the ring's tweens.
  void stop();

  std::shared_ptr<ZuImage> pic;
  std::shared_ptr<ZuImage> wave;
};

}  // namespace game
