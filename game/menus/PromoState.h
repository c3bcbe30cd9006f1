#pragma once
#include <memory>
#include <string>

#include "game/framework/ZuGameState.h"

namespace game {

class TavloPromo;
class ZuImage;

// The cross-promotion overlay in the state manager's promotion layer: a dark backdrop under the feed's
// picture and buttons. It fades in from its second update, lets the picture be taken after one second,
// and on `hide` fades out, leaves the layer and asks for the ad banner.
class PromoState : public ZuGameState {
 public:
  static constexpr double FADE_TIME = 0.3;
  static constexpr double ENABLE_TIME = 1;
  static constexpr double BACKDROP_ALPHA = 0.7;

  explicit PromoState(std::shared_ptr<TavloPromo> promo);
  std::string className() const override { return "game::PromoState"; }

  void updateLogic(double dt) override;
  void onAndroidBackTouch() override;
  // Starts closing; a second call while closing does nothing.
  void hide();

  std::shared_ptr<ZuImage> shader;
  std::shared_ptr<TavloPromo> promo;
  int counter = 0;
  bool hidding = false;

 private:
  void onHideEnded();
};

}  // namespace game
