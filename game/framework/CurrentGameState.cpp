#include "game/framework/CurrentGameState.h"

#include "game/framework/Constants.h"
#include "game/framework/Images.h"
#include "game/framework/Utils.h"
#include "game/framework/ZuImage.h"
#include "platform/Number.h"

namespace game {

void CurrentGameState::createBack(int backId) {
  auto back = Utils::CreateCenteredImage("setting_" + std::to_string(backId) + "_back");
  addChild(back);
  back->setX(Constants::ASSETS_WIDTH * 0.5);
  back->setY(Constants::ASSETS_HEIGHT * 0.5);
  const double scale = Constants::ASSETS_WIDTH / back->width() * 1.02;
  back->setScaleX(scale);
  back->setScaleY(scale);
  back->setBlendMode("none");

  const int count = platform::toInt32(Utils::RandomRangeInt(25, 35));
  for (int i = 0; i < count; ++i) {
    auto star = Utils::CreateCenteredImage(Images::SKY_STAR);
    addChild(star);
    star->setX(Utils::RandomRange(0, Constants::ASSETS_WIDTH));
    star->setY(Utils::RandomRange(0, Constants::SCREEN_HEIGHT) - Constants::H_DIFF);
    const double scale = Utils::RandomRange(0.3, 1);
    star->setScaleX(scale);
    star->setScaleY(scale);
  }
}

}  // namespace game
