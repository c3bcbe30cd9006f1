#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "engine/animation/Motion.h"
#include "game/framework/Constants.h"
#include "game/framework/GameData.h"
#include "game/framework/ShadeInState.h"
#include "game/framework/ZuFlatButton.h"
#include "game/framework/ZuContainer.h"
#include "game/framework/ZuImage.h"
#include "game/framework/ZuLabel2.h"
#include "game/menus/LoseState.h"
#include "game/play/Hero.h"
#include "game/play/HandAnim.h"
#include "game/play/PauseState.h"
#include "game/play/PlayState.h"
#include "game/play/Tile.h"
#include "game/play/Tutorial.h"
#include "tests/game/play/PlayFixture.h"

namespace {

using game::PlayState;
using playtest::PlayFixture;

using PlayStateTest = PlayFixture;

TEST_F(PlayStateTest, TutorialRunTeachesThreeStepsThenThreeJumps) {
  auto play = startRun(true);
  frames(5);
  tapLeft();  // a wrong tap during the lesson is ignored
  EXPECT_EQ(play->score, 0);
  EXPECT_FALSE(play->waitLose);
  for (int i = 0; i < 3; ++i) {
    tapRight();
    frames(15);
  }
  EXPECT_EQ(play->score, 3);
  EXPECT_EQ(countSound("jump"), 3);
  tapRight();  // the next tile is a level up: a step is wrong, and ignored
  frames(15);
  EXPECT_EQ(play->score, 3);
  EXPECT_FALSE(play->waitLose);
  EXPECT_FALSE(play->buttonPause->visible());
  for (int i = 0; i < 3; ++i) {
    tapLeft();
    frames(15);
  }
  EXPECT_EQ(play->score, 6);
  EXPECT_EQ(countSound("high_jump"), 3);
  EXPECT_EQ(play->hero->zIndex, 4);
  EXPECT_TRUE(play->buttonPause->visible());
  seconds(0.5);
  EXPECT_NEAR(play->buttonPause->alpha(), 1, 1e-3);
  // The tutorial fades out and goes, its hand with it.
  auto hand = play->tutorial->hand;
  seconds(1);
  EXPECT_TRUE(play->tutorial->isDead());
  EXPECT_EQ(play->tutorial->parent(), nullptr);
  EXPECT_TRUE(engine::motion::Motion::getTweensOf(hand->pic).empty());
  EXPECT_TRUE(engine::motion::Motion::getTweensOf(hand->wave).empty());
  // From now on wrong taps lose.
  if (needsJump(*play)) {
    tapRight();
  } else {
    tapLeft();
  }
  EXPECT_TRUE(play->waitLose);
}

}  // namespace

namespace {

// The first point of a normal run: a step, with the tap-zone outlines fading out; then a wrong tap ends it.
TEST_F(PlayStateTest, NormalRunFirstTapThenWrongTap) {
  auto play = startRun(false);
  frames(5);
  auto leftOutline = play->leftOutLine;
  tapLeft();  // the path starts straight: a jump is wrong, and ignored before the first point
  EXPECT_EQ(play->score, 0);
  EXPECT_TRUE(sounds.empty());
  tapRight();
  EXPECT_EQ(play->score, 1);
  EXPECT_EQ(countSound("jump"), 1);
  EXPECT_TRUE(play->buttonPause->visible());
  seconds(0.5);
  EXPECT_EQ(leftOutline->parent(), nullptr);
  EXPECT_EQ(play->buttonTutorial->parent(), nullptr);
  EXPECT_EQ(play->leftOutLine, nullptr);

  if (needsJump(*play)) {
    tapRight();
  } else {
    tapLeft();
  }
  EXPECT_EQ(play->score, 1);
  EXPECT_TRUE(play->waitLose);
  EXPECT_TRUE(play->loseReasonError);
  ASSERT_EQ(countSound("error"), 1);
  EXPECT_EQ(sounds.back().second, 0.7);
  bool caption = false;
  for (int i = 0; i < play->numChildren(); ++i) {
    auto label = std::dynamic_pointer_cast<game::ZuLabel2>(play->getChildAt(i));
    caption = caption || (label && label->getText() == "wrong tap!");
  }
  EXPECT_TRUE(caption);
  seconds(0.7);
  EXPECT_FALSE(play->tilesWay.empty()) << "the tiles wait for the red flashes";
  seconds(0.2);
  EXPECT_TRUE(play->tilesWay.empty());
  EXPECT_TRUE(play->hero->hidding);
  seconds(1.6);
  EXPECT_NE(topAs<game::LoseState>(), nullptr) << "the run hands over after 2.4 s";
}

// Letting the oldest tiles fall until the hero's own tile goes ends the run by a fall.
TEST_F(PlayStateTest, StandingStillLosesByAFall) {
  auto play = startRun(false);
  tapRight();
  EXPECT_EQ(play->score, 1);
  int n = 0;
  for (; !play->waitLose && n < 600; ++n) frame();
  // Score 1: one tile every 1 / 1.5167 s; the hero stands on the second one.
  EXPECT_NEAR(n * kStep, 2 / (1 / 60.0 + 1.5), 0.05);
  EXPECT_FALSE(play->loseReasonError);
  EXPECT_TRUE(play->hero->hidding);
  EXPECT_TRUE(play->tilesWay.empty());
  n = 0;
  for (; !topAs<game::LoseState>() && n < 600; ++n) frame();
  EXPECT_NEAR(n * kStep, 1.8, 0.05);
}

// A bot that reads the track: the boost slide carries the hero 13 tiles without taps.
TEST_F(PlayStateTest, BoostSlidesThirteenTiles) {
  auto play = runUntilSliding();
  ASSERT_TRUE(play) << "no boost on the first 40 seeds";
  const int start = play->score;
  const int boosts = countSound("boost");
  int taps = 0;
  while (play->sliding && taps < 200) {
    tapLeft();
    tapRight();
    frame();
    ++taps;
  }
  EXPECT_FALSE(play->waitLose);
  EXPECT_EQ(play->score - start, 13);
  EXPECT_EQ(countSound("boost") - boosts, 1);
  EXPECT_GT(taps, 30) << "a slide lasts more than half a second";
}

// A bot that taps right at a fixed step goes past 1500 points: the path grows beyond its first block.
TEST_F(PlayStateTest, BotPassesFifteenHundred) {
  auto play = startRun(false, 11);
  while (play->score < 1510 && !play->waitLose) {
    if (!play->sliding) botTap(*play);
    frames(4);
  }
  EXPECT_FALSE(play->waitLose);
  EXPECT_GE(play->score, 1510);
  EXPECT_LE(play->tilesWay.size(), 10u);
}

}  // namespace

namespace {

TEST_F(PlayStateTest, SpawningBonusesBestMarkerAndFalls) {
  game::GameData::getInstance().onEndGame(7);
  auto play = startRun(false);
  EXPECT_EQ(play->tilesWay.size(), 6u);
  const int firstBonus = play->nextScoreToAddCoin;
  EXPECT_GE(firstBonus, 8);
  EXPECT_LE(firstBonus, 11);
  // The marker lies on the one tile where the best score is reached again.
  std::vector<const game::Tile*> marked;
  bool heroOnMarkerAtBest = false;
  while (play->score < firstBonus) {
    EXPECT_TRUE(std::none_of(play->tilesAmbient.begin(), play->tilesAmbient.end(),
                             [](const auto& t) { return t->isBonus(); }))
        << play->score;
    for (const auto& t : play->tilesWay)
      if (t->best && std::find(marked.begin(), marked.end(), t.get()) == marked.end()) marked.push_back(t.get());
    if (play->score == 7 && marked.size() == 1)
      heroOnMarkerAtBest = play->hero->xIndex == marked[0]->xIndex && play->hero->yIndex == marked[0]->yIndex;
    botTap(*play);
    frames(6);
    EXPECT_LE(play->tilesWay.size(), 10u);
    if (play->score >= 5) {
      EXPECT_LE(play->curTileIndex, 4);
    }
  }
  EXPECT_EQ(marked.size(), 1u);
  EXPECT_TRUE(heroOnMarkerAtBest) << "the tile of point 7 carries the best marker";
  botTap(*play);
  EXPECT_TRUE(std::any_of(play->tilesAmbient.begin(), play->tilesAmbient.end(),
                          [](const auto& t) { return t->isBonus(); }));
  EXPECT_EQ(countSound("beat_best"), 1) << "the new-best banner shows once, past the best score";
}

// Equal depths keep the order in which the tiles were made.
TEST_F(PlayStateTest, DepthSortKeepsEqualDepthsInOrder) {
  auto play = startRun(false);
  auto a = play->createTile(false, 3, 3, 0, 0, "tile");
  auto b = play->createTile(false, 3, 3, 0, 0, "tile");
  EXPECT_LT(play->tilesLayer->getChildIndex(a.get()), play->tilesLayer->getChildIndex(b.get()));
  EXPECT_EQ(play->tilesLayer->getChildAt(play->tilesLayer->numChildren() - 1), play->tilesLayerFront);
}

// The tutorial is laid out again with its screen after a resize: its veils and its middle dashes reach
// from the top of the stage to its bottom, whatever the new height.
TEST_F(PlayStateTest, TheTutorialFollowsAResize) {
  auto play = startRun(true);
  frames(5);
  const auto& tutorial = *play->tutorial;
  const double kept = game::Constants::SCREEN_HEIGHT;
  for (const double height : {1600.0, 933.0}) {
    SCOPED_TRACE(height);
    game::Constants::SCREEN_HEIGHT = height;
    manager().layout();
    for (const auto& veil : {tutorial.shaderLeft, tutorial.shaderRight}) {
      EXPECT_DOUBLE_EQ(play->y() + veil->y(), -1);
      EXPECT_DOUBLE_EQ(veil->height(), height + 2);
    }
    double lowest = 0;
    for (int i = 0; i < tutorial.dashes->numChildren(); ++i)
      if (auto dash = tutorial.dashes->getChildAt(i); dash->visible()) lowest = std::max(lowest, play->y() + dash->y());
    EXPECT_GE(lowest, height) << "the dashes stop short of the stage's bottom";
  }
  game::Constants::SCREEN_HEIGHT = kept;
  manager().layout();
}

// A tap on a widget never moves the hero: the question button restarts with the tutorial.
TEST_F(PlayStateTest, QuestionButtonStartsTheTutorial) {
  auto play = startRun(false);
  tap(630, stageY(40));
  EXPECT_EQ(play->score, 0);
  EXPECT_EQ(play->hero->xIndex, 0);
  ASSERT_NE(topAs<game::ShadeInState>(), nullptr);
  seconds(0.4);
  auto tutorial = std::dynamic_pointer_cast<PlayState>(manager().states.front());
  ASSERT_NE(tutorial, nullptr);
  EXPECT_TRUE(tutorial->needShowTutorial);
  EXPECT_EQ(tutorial->currentSetting, 0);
}

// A character id the profile should never hold, or one still locked, does not reach the hero.
TEST_F(PlayStateTest, UnknownCharacterShowsTheFirst) {
  std::map<int, std::vector<std::shared_ptr<engine::textures::Texture>>> looks;
  for (int character : {0, 35})
    for (int d = 0; d < 4; ++d)
      looks[character].push_back(addTexture("human_" + std::to_string(character) + "_" + std::to_string(d), 60, 90));
  auto shown = [](const PlayState& play) {
    std::vector<std::shared_ptr<engine::textures::Texture>> pictures;
    for (const auto& pic : play.hero->pics) {
      auto image = std::dynamic_pointer_cast<game::ZuImage>(pic->getChildAt(0));
      pictures.push_back(image ? image->texture() : nullptr);
    }
    return pictures;
  };
  for (int id : {-1, 35, 36, 1000}) {
    game::GameData::getInstance().setCurrenctRagdollID(id);
    auto play = startRun(false);
    EXPECT_EQ(shown(*play), looks[0]) << id;
    manager().changeState(nullptr);
  }
  // Once unlocked, the same id is shown as itself.
  game::GameData::getInstance().unlockCharacter(35);
  game::GameData::getInstance().setCurrenctRagdollID(35);
  auto play = startRun(false);
  EXPECT_EQ(shown(*play), looks[35]);
}

}  // namespace
