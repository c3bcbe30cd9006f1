#pragma once
#include <functional>
#include <memory>
#include <string>

#include "game/framework/ZuButtonBase.h"

namespace game {

class ZuImage;

// An on/off switch with two pictures: a touch-down on it calls `func` (which flips the setting), then
// shows the picture that `checkFunc` answers for. It plays no click.
class ZuSoundButton : public ZuButtonBase {
 public:
  ZuSoundButton(const std::string& soundOn, const std::string& soundOff, Callback func,
                std::function<bool()> checkFunc);
  std::string className() const override { return "game::ZuSoundButton"; }

  virtual void calcSound();
  void onMouseDown(double x, double y) override;

  std::shared_ptr<ZuImage> soundOn;
  std::shared_ptr<ZuImage> soundOff;
  Callback func;
  std::function<bool()> checkFunc;
};

}  // namespace game
