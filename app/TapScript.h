#pragma once
#include <cstddef>
#include <string>
#include <vector>

namespace app {

// Scripted taps for a run: one tap per line, "FRAME X Y": after frame FRAME (1 is the first frame)
// the window is pressed and released at (X, Y) in window pixels; "FRAME back" presses the back key
// (Esc) instead. Blank lines and text after '#' are ignored. Lines are kept in frame order; several
// taps may share a frame.
class TapScript {
 public:
  struct Tap {
    int frame;
    double x;
    double y;
    bool back = false;  // the back key rather than a press at (x, y)
  };

  // How much of a line that is not a tap its error shows.
  static constexpr std::size_t MAX_SHOWN_LINE = 80;

  // Throws platform::ArgumentError naming the line that is not a tap.
  static TapScript parse(const std::string& text);
  // Throws platform::IOError when the file cannot be read.
  static TapScript load(const std::string& path);

  const std::vector<Tap>& taps() const { return mTaps; }
  // The taps of one frame, in file order.
  template <typename F>
  void forFrame(int frame, F&& f) const {
    for (const auto& tap : mTaps)
      if (tap.frame == frame) f(tap);
  }

 private:
  std::vector<Tap> mTaps;
};

}  // namespace app
