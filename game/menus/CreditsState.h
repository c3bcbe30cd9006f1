#pragma once
#include <memory>
#include <string>
#include <vector>

#include "game/framework/ZuFontStyle.h"
#include "game/framework/ZuGameState.h"

namespace engine::display {
class Sprite;
}

namespace game {

// The credits over the main menu: a dark veil and the role headings with the people's lines, centred.
// Pushed without a fade; it fades itself in, and any tap (also during the fade in) fades it out and
// pops it, leaving the menu below as it was.
class CreditsState : public ZuGameState {
 public:
  // Text id and style of each line, top to bottom; the empty id is an empty line.
  struct Line {
    std::string textId;
    ZuFontStyle style;
  };
  static const std::vector<Line>& lines();
  static constexpr double LINE_SPACING = 55;

  CreditsState() = default;
  std::string className() const override { return "game::CreditsState"; }

  void init() override;
  void onMouseDown(double x, double y) override;

  bool hiddingNow = false;
  std::shared_ptr<engine::display::Sprite> container;

 private:
  // Pops the overlay, unless something else has come on top of it meanwhile.
  void onHideEnded();
};

}  // namespace game
