#include "game/menus/MainState.h"
#include <gtest/gtest.h>

#include <random>

#include "engine/animation/Motion.h"
#include "game/framework/ShadeInState.h"
#include "game/framework/ShadeOutState.h"
#include "game/framework/GameData.h"
#include "game/framework/ZuButton2.h"
#include "game/framework/ZuImage.h"
#include "game/framework/ZuStateManager.h"
#include "game/play/HandAnim.h"
#include "game/play/Hero.h"
#include "game/play/PauseState.h"
#include "game/play/PlayState.h"
#include "game/play/Tile.h"
#include "game/play/Tutorial.h"
#include "platform/events/Keyboard.h"
#include "platform/events/KeyboardEvent.h"
#include "tests/game/play/PlayFixture.h"

namespace {

using engine::motion::Motion;
using game::PauseState;
using game::PlayState;
using playtest::PlayFixture;

using PauseTest = PlayFixture;

void backKey(game::ZuStateManager& manager) {
  platform::events::KeyboardEvent key(platform::events::KeyboardEvent::KEY_DOWN, 0, platform::events::Keyboard::BACK);
  manager.onNativeKeyDown(key);
}

// The pause button, the back key and "deactivate" each stop the run once a point is scored; a tap beside
// the home button closes the overlay 0.4 s later and the run goes on.
TEST_F(PauseTest, PauseRequestsOnceAPointIsScored) {
  auto play = startRun(false);
  frames(2);
  manager().onLostFocus();
  backKey(manager());
  tapPauseButton();  // the button is not shown yet: the tap is a jump, ignored before the first point
  EXPECT_EQ(top(), play) << "nothing pauses at score 0";
  tapRight();
  EXPECT_EQ(play->score, 1);

  const struct {
    const char* how;
    std::function<void()> request;
  } requests[] = {{"button", [&] { tapPauseButton(); }},
                  {"back key", [&] { backKey(manager()); }},
                  {"deactivate", [&] { manager().onLostFocus(); }}};
  for (const auto& r : requests) {
    frames(30);
    const int score = play->score;
    r.request();
    ASSERT_NE(topAs<PauseState>(), nullptr) << r.how;
    EXPECT_EQ(play->score, score) << r.how;
    const double budget = play->tilesWay.front()->timeBeforeFall;
    seconds(2);
    EXPECT_EQ(play->tilesWay.front()->timeBeforeFall, budget) << r.how << ": the track stops falling";
    backKey(manager());
    EXPECT_NE(topAs<PauseState>(), nullptr) << "the back key does nothing on the pause screen";
    tapRight();
    tapRight();  // a second tap during the closing fade changes nothing
    seconds(0.35);
    EXPECT_NE(topAs<PauseState>(), nullptr) << r.how;
    seconds(0.1);
    EXPECT_EQ(top(), play) << r.how;
    EXPECT_EQ(manager().statesCount(), 1) << r.how;
    EXPECT_EQ(play->score, score) << r.how << ": the closing tap is not a step";
    manager().onFocus();
  }
}

// Home leads to the main menu through the white fade, without booking the run.
TEST_F(PauseTest, HomeLeadsToTheMainMenu) {
  auto play = startRun(false);
  tapRight();
  tapPauseButton();
  frames(30);
  auto pause = topAs<PauseState>();
  ASSERT_NE(pause, nullptr);
  tapHomeButton();
  ASSERT_NE(topAs<game::ShadeInState>(), nullptr);
  seconds(0.4);
  EXPECT_NE(std::dynamic_pointer_cast<game::MainState>(manager().states.front()), nullptr);
  EXPECT_TRUE(play->isPopped());
  EXPECT_EQ(game::GameData::getInstance().getGamesPlayed(), 0) << "the run is not booked";
}

// A home tap during the closing fade: the overlay must not pop the fade that now lies over it.
TEST_F(PauseTest, HomeTapDuringTheClosingFade) {
  auto play = startRun(false);
  tapRight();
  tapPauseButton();
  frames(30);
  tapRight();  // starts closing
  frames(12);
  tapHomeButton();
  auto fade = topAs<game::ShadeInState>();
  ASSERT_NE(fade, nullptr);
  frames(12);  // the overlay's closing fade ends here
  EXPECT_EQ(top(), fade);
  EXPECT_FALSE(fade->isPopped());
  seconds(0.5);
  auto next = std::dynamic_pointer_cast<game::MainState>(manager().states.front());
  ASSERT_NE(next, nullptr);
  seconds(0.5);
  EXPECT_EQ(manager().statesCount(), 1);
  EXPECT_EQ(top(), next);
}

// A slide goes on under the pause screen (its hops run on the tween clock); leaving for a new run must not
// let the old hops step the new run.
TEST_F(PauseTest, SlideAcrossPauseHomeAndANewRun) {
  auto play = runUntilSliding();
  ASSERT_TRUE(play);
  auto oldHero = play->hero;
  tapPauseButton();
  ASSERT_NE(topAs<PauseState>(), nullptr);
  frames(6);
  tapHomeButton();
  seconds(1);
  ASSERT_NE(topAs<game::MainState>(), nullptr);
  tap(600, 100);  // the menu's sky starts a new run
  seconds(0.4);
  auto next = std::dynamic_pointer_cast<PlayState>(manager().states.front());
  ASSERT_NE(next, nullptr);
  ASSERT_NE(next, play);
  const int oldScore = play->score;
  seconds(2);
  EXPECT_EQ(next->score, 0);
  EXPECT_EQ(next->curTileIndex, 0);
  EXPECT_EQ(next->hero->xIndex, 0);
  EXPECT_EQ(play->score, oldScore) << "the popped run does not go on";
  EXPECT_TRUE(Motion::getTweensOf(oldHero).empty());
  // The new run plays normally.
  tapRight();
  EXPECT_EQ(next->score, 1);
}

// Every restart of a tutorial run leaves no hand animation behind.
TEST_F(PauseTest, TutorialHandStopsWithItsRun) {
  std::shared_ptr<PlayState> play = startRun(true);
  for (int restart = 0; restart < 4; ++restart) {
    frames(10);
    auto hand = play->tutorial->hand;
    tapRight();
    manager().onLostFocus();  // pauses a tutorial run once a point is scored
    manager().onFocus();
    ASSERT_NE(topAs<PauseState>(), nullptr);
    frames(30);
    tapHomeButton();
    seconds(1);
    ASSERT_NE(topAs<game::MainState>(), nullptr);
    tap(630, stageY(40));  // the menu's question button starts a tutorial run
    seconds(1);
    auto next = std::dynamic_pointer_cast<PlayState>(top());
    ASSERT_NE(next, nullptr);
    ASSERT_NE(next, play);
    ASSERT_TRUE(next->tutorial) << "the question button starts a tutorial run";
    EXPECT_TRUE(Motion::getTweensOf(hand->pic).empty()) << restart;
    EXPECT_TRUE(Motion::getTweensOf(hand->wave).empty()) << restart;
    play = next;
    seconds(3);
    // Only the live run's hand cycles (at most three tweens at a time): nothing piles up with restarts.
    int most = 0;
    for (int i = 0; i < 72; ++i) {
      frame();
      most = std::max(most, liveTweens());
    }
    EXPECT_LE(most, 3) << restart;
  }
}

}  // namespace

namespace {

// A restless player: taps anywhere, the pause and home buttons, the back key and focus changes at random
// moments across many runs. Nothing may reach a screen that is gone (the sanitizer build watches).
TEST_F(PauseTest, RestlessPlayerAcrossManyRuns) {
  startRun(false, 3);
  std::mt19937 random(17);
  int runs = 0;
  std::shared_ptr<game::ZuGameState> last;
  for (int f = 0; f < 2500; ++f) {
    switch (random() % 12) {
      case 0: tapLeft(); break;
      case 1: tapRight(); break;
      case 2: tapPauseButton(); break;
      case 3: tapHomeButton(); break;
      case 4: tap(630, stageY(40)); break;
      case 5: backKey(manager()); break;
      case 6:
        manager().onLostFocus();
        manager().onFocus();
        break;
      case 7:
        if (auto play = topAs<PlayState>(); play && !play->waitLose && !play->sliding) botTap(*play);
        break;
      default: break;
    }
    frame();
    auto first = manager().states.empty() ? nullptr : manager().states.front();
    if (first != last && std::dynamic_pointer_cast<PlayState>(first)) ++runs;
    last = first;
  }
  EXPECT_GT(runs, 3);
  EXPECT_GT(manager().statesCount(), 0);
}

}  // namespace
