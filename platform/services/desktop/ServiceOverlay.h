#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/events/NativeEventDispatcher.h"

namespace platform::display {
class Sprite;
class Stage;
}  // namespace platform::display

namespace platform::services::desktop {

// What the desktop services show over the window, on the native display list above the game: a
// banner bar at the bottom, one panel covering the whole window (an ad, a leaderboard) and a short
// toast. While the panel is up it takes every input: the game sees no tap, move or key, and a tap or
// Escape asks the panel's owner whether to close. A tap on the banner is the banner's (a click, with a
// debug line); the game does not see it.
class ServiceOverlay {
 public:
  // `invalidate` tells the window's overlay presenter to compose again.
  ServiceOverlay(display::Stage& stage, std::function<void()> invalidate);
  ~ServiceOverlay();
  ServiceOverlay(const ServiceOverlay&) = delete;
  ServiceOverlay& operator=(const ServiceOverlay&) = delete;

  void setBanner(bool shown);
  bool bannerShown() const { return mBanner; }
  // In window pixels, at the bottom of the window, while shown.
  double bannerHeight() const;
  int bannerClicks() const { return mBannerClicks; }

  // Shows the panel (replacing one that is up). `onDismiss` runs for a tap or Escape while it is up.
  void showPanel(std::string title, std::vector<std::string> lines, std::function<void()> onDismiss);
  // A progress bar on the panel; below 0: none.
  void setProgress(double ratio);
  void hidePanel();
  bool panelShown() const { return mPanel; }

  void showToast(std::string text, double durationMs);
  bool toastShown() const { return !mToast.empty(); }

  display::Stage& stage() { return mStage; }

 private:
  void rebuild();
  void takeInput(events::NativeEvent& event);
  bool onBanner(events::NativeEvent& event) const;
  void onFrame(events::NativeEvent& event);

  display::Stage& mStage;
  std::function<void()> mInvalidate;
  std::shared_ptr<display::Sprite> mLayer;
  events::NativeListener mInputListener;
  events::NativeListener mFrameListener;
  events::NativeListener mResizeListener;
  bool mBanner = false;
  bool mPanel = false;
  bool mSwallowRelease = false;
  int mBannerClicks = 0;
  std::string mTitle;
  std::vector<std::string> mLines;
  std::function<void()> mOnDismiss;
  double mProgress = -1;
  std::string mToast;
  double mToastEndsMs = 0;
};

}  // namespace platform::services::desktop
