/*
 * Sets SCREEN_HEIGHT and H_DIFF from the screen's aspect ratio at the fixed design width.
 */
#include "game/framework/Constants.h"

#include "platform/Number.h"

namespace game {

int Constants::measureScreen(double fullScreenWidth, double fullScreenHeight) {
  // Non-positive or NaN sizes fall back to 9:16, giving height 1244.4, H_DIFF 222.2 and a return
  // of 1244.
  if (!(fullScreenWidth > 0) || !(fullScreenHeight > 0)) {
    fullScreenWidth = 9;
    fullScreenHeight = 16;
  }
  const double ratio = fullScreenWidth / fullScreenHeight;
  SCREEN_HEIGHT = ASSETS_WIDTH / ratio;
  H_DIFF = (SCREEN_HEIGHT - ASSETS_HEIGHT) * 0.5;
  return platform::toInt32(ASSETS_WIDTH / ratio);
}

}  // namespace game
