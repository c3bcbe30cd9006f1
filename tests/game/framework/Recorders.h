/*
 * Test doubles for the game's screen and game-object classes. RecordingState first calls the base
 * implementation where it overrides one, then appends "name:hook" to a log vector that the test
 * owns. Several screens sharing one log therefore show the exact order in which the state manager
 * calls them. It also keeps the last time steps and fill flag it received. ScriptedObject counts
 * its updates, forced updates and deaths, and after each update it runs an optional callback so a
 * test can act in the middle of a walk.
 */
#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "game/framework/ZuGameObject.h"
#include "game/framework/ZuGameState.h"

namespace gametest {

// A screen that writes every hook the state manager calls into a shared log, as "name:hook".
class RecordingState : public game::ZuGameState {
 public:
  // Only a reference to the log is kept, so the test's vector must outlive every state that writes
  // to it.
  RecordingState(std::string name, std::vector<std::string>& log) : mName(std::move(name)), mLog(log) {}

  void init() override {
    ZuGameState::init();
    note("init");
  }
  // These hooks do not call the base class, so the log entry is their only effect.
  void cleanup() override { note("cleanup"); }
  void resume() override { note("resume"); }
  void onPushStateTop() override { note("pushTop"); }
  void onPause() override { note("pause"); }
  void onLostFocus() override { note("lostFocus"); }
  void onAndroidBackTouch() override { note("back"); }
  void updateLogic(double dt) override {
    ZuGameState::updateLogic(dt);
    lastLogicDt = dt;
    note("logic");
  }
  // Forced updates are not logged; only their time step is kept.
  void forceUpdate(double dt) override {
    ZuGameState::forceUpdate(dt);
    lastForceDt = dt;
  }
  void alignByCenter(bool needFill) override {
    ZuGameState::alignByCenter(needFill);
    lastFill = needFill;
  }
  void onMouseDown(double x, double y) override {
    ZuGameState::onMouseDown(x, y);
    note("down");
  }
  void onMouseMove(double x, double y) override {
    ZuGameState::onMouseMove(x, y);
    note("move");
  }
  void onMouseUp(double x, double y) override {
    ZuGameState::onMouseUp(x, y);
    note("up");
  }

  // A value of -1 shows that no update has arrived yet.
  double lastLogicDt = -1;
  double lastForceDt = -1;
  bool lastFill = false;

 private:
  void note(const std::string& hook) { mLog.push_back(mName + ":" + hook); }
  std::string mName;
  std::vector<std::string>& mLog;
};

// A game object whose update runs a test's action.
class ScriptedObject : public game::ZuGameObject {
 public:
  explicit ScriptedObject(std::function<void(ScriptedObject&)> onUpdate = nullptr) : mOnUpdate(std::move(onUpdate)) {}
  void updateLogic(double dt) override {
    ZuGameObject::updateLogic(dt);
    ++updates;
    // The callback runs after the counter is raised, so on the first update it already sees
    // updates == 1.
    if (mOnUpdate) mOnUpdate(*this);
  }
  void forceUpdate(double dt) override {
    ZuGameObject::forceUpdate(dt);
    ++forceUpdates;
  }
  void onDead() override {
    ZuGameObject::onDead();
    ++deaths;
  }
  int updates = 0;
  int forceUpdates = 0;
  int deaths = 0;

 private:
  std::function<void(ScriptedObject&)> mOnUpdate;
};

}  // namespace gametest
