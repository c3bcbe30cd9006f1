#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/scene/EventListener.h"
#include "engine/scene/Sprite.h"
#include "game/framework/ZuStageLayout.h"
#include "platform/events/NativeEventDispatcher.h"

namespace engine::events {
class Event;
class TouchEvent;
}  // namespace engine::events
namespace platform::events {
class KeyboardEvent;
}

namespace game {

class ZuGameState;

// The root of the engine's display tree and the game's screen stack, with at most one promotion overlay
// above it. Each frame only the top screen (or the overlay) runs its logic, every stacked screen its
// animation; touches, the back key and the application's focus and exit events are routed to the
// screens.
//
// The rule every caller relies on: the stack may change at any time, also from inside a screen's update,
// a widget's handler or a tween's completion. Every walk re-reads the stack and holds the screen it calls,
// so a screen popped during its own call stays alive until that call returns. Popping a screen
// (`popState`, `changeState`, `popPromoState`) retires it for good: its `cleanup` runs, it leaves the
// display tree, every tween of its subtree is killed and its bound callbacks stop. Push a new screen
// rather than a popped one. Reached through `getInstance`; `reset` drops it (tests).
class ZuStateManager : public engine::display::Sprite, public ZuStageLayout {
 public:
  using StatePtr = std::shared_ptr<ZuGameState>;

  ZuStateManager();
  ~ZuStateManager() override;
  std::string className() const override { return "game::ZuStateManager"; }

  static std::shared_ptr<ZuStateManager> getInstance();
  // Drops the instance: it stops listening, and its screens are retired without their hooks.
  static void reset();

  virtual StatePtr getTopState() const;
  virtual void onAddedToStage();
  virtual void onExit();
  virtual void onLostFocus();
  virtual void onFocus();
  // One frame: `passedTime` in seconds, divided by `timeDevider`.
  virtual void update(double passedTime);
  virtual void changeState(const StatePtr& gameState);
  virtual void pushState(const StatePtr& gameState);
  virtual void pushPromoState(const StatePtr& gameState);
  virtual void popPromoState();
  virtual void popState();
  virtual void onTouch(const engine::events::TouchEvent& event);
  virtual void onMouseDown(double x, double y);
  virtual void onMouseMove(double x, double y);
  virtual void onMouseUp(double x, double y);
  virtual void onNativeKeyDown(platform::events::KeyboardEvent& event);
  // Debug keys (not connected to any event): in debug builds A, B and D slow time down 5 times, speed
  // it up 10 times and slow it down 20 times while held.
  virtual void onKeyDown(std::uint32_t keyCode);
  virtual void onKeyUp(std::uint32_t keyCode);
  virtual void onPause();
  virtual void onResume();
  virtual void onRestart();
  virtual bool isMouseDownNow() const { return mouseDown; }
  virtual int statesCount() const { return static_cast<int>(states.size()); }
  virtual void onChangeLanguage();
  // After a resize: every screen of the stack and the overlay runs its layout pass and is centred again,
  // so even the screens under the top one are whole when they come back.
  void layout() override;

  bool mouseDown = false;
  bool debugDraw = false;
  std::shared_ptr<engine::display::Sprite> statesConstainer;
  std::shared_ptr<engine::display::Sprite> promoStatesConstainer;
  std::vector<StatePtr> states;
  StatePtr promoState;
  double timeDevider = 1;
  double liveTime = 0;

 private:
  // The target of logic, touches and the back key: the overlay while it is up, else the top screen.
  StatePtr inputTarget() const;
  void retire(const StatePtr& state);
  void detachListeners();

  bool mListening = false;
  std::weak_ptr<engine::events::EventDispatcher> mStage;
  engine::events::EventListener mTouchListener;
  engine::events::EventListener mEnterFrameListener;
  platform::events::NativeListener mKeyListener, mDeactivateListener, mActivateListener, mExitingListener;

  static inline std::shared_ptr<ZuStateManager> g_instance;
};

}  // namespace game
