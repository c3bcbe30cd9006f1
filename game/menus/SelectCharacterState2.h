#pragma once
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "game/menus/ZuSwipableState.h"

namespace game {

class CharButton;
class Cloud;
class PricePic;
class ZuContainer;

// The character selection: the 36 figures in a grid of three columns that follows the finger, glides on
// after release and slows down at a fixed rate, stopping dead at either end. Tapping an owned figure
// makes it current and starts a run; tapping a locked one buys it when the gold suffices. The scroll
// position is kept for the next visit (for the life of the process). The back button leads to a run or
// to the main menu, as the screen was opened.
class SelectCharacterState2 : public ZuSwipableState {
 public:
  static constexpr double viewportY = 500;
  static constexpr double viewportHeight = 650;
  static constexpr double viewportHeightMax = 820;

  explicit SelectCharacterState2(bool backToGame);
  std::string className() const override { return "game::SelectCharacterState2"; }

  // The scroll position kept between visits.
  static inline double layerOffset = 0;

  void init() override;
  void cleanup() override;
  void updateLogic(double dt) override;
  void forceUpdate(double dt) override;
  void onMouseDown(double x, double y) override;
  void onMouseMove(double x, double y) override;
  void onMouseUp(double x, double y) override;
  void onAndroidBackTouch() override;

  // A stage y inside the visible grid band (taps on buttons count only there).
  virtual bool isValidY(double y) const;
  // A design y inside the band where buttons are drawn.
  virtual bool isVisibleY(double y) const;
  virtual void calcLocks();
  virtual void selectRagdoll(double id);
  virtual void onExitTouch();
  virtual void checkConstrains();
  virtual void tryBuyRagdoll(double id);
  virtual void createClouds();
  virtual std::shared_ptr<Cloud> createCloud(double x, double y);

  bool backToGame;
  bool mouseDown = false;
  std::shared_ptr<ZuContainer> layer;
  std::shared_ptr<ZuContainer> layerProxy;
  std::shared_ptr<ZuContainer> cloudLayer;
  std::vector<std::shared_ptr<CharButton>> icons;
  std::shared_ptr<PricePic> pricePic;
  double touchPoint = 0;
  double speedY = 0;
  double accelY = 1500;
  double fieldH = NAN;
};

}  // namespace game
