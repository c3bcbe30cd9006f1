#include "game/menus/ZuSwipableState.h"

#include <cmath>

namespace game {

void ZuSwipableState::addSample(double x, double y) {
  // Full only when samples arrive without a touch-down between them; the newest is then dropped.
  if (slideCount == slidePositions.size()) return;
  slidePositions[slideCount++] = Sample{liveTime, x, y};
}

void ZuSwipableState::onMouseDown(double x, double y) {
  CurrentGameState::onMouseDown(x, y);
  touchPointX = x;
  touchPointY = y;
  slideCount = 0;
  addSample(x, y);
}

void ZuSwipableState::onMouseMove(double x, double y) {
  CurrentGameState::onMouseMove(x, y);
  addSample(x, y);
  if (slideCount > MAX_SAMPLES) {
    calcSpeedCache = calcYSpeed();
    slideCount = 0;
  }
}

void ZuSwipableState::onMouseUp(double x, double y) {
  CurrentGameState::onMouseUp(x, y);
  addSample(x, y);
}

double ZuSwipableState::calcYSpeed() {
  const std::size_t n = slideCount;
  if (n < 2) return calcSpeedCache;
  const double now = liveTime;
  std::size_t k = n - 2;
  while (k > 0 && now - slidePositions[k].liveTime < 0.25) --k;
  const double span = now - slidePositions[k].liveTime;
  // Press and release on one frame span no time: no speed to speak of.
  if (!(span > 0)) return 0;
  const double speed = (slidePositions[n - 1].y - slidePositions[k].y) / span;
  return std::isfinite(speed) ? speed : 0;
}

}  // namespace game
