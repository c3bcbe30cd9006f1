#include "game/framework/CurrentGameState.h"

#include <algorithm>

#include "game/framework/Constants.h"
#include "game/framework/Images.h"
#include "game/framework/Utils.h"
#include "game/framework/ZuImage.h"
#include "platform/Number.h"

namespace game {

void CurrentGameState::createBack(int backId) {
  back = Utils::CreateCenteredImage("setting_" + std::to_string(backId) + "_back");
  addChild(back);
  back->setX(Constants::ASSETS_WIDTH * 0.5);
  back->setY(Constants::ASSETS_HEIGHT * 0.5);
  fitBack();
  back->setBlendMode("none");

  const int count = platform::toInt32(Utils::RandomRangeInt(25, 35));
  for (int i = 0; i < count; ++i) {
    auto star = Utils::CreateCenteredImage(Images::SKY_STAR);
    addChild(star);
    star->setX(Utils::RandomRange(0, Constants::ASSETS_WIDTH));
    const double y = Utils::RandomRange(0, Constants::SCREEN_HEIGHT);
    star->setY(y - Constants::H_DIFF);
    const double scale = Utils::RandomRange(0.3, 1);
    star->setScaleX(scale);
    star->setScaleY(scale);
    stars.push_back({star, Constants::SCREEN_HEIGHT > 0 ? y / Constants::SCREEN_HEIGHT : 0});
  }
  starsHeight = Constants::SCREEN_HEIGHT;
}

void CurrentGameState::layout() {
  ZuGameState::layout();
  fitBack();
  // Only a new stage height moves them, so a screen laid out at the size it was made at keeps its sky.
  if (starsHeight == Constants::SCREEN_HEIGHT) return;
  starsHeight = Constants::SCREEN_HEIGHT;
  for (const auto& star : stars) star.image->setY(star.share * Constants::SCREEN_HEIGHT - Constants::H_DIFF);
}

void CurrentGameState::fitBack() {
  if (!back) return;
  back->setScaleX(1);
  back->setScaleY(1);
  // A window far taller than a phone makes a stage taller than the picture at that width: it then grows
  // to the stage's height (and a unit beyond each edge), its sides cut, so no black shows.
  const double scale = std::max(Constants::ASSETS_WIDTH / back->width() * 1.02,
                                (Constants::SCREEN_HEIGHT + 2) / back->height());
  back->setScaleX(scale);
  back->setScaleY(scale);
}

}  // namespace game
