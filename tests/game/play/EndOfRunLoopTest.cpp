#include <gtest/gtest.h>

#include "game/framework/GameData.h"
#include "game/framework/ShadeInState.h"
#include "game/framework/ZuLabel2.h"
#include "game/menus/LoseState.h"
#include "game/menus/MainState.h"
#include "game/play/PlayState.h"
#include "platform/events/Keyboard.h"
#include "platform/events/KeyboardEvent.h"
#include "tests/game/play/PlayFixture.h"

namespace {

using game::LoseState;
using game::PlayState;

class EndOfRunLoopTest : public playtest::PlayFixture {
 protected:
  void tapDesign(double x, double designY) { tap(x, stageY(designY)); }
  void backKey() {
    platform::events::KeyboardEvent key(platform::events::KeyboardEvent::KEY_DOWN, 0, platform::events::Keyboard::BACK);
    manager().onNativeKeyDown(key);
  }
  // Frames until the run's end-of-run screen is on top.
  std::shared_ptr<LoseState> untilEndOfRun() {
    for (int n = 0; n < 600 && !topAs<LoseState>(); ++n) frame();
    return topAs<LoseState>();
  }
};

// The tutorial run, its end-of-run screen, a tap into the next run, the back key home after that one, and
// a tap on the menu's sky into a run without the tutorial.
TEST_F(EndOfRunLoopTest, TutorialRunThenTheNextRunThenHome) {
  auto play = startRun(true);
  frames(5);
  for (int i = 0; i < 3; ++i) {
    tapRight();
    frames(15);
  }
  for (int i = 0; i < 3; ++i) {
    tapLeft();
    frames(15);
  }
  ASSERT_EQ(play->score, 6);
  seconds(1.5);
  if (needsJump(*play)) {
    tapRight();
  } else {
    tapLeft();
  }
  ASSERT_TRUE(play->waitLose);
  auto lose = untilEndOfRun();
  ASSERT_NE(lose, nullptr);
  EXPECT_EQ(lose->bestLabel->getText(), "best score: 6");
  EXPECT_EQ(lose->scoreLabel, play->scoreLabel);
  EXPECT_EQ(play->scoreLabel->parent(), lose.get());
  EXPECT_EQ(game::GameData::getInstance().getBestScore(), 6);
  EXPECT_EQ(game::GameData::getInstance().getGamesPlayed(), 1);
  play.reset();

  seconds(0.5);
  tapDesign(350, 620);
  EXPECT_NE(topAs<game::ShadeInState>(), nullptr);
  seconds(0.4);
  auto next = std::dynamic_pointer_cast<PlayState>(manager().states.front());
  ASSERT_NE(next, nullptr);
  EXPECT_FALSE(next->needShowTutorial);
  EXPECT_TRUE(lose->isPopped());
  lose.reset();

  seconds(0.5);
  botTap(*next);
  frames(20);
  if (needsJump(*next)) {
    tapRight();
  } else {
    tapLeft();
  }
  lose = untilEndOfRun();
  ASSERT_NE(lose, nullptr);
  EXPECT_EQ(lose->bestLabel->getText(), "best score: 6");
  seconds(0.5);
  backKey();
  EXPECT_NE(topAs<game::ShadeInState>(), nullptr);
  seconds(0.4);
  ASSERT_NE(std::dynamic_pointer_cast<game::MainState>(manager().states.front()), nullptr);
  seconds(1);
  // A tap on the sky of the menu: a run without the tutorial.
  tapDesign(350, 250);
  seconds(0.4);
  auto third = std::dynamic_pointer_cast<PlayState>(manager().states.front());
  ASSERT_NE(third, nullptr);
  EXPECT_FALSE(third->needShowTutorial);
  EXPECT_EQ(game::GameData::getInstance().getGamesPlayed(), 2);
}

}  // namespace
