#pragma once
#include <memory>
#include <string>
#include <vector>

#include "game/framework/ZuButton2.h"

namespace game {

class ZuContainer;
class ZuGUIObject;
class ZuImage;

// The settings button and its drop-down: a tap slides the given buttons (lowest first) up out of the
// button on a panel that rides on the topmost one, a second tap folds them back. The drop-down only
// places, shows and enables its buttons; they take taps only while it stands open. Taps on the button
// while the column moves are swallowed.
class SettingsButton : public ZuButton2 {
 public:
  static constexpr int STATE_NORMAL = 0;
  static constexpr int STATE_SHOW = 1;
  static constexpr int STATE_SHOWED = 2;
  static constexpr int STATE_HIDE = 3;

  SettingsButton(std::vector<std::shared_ptr<ZuGUIObject>> buttons, std::shared_ptr<ZuContainer> layer);
  std::string className() const override { return "game::SettingsButton"; }

  // Once the button has its place in `layer`: stacks the buttons on it, hidden, and clips the panel
  // at the button's centre line.
  virtual void initButtons();
  virtual void onTap();
  virtual void show();
  virtual void hide();
  virtual void onShowEnded();
  virtual void onHideEnded();
  void updateLogic(double dt) override;
  void onMouseDown(double x, double y) override;

  std::vector<std::shared_ptr<ZuGUIObject>> buttons;
  std::shared_ptr<ZuImage> panel;
  std::shared_ptr<ZuContainer> panelProxy;
  int state = STATE_NORMAL;
  // Held weakly: the layer (the screen) holds this button.
  std::weak_ptr<ZuContainer> layer;
};

}  // namespace game
