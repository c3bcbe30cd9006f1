/*
 * Runs the settings drop-down as a four-state cycle: a tap in NORMAL starts SHOW while the buttons
 * tween up, the last tween's end sets SHOWED, a tap then starts HIDE while they tween back, and
 * the last tween's end returns to NORMAL. The buttons are enabled only in SHOWED. The panel sits
 * in a clipped proxy in the layer and each update moves it to the topmost button's y.
 */
#include "game/menus/SettingsButton.h"

#include "engine/animation/Cubic.h"
#include "engine/animation/Motion.h"
#include "engine/animation/Vars.h"
#include "game/framework/Images.h"
#include "game/framework/Utils.h"
#include "game/framework/ZuContainer.h"
#include "game/framework/ZuGUIObject.h"
#include "game/framework/ZuImage.h"
#include "platform/geom/Rectangle.h"

namespace game {

using engine::motion::Cubic;
using engine::motion::Motion;
using engine::motion::Vars;

SettingsButton::SettingsButton(std::vector<std::shared_ptr<ZuGUIObject>> buttons, std::shared_ptr<ZuContainer> layer)
    : ZuButton2(Images::BUTTON_SETTINGS), buttons(std::move(buttons)), layer(layer) {
  setHandler(bind(&SettingsButton::onTap));
  panel = Utils::CreateCenteredImage(Images::OPTIONS_BACK);
  // The panel hangs from a point just below its upper edge.
  panel->setPivotX(panel->width() * 0.5);
  panel->setPivotY(panel->height() * 0.095);
  panelProxy = std::make_shared<ZuContainer>();
  // Without a layer the panel proxy is not placed anywhere.
  if (layer) layer->addChild(panelProxy);
  panelProxy->addChild(panel);
}

void SettingsButton::initButtons() {
  // The layer may be gone by now; then the buttons are positioned but added nowhere.
  auto holder = layer.lock();
  panel->setX(x());
  panel->setY(y());
  for (const auto& button : buttons) {
    button->setX(x());
    button->setY(y());
    button->enabled = false;
    button->setVisible(false);
    if (holder) holder->addChild(button);
  }
  // The panel shows only above the button's centre line.
  const platform::geom::Rectangle clip(0, 0, 200, y());
  panelProxy->setClipRect(&clip);
  // Closed, the panel's cap would peek out above the button: it shows only while the column is out.
  panelProxy->setVisible(false);
  // Added after the buttons, so it lies above the stack they slide out of.
  if (holder) holder->addChild(sharedAs<SettingsButton>());
}

void SettingsButton::onTap() {
  // Taps during STATE_SHOW or STATE_HIDE do nothing.
  if (state == STATE_NORMAL) {
    show();
  } else if (state == STATE_SHOWED) {
    hide();
  }
}

void SettingsButton::show() {
  state = STATE_SHOW;
  panelProxy->setVisible(true);
  const double Y = y();
  for (std::size_t i = 0; i < buttons.size(); ++i) {
    const auto& button = buttons[i];
    button->enabled = false;
    button->setVisible(true);
    button->setAlpha(0);
    Vars vars;
    // Button i rises to Y - 120 (i + 1) - 10 and starts 0.05 s after the one before: the first
    // ends at Y - 130, the second at Y - 250.
    vars.set("y", Y - 120.0 * double(i + 1) - 10).set("alpha", 1).ease(Cubic::easeOut).delay(0.05 * double(i));
    // Only the last tween reports its end; with no buttons nothing completes and the state stays
    // at STATE_SHOW.
    if (i + 1 == buttons.size()) vars.onComplete(bind(&SettingsButton::onShowEnded));
    Motion::to(button, 0.35, vars);
  }
}

void SettingsButton::onShowEnded() {
  state = STATE_SHOWED;
  for (const auto& button : buttons) button->enabled = true;
}

void SettingsButton::hide() {
  state = STATE_HIDE;
  const double Y = y();
  for (std::size_t i = 0; i < buttons.size(); ++i) {
    const auto& button = buttons[i];
    button->enabled = false;
    Vars vars;
    // The topmost button starts last (0.07 s apart), and the panel follows it down, so it folds
    // away after the buttons.
    vars.set("y", Y).set("alpha", 0).ease(Cubic::easeOut).delay(0.07 * double(i));
    if (i + 1 == buttons.size()) vars.onComplete(bind(&SettingsButton::onHideEnded));
    Motion::to(button, 0.3, vars);
  }
}

void SettingsButton::onHideEnded() {
  for (const auto& button : buttons) {
    button->setVisible(false);
    button->enabled = false;
  }
  panelProxy->setVisible(false);
  state = STATE_NORMAL;
}

void SettingsButton::updateLogic(double dt) {
  // The panel rides on the topmost button's tween.
  if (!buttons.empty()) panel->setY(buttons.back()->y());
}

void SettingsButton::onMouseDown(double x, double y) {
  // While the column moves the base handler is skipped, yet a hit still marks the frame as
  // handled, so the tap reaches nothing else.
  if (state == STATE_NORMAL || state == STATE_SHOWED) ZuButton2::onMouseDown(x, y);
  if (hitTestSmart(x, y)) wasHandlerThisFrame = true;
}

}  // namespace game
