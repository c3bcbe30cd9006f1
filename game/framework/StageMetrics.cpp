/*
 * Derives the stage height from the screen's proportions, with the width fixed at 700.
 */
#include "game/framework/StageMetrics.h"

#include "platform/Number.h"

namespace game {

StageMetrics StageMetrics::forScreen(int width, int height) {
  if (width <= 0 || height <= 0) {
    width = DEFAULT_SCREEN_WIDTH;
    height = DEFAULT_SCREEN_HEIGHT;
  }
  const double ratio = double(width) / double(height);
  StageMetrics metrics;
  metrics.screenHeight = STAGE_WIDTH / ratio;
  metrics.stageHeight = platform::toInt32(metrics.screenHeight);
  // For example, 640 × 1136 gives screenHeight 1242.5, stageHeight 1242 and hDiff 221.25.
  metrics.hDiff = (metrics.screenHeight - 800) * 0.5;
  return metrics;
}

}  // namespace game
