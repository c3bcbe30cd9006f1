#pragma once
#include <filesystem>
#include <memory>
#include <string>

#include "game/framework/ZuGameState.h"
#include "platform/Variant.h"
#include "platform/services/testing/RecordingServices.h"
#include "tests/support/GameFixture.h"

namespace menutest {

// Drives the menus as a player does: taps at points of the 700 × 800 design (moved to the stage as
// screens are), frames at a fixed 1/60 s step that moves the engine frame and the tweening clock
// together. The profile lives in a fresh data folder with recording services; the menus' pictures
// have sizes of their own so that buttons have their hit zones.
class MenuFixture : public testsupport::GameFixture {
 protected:
  static constexpr double kStep = 1.0 / 60;

  void SetUp() override;
  void TearDown() override;

  void frame();
  void frames(int count);
  void seconds(double s) { frames(static_cast<int>(s * 60 + 0.5)); }
  // Design point to stage point.
  static double stageY(double designY);
  void down(double x, double designY);
  void move(double x, double designY);
  void up(double x, double designY);
  void tap(double x, double designY) {
    down(x, designY);
    up(x, designY);
  }
  // The profile as it stands on disk.
  platform::VariantMap storedProfile() const;
  int countSound(const std::string& key) const;

  std::shared_ptr<game::ZuGameState> top() { return manager().getTopState(); }
  // The screen a fade on top leads to (null when the top is no fade).
  std::shared_ptr<game::ZuGameState> fadingTo();
  template <typename T>
  std::shared_ptr<T> push() {
    auto screen = std::make_shared<T>();
    manager().changeState(screen);
    frame();
    return screen;
  }

  std::filesystem::path dataFolder;
  std::unique_ptr<platform::services::testing::RecordingServices> services;
};

}  // namespace menutest
