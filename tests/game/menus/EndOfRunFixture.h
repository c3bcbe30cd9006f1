#pragma once
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "game/framework/ZuButton2.h"
#include "game/framework/ZuGameState.h"
#include "platform/services/testing/RecordingServices.h"
#include "tests/support/GameFixture.h"

namespace game {
class LoseState;
}  // namespace game

namespace endofruntest {

// The end-of-run screen and its overlays as a player meets them: frames at a fixed 1/60 s step that
// move the engine frame and the tween clock together, taps at design points. The ads and games
// services are recording fakes (the test plays the ad service); sharing, analytics and the link opener
// are the desktop stand-ins writing into a temporary data folder (links recorded, never opened).
class EndOfRunFixture : public testsupport::GameFixture {
 protected:
  static constexpr double kStep = 1.0 / 60;

  void SetUp() override;
  void TearDown() override;

  // A finished run's end-of-run screen pushed over a plain screen standing in for the play screen,
  // then one frame.
  std::shared_ptr<game::LoseState> finishRun(int score, int coins = 0);
  void frame();
  void frames(int count);
  void seconds(double s) { frames(static_cast<int>(s * 60 + 0.5)); }
  // Touch-down and up at a point of the 700 × 800 design.
  void tap(double x, double designY);
  void tapOn(const game::ZuButton2& button) { tap(button.x(), button.y()); }
  void backKey();
  // The rewarded video watched to its end, as the service reports it.
  void completeVideo();
  std::shared_ptr<game::ZuGameState> top() { return manager().getTopState(); }
  template <typename T>
  std::shared_ptr<T> topAs() {
    return std::dynamic_pointer_cast<T>(top());
  }
  int countSound(const std::string& key) const;
  std::string readFile(const std::filesystem::path& file) const;
  // Every text shown by labels below `node`.
  static std::vector<std::string> textsBelow(const engine::display::DisplayObjectContainer& node);
  static bool shows(const engine::display::DisplayObjectContainer& node, const std::string& text);

  std::filesystem::path dataFolder;
  std::unique_ptr<platform::services::testing::RecordingServices> services;
};

}  // namespace endofruntest
