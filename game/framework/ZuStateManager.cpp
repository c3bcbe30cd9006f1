/*
 * Drives the game's screens: a stack of screens and an optional overlay, each held in its own
 * child sprite of this one. Once the manager is on the stage, it registers touch, frame, key,
 * focus and exit listeners, pushes the preloader and starts loading. From then on each frame goes
 * through update, and touches and the back key go to the overlay or the top screen. Pushing the
 * overlay pauses the top screen, while pushing a screen only notifies it. Popping a screen, the
 * overlay or the whole instance in reset ends with retire. One shared instance lives in
 * g_instance.
 */
#include "game/framework/ZuStateManager.h"

#include "engine/gpu/DrawPreparation.h"
#include "engine/gpu/Engine.h"
#include "engine/scene/EnterFrameEvent.h"
#include "engine/scene/Stage.h"
#include "engine/scene/TouchEvent.h"
#include "engine/scene/TouchPhase.h"
#include "game/framework/FrameworkLinks.h"
#include "game/framework/PreloaderState.h"
#include "game/framework/ZuGameState.h"
#include "platform/desktop/NativeApplication.h"
#include "platform/events/Keyboard.h"
#include "platform/events/KeyboardEvent.h"
#include "platform/events/NativeEvent.h"

namespace game {

using platform::desktop::NativeApplication;
using platform::events::NativeEvent;

ZuStateManager::ZuStateManager()
    : statesConstainer(std::make_shared<engine::display::Sprite>()),
      promoStatesConstainer(std::make_shared<engine::display::Sprite>()) {
  // Everything else waits until the manager joins the stage.
  addEventListener(engine::events::Event::ADDED_TO_STAGE,
                   engine::events::EventListener::member(this, &ZuStateManager::onAddedToStage));
}

// Removes the stage and application listeners, whose lambdas capture this.
ZuStateManager::~ZuStateManager() { detachListeners(); }

std::shared_ptr<ZuStateManager> ZuStateManager::getInstance() {
  if (!g_instance) g_instance = std::make_shared<ZuStateManager>();
  return g_instance;
}

void ZuStateManager::reset() {
  // Moving the pointer out empties g_instance at once, so the next getInstance builds a fresh
  // manager, while this local keeps the old one alive until the function ends. Screens are only
  // retired, so their cleanup and resume hooks do not run.
  auto instance = std::move(g_instance);
  if (!instance) return;
  instance->detachListeners();
  if (instance->promoState) instance->retire(instance->promoState);
  for (const auto& state : instance->states) instance->retire(state);
  instance->states.clear();
  instance->promoState = nullptr;
  instance->statesConstainer->removeChildren();
  instance->promoStatesConstainer->removeChildren();
  instance->removeFromParent();
}

void ZuStateManager::detachListeners() {
  // Guards against removing twice, once in reset and again in the destructor.
  if (!mListening) return;
  mListening = false;
  // The stage is held weakly; if it is already gone, only the application listeners are removed.
  if (auto stage = mStage.lock()) {
    stage->removeEventListener(engine::events::TouchEvent::TOUCH, mTouchListener);
    stage->removeEventListener(engine::events::Event::ENTER_FRAME, mEnterFrameListener);
  }
  auto& app = NativeApplication::nativeApplication();
  app.removeEventListener(platform::events::KeyboardEvent::KEY_DOWN, mKeyListener);
  app.removeEventListener(NativeEvent::DEACTIVATE, mDeactivateListener);
  app.removeEventListener(NativeEvent::ACTIVATE, mActivateListener);
  app.removeEventListener(NativeEvent::EXITING, mExitingListener);
}

ZuStateManager::StatePtr ZuStateManager::getTopState() const { return states.empty() ? nullptr : states.back(); }

ZuStateManager::StatePtr ZuStateManager::inputTarget() const { return promoState ? promoState : getTopState(); }

void ZuStateManager::onAddedToStage() {
  // A second addition to the stage would otherwise register every listener twice and push another
  // preloader.
  if (mListening) return;
  auto self = sharedAs<ZuStateManager>();
  // The manager that joins the stage becomes the one getInstance returns, even if it was built
  // some other way.
  if (self) g_instance = self;
  // The overlay container is added second, so it sits above every screen in the display list.
  addChild(statesConstainer);
  addChild(promoStatesConstainer);

  auto* engineStage = stage();
  if (engineStage) {
    mStage = engineStage->weak_from_this();
    // Listeners are kept in members because detachListeners must remove these same objects.
    mTouchListener = engine::events::EventListener(
        [this](engine::events::TouchEvent& event) { onTouch(event); });
    mEnterFrameListener = engine::events::EventListener(
        [this](engine::events::EnterFrameEvent& event) { update(event.passedTime()); });
    engineStage->addEventListener(engine::events::TouchEvent::TOUCH, mTouchListener);
    engineStage->addEventListener(engine::events::Event::ENTER_FRAME, mEnterFrameListener);
  }
  auto& app = NativeApplication::nativeApplication();
  mKeyListener = platform::events::NativeListener([this](NativeEvent& event) {
    if (auto* key = dynamic_cast<platform::events::KeyboardEvent*>(&event)) onNativeKeyDown(*key);
  });
  mDeactivateListener = platform::events::NativeListener([this](NativeEvent&) { onLostFocus(); });
  mActivateListener = platform::events::NativeListener([this](NativeEvent&) { onFocus(); });
  mExitingListener = platform::events::NativeListener([this](NativeEvent&) { onExit(); });
  app.addEventListener(platform::events::KeyboardEvent::KEY_DOWN, mKeyListener);
  app.addEventListener(NativeEvent::DEACTIVATE, mDeactivateListener);
  app.addEventListener(NativeEvent::ACTIVATE, mActivateListener);
  app.addEventListener(NativeEvent::EXITING, mExitingListener);
  mListening = true;

  // The preloader is the first screen, and the startLoading link runs only once it is on the
  // stack.
  changeState(std::make_shared<PreloaderState>());
  FrameworkLinks::run(FrameworkLinks::get().startLoading);
}

void ZuStateManager::update(double passedTime) {
  // For example, a 0.016 s frame with timeDevider 5 gives dt 0.0032.
  const double dt = passedTime / timeDevider;
  if (states.empty()) return;
  // Only the overlay, while it is up, or else the top screen runs logic; the screens below only
  // animate.
  if (StatePtr target = inputTarget()) {
    target->updateLogic(dt);
    target->postUpdateLogic(dt);
  }
  if (StatePtr promo = promoState) {
    promo->alignByCenter(false);
    promo->forceUpdate(dt);
  }
  // The size is re-read and each screen is held in a local at every step, since an update may push
  // or pop screens. Only the bottom screen, index 0, is aligned with true.
  for (std::size_t i = 0; i < states.size(); ++i) {
    StatePtr state = states[i];
    state->alignByCenter(i == 0);
  }
  for (std::size_t i = 0; i < states.size(); ++i) {
    StatePtr state = states[i];
    state->forceUpdate(dt);
  }
}

void ZuStateManager::changeState(const StatePtr& gameState) {
  StatePtr next = gameState;  // the caller's reference may live in a screen being popped
  while (!states.empty()) popState();
  pushState(next);
}

void ZuStateManager::pushState(const StatePtr& gameState) {
  if (!gameState) return;
  StatePtr next = gameState;
  // The old top hears onPushStateTop before the new screen joins the stack.
  if (StatePtr top = getTopState()) top->onPushStateTop();
  next->markAlive();
  states.push_back(next);
  statesConstainer->addChild(next);
  // init runs once the screen is on the stack and in the display tree, and before its first
  // layout.
  next->init();
  next->layout();
  // What the screen shows only later (pictures still hidden, text not yet drawn) is ready to draw, so
  // that its frames do not allocate for it.
  engine::core::DrawPreparation::prepare(*next);
}

void ZuStateManager::pushPromoState(const StatePtr& gameState) {
  if (!gameState) return;
  // Pushing the overlay that is already up only adds it and lays it out again; a different overlay
  // is retired first.
  if (promoState && promoState != gameState) popPromoState();
  promoState = gameState;
  promoState->markAlive();
  promoStatesConstainer->addChild(promoState);
  promoState->layout();
  if (StatePtr top = getTopState()) {
    top->onPushStateTop();
    // The covered screen is paused here; popPromoState calls no resume hook.
    top->onPause();
  }
}

void ZuStateManager::popPromoState() {
  StatePtr promo = std::move(promoState);
  // The overlay is cleared before it is retired, so any call made while it retires sees no
  // overlay.
  promoState = nullptr;
  if (!promo) return;
  promoStatesConstainer->removeChild(promo);
  retire(promo);
}

void ZuStateManager::popState() {
  if (states.empty()) return;
  StatePtr top = states.back();
  // cleanup runs while the screen is still on the stack and in the display tree.
  top->cleanup();
  statesConstainer->removeChild(top);
  // `cleanup` may itself have changed the stack; take off this screen wherever it is now.
  for (std::size_t i = states.size(); i-- > 0;) {
    if (states[i] == top) {
      states.erase(states.begin() + static_cast<std::ptrdiff_t>(i));
      break;
    }
  }
  // It is retired even if cleanup already took it off the stack.
  retire(top);
  // The screen now on top resumes; an empty stack resumes nothing.
  if (StatePtr next = getTopState()) next->resume();
}

void ZuStateManager::retire(const StatePtr& state) { state->retire(); }

void ZuStateManager::onTouch(const engine::events::TouchEvent& event) {
  auto* engineStage = stage();
  // Touches are read relative to the stage when there is one, else to the manager itself.
  const DisplayObject* target = engineStage ? static_cast<const DisplayObject*>(engineStage) : this;
  const engine::events::Touch* touch = event.getTouch(target);
  if (!touch) return;
  // Phases other than began, ended and moved are ignored.
  const std::string& phase = touch->phase();
  if (phase == engine::events::TouchPhase::BEGAN) {
    onMouseDown(touch->globalX(), touch->globalY());
  } else if (phase == engine::events::TouchPhase::ENDED) {
    onMouseUp(touch->globalX(), touch->globalY());
  } else if (phase == engine::events::TouchPhase::MOVED) {
    onMouseMove(touch->globalX(), touch->globalY());
  }
}

void ZuStateManager::onMouseDown(double x, double y) {
  if (states.empty()) return;
  mouseDown = true;
  if (StatePtr target = inputTarget()) target->onMouseDown(x, y);
  // The onTap link runs on every press, after the target has handled it.
  FrameworkLinks::run(FrameworkLinks::get().onTap);
}

void ZuStateManager::onMouseMove(double x, double y) {
  // Moves count only between a press and its release.
  if (states.empty() || !mouseDown) return;
  if (StatePtr target = inputTarget()) target->onMouseMove(x, y);
}

void ZuStateManager::onMouseUp(double x, double y) {
  if (states.empty()) return;
  mouseDown = false;
  if (StatePtr target = inputTarget()) target->onMouseUp(x, y);
}

void ZuStateManager::onNativeKeyDown(platform::events::KeyboardEvent& event) {
  // Only the back key is handled; consuming the event keeps it from later listeners and from its
  // default action.
  if (event.keyCode != platform::events::Keyboard::BACK) return;
  event.preventDefault();
  event.stopImmediatePropagation();
  if (StatePtr target = inputTarget()) target->onAndroidBackTouch();
}

void ZuStateManager::onKeyDown(std::uint32_t keyCode) {
#ifndef NDEBUG
  // While A, B or D is held, dt is divided by 5, 0.1 or 20. For example, 0.016 s becomes 0.0032,
  // 0.16 or 0.0008; releasing the key sets the divisor back to 1.
  if (keyCode == 65) timeDevider = 5;
  if (keyCode == 66) timeDevider = 0.1;
  if (keyCode == 68) timeDevider = 20;
#endif
  if (StatePtr top = getTopState()) top->onKeyDown(keyCode);
}

void ZuStateManager::onKeyUp(std::uint32_t keyCode) {
#ifndef NDEBUG
  if (keyCode == 65 || keyCode == 66 || keyCode == 68) timeDevider = 1;
#endif
  if (StatePtr top = getTopState()) top->onKeyUp(keyCode);
}

void ZuStateManager::onLostFocus() {
  // Losing focus stops the engine and tells the top screen, while onFocus only restarts the engine
  // and runs its link, with no screen hook.
  if (auto* host = engine::core::Engine::current()) host->stop(true);
  FrameworkLinks::run(FrameworkLinks::get().onLostFocus);
  if (StatePtr top = getTopState()) top->onLostFocus();
}

void ZuStateManager::onFocus() {
  if (auto* host = engine::core::Engine::current()) host->start();
  FrameworkLinks::run(FrameworkLinks::get().onFocus);
}

void ZuStateManager::onExit() { FrameworkLinks::run(FrameworkLinks::get().onExit); }

void ZuStateManager::onPause() {
  if (StatePtr top = getTopState()) top->onPause();
}

void ZuStateManager::onResume() {
  if (StatePtr top = getTopState()) top->onResume();
}

void ZuStateManager::onRestart() {
  if (StatePtr top = getTopState()) top->onRestart();
}

void ZuStateManager::layout() {
  for (std::size_t i = 0; i < states.size(); ++i) {
    StatePtr state = states[i];
    // Each screen lays out before it is centred, with true only for the bottom one.
    state->layout();
    state->alignByCenter(i == 0);
  }
  if (StatePtr promo = promoState) {
    promo->layout();
    promo->alignByCenter(false);
  }
}

void ZuStateManager::onChangeLanguage() {
  // Only stacked screens hear of the language change; the overlay does not.
  for (std::size_t i = 0; i < states.size(); ++i) {
    StatePtr state = states[i];
    state->onChangeLanguage();
  }
}

}  // namespace game
