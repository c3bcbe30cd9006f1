#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_set>

namespace platform {

class GLSurface;
namespace display {
class OverlayPresenter;
class Stage;
}  // namespace display

// The program's window and loop: an SDL window with its GPU surface, the native stage that stands for
// it, and the translation of SDL's events into the native events of that stage and of the application
// (input, resize, focus, closing). Each frame pumps the deferred calls and dispatches "enterFrame".
class NativeWindow {
 public:
  struct Options {
    int width = 540;
    int height = 960;
    // Hidden window, and time that advances by exactly one frame per frame.
    bool headless = false;
    std::string title = "Drifton";
    // The smallest size the window takes; a smaller `width` or `height` is raised to it, and so is a
    // resize below it (the window manager may ignore the hint): the stage never gets a smaller size.
    int minWidth = 0;
    int minHeight = 0;
  };

  explicit NativeWindow(const Options& options);
  ~NativeWindow();
  NativeWindow(const NativeWindow&) = delete;
  NativeWindow& operator=(const NativeWindow&) = delete;

  display::Stage& stage() { return *mStage; }
  GLSurface& surface() { return *mSurface; }
  display::OverlayPresenter& overlay() { return *mOverlay; }

  // Translates the pending SDL events; false once the window was closed or the application asked to exit.
  bool pumpEvents();
  // One pass of the loop: deferred calls, then the native enter-frame; the overlay is shown even when
  // nothing presented a frame.
  void frame();
  // Runs until closed, or until `frames` frames ran (negative: no limit), calling `afterFrame` with
  // the number of frames done. Frames come at the display's rate, at most 60 per second.
  void run(int frames, const std::function<void(int)>& afterFrame = {});
  // Ends the loop: dispatches "exiting" on the application, once however the program ends (the
  // window's close button, SIGINT or SIGTERM, NativeApplication.exit, the end of a counted run).
  void close();
  bool closed() const { return mClosed; }
  // Whether a window can be shown. Headless runs need none (and are pointed at SDL's offscreen driver
  // when there is no display); otherwise `why` tells what is missing.
  static bool displayAvailable(bool headless, std::string& why);
  // Presses and releases the back key (Esc) as the keyboard would: scripted runs use it.
  void pressBackKey();
  // Frames per second of the loop.
  double frameRate() const { return mFrameRate; }
  // Gives the window that size past its minimum, as a window manager that ignores size hints does
  // (tests); the change arrives with the next `pumpEvents`.
  void resizeIgnoringMinimum(int width, int height);

 private:
  void dispatchKey(bool down, int32_t sdlKey, uint16_t modifiers);
  // Sets a window resized below its minimum back to it, the smaller sides raised.
  void keepMinimumSize();
  void updateSize();

  Options mOptions;
  std::unique_ptr<GLSurface> mSurface;
  std::unique_ptr<display::Stage> mStage;
  std::unique_ptr<display::OverlayPresenter> mOverlay;
  double mFrameRate = 60;
  bool mClosed = false;
  bool mLeftDown = false;
  bool mPresented = false;
  std::unordered_set<int64_t> mFingers;
  int64_t mPrimaryFinger = -1;
};

}  // namespace platform
