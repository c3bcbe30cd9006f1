/*
 * Joins an SDL window, its GL surface, the stage and the overlay of native objects, and turns SDL
 * input and window events into the runtime's events. The constructor builds the surface, then a
 * stage sized to its drawable, then the overlay, which draws from the surface's before-swap hook;
 * the destructor unhooks it and frees them in reverse. run drives each frame: pumpEvents drains
 * SDL's queue, frame pumps the main loop and dispatches ENTER_FRAME, then the loop waits toward
 * the display rate, capped at 60. Headless runs advance fake clock time by 1/60 s per frame
 * instead of waiting.
 */
#include "platform/NativeWindow.h"

#include <GLES3/gl3.h>
#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

#include "platform/Clock.h"
#include "platform/GLSurface.h"
#include "platform/Log.h"
#include "platform/MainLoop.h"
#include "platform/desktop/NativeApplication.h"
#include "platform/display/OverlayPresenter.h"
#include "platform/display/Stage.h"
#include "platform/events/Keyboard.h"
#include "platform/events/KeyboardEvent.h"
#include "platform/events/MouseEvent.h"
#include "platform/events/TouchEvent.h"
#include "platform/media/AudioCapture.h"
#include "platform/ui/Multitouch.h"

namespace platform {

namespace {
using events::Keyboard;

// Maps an SDL keycode to the runtime's Keyboard code: letters and digits by offset (SDLK_c is two
// past SDLK_a, so it gives Keyboard::A + 2), Escape and the Android back key both to BACK, and any
// other key to 0.
uint32_t keyCodeOf(int32_t key) {
  switch (key) {
    case SDLK_ESCAPE:
    case SDLK_AC_BACK: return Keyboard::BACK;
    case SDLK_BACKSPACE: return Keyboard::BACKSPACE;
    case SDLK_TAB: return Keyboard::TAB;
    case SDLK_RETURN: return Keyboard::ENTER;
    case SDLK_LSHIFT:
    case SDLK_RSHIFT: return Keyboard::SHIFT;
    case SDLK_LCTRL:
    case SDLK_RCTRL: return Keyboard::CONTROL;
    case SDLK_LGUI:
    case SDLK_RGUI: return Keyboard::COMMAND;
    case SDLK_LALT:
    case SDLK_RALT: return Keyboard::ALTERNATE;
    case SDLK_SPACE: return Keyboard::SPACE;
    case SDLK_LEFT: return Keyboard::LEFT;
    case SDLK_UP: return Keyboard::UP;
    case SDLK_RIGHT: return Keyboard::RIGHT;
    case SDLK_DOWN: return Keyboard::DOWN;
    case SDLK_MENU: return Keyboard::MENU;
    default: break;
  }
  if (key >= SDLK_a && key <= SDLK_z) return Keyboard::A + static_cast<uint32_t>(key - SDLK_a);
  if (key >= SDLK_0 && key <= SDLK_9) return Keyboard::NUMBER_0 + static_cast<uint32_t>(key - SDLK_0);
  return 0;
}
}  // namespace

NativeWindow::NativeWindow(const Options& options) : mOptions(options) {
  // One contact is one touch: SDL must not invent mouse events for touches or touches for the mouse.
  SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
  SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
  GLSurface::Options surfaceOptions;
  // The window opens no smaller than the minimum: a 320×200 request with a 480×320 minimum opens
  // at 480×320.
  surfaceOptions.width = std::max(options.width, options.minWidth);
  surfaceOptions.height = std::max(options.height, options.minHeight);
  surfaceOptions.hidden = options.headless;
  surfaceOptions.resizable = true;
  surfaceOptions.title = options.title;
  mSurface = std::make_unique<GLSurface>(surfaceOptions);
  if (options.minWidth > 0 || options.minHeight > 0)
    SDL_SetWindowMinimumSize(mSurface->window(), std::max(options.minWidth, 1), std::max(options.minHeight, 1));
  mStage = std::make_unique<display::Stage>(mSurface.get(), mSurface->drawableWidth(), mSurface->drawableHeight());
  int windowWidth = 0;
  SDL_GetWindowSize(mSurface->window(), &windowWidth, nullptr);
  // The scale is drawable pixels per window point, e.g. 1280 over 640 gives 2; the width check
  // avoids a division by zero.
  if (windowWidth > 0) mStage->setContentsScaleFactor(static_cast<double>(mSurface->drawableWidth()) / windowWidth);
  mOverlay = std::make_unique<display::OverlayPresenter>(*mSurface, *mStage);
  // mPresented tells frame() whether anything was swapped this frame; the overlay draws last, over
  // the GPU output.
  mSurface->setBeforeSwap([this] {
    mPresented = true;
    mOverlay->draw();
  });

  SDL_DisplayMode mode;
  // Falls back to the default mFrameRate when the mode is unknown or reports refresh rate 0.
  if (SDL_GetCurrentDisplayMode(0, &mode) == 0 && mode.refresh_rate > 0)
    mFrameRate = std::min(60, mode.refresh_rate);
  // Headless time stands still except where run advances it, so frames see steady steps whatever
  // the real speed.
  if (options.headless) Clock::setFakeTime(Clock::now());
}

NativeWindow::~NativeWindow() {
  // The hook captures this and mOverlay, so it is cleared before they go; overlay and stage hold
  // the surface, so it is freed last.
  if (mSurface) mSurface->setBeforeSwap(nullptr);
  mOverlay.reset();
  mStage.reset();
  mSurface.reset();
}

void NativeWindow::keepMinimumSize() {
  if (mOptions.minWidth <= 0 && mOptions.minHeight <= 0) return;
  const int minWidth = std::max(mOptions.minWidth, 1), minHeight = std::max(mOptions.minHeight, 1);
  int width = 0, height = 0;
  SDL_GetWindowSize(mSurface->window(), &width, &height);
  // Only too-small sides grow: 300×500 with a 480×320 minimum becomes 480×500.
  if (width >= minWidth && height >= minHeight) return;
  SDL_SetWindowMinimumSize(mSurface->window(), minWidth, minHeight);
  SDL_SetWindowSize(mSurface->window(), std::max(width, minWidth), std::max(height, minHeight));
}

void NativeWindow::resizeIgnoringMinimum(int width, int height) {
  // A later SIZE_CHANGED event runs keepMinimumSize, which sets the minimum back and enlarges a
  // window left below it.
  SDL_SetWindowMinimumSize(mSurface->window(), 1, 1);
  SDL_SetWindowSize(mSurface->window(), width, height);
}

void NativeWindow::updateSize() {
  // A window manager may refuse even the size set back: the stage keeps the minimum regardless.
  const double scale = mStage->contentsScaleFactor();
  // The minimum is in window points and is scaled to pixels: a minimum width of 480 at scale 2
  // keeps the stage at least 960 wide.
  const int width = std::max(mSurface->drawableWidth(), static_cast<int>(std::ceil(mOptions.minWidth * scale)));
  const int height = std::max(mSurface->drawableHeight(), static_cast<int>(std::ceil(mOptions.minHeight * scale)));
  // RESIZE goes out only when the stage size really changes.
  if (width == mStage->stageWidth() && height == mStage->stageHeight()) return;
  mStage->setSize(width, height);
  events::NativeEvent resize(events::NativeEvent::RESIZE);
  mStage->dispatchEvent(resize);
}

void NativeWindow::dispatchKey(bool down, int32_t sdlKey, uint16_t modifiers) {
  const uint32_t keyCode = keyCodeOf(sdlKey);
  // Only printable ASCII keycodes carry a character, e.g. 'a' gives 97; arrows and modifiers give
  // 0.
  const uint32_t charCode = (sdlKey >= 32 && sdlKey < 127) ? static_cast<uint32_t>(sdlKey) : 0;
  events::KeyboardEvent event(down ? events::KeyboardEvent::KEY_DOWN : events::KeyboardEvent::KEY_UP, charCode,
                              keyCode, 0, (modifiers & KMOD_CTRL) != 0, (modifiers & KMOD_ALT) != 0,
                              (modifiers & KMOD_SHIFT) != 0);
  mStage->dispatchEvent(event);
  // A key taken by something drawn over the game (a full-screen ad) goes no further.
  if (down && keyCode == Keyboard::BACK && !event.stopsImmediatePropagation()) {
    auto& application = desktop::NativeApplication::nativeApplication();
    // A second event, without character, lets the application's listeners prevent the exit apart
    // from the stage's.
    events::KeyboardEvent back(events::KeyboardEvent::KEY_DOWN, 0, keyCode);
    application.dispatchEvent(back);
    // The back key leaves the application unless someone handled it.
    if (!event.isDefaultPrevented() && !back.isDefaultPrevented()) application.exit();
  }
}

void NativeWindow::pressBackKey() {
  // Escape maps to BACK, so this runs the same exit path as a real back key.
  dispatchKey(true, SDLK_ESCAPE, 0);
  dispatchKey(false, SDLK_ESCAPE, 0);
}

bool NativeWindow::pumpEvents() {
  auto& application = desktop::NativeApplication::nativeApplication();
  // Mouse positions arrive in window points and are scaled to stage pixels (x 100 at scale 2
  // becomes 200); touches instead come normalized to 0..1 and are multiplied by the stage size.
  const double toPixelsX = mStage->contentsScaleFactor(), toPixelsY = mStage->contentsScaleFactor();
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    switch (e.type) {
      case SDL_QUIT:  // the window's close button, SIGINT and SIGTERM
        close();
        break;
      case SDL_WINDOWEVENT:
        if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
          // The minimum is enforced before the stage is sized, so the stage sees the corrected
          // size.
          keepMinimumSize();
          updateSize();
        } else if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED || e.window.event == SDL_WINDOWEVENT_RESTORED) {
          // The active flag turns focus-gained plus restored into a single ACTIVATE, and the pair
          // on the other side into a single DEACTIVATE.
          if (!application.active()) {
            application.setActive(true);
            events::NativeEvent activate(events::NativeEvent::ACTIVATE);
            application.dispatchEvent(activate);
          }
        } else if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST || e.window.event == SDL_WINDOWEVENT_MINIMIZED) {
          if (application.active()) {
            application.setActive(false);
            events::NativeEvent deactivate(events::NativeEvent::DEACTIVATE);
            application.dispatchEvent(deactivate);
          }
        } else if (e.window.event == SDL_WINDOWEVENT_LEAVE) {
          events::NativeEvent leave(events::NativeEvent::MOUSE_LEAVE);
          mStage->dispatchEvent(leave);
        }
        break;
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP:
        // Only the left button of a real mouse counts.
        if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
        {
          // The button state is remembered so later move events report whether it is held.
          mLeftDown = e.type == SDL_MOUSEBUTTONDOWN;
          events::MouseEvent mouse(mLeftDown ? events::MouseEvent::MOUSE_DOWN : events::MouseEvent::MOUSE_UP,
                                   e.button.x * toPixelsX, e.button.y * toPixelsY, mLeftDown);
          mStage->dispatchEvent(mouse);
        }
        break;
      case SDL_MOUSEMOTION:
        if (e.motion.which == SDL_TOUCH_MOUSEID) break;
        {
          events::MouseEvent mouse(events::MouseEvent::MOUSE_MOVE, e.motion.x * toPixelsX, e.motion.y * toPixelsY,
                                   mLeftDown);
          mStage->dispatchEvent(mouse);
        }
        break;
      case SDL_FINGERDOWN:
      case SDL_FINGERMOTION:
      case SDL_FINGERUP: {
        if (e.tfinger.touchId == SDL_MOUSE_TOUCHID) break;
        // Touches are dispatched only while the input mode is "touchPoint".
        if (ui::Multitouch::inputMode() != "touchPoint") break;
        const int64_t finger = static_cast<int64_t>(e.tfinger.fingerId);
        if (e.type == SDL_FINGERDOWN) {
          // The first finger down while none are down becomes primary; once it lifts, none is
          // primary until all fingers are up.
          if (mFingers.empty()) mPrimaryFinger = finger;
          mFingers.insert(finger);
        }
        const char* type = e.type == SDL_FINGERDOWN   ? events::TouchEvent::TOUCH_BEGIN
                           : e.type == SDL_FINGERUP   ? events::TouchEvent::TOUCH_END
                                                      : events::TouchEvent::TOUCH_MOVE;
        // The id is masked to a non-negative 31-bit value; a reported pressure of 0 becomes 1.0.
        events::TouchEvent touch(type, static_cast<int32_t>(finger & 0x7fffffff),
                                 e.tfinger.x * mStage->stageWidth(), e.tfinger.y * mStage->stageHeight(),
                                 finger == mPrimaryFinger, e.tfinger.pressure > 0 ? e.tfinger.pressure : 1.0);
        mStage->dispatchEvent(touch);
        // The finger is forgotten only after dispatch, so its TOUCH_END still carries its primary
        // flag.
        if (e.type == SDL_FINGERUP) {
          mFingers.erase(finger);
          if (finger == mPrimaryFinger) mPrimaryFinger = -1;
        }
        break;
      }
      case SDL_KEYDOWN:
        // Autorepeat downs are dropped: a held key gives one KEY_DOWN.
        if (!e.key.repeat) dispatchKey(true, e.key.keysym.sym, e.key.keysym.mod);
        break;
      case SDL_KEYUP:
        dispatchKey(false, e.key.keysym.sym, e.key.keysym.mod);
        break;
      default:
        break;
    }
  }
  // An exit requested during dispatch closes only after the queue is drained.
  if (application.exitRequested()) close();
  return !mClosed;
}

void NativeWindow::close() {
  // pumpEvents then returns false, which ends run.
  mClosed = true;
  desktop::NativeApplication::nativeApplication().dispatchExiting();
}

bool NativeWindow::displayAvailable(bool headless, std::string& why) {
  // Headless runs need no display: SDL's offscreen driver renders on the CPU's GL.
  if (headless) {
    const char* driver = std::getenv("SDL_VIDEODRIVER");
    // The offscreen driver is chosen only when no driver is set and neither an X11 nor a Wayland
    // display exists; headless always reports available.
    if ((!driver || !*driver) && !std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY"))
      ::setenv("SDL_VIDEODRIVER", "offscreen", 1);
    return true;
  }
  // Video is started only to probe the driver and displays, then shut again.
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    why = std::string("no display could be opened (") + SDL_GetError() + ")";
    return false;
  }
  const std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
  // These drivers, or zero displays, mean nothing can be shown on screen.
  const bool none = driver == "offscreen" || driver == "dummy" || driver == "evdev" || SDL_GetNumVideoDisplays() < 1;
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
  if (none) why = "no display found (video driver \"" + driver + "\"); run with --headless";
  return !none;
}

void NativeWindow::frame() {
  // Timeouts and posted calls run before ENTER_FRAME, and mPresented is reset so only a swap
  // during ENTER_FRAME counts.
  MainLoop::instance().pump();
  mPresented = false;
  events::NativeEvent enterFrame(events::NativeEvent::ENTER_FRAME);
  mStage->dispatchEvent(enterFrame);
  // Nothing presented (the engine is stopped): show the native objects on their own.
  if (!mPresented && mStage->hasOverlay()) {
    mSurface->makeCurrent();
    mSurface->releaseWindow();
    GLint framebuffer = 0;
    // The caller's framebuffer binding is saved here and restored after the swap.
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    mSurface->swap();
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(framebuffer));
  }
}

void NativeWindow::run(int frames, const std::function<void(int)>& afterFrame) {
  // e.g. 60 Hz gives a frame every 16.67 ms; frames below 0 runs until the window closes.
  const double frameMs = 1000.0 / mFrameRate;
  double next = Clock::now();
  for (int done = 0; frames < 0 || done < frames; ++done) {
    if (!pumpEvents()) break;
    // Fake time moves before the frame, so ENTER_FRAME handlers see the new time.
    if (mOptions.headless) Clock::advanceFakeTime(1000.0 / 60.0);
    frame();
    if (afterFrame) afterFrame(done + 1);
    // A headless run that listens hears one step's worth of the mix, with what this frame started.
    if (mOptions.headless) media::AudioCapture::advance(1000.0 / 60.0);
    if (!mOptions.headless) {
      // Deadlines build on each other, so the wait spreads frames evenly; a late frame resets the
      // deadline to now instead of rushing frames to catch up.
      next += frameMs;
      const double wait = next - Clock::now();
      if (wait > 0)
        SDL_Delay(static_cast<Uint32>(wait));
      else
        next = Clock::now();
    }
  }
}

}  // namespace platform
