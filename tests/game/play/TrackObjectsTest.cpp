/*
 * Tests the play screen's objects one at a time: pooled tiles and coin holders, picking up a coin,
 * falling tiles, the hero's hops and depth, the camera's offsets, fallers and stars, birds and
 * clouds, and a counter driven by logic time. Some tests start a run through the fixture's
 * startRun and drive it with frames, seconds, tweenFrame or tweenFor. Others build an object
 * directly and step it by hand with forceUpdate or updateLogic in fixed steps. Birds draw from the
 * seeded Utils source after resetShared, so every run of the test gets the same flights.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "engine/animation/Motion.h"
#include "game/framework/Constants.h"
#include "game/framework/Utils.h"
#include "game/framework/ZuImage.h"
#include "game/framework/PricePic.h"
#include "game/framework/ZuLabel2.h"
#include "game/play/Bird.h"
#include "game/play/Camera.h"
#include "game/play/Cloud.h"
#include "game/play/Faller.h"
#include "game/play/Hero.h"
#include "game/play/PlayState.h"
#include "game/play/StarParticle.h"
#include "game/play/TextAnimator.h"
#include "game/play/Tile.h"
#include "tests/game/play/PlayFixture.h"

namespace {

using game::Tile;
using playtest::PlayFixture;

using TrackObjectsTest = PlayFixture;

TEST_F(TrackObjectsTest, TilesHoldersAndTheirBonuses) {
  auto holder = Tile::getFromPool(1, 2, 3, "", 0, "setting_0_");
  EXPECT_TRUE(holder->isBonus());
  holder->show();
  holder->blink();
  holder->markAsBest();
  EXPECT_EQ(holder->numChildren(), 0) << "a holder ignores show, blink and the best marker";
  // The expected value reads as xIndex + yIndex plus a thousandth per level: 1 + 2 + 3/1000 =
  // 3.003.
  EXPECT_DOUBLE_EQ(holder->depth(), 3.003);

  // Pairs of the value asked for and the value then read back: only 7 reads back as something
  // else, 5; a value of 0 leaves the holder with 0.
  const struct {
    int value, stored;
  } coins[] = {{1, 1}, {3, 3}, {7, 5}, {0, 0}};
  for (auto c : coins) {
    auto t = Tile::getFromPool(0, 0, 1, "", 0, "setting_0_");
    t->addCoin(c.value);
    EXPECT_EQ(t->getCoinValue(), c.stored) << c.value;
    EXPECT_FALSE(t->bonusBoost);
  }

  auto tile = Tile::getFromPool(0, 0, 0, "tile", 0, "setting_0_");
  // A new tile's budget is exactly 1.0, so spending all of it does not report a fall yet; the next
  // 1e-9 goes over and does.
  EXPECT_FALSE(tile->decreaceTimeBeforeFall(1.0)) << "the budget is spent, not overdrawn";
  EXPECT_TRUE(tile->decreaceTimeBeforeFall(1e-9));
}

// Stepping onto a path tile collects the coin on its holder: the value is added and the effect rises
// 50 units above the holder.
TEST_F(TrackObjectsTest, CollectingACoin) {
  auto play = startRun(false);
  auto path = play->tilesWay[1];
  // The holder sits on the path tile's own x and y, one level above it, and is joined to the tile
  // so stepping onto the tile collects it.
  auto holder = play->createTile(false, path->xIndex, path->yIndex, path->zIndex + 1, 0, "");
  holder->addCoin(3);
  path->connectTile(holder);
  tapRight();
  EXPECT_EQ(play->coinsCollected, 3);
  EXPECT_EQ(countSound("coin"), 1);
  ASSERT_EQ(play->tilesLayerFront->numChildren(), 1);
  // The rising effect is the only child of the front layer, so its y can be compared with the
  // holder's y.
  EXPECT_EQ(play->tilesLayerFront->getChildAt(0)->y(), holder->y() - 50);
}

TEST_F(TrackObjectsTest, FallingTilesEndWithTheirFall) {
  auto play = startRun(false);
  tapRight();
  auto first = play->tilesWay.front();
  first->hide(0);
  first->hide(0);
  // Counts the game objects that are Fallers: a second hide on a tile that is already hiding must
  // not add a second one.
  EXPECT_EQ(play->gameObjects.size() - std::count_if(play->gameObjects.begin(), play->gameObjects.end(), [](auto& o) {
              return dynamic_cast<game::Faller*>(o.get()) == nullptr;
            }),
            1u)
      << "hide twice starts one fall";
  const double y = first->y();
  seconds(0.5);
  // The fall speeds up, so after 0.5 s the tile is more than 200 units below where it started.
  EXPECT_GT(first->y(), y + 200);
  seconds(0.5);
  EXPECT_TRUE(first->isDead());
  frame();
  // The dead tile leaves its parent on the frame after it dies, not during the frame in which it
  // dies.
  EXPECT_EQ(first->parent(), nullptr);
}

TEST_F(TrackObjectsTest, HeroHopsAndDepth) {
  auto play = startRun(false);
  auto& hero = *play->hero;
  EXPECT_EQ(hero.direction, 0);
  EXPECT_TRUE(hero.pics[0]->visible());
  EXPECT_FALSE(hero.pics[1]->visible());
  const double depth = hero.depth();
  // Highest point of a step hop and of a level-change hop.
  const struct {
    bool jump;
    double height;
  } hops[] = {{false, 15}, {true, 50}};
  for (auto h : hops) {
    hero.moveTo(hero.x(), hero.y(), h.jump);
    double top = 0;
    // 14 steps of 1/60 s is about 0.233 s, which covers the whole 0.2 s hop; y grows downward, so
    // the highest point is the smallest y.
    for (int i = 0; i < 14; ++i) {
      tweenFrame(1.0 / 60);
      top = std::min(top, hero.pic->y());
    }
    EXPECT_NEAR(top, -h.height, 0.5) << h.jump;
    EXPECT_NEAR(hero.pic->y(), 0, 1e-9) << "a hop lasts 0.2 s";
  }
  EXPECT_EQ(hero.depth(), depth) << "the depth moves only when the hero teleports its goal";
  hero.xIndex = 5;
  hero.teleportToGoal();
  // teleportToGoal takes the depth from the indexes again, so moving xIndex by 5 moves the depth
  // by 5.
  EXPECT_EQ(hero.depth(), depth + 5);
  // A slide hop rises only on a level change.
  hero.slideTo(hero.x(), hero.y(), false, 5);
  tweenFor(0.1);
  EXPECT_EQ(hero.pic->y(), 0);
}

TEST_F(TrackObjectsTest, CameraLeadsTheHero) {
  auto play = startRun(false);
  auto& camera = *play->camera;
  EXPECT_EQ(play->tilesLayer->x(), 0);
  // The starting vertical offset of the track layer is 83, while x starts at 0.
  EXPECT_EQ(play->tilesLayer->y(), 83);
  camera.setAdditionalOffsetXFast(130);
  // The fast setter applies its offset at the camera's next updateLogic; no tween is needed.
  camera.updateLogic(0);
  EXPECT_EQ(play->tilesLayer->x(), 130);
  camera.setAdditionalOffsetX(0);
  tweenFor(0.35);
  EXPECT_GT(camera.addOffsetX(), 0);
  // 65 is half of 130; after 0.35 s less than half of the offset is left, so the return starts
  // fast and slows down.
  EXPECT_LT(camera.addOffsetX(), 65) << "eases out";
  tweenFor(0.4);
  EXPECT_EQ(camera.addOffsetX(), 0);

  play->hero->changeDirection(1);
  camera.updateLogic(0);
  tweenFor(0.5);
  EXPECT_LT(camera.offsetX(), -30) << "moves quickly at first";
  tweenFor(2.1);
  // After a turn to direction 1, offsetX settles at -60 and offsetY stays 0.
  EXPECT_EQ(camera.offsetX(), -60);
  EXPECT_EQ(camera.offsetY(), 0);
}

TEST_F(TrackObjectsTest, FallerAndStar) {
  auto box = std::make_shared<game::ZuContainer>();
  game::Faller faller(box, 0.5);
  // 30 steps of 1/60 s add up to exactly the 0.5 s delay, so the box has not moved yet.
  for (int i = 0; i < 30; ++i) faller.forceUpdate(1.0 / 60);
  EXPECT_EQ(box->y(), 0) << "still during its delay";
  game::Faller hop(box, 0);
  hop.setStartSpeed(-350);
  double lowest = 0;
  int rising = 0;
  for (int i = 0; i < 30; ++i) {
    hop.forceUpdate(0.01);
    if (box->y() < lowest) {
      lowest = box->y();
      rising = i + 1;
    }
  }
  // The expected 350 / 2500 = 0.14 s treats 2500 as the faller's downward pull; the tolerance
  // allows one 0.01 s step.
  EXPECT_NEAR(rising * 0.01, 350.0 / 2500, 0.011) << "rises for 0.14 s";

  game::StarParticle star(-0.12);
  // Seven steps (about 0.117 s) stay inside the star's 0.12 s wait: it stays unseen and unscaled,
  // but it turns.
  for (int i = 0; i < 7; ++i) star.updateLogic(1.0 / 60);
  EXPECT_EQ(star.alpha(), 0);
  EXPECT_EQ(star.scaleX(), 0);
  EXPECT_NE(star.rotation(), 0) << "spins while waiting";
  for (int i = 0; i < 60 && !star.isDead(); ++i) star.updateLogic(1.0 / 60);
  EXPECT_TRUE(star.isDead());
}

TEST_F(TrackObjectsTest, BirdsSpreadTheirFlights) {
  auto layer = std::make_shared<game::ZuContainer>();
  game::Utils::setSeed(9);
  // Resets the state the birds share, oldStartX among it, so the spread check below starts the
  // same way on every run.
  game::Bird::resetShared();
  auto a = std::make_shared<game::Bird>(layer, 3, "setting_3_");
  auto b = std::make_shared<game::Bird>(layer, 2, "setting_2_");
  // With this seed, the bird of setting 2 flies about three times as fast as the bird of setting
  // 3.
  EXPECT_NEAR(std::hypot(b->dirX, b->dirY) / std::hypot(a->dirX, a->dirY), 3, 0.45);
  double previous = game::Bird::oldStartX;
  int spread = 0;
  for (int flight = 0; flight < 20; ++flight) {
    auto& bird = flight % 2 ? *a : *b;
    bird.run();
    EXPECT_GE(bird.x(), 100);
    spread += std::abs(bird.startX - previous) > 350;
    previous = bird.startX;
  }
  // The two birds take turns; in at least 19 of the 20 flights, each start lands more than 350
  // units from the one before.
  EXPECT_GE(spread, 19);

  auto cloud = std::make_shared<game::Cloud>(nullptr, 100, 100, "setting_4_");
  // A cloud made with setting_4_ uses the setting_0_ pictures.
  EXPECT_EQ(cloud->prefix, "setting_0_");
  cloud->forceUpdate(1);
  cloud->forceUpdate(1);
  EXPECT_LT(cloud->x(), 100);
  EXPECT_GT(cloud->y(), 100);
}

}  // namespace

namespace {

// From 100 to 120 over 1.3 s after 0.4 s: unchanged until 0.4 s, 110 at 1.05 s, 120 once ended.
TEST_F(TrackObjectsTest, TextAnimatorCountsOnLogicTime) {
  auto gold = std::make_shared<game::PricePic>(100, "left");
  auto counter = std::make_shared<game::TextAnimator>(gold, 100, 120, 1.3, 0.4);
  auto screen = std::make_shared<game::ZuGameState>();
  screen->addChild(gold);
  screen->addGameObject(counter);
  const std::string before = gold->getLabel().getText();
  // Four steps of 0.1 s reach the 0.4 s delay, so the text has not changed yet.
  for (int i = 0; i < 4; ++i) screen->updateLogic(0.1);
  EXPECT_EQ(gold->getLabel().getText(), before);
  for (int i = 0; i < 6; ++i) screen->updateLogic(0.1);
  // At 1.05 s, 0.65 of the 1.3 s count has passed, which is half: 100 + 20 / 2 = 110.
  screen->updateLogic(0.05);
  EXPECT_EQ(gold->getLabel().getText(), " 110");
  for (int i = 0; i < 8; ++i) screen->updateLogic(0.1);
  // By 1.85 s the count is past its end at 1.7 s: the animator has left the screen's objects, and
  // the label shows the final value.
  EXPECT_TRUE(screen->gameObjects.empty());
  EXPECT_EQ(gold->getLabel().getText(), " 120");
}

}  // namespace
