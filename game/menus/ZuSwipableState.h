#pragma once
#include <array>
#include <cstddef>
#include <string>

#include "game/framework/CurrentGameState.h"

namespace game {

// A screen that samples the finger's path from touch-down on and derives a vertical speed from its last
// quarter second. The samples live in a fixed buffer: past 100 samples of one touch the speed so far is
// cached and sampling starts again, so a touch of any length allocates nothing.
class ZuSwipableState : public CurrentGameState {
 public:
  struct Sample {
    double liveTime = 0;
    double x = 0;
    double y = 0;
  };
  static constexpr std::size_t MAX_SAMPLES = 100;

  ZuSwipableState() = default;
  std::string className() const override { return "game::ZuSwipableState"; }

  // Units per second, positive downwards; finite: 0 when the samples span no time.
  virtual double calcYSpeed();
  void onMouseDown(double x, double y) override;
  void onMouseMove(double x, double y) override;
  void onMouseUp(double x, double y) override;

  std::size_t sampleCount() const { return slideCount; }
  const Sample& sample(std::size_t i) const { return slidePositions[i]; }

  double touchPointY = 0;
  double touchPointX = 0;
  double calcSpeedCache = 0;

 protected:
  void addSample(double x, double y);

  std::array<Sample, MAX_SAMPLES + 1> slidePositions{};
  std::size_t slideCount = 0;
};

}  // namespace game
