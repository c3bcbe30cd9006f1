#pragma once
#include <memory>
#include <string>

#include "game/framework/ZuGameObject.h"

namespace game {

class ZuImage;

// One twinkling star: it waits while its logic time is below 0, grows to full size and alpha in about a
// third of a second, shrinks again and kills itself, spinning all the while.
class StarParticle : public ZuGameObject {
 public:
  // `delay` is the starting logic time: -0.12 waits 0.12 s.
  explicit StarParticle(double delay);
  // A spare: its picture without the random draws, waiting for `reuse` to start it.
  StarParticle();
  std::string className() const override { return "game::StarParticle"; }
  void updateLogic(double dt) override;
  // Starts again as the constructor would (the same random draws in the same order).
  void reuse(double delay);

  double rotSpeed = 0;
  bool show = true;

 private:
  void makePicture();
  void start(double delay);

  std::shared_ptr<ZuImage> mStar;
};

}  // namespace game
