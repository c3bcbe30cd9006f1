#include <gtest/gtest.h>

#include "engine/animation/Motion.h"
#include "engine/gpu/Image.h"
#include "game/framework/Constants.h"
#include "game/framework/GameData.h"
#include "game/framework/PricePic.h"
#include "game/framework/ShadeInState.h"
#include "game/framework/ZuLabel.h"
#include "game/framework/ZuLabel2.h"
#include "game/menus/FreeCoinsButton.h"
#include "game/menus/LoseState.h"
#include "game/menus/MainState.h"
#include "game/menus/SelectCharacterState2.h"
#include "game/play/PlayState.h"
#include "tests/game/menus/EndOfRunFixture.h"

namespace {

using endofruntest::EndOfRunFixture;
using game::GameData;
using game::LoseState;

using LoseStateTest = EndOfRunFixture;

// The constructor books the run before anything is shown, and the screen shows what was booked.
TEST_F(LoseStateTest, BooksTheRunAndShowsItsScores) {
  struct Case {
    int bestBefore, goldBefore, score, coins;
    const char* best;
    bool newBest;
    const char* gold;
    const char* coinsLine;  // null: no coins line
  };
  const Case cases[] = {
      {0, 0, 0, 0, "best score: 0", false, " 0", nullptr},  // the new-best test is strict
      {5, 3, 7, 7, "best score: 7", true, " 10", "(+7)"},
      {9, 0, 7, 2, "best score: 9", false, " 2", "(+2)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.score);
    GameData::reset();
    if (c.bestBefore > 0) GameData::getInstance().onEndGame(c.bestBefore);
    GameData::getInstance().addGold(c.goldBefore);
    const int playedBefore = GameData::getInstance().getGamesPlayed();
    manager().changeState(std::make_shared<game::ZuGameState>());
    auto lose = finishRun(c.score, c.coins);
    EXPECT_EQ(lose->bestLabel->getText(), c.best);
    EXPECT_EQ(lose->newHighScore, c.newBest);
    EXPECT_EQ(lose->newBestLabel != nullptr, c.newBest);
    EXPECT_EQ(lose->pricePic->getLabel().getText(), c.gold);
    if (c.coinsLine) {
      ASSERT_NE(lose->newCoins, nullptr);
      EXPECT_EQ(lose->newCoins->getText(), c.coinsLine);
      EXPECT_GT(lose->newCoins->x(), lose->pricePic->x());
    } else {
      EXPECT_EQ(lose->newCoins, nullptr);
    }
    // What a fresh start reads from disk.
    GameData stored;
    stored.load();
    EXPECT_EQ(stored.getGamesPlayed(), playedBefore + 1);
    EXPECT_EQ(stored.getBestScore(), std::max(c.bestBefore, c.score));
    EXPECT_EQ(stored.getGold(), c.goldBefore + c.coins);
  }
}

TEST_F(LoseStateTest, EntryAnimationAndTheScoreLabelTakenOver) {
  auto lose = finishRun(12);
  EXPECT_EQ(lose->scoreLabel->parent(), lose.get());
  auto home = lose->gui.front();
  EXPECT_EQ(home->alpha(), 0);
  EXPECT_NEAR(home->scaleX(), 0.2, 1e-9);
  seconds(1.6);
  EXPECT_NEAR(home->alpha(), 1, 1e-6);
  EXPECT_NEAR(home->scaleX(), 1, 1e-6);
  EXPECT_NEAR(lose->bestLabel->alpha(), 1, 1e-6);
  // 110 below the stage's top edge, then 100 below the top of the design.
  EXPECT_NEAR(lose->scoreLabel->y(), 100, 1e-6);
}

TEST_F(LoseStateTest, ATapNoButtonTakesStartsTheNextRun) {
  finishRun(3);
  seconds(1.2);
  // Pressed on a button and released beside it: the button took the touch, no run starts.
  manager().onMouseDown(250, 500 + game::Constants::H_DIFF);
  manager().onMouseUp(350, 620 + game::Constants::H_DIFF);
  EXPECT_EQ(topAs<game::ShadeInState>(), nullptr);
  tap(500, 350);  // the leaderboard
  EXPECT_EQ(topAs<game::ShadeInState>(), nullptr);
  EXPECT_EQ(countSound("high_jump"), 0);

  tap(350, 620);
  auto fade = topAs<game::ShadeInState>();
  ASSERT_NE(fade, nullptr);
  auto run = std::dynamic_pointer_cast<game::PlayState>(fade->nextState);
  ASSERT_NE(run, nullptr);
  EXPECT_FALSE(run->needShowTutorial);
  EXPECT_EQ(countSound("high_jump"), 1);
  EXPECT_EQ(sounds.back().second, 1);
  tap(350, 620);  // the fade takes further taps
  EXPECT_EQ(countSound("high_jump"), 1);
}

TEST_F(LoseStateTest, BackKeyHomeAndCharactersButtons) {
  enum class Way { BackKey, Home, Characters };
  for (Way way : {Way::BackKey, Way::Home, Way::Characters}) {
    SCOPED_TRACE(static_cast<int>(way));
    manager().changeState(std::make_shared<game::ZuGameState>());
    finishRun(3);
    seconds(1.2);
    if (way == Way::BackKey) {
      backKey();
    } else {
      tap(way == Way::Home ? 250 : 450, 500);
    }
    auto fade = topAs<game::ShadeInState>();
    ASSERT_NE(fade, nullptr);
    if (way == Way::Characters) {
      auto selection = std::dynamic_pointer_cast<game::SelectCharacterState2>(fade->nextState);
      ASSERT_NE(selection, nullptr);
      EXPECT_TRUE(selection->backToGame);
    } else {
      EXPECT_NE(std::dynamic_pointer_cast<game::MainState>(fade->nextState), nullptr);
    }
  }
  EXPECT_EQ(countSound("high_jump"), 0);
}

// The characters button wears the "!" badge exactly when a locked character can be bought.
TEST_F(LoseStateTest, CharactersBadgeFromTwentyGold) {
  for (int gold : {19, 20}) {
    SCOPED_TRACE(gold);
    GameData::reset();
    GameData::getInstance().addGold(gold);
    auto lose = finishRun(1);
    bool badge = false;
    for (std::int32_t i = 0; i < lose->charactersButton->numChildren(); ++i) {
      auto image = std::dynamic_pointer_cast<engine::display::Image>(lose->charactersButton->getChildAt(i));
      badge = badge || (image && image->texture() == textures["exclamation_mark"]);
    }
    EXPECT_EQ(badge, gold >= 20);
  }
}

// A video ready at the first finished run; after a watched one, back at the fifth run after it.
TEST_F(LoseStateTest, FreeCoinsButtonAndItsReward) {
  auto lose = finishRun(4);
  ASSERT_NE(lose->freeCoins, nullptr);
  EXPECT_EQ(lose->freeCoins->x(), 800);
  seconds(1.5);
  EXPECT_NEAR(lose->freeCoins->x(), 600, 1e-6);

  tapOn(*lose->freeCoins);
  EXPECT_TRUE(services->ads->called("showRewardedVideo"));
  seconds(0.5);  // the video plays; nothing is paid yet
  EXPECT_EQ(GameData::getInstance().getGold(), 0);
  completeVideo();
  EXPECT_EQ(GameData::getInstance().getGold(), 20);
  EXPECT_FALSE(lose->freeCoins->enabled);
  seconds(0.4);
  EXPECT_EQ(lose->pricePic->getLabel().getText(), " 0") << "the count starts after 0.4 s";
  seconds(0.65);
  EXPECT_EQ(lose->pricePic->getLabel().getText(), " 10");
  seconds(1);
  EXPECT_EQ(lose->pricePic->getLabel().getText(), " 20");
  EXPECT_FALSE(lose->freeCoins->visible());
  EXPECT_EQ(countSound("coin"), 20);
  for (const auto& [key, volume] : sounds)
    if (key == "coin") {
      EXPECT_EQ(volume, 0.3);
    }
  // Stored with the paid reward.
  GameData stored;
  stored.load();
  EXPECT_EQ(stored.getGold(), 20);

  for (int run = 1; run <= 5; ++run) {
    SCOPED_TRACE(run);
    manager().changeState(std::make_shared<game::ZuGameState>());
    EXPECT_EQ(finishRun(2)->freeCoins != nullptr, run == 5);
  }
}

TEST_F(LoseStateTest, NoFreeCoinsWithoutAVideo) {
  services->ads->rewardedAvailable = false;
  EXPECT_EQ(finishRun(4)->freeCoins, nullptr);
}

// A completion arriving after the screen went pays the gold and touches nothing of the screen.
TEST_F(LoseStateTest, LateRewardAfterTheScreenWent) {
  std::weak_ptr<LoseState> gone;
  {
    auto lose = finishRun(4);
    seconds(1.5);
    tapOn(*lose->freeCoins);
    gone = lose;
  }
  manager().changeState(std::make_shared<game::ZuGameState>());
  EXPECT_TRUE(gone.expired());
  completeVideo();
  seconds(2);
  EXPECT_EQ(GameData::getInstance().getGold(), 20);
  EXPECT_EQ(countSound("coin"), 0);
}

}  // namespace
