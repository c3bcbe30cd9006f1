#pragma once

namespace game {

// The engine stage for a screen: always 700 units wide, as high as the screen's shape asks, and the
// offset by which every screen centres its 700 × 800 design.
struct StageMetrics {
  static constexpr int STAGE_WIDTH = 700;
  // Used when the screen reports no usable size (minimised, no display yet).
  static constexpr int DEFAULT_SCREEN_WIDTH = 640;
  static constexpr int DEFAULT_SCREEN_HEIGHT = 1136;

  int stageWidth = STAGE_WIDTH;
  int stageHeight = 0;      // screenHeight truncated
  double screenHeight = 0;  // 700 / (width / height), unrounded
  double hDiff = 0;         // (screenHeight - 800) / 2

  // A width or height of 0 or less gives the metrics of the portrait default screen.
  static StageMetrics forScreen(int width, int height);
};

}  // namespace game
