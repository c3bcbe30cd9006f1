#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "game/framework/ZuContainer.h"
#include "game/framework/Utils.h"
#include "game/framework/ZuStageLayout.h"
#include "platform/Variant.h"

namespace game {

class ZuGameObject;
class ZuGUIObject;
class ZuImage;

// A screen: its updatable game objects and its touchable widgets, the hooks the state manager calls,
// touch offers to the widgets, vertical centring of the 700 × 800 design and a dimming cover.
//
// Ownership, for every screen: the state manager's stack and the screen's lists hold shared pointers,
// and every walk holds the element it calls, so a widget may pop its own screen and a screen may pop
// itself in its own update. Once popped, a screen is finished: every tween of its subtree is killed and
// every callback made with `weakCallback`/`bind` to it or to its objects does nothing. Callbacks that
// reach a screen or an object are always made that way (never a raw `this` in a callback that can
// outlive the call). A tween of the screen itself needs it shared, so it starts in `init`, not in the
// constructor. Lists may change while they are walked: objects added during the update walk are updated
// in the same frame; objects added at the front during a walk join the list when the walk ends.
class ZuGameState : public ZuContainer, public ZuStageLayout {
 public:
  using GameObjectPtr = std::shared_ptr<ZuGameObject>;
  using GUIObjectPtr = std::shared_ptr<ZuGUIObject>;
  using Callback = std::function<void()>;

  ZuGameState();
  ~ZuGameState() override;
  std::string className() const override { return "game::ZuGameState"; }

  virtual void onAndroidBackTouch() {}
  virtual bool isInitiliazed() const { return initiliazed; }
  virtual void setInitiliazed() { initiliazed = true; }
  // Offers the touch to every widget in order, after clearing ZuGUIObject::wasHandlerThisFrame. A
  // screen reacting to taps itself calls this first and acts only when the flag stayed false.
  virtual void onMouseDown(double x, double y);
  virtual void consoleOutput(const std::string& str) {}
  virtual void onMouseMove(double x, double y);
  virtual void onMouseUp(double x, double y);
  virtual void addGuiObject(const GUIObjectPtr& guiObject);
  virtual void postUpdateLogic(double dt);
  // Updates every object and drops the dead ones (after `onDead`).
  virtual void updateLogic(double dt);
  virtual void forceUpdate(double dt);
  virtual void addGameObjectFront(const GameObjectPtr& obj);
  virtual void addGameObject(const GameObjectPtr& obj);
  virtual void addGameObjectAt(const GameObjectPtr& obj, engine::display::DisplayObjectContainer* layer);
  virtual void addGameObjectAtPos(const GameObjectPtr& obj, engine::display::DisplayObjectContainer* layer, double x,
                                  double y);
  // Popped (before the screen leaves the display tree).
  virtual void cleanup() {}
  // On top again after the screen above it was popped.
  virtual void resume() {}
  // Pushed: screens build their content here (or in their constructor).
  virtual void init() { initiliazed = true; }
  // Places what follows the stage's size (parts anchored to its top or bottom, covers of its whole
  // height) from the current measures. The state manager runs it after `init` and, for every screen on
  // the stack, after each resize, so it must give the same result however often it runs. The base
  // refits the stage covers, then runs the parts registered with `layoutWith`. What a tween moves is
  // anchored so that a pass does not fight the tween.
  void layout() override;
  virtual void alignByCenter(bool needFill);
  virtual void onPushStateTop() {}
  virtual void onPause() {}
  virtual void onResume() {}
  virtual void onRestart() {}
  virtual void onKeyUp(std::uint32_t keyCode) {}
  virtual void onKeyDown(std::uint32_t keyCode) {}
  virtual void onChangeLanguage() {}
  virtual void onLostFocus() {}
  virtual void onFocus() {}
  // Builds widgets from element records (type, picture, name, x, y, rotation, scale, alpha, children).
  virtual void loadLayout(const platform::VariantArray& layout, engine::display::DisplayObjectContainer& layer);
  // Null (with a debug line) for an unknown type.
  virtual GUIObjectPtr loadGUIObject(const platform::VariantMap& element,
                                     engine::display::DisplayObjectContainer& layer);
  virtual GUIObjectPtr findGUIObject(const std::string& name) const;
  virtual void setHandler(const std::string& controlName, Callback callback);
  // Stretches `cover` over the whole height of the stage from `left` to `left + width` (design units),
  // now and at every layout pass. Its pivot moves to its top-left corner; it must lie in the screen's
  // own frame (a child of the screen, or of a part at the screen's origin).
  void coverStage(const std::shared_ptr<ZuImage>& cover, double left = -1, double width = 702);
  // A veil over the whole stage, on top of the screen's children: the white picture in `color` at
  // `alpha`, refitted at every layout pass.
  std::shared_ptr<ZuImage> addStageVeil(std::uint32_t color, double alpha = Utils::PICTURE_ALPHA);
  // Runs `part`'s layout in every layout pass of the screen, after the screen's own covers, for as long
  // as the part lives: the screen keeps only a weak reference, so an owner that lets a part go need
  // not take it off.
  void layoutWith(const std::weak_ptr<ZuStageLayout>& part);
  // Dims what lies below with a black cover fading in to 0.4.
  virtual void addShader();
  // Fades the cover out over `time`, then calls `func`, or without one pops the top screen.
  virtual void hideShader(double time = 0.5, Callback func = nullptr);
  virtual void onShaderHideEnded();
  virtual bool isTransitionState() const { return false; }

  // Called by the state manager when it pops the screen: kills every tween whose target is the screen,
  // a node of its subtree or one of its listed objects, and retires them all (see the class comment).
  void retire();
  bool isPopped() const { return isGone(); }

  bool initiliazed = false;
  std::vector<GameObjectPtr> gameObjects;
  std::vector<GUIObjectPtr> gui;
  // The list that `updateLogic` fills; swapped with `gameObjects` at its end, so frames reuse both.
  std::vector<GameObjectPtr> newGameObjects;
  std::shared_ptr<ZuImage> shader;
  double liveTime = 0;
  double forceLiveTime = 0;
  double consleY = 30;

 private:
  // Front additions made while a walk runs wait for its end (an insertion would shift the walk).
  void joinFrontAdditions();

  struct Cover {
    std::shared_ptr<ZuImage> image;
    double left, width;
  };

  static void fitToStage(ZuImage& cover, double left, double width);

  int mWalkDepth = 0;
  std::vector<GameObjectPtr> mFrontAdditions;
  std::vector<Cover> mCovers;
  std::vector<std::weak_ptr<ZuStageLayout>> mLayoutParts;
};

}  // namespace game
