#pragma once
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include "game/framework/ZuGameState.h"
#include "game/play/PlayState.h"
#include "platform/services/testing/RecordingServices.h"
#include "tests/support/GameFixture.h"

namespace playtest {

// Drives the play screen as a player does: taps at stage points, frames at a fixed 1/60 s step that moves
// the engine frame and the tweening clock together, and a bot that reads the track to tap right.
class PlayFixture : public testsupport::GameFixture {
 protected:
  static constexpr double kStep = 1.0 / 60;

  void SetUp() override;
  void TearDown() override;

  // Pushes a run directly (no fade) and returns it.
  std::shared_ptr<game::PlayState> startRun(bool tutorial, std::uint64_t seed = 7);
  // One frame: the tween clock, then the engine frame.
  void frame();
  void frames(int count);
  void seconds(double s) { frames(static_cast<int>(s * 60 + 0.5)); }
  // A tap (down and up) at a stage point: x < 350 is the left half.
  void tap(double x, double y = 500);
  void tapLeft() { tap(100); }
  void tapRight() { tap(600); }
  // Where a design point of a screen lands on the stage (screens are moved down to centre the design).
  double stageY(double designY) const;
  // The tap that is right for the next tile of `play`: true for a jump (left).
  static bool needsJump(const game::PlayState& play);
  // One correct tap of the bot.
  void botTap(const game::PlayState& play);
  // A run of the bot on the first seed that gives a boost early, stopped as the slide begins.
  std::shared_ptr<game::PlayState> runUntilSliding();
  void tapPauseButton();
  void tapHomeButton();
  // Tweens and timelines on the tweening clock.
  static int liveTweens();
  int countSound(const std::string& key) const;
  // The profile and the services write into a fresh temporary folder.
  std::filesystem::path dataFolder;
  std::unique_ptr<platform::services::testing::RecordingServices> services;

  std::shared_ptr<game::ZuGameState> top() { return manager().getTopState(); }
  template <typename T>
  std::shared_ptr<T> topAs() {
    return std::dynamic_pointer_cast<T>(top());
  }
};

}  // namespace playtest
