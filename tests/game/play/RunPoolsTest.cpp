#include <gtest/gtest.h>

#include <memory>
#include <set>

#include "game/framework/Utils.h"
#include "game/framework/ZuImage.h"
#include "game/play/Faller.h"
#include "game/play/Hero.h"
#include "game/play/ObjectPool.h"
#include "game/play/PlayState.h"
#include "game/play/StarParticle.h"
#include "game/play/Tile.h"
#include "game/play/TilePool.h"
#include "tests/game/play/PlayFixture.h"

namespace {

using game::Tile;
using playtest::PlayFixture;

using RunPoolsTest = PlayFixture;

// A tile comes back only once it is dead and held by nothing else, for the same picture, and comes back
// as a new tile would be made: no bonus, flashes, marker, neighbours or fall left over.
TEST_F(RunPoolsTest, ATileIsTakenAgainOnlyWhenFreeAndComesBackNew) {
  game::TilePool pool;
  auto first = pool.get(1, 2, 3, "tile", 1, "setting_0_");
  auto holder = pool.get(1, 2, 4, "", 1, "setting_0_");
  holder->addBoost();
  first->connectTile(holder);
  first->markAsBest();
  first->blink();
  first->decreaceTimeBeforeFall(0.7);
  first->hidding = true;
  first->setAlpha(0);
  first->pic->setY(300);
  Tile* const firstRaw = first.get();

  // Live, or dead but still held elsewhere (a tween or a list): a new tile.
  EXPECT_NE(pool.get(0, 0, 0, "tile", 0, "setting_0_").get(), firstRaw);
  first->killObject();
  EXPECT_NE(pool.get(0, 0, 0, "tile", 0, "setting_0_").get(), firstRaw);
  first->onDead();
  EXPECT_TRUE(first->getConnectedTiles().empty()) << "a dead tile lets its neighbours go";
  first.reset();
  // Another picture or setting does not take it.
  EXPECT_NE(pool.get(0, 0, 0, "", 0, "setting_0_").get(), static_cast<Tile*>(firstRaw));
  EXPECT_NE(pool.get(0, 0, 0, "tile", 0, "setting_1_").get(), firstRaw);

  auto again = pool.get(5, 6, 2, "tile", 3, "setting_0_");
  ASSERT_EQ(again.get(), firstRaw);
  EXPECT_EQ(again->xIndex, 5);
  EXPECT_EQ(again->yIndex, 6);
  EXPECT_EQ(again->zIndex, 2);
  EXPECT_EQ(again->getDirection(), 3);
  EXPECT_DOUBLE_EQ(again->depth(), 11.002);
  EXPECT_FALSE(again->isDead());
  EXPECT_FALSE(again->isHidding());
  EXPECT_FALSE(again->decreaceTimeBeforeFall(0.9)) << "a full fall budget again";
  EXPECT_DOUBLE_EQ(again->alpha(), 1);
  EXPECT_DOUBLE_EQ(again->pic->y(), 0);
  EXPECT_EQ(again->best, nullptr);
  EXPECT_EQ(again->blinkPic, nullptr);
  EXPECT_EQ(again->numChildren(), 1) << "only its picture";
  EXPECT_EQ(again->pic->numChildren(), 1) << "the marker is gone from the picture";
  EXPECT_TRUE(again->getConnectedTiles().empty());

  // A holder taken again carries no bonus.
  Tile* const holderRaw = holder.get();
  holder->killObject();
  holder.reset();
  auto freshHolder = pool.get(9, 9, 9, "", 0, "setting_0_");
  ASSERT_EQ(freshHolder.get(), holderRaw);
  EXPECT_EQ(freshHolder->bonusLayer, nullptr);
  EXPECT_EQ(freshHolder->getCoinValue(), 0);
  EXPECT_FALSE(freshHolder->bonusBoost);
  EXPECT_EQ(freshHolder->numChildren(), 0);
}

TEST_F(RunPoolsTest, AnObjectPoolHandsOutOnlyDeadUnheldObjects) {
  game::ObjectPool<game::Faller> pool;
  EXPECT_EQ(pool.takeFree(), nullptr);
  auto target = std::make_shared<game::ZuContainer>();
  auto faller = pool.add(std::make_shared<game::Faller>(target, 0.5));
  EXPECT_EQ(pool.takeFree(), nullptr) << "held and live";
  faller->killObject();
  EXPECT_EQ(pool.takeFree(), nullptr) << "dead but still held";
  game::Faller* raw = faller.get();
  faller.reset();
  auto again = pool.takeFree();
  ASSERT_EQ(again.get(), raw);
  auto other = std::make_shared<game::ZuContainer>();
  again->setStartSpeed(-300);
  again->reuse(other, 0.1, nullptr);
  EXPECT_FALSE(again->isDead());
  EXPECT_EQ(again->obj, other);
  EXPECT_DOUBLE_EQ(again->speed, 0);
  EXPECT_DOUBLE_EQ(again->delay, 0.1);
  EXPECT_DOUBLE_EQ(again->forceLiveTime, 0);
}

// A spare star draws no random number until it starts, and then draws what a new star would: making
// spares ahead leaves the run's draws where they were.
TEST_F(RunPoolsTest, ASpareStarDrawsOnlyWhenStartedAndAsANewStar) {
  game::Utils::setSeed(3);
  auto fresh = std::make_shared<game::StarParticle>(-0.1);
  const double afterFresh = game::Utils::random();
  game::Utils::setSeed(3);
  auto spare = std::make_shared<game::StarParticle>();
  spare->reuse(-0.1);
  EXPECT_EQ(spare->rotSpeed, fresh->rotSpeed);
  EXPECT_EQ(game::Utils::random(), afterFresh);
  EXPECT_FALSE(spare->isDead());
  EXPECT_DOUBLE_EQ(spare->liveTime, -0.1);
}

// Long runs with boosts: tiles, falls and stars are taken again, the track keeps its shape, and no
// object handed out twice is listed twice by the screen at once. The spares made with the screen are
// enough: nothing new is made while the run is played.
TEST_F(RunPoolsTest, ALongRunReusesItsTilesFallsAndStars) {
  auto play = runUntilSliding();
  ASSERT_NE(play, nullptr);
  const std::size_t made = play->poolSizes();
  for (int step = 0; step < 160 && !play->waitLose; ++step) {
    if (!play->sliding) botTap(*play);
    frames(8);
    std::set<const void*> listed;
    for (const auto& object : play->gameObjects) {
      EXPECT_TRUE(listed.insert(object.get()).second) << "an object listed twice at step " << step;
    }
    std::set<const Tile*> track;
    for (const auto& t : play->tilesWay) {
      EXPECT_TRUE(track.insert(t.get()).second) << "a tile twice on the track at step " << step;
      EXPECT_FALSE(t->isDead());
      EXPECT_EQ(t->screen(), play);
    }
  }
  EXPECT_FALSE(play->waitLose);
  EXPECT_GT(play->score, 120);
  // A track of about a dozen path tiles with their fillers and bonuses; hundreds were shown.
  EXPECT_EQ(play->poolSizes(), made);
  EXPECT_LT(made, 200u);
}

}  // namespace
