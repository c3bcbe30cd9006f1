/*
 * Tests of the character selection screen, driven through the menu fixture's press, move, release
 * and frame helpers. They cover the grid and its locks, buying with gold, starting a run, the
 * tap-versus-drag threshold, the scroll bounds, the fling glide, the drag sample buffer and the
 * scroll offset kept between visits. Each test opens its screen through open(), which makes it the
 * only state and runs one frame, so layout and visibility are settled before any check. Button
 * positions are read from the icons plus the scrolled layer, so taps land on a figure whatever the
 * scroll.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "game/framework/GameData.h"
#include "game/framework/PricePic.h"
#include "game/framework/ZuLabel2.h"
#include "game/menus/CharButton.h"
#include "game/menus/MainState.h"
#include "game/menus/SelectCharacterState2.h"
#include "game/play/PlayState.h"
#include "tests/game/menus/MenuFixture.h"

namespace {

using game::GameData;
using game::SelectCharacterState2;

// Serves as both the icon index and the character id; the tests need it locked at the start.
constexpr int kSheep = 1;  // costs 20 gold

class SelectCharacterStateTest : public menutest::MenuFixture {
 protected:
  // changeState replaces the whole stack; `backToGame` chooses where the back button leads (a run
  // when true, the main menu otherwise).
  std::shared_ptr<SelectCharacterState2> open(bool backToGame = false) {
    auto screen = std::make_shared<SelectCharacterState2>(backToGame);
    manager().changeState(screen);
    frame();
    return screen;
  }
  // The design point of a figure's button at the current scroll.
  static double buttonY(const SelectCharacterState2& s, int id) { return s.icons[std::size_t(id)]->y() + s.layer->y(); }
  // Only the vertical position adds the layer's offset, because the grid scrolls on y alone.
  static double buttonX(const SelectCharacterState2& s, int id) { return s.icons[std::size_t(id)]->x(); }
  void tapFigure(const SelectCharacterState2& s, int id) { tap(buttonX(s, id), buttonY(s, id)); }
  // A drag from `fromY` by `distance` over `steps` frames, released on the last one.
  void drag(double fromY, double distance, int steps) {
    // x 60 lies left of the first column's centre at 162, on the panel, so the press never fires a
    // figure; a frame runs before each move so that every sample gets its own time stamp.
    down(60, fromY);
    for (int i = 1; i <= steps; ++i) {
      frame();
      move(60, fromY + distance * i / steps);
    }
    up(60, fromY + distance);
  }
  // The layer's y goes negative as the grid scrolls down; this is the most negative value it may
  // take.
  double lowestScroll(const SelectCharacterState2& s) const { return 650 - s.fieldH - 120; }
};

TEST_F(SelectCharacterStateTest, GridOfAllFiguresWithLocksPricesAndTheSelection) {
  auto s = open();
  ASSERT_EQ(s->icons.size(), 36u);
  // Icon 35 sits at x 538 and y 275 + 185 × 11, so 36 figures make 12 rows of 3, spaced 188 across
  // and 185 down.
  EXPECT_DOUBLE_EQ(s->icons[0]->x(), 162);
  EXPECT_DOUBLE_EQ(s->icons[35]->x(), 538);
  EXPECT_DOUBLE_EQ(s->icons[35]->y(), 275 + 185 * 11);
  EXPECT_FALSE(s->icons[0]->locked);
  EXPECT_TRUE(s->icons[0]->charSelected);
  EXPECT_TRUE(s->icons[0]->check);
  EXPECT_FALSE(s->icons[0]->pricePic);
  EXPECT_TRUE(s->icons[kSheep]->locked);
  ASSERT_TRUE(s->icons[kSheep]->pricePic);
  EXPECT_EQ(s->icons[kSheep]->pricePic->getLabel().getText(), " 20");
  // Only the rows in and next to the band are drawn.
  int visible = 0;
  for (const auto& b : s->icons) visible += b->visible();
  EXPECT_LE(visible, 15);
  EXPECT_TRUE(s->icons[0]->visible());
  EXPECT_FALSE(s->icons[35]->visible());
}

TEST_F(SelectCharacterStateTest, BuyingNeedsThePriceInGold) {
  for (const int gold : {19, 20}) {
    GameData::reset();
    GameData::getInstance().addGold(gold);
    auto s = open();
    // Sounds played while the screen opened are dropped, so only the tap's sound counts.
    sounds.clear();
    tapFigure(*s, kSheep);
    const bool bought = gold == 20;
    EXPECT_EQ(countSound("buy"), bought ? 1 : 0) << gold;
    EXPECT_EQ(GameData::getInstance().getGold(), bought ? 0 : gold);
    EXPECT_EQ(GameData::getInstance().isCharacterUnlocked(kSheep), bought);
    EXPECT_EQ(s->icons[kSheep]->locked, bought ? false : true);
    // With 19 gold the display still reads " 19"; with 20 the price is taken and it reads " 0".
    EXPECT_EQ(s->pricePic->getLabel().getText(), bought ? " 0" : " 19");
    EXPECT_EQ(top(), s) << "buying stays on the screen";
    if (bought) {
      const auto stored = storedProfile();
      EXPECT_EQ(stored.get("gold").toNumber(), 0);
      EXPECT_EQ(stored.get("currentCharacterID").toNumber(), kSheep);
      ASSERT_TRUE(stored.get("availableCharacters").isArray());
      // Two owned figures: the one owned from the start and the one just bought.
      EXPECT_EQ(stored.get("availableCharacters").arrayPtr()->size(), 2u);
      EXPECT_TRUE(s->icons[kSheep]->charSelected);
      EXPECT_FALSE(s->icons[0]->charSelected);
      // The pop scales the button above 1.05 at 0.1 s and back to exactly 1 by 0.5 s.
      seconds(0.1);
      EXPECT_GT(s->icons[kSheep]->scaleX(), 1.05) << "the bought button pops";
      seconds(0.4);
      EXPECT_DOUBLE_EQ(s->icons[kSheep]->scaleX(), 1);
    }
  }
}

TEST_F(SelectCharacterStateTest, TappingAnOwnedFigureStartsARunWithIt) {
  GameData::getInstance().addGold(20);
  auto s = open();
  // The first tap buys the sheep; the tap on figure 0, already owned, then selects it and starts
  // the run.
  tapFigure(*s, kSheep);  // bought
  tapFigure(*s, 0);
  auto run = std::dynamic_pointer_cast<game::PlayState>(fadingTo());
  ASSERT_TRUE(run);
  EXPECT_FALSE(run->needShowTutorial);
  EXPECT_EQ(GameData::getInstance().getCurrentRagdollID(), 0);
  EXPECT_EQ(storedProfile().get("currentCharacterID").toNumber(), 0);
}

// A figure fires on a release less than 20 units from its press (the grid follows the finger, so the
// release is still on the button); 20 or more is a drag.
TEST_F(SelectCharacterStateTest, ReleaseWithin20UnitsFires) {
  // 19 is the last distance that still counts as a tap and 20 the first that counts as a drag.
  for (const double moved : {19.0, 20.0}) {
    GameData::reset();
    GameData::getInstance().addGold(20);
    auto s = open();
    const double x = buttonX(*s, kSheep), y = buttonY(*s, kSheep);
    down(x, y);
    move(x, y - moved);
    up(x, y - moved);
    EXPECT_EQ(GameData::getInstance().isCharacterUnlocked(kSheep), moved < 20) << moved;
  }
}

TEST_F(SelectCharacterStateTest, PressAndReleaseOnOneFrameNeverBreakTheGrid) {
  auto s = open();
  // On a figure, on the panel, and with moves between: all before any frame runs.
  down(350, 500);
  up(350, 500);
  down(60, 500);
  move(60, 450);
  move(60, 420);
  up(60, 420);
  EXPECT_EQ(s->speedY, 0);
  frames(5);
  EXPECT_TRUE(std::isfinite(s->layer->y()));
  // The panel drag moved the finger from 500 to 420, so the layer follows by -80 from 0 and does
  // not glide.
  EXPECT_DOUBLE_EQ(s->layer->y(), -80);
  EXPECT_EQ(s->speedY, 0);
}

TEST_F(SelectCharacterStateTest, DraggingPastEitherEndSnapsToIt) {
  auto s = open();
  // A 250-unit pull down from the top is clamped at 0; the -4000 drag below is clamped at
  // lowestScroll.
  drag(300, 250, 5);
  EXPECT_DOUBLE_EQ(s->layer->y(), 0) << "no overshoot past the top";
  frame();
  EXPECT_DOUBLE_EQ(s->layer->y(), 0);
  EXPECT_EQ(s->speedY, 0) << "the glide stops at the end";

  drag(800, -4000, 10);
  EXPECT_DOUBLE_EQ(s->layer->y(), lowestScroll(*s));
  frame();
  EXPECT_DOUBLE_EQ(s->layer->y(), lowestScroll(*s));
  EXPECT_EQ(s->speedY, 0);
  int visible = 0;
  for (const auto& b : s->icons) visible += b->visible();
  EXPECT_LE(visible, 15);
  EXPECT_TRUE(s->icons[35]->visible()) << "the last row shows at the bottom";
}

TEST_F(SelectCharacterStateTest, AFlingGlidesAndSlowsDown) {
  auto s = open();
  s->layer->setY(-1000);
  // 20 units a frame upwards: 1200 units a second.
  drag(700, -200, 10);
  const double released = s->layer->y();
  EXPECT_NEAR(s->speedY, -1200, 1);
  seconds(1);
  // At a slowdown of 1500 units/s² the glide lasts 1200 / 1500 = 0.8 s and covers 1200² / 3000 =
  // 480 units, so one second is enough for it to stop.
  EXPECT_NEAR(s->layer->y(), released - 1200 * 1200 / 3000.0, 15) << "v² / 3000 over v / 1500 s";
  EXPECT_EQ(s->speedY, 0);

  // A drag that moves a figure's button 20 units or more only scrolls.
  const double before = s->layer->y();
  const double y = buttonY(*s, 16);
  down(buttonX(*s, 16), y);
  // A 25-unit move is past the 20-unit threshold, so the layer moves by exactly 25 and no run
  // starts.
  move(buttonX(*s, 16), y + 25);
  up(buttonX(*s, 16), y + 25);
  EXPECT_EQ(top(), s);
  EXPECT_DOUBLE_EQ(s->layer->y(), before + 25);
}

TEST_F(SelectCharacterStateTest, LongDragKeepsAFixedBufferAndAReleaseSpeed) {
  auto s = open();
  down(60, 800);
  // 130 moves of 3 units, one a frame: the buffer holds at most 100 samples, starts again at the
  // 101st and ends with 30.
  for (int i = 1; i <= 130; ++i) {
    frame();
    move(60, 800 - 3 * i);
  }
  EXPECT_EQ(s->sampleCount(), 30u) << "the buffer started again at its 101st sample";
  up(60, 800 - 390);
  // 3 units a frame at 60 frames a second is 180 units a second upwards.
  EXPECT_NEAR(s->speedY, -180, 1);
}

TEST_F(SelectCharacterStateTest, ScrollIsKeptBetweenVisitsAndBackLeadsAsOpened) {
  auto s = open(true);
  drag(700, -300, 10);
  seconds(2);
  const double scroll = s->layer->y();
  ASSERT_LT(scroll, -300);
  // (90, 90) is the back button; opened with true, it leads to a run.
  tap(90, 90);
  auto run = std::dynamic_pointer_cast<game::PlayState>(fadingTo());
  ASSERT_TRUE(run) << "opened from the end of a run, back starts one";
  EXPECT_FALSE(run->needShowTutorial);
  manager().changeState(std::make_shared<game::MainState>());
  // Leaving the screen stores its scroll in the static layerOffset, which the next open() reads
  // back.
  EXPECT_DOUBLE_EQ(SelectCharacterState2::layerOffset, scroll);

  auto again = open(false);
  EXPECT_DOUBLE_EQ(again->layer->y(), scroll);
  tap(90, 90);
  EXPECT_TRUE(std::dynamic_pointer_cast<game::MainState>(fadingTo()));

  // A kept position beyond the bounds comes back inside them.
  manager().changeState(std::make_shared<game::MainState>());
  // A kept offset of 5000 lies above the top bound, so the grid opens clamped at 0.
  SelectCharacterState2::layerOffset = 5000;
  EXPECT_DOUBLE_EQ(open()->layer->y(), 0);
}

}  // namespace
