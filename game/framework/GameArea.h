#pragma once
#include "platform/geom/Rectangle.h"

namespace game {

// Where the game draws in a window, in window pixels. The game is laid out for screens held upright, up
// to the tablet's 3:4; a wider window (a desktop window, a maximised one) gets the largest centred 3:4
// area, and the bars beside it stay empty. A taller or 3:4 window is used whole.
struct GameArea {
  static constexpr double WIDEST_RATIO = 3.0 / 4.0;
  // The smallest window the game accepts. A 3:4 area less than 372 pixels high puts the bottom of the
  // main menu's buttons under the desktop banner (40 pixels at least); 400 leaves them a few pixels
  // clear. 225 is the phone's 9:16 at that height; a narrower window would only shrink the game.
  static constexpr int MIN_WINDOW_WIDTH = 225;
  static constexpr int MIN_WINDOW_HEIGHT = 400;

  // A width or height of 0 or less gives the window as it is.
  static platform::geom::Rectangle forWindow(int width, int height);
};

}  // namespace game
