#pragma once
#include "platform/geom/Rectangle.h"

namespace game {

// Where the game draws in a window, in window pixels. The game is laid out for screens held upright, up
// to the tablet's 3:4; a wider window (a desktop window, a maximised one) gets the largest centred 3:4
// area, and the bars beside it stay empty. A taller or 3:4 window is used whole.
struct GameArea {
  static constexpr double WIDEST_RATIO = 3.0 / 4.0;

  // A width or height of 0 or less gives the window as it is.
  static platform::geom::Rectangle forWindow(int width, int height);
};

}  // namespace game
