/*
 * Draws the banner, the full-window panel and the toast into one sprite on the stage and filters
 * the stage's input for them. The constructor registers high-priority input listeners plus frame
 * and resize listeners; the destructor removes them all, so the overlay must not outlive the
 * stage. Every state change calls rebuild, which redraws all children from the current fields,
 * puts the layer back on top and asks the presenter to compose. Input reaches takeInput before the
 * game's listeners: the panel swallows everything, the banner swallows taps on itself, and a
 * swallowed press also swallows its release.
 */
#include "platform/services/desktop/ServiceOverlay.h"

#include <algorithm>

#include "platform/Clock.h"
#include "platform/Log.h"
#include "platform/display/Shape.h"
#include "platform/display/Sprite.h"
#include "platform/display/Stage.h"
#include "platform/display/TextFieldView.h"
#include "platform/events/Keyboard.h"
#include "platform/events/KeyboardEvent.h"
#include "platform/events/MouseEvent.h"
#include "platform/events/TouchEvent.h"

namespace platform::services::desktop {

namespace {

using events::KeyboardEvent;
using events::MouseEvent;
using events::NativeEvent;
using events::TouchEvent;

// The events takeInput sees; the destructor removes the listener for these same types.
const char* const kInputTypes[] = {MouseEvent::MOUSE_DOWN, MouseEvent::MOUSE_UP,  MouseEvent::MOUSE_MOVE,
                                   TouchEvent::TOUCH_BEGIN, TouchEvent::TOUCH_END, TouchEvent::TOUCH_MOVE,
                                   KeyboardEvent::KEY_DOWN, KeyboardEvent::KEY_UP};
// Ahead of every listener of the game.
constexpr int kInputPriority = 1 << 30;

// A filled rectangle in stage coordinates, drawn at the given alpha.
std::shared_ptr<display::Shape> box(double x, double y, double w, double h, uint32_t color, double alpha) {
  auto shape = std::make_shared<display::Shape>();
  shape->graphics().beginFill(color, alpha);
  shape->graphics().drawRect(x, y, w, h);
  shape->graphics().endFill();
  return shape;
}

// A centred, word-wrapped text field of the given width with its top-left corner at (x, y).
std::shared_ptr<display::TextFieldView> label(const std::string& text, double x, double y, double width, double size,
                                              uint32_t color) {
  platform::text::TextFormat format("Verdana", size, color);
  format.align = "center";
  auto field = std::make_shared<display::TextFieldView>();
  field->setDefaultTextFormat(format);
  field->setWordWrap(true);
  field->setWidth(width);
  field->setAutoSize("center");
  field->setText(text);
  field->setX(x);
  field->setY(y);
  return field;
}

}  // namespace

ServiceOverlay::ServiceOverlay(display::Stage& stage, std::function<void()> invalidate)
    : mStage(stage), mInvalidate(std::move(invalidate)), mLayer(std::make_shared<display::Sprite>()) {
  // The listeners capture this, which stays valid only because the destructor unregisters them.
  mInputListener = events::NativeListener([this](NativeEvent& e) { takeInput(e); });
  mFrameListener = events::NativeListener([this](NativeEvent& e) { onFrame(e); });
  mResizeListener = events::NativeListener([this](NativeEvent&) { rebuild(); });
  for (const char* type : kInputTypes) mStage.addEventListener(type, mInputListener, kInputPriority);
  mStage.addEventListener(NativeEvent::ENTER_FRAME, mFrameListener);
  mStage.addEventListener(NativeEvent::RESIZE, mResizeListener);
}

ServiceOverlay::~ServiceOverlay() {
  for (const char* type : kInputTypes) mStage.removeEventListener(type, mInputListener);
  mStage.removeEventListener(NativeEvent::ENTER_FRAME, mFrameListener);
  mStage.removeEventListener(NativeEvent::RESIZE, mResizeListener);
  mStage.removeChild(mLayer);
}

void ServiceOverlay::setBanner(bool shown) {
  // Setting the same state again skips the rebuild.
  if (mBanner == shown) return;
  mBanner = shown;
  rebuild();
}

void ServiceOverlay::showPanel(std::string title, std::vector<std::string> lines, std::function<void()> onDismiss) {
  mPanel = true;
  mTitle = std::move(title);
  mLines = std::move(lines);
  mOnDismiss = std::move(onDismiss);
  // A new panel starts without a progress bar.
  mProgress = -1;
  rebuild();
}

void ServiceOverlay::setProgress(double ratio) {
  // Any negative ratio means no bar; ratios above 1 are capped, so 1.4 draws a full bar.
  mProgress = ratio < 0 ? -1 : std::min(ratio, 1.0);
  rebuild();
}

void ServiceOverlay::hidePanel() {
  if (!mPanel) return;
  mPanel = false;
  // The callback is dropped with the panel, so a later tap cannot reach the old owner.
  mOnDismiss = nullptr;
  rebuild();
}

void ServiceOverlay::showToast(std::string text, double durationMs) {
  mToast = std::move(text);
  // The toast ends on the first frame at or after this time; a new toast replaces the text and
  // restarts the timer.
  mToastEndsMs = Clock::now() + durationMs;
  rebuild();
}

void ServiceOverlay::takeInput(NativeEvent& event) {
  const std::string& type = event.type();
  const bool press = type == MouseEvent::MOUSE_DOWN || type == TouchEvent::TOUCH_BEGIN;
  const bool release = type == MouseEvent::MOUSE_UP || type == TouchEvent::TOUCH_END;
  if (!mPanel) {
    // The release of a tap the overlay took (closing the panel, on the banner) belongs to it too.
    if (mSwallowRelease && release) {
      mSwallowRelease = false;
      event.stopImmediatePropagation();
    }
    // A banner takes the taps that land on it, as a real one would: the game below sees none of them.
    if (press && onBanner(event)) {
      mSwallowRelease = true;
      event.stopImmediatePropagation();
      event.preventDefault();
      ++mBannerClicks;
      Log::trace("[Ads] banner click");
    }
    return;
  }
  // With the panel up, every listed event stops here, keys and moves included.
  event.stopImmediatePropagation();
  event.preventDefault();
  bool back = false;
  if (auto* key = event.as<KeyboardEvent>()) back = type == KeyboardEvent::KEY_DOWN && key->keyCode == events::Keyboard::BACK;
  // The release of the press that closes the panel must not reach the game once the panel is gone.
  if (press) mSwallowRelease = true;
  if (release) mSwallowRelease = false;
  if ((press || back) && mOnDismiss) {
    // Calls a copy because the callback may hide the panel and clear mOnDismiss, or show a new
    // panel, while it runs.
    auto dismiss = mOnDismiss;
    dismiss();
  }
}

// At least 40 pixels, otherwise 7.5% of the stage height: 800 high gives 60, and 400 high gives
// 40.
double ServiceOverlay::bannerHeight() const { return std::max(40.0, mStage.stageHeight() * 0.075); }

// Only mouse and touch events carry a position, so keys never land on the banner.
bool ServiceOverlay::onBanner(NativeEvent& event) const {
  if (!mBanner) return false;
  double y = 0;
  if (auto* mouse = event.as<MouseEvent>())
    y = mouse->stageY;
  else if (auto* touch = event.as<TouchEvent>())
    y = touch->stageY;
  else
    return false;
  return y >= mStage.stageHeight() - bannerHeight();
}

void ServiceOverlay::onFrame(NativeEvent&) {
  // Polled each frame; nothing is rebuilt until the toast expires.
  if (!mToast.empty() && Clock::now() >= mToastEndsMs) {
    mToast.clear();
    rebuild();
  }
}

void ServiceOverlay::rebuild() {
  while (mLayer->numChildren() > 0) mLayer->removeChild(mLayer->getChildAt(mLayer->numChildren() - 1));
  const double w = mStage.stageWidth(), h = mStage.stageHeight();
  // Text size follows the shorter side: 1280 by 720 gives 720 / 26 ≈ 27.7, with 10 as the floor.
  const double text = std::max(10.0, std::min(w, h) / 26.0);
  // The panel covers the whole window, so the banner is not drawn under it.
  if (mBanner && !mPanel) {
    const double bar = bannerHeight();
    mLayer->addChild(box(0, h - bar, w, bar, 0x2b3440, 0.95));
    mLayer->addChild(label("Advertisement", 0, h - bar * 0.5 - text * 0.8, w, text, 0xd8dee6));
  }
  if (mPanel) {
    mLayer->addChild(box(0, 0, w, h, 0x10141a, 0.92));
    mLayer->addChild(label(mTitle, w * 0.1, h * 0.3, w * 0.8, text * 1.6, 0xffffff));
    // Lines start four text heights below the top of the title and sit 1.8 text heights apart.
    double y = h * 0.3 + text * 4;
    for (const auto& line : mLines) {
      mLayer->addChild(label(line, w * 0.1, y, w * 0.8, text, 0xc8d0da));
      y += text * 1.8;
    }
    if (mProgress >= 0) {
      mLayer->addChild(box(w * 0.15, h * 0.78, w * 0.7, text * 0.8, 0x3a4654, 1));
      // The green fill is the grey track's width times the ratio.
      mLayer->addChild(box(w * 0.15, h * 0.78, w * 0.7 * mProgress, text * 0.8, 0x5fd068, 1));
    }
  }
  if (!mToast.empty()) {
    mLayer->addChild(box(w * 0.1, h * 0.04, w * 0.8, text * 2.6, 0x1d2733, 0.92));
    mLayer->addChild(label(mToast, w * 0.1, h * 0.04 + text * 0.5, w * 0.8, text, 0xffe27a));
  }
  // Above everything else on the native list, the launch picture included.
  mStage.removeChild(mLayer);
  // An empty layer is left off the stage entirely.
  if (mLayer->numChildren() > 0) mStage.addChild(mLayer);
  if (mInvalidate) mInvalidate();
}

}  // namespace platform::services::desktop
