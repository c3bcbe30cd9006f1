/*
 * Checks that the credits screen, pushed over a menu, lists its lines as labels 55 units apart
 * with the block centred on y = 400, fades itself in over a veil at 0.85 opacity, and on a tap
 * fades out and pops itself, leaving the menu on top. The fixture steps time at 60 frames a
 * second, tweens before the engine on each step, and shifts taps by Constants::H_DIFF so tests can
 * use design coordinates. The second test taps halfway through the fade-in and checks that the
 * fade-out starts from the opacity already reached.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/content/TextField.h"
#include "game/framework/Constants.h"
#include "game/framework/ZuLabel.h"
#include "game/framework/ZuStringManager.h"
#include "game/menus/CreditsState.h"
#include "tests/support/GameFixture.h"

namespace {

using game::CreditsState;

class CreditsStateTest : public testsupport::GameFixture {
 protected:
  void SetUp() override {
    GameFixture::SetUp();
    game::ZuStringManager::reset();
  }
  void frames(double seconds) {
    // Seconds are rounded to the nearest whole frame: 0.5 gives 30.5, so 30 frames; 0.17 gives
    // 10.7, so 10; 1.0 / 60 gives 1.5, so 1.
    for (int i = 0; i < static_cast<int>(seconds * 60 + 0.5); ++i) {
      tweenFrame(1.0 / 60);
      engineFrame(1.0 / 60);
    }
  }
  void tap(double x, double designY) {
    manager().onMouseDown(x, designY + game::Constants::H_DIFF);
    manager().onMouseUp(x, designY + game::Constants::H_DIFF);
  }
  // The menu is pushed first so that popping the credits has a state to return to.
  std::shared_ptr<CreditsState> showOver(const std::shared_ptr<game::ZuGameState>& menu) {
    manager().pushState(menu);
    auto credits = std::make_shared<CreditsState>();
    manager().pushState(credits);
    return credits;
  }
};

TEST_F(CreditsStateTest, ShowsItsLinesCentredAndClosesOnATap) {
  auto menu = std::make_shared<game::ZuGameState>();
  auto credits = showOver(menu);
  frames(1.0 / 60);
  std::vector<std::string> shown;
  for (std::int32_t i = 0; i < credits->container->numChildren(); ++i) {
    auto line = std::dynamic_pointer_cast<game::ZuLabel>(credits->container->getChildAt(i));
    ASSERT_NE(line, nullptr);
    shown.push_back(line->getTextField().text());
    EXPECT_EQ(line->y(), 55 * i);
  }
  const std::vector<std::string> expected{"programming / game design", "mira halvorsen", "", "art", "teodor vance",
                                          "lina okafor", "", "music", "jonas brekke"};
  EXPECT_EQ(shown, expected);
  EXPECT_NEAR(credits->container->y() + credits->container->height() / 2, 400, 1e-6);
  frames(0.5);
  EXPECT_NEAR(credits->alpha(), 1, 1e-6);
  EXPECT_NEAR(credits->getChildAt(0)->alpha(), 0.85, 1e-6);  // the veil

  tap(100, 100);
  EXPECT_TRUE(credits->hiddingNow);
  frames(0.2);
  // The second tap lands 12 frames after the first, and 10 frames later the credits are already
  // popped, so it cannot have restarted the fade.
  tap(100, 100);  // ignored: the fade does not start again
  frames(0.17);
  EXPECT_EQ(manager().getTopState(), menu);
  EXPECT_TRUE(credits->isPopped());
}

TEST_F(CreditsStateTest, ATapDuringTheFadeInFadesOutFromThere) {
  auto credits = showOver(std::make_shared<game::ZuGameState>());
  frames(0.2);
  const double reached = credits->alpha();
  EXPECT_GT(reached, 0.2);
  EXPECT_LT(reached, 0.8);
  tap(350, 400);
  frames(1.0 / 60);
  EXPECT_LT(credits->alpha(), reached);
  frames(0.35);
  // Only the base state remains once the fade-out ends.
  EXPECT_EQ(manager().statesCount(), 1);
}

}  // namespace
