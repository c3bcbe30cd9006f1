/*
 * Tests the game's GUI buttons and timer on a fixture that provides textures and records sounds
 * and log traces. Picture buttons are added to a screen both as display children and as GUI
 * objects, then driven through the screen's mouse handlers. The tests check exclusive hit-zone
 * edges, selection on press, and firing on release of the same press. They also check the swap
 * between picture and pictureDown, the "click" sound, and the static wasHandlerThisFrame flag.
 * Flat and sound buttons act on press instead. The timer test steps updateLogic with fixed frame
 * times and records the frames on which the callback runs.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "game/framework/Constants.h"
#include "game/framework/ZuButton2.h"
#include "game/framework/ZuFlatButton.h"
#include "game/framework/ZuGameState.h"
#include "game/framework/ZuImage.h"
#include "game/framework/ZuSoundButton.h"
#include "game/framework/ZuTimer.h"
#include "tests/support/GameFixture.h"

namespace {

using game::ZuButton2;
using game::ZuFlatButton;
using game::ZuGameState;
using game::ZuGUIObject;

class ButtonsTest : public testsupport::GameFixture {
 protected:
  // The base SetUp runs first. The two 100 x 60 textures give the picture buttons the zone sizes
  // worked through below. Each test gets its own screen.
  void SetUp() override {
    GameFixture::SetUp();
    addTexture("play", 100, 60);
    addTexture("play_down", 100, 60);
    screen = std::make_shared<ZuGameState>();
  }

  // A picture button listed by the screen, at (x, y) of the screen.
  std::shared_ptr<ZuButton2> button(double x, double y, std::function<void()> onFire = nullptr) {
    // onFire may be null; such a button selects on press but leaves the release unhandled.
    auto b = std::make_shared<ZuButton2>("play", std::move(onFire));
    b->setX(x);
    b->setY(y);
    // A button must be both a display child, which places it and gives it ancestors, and a GUI
    // object, which lets it receive the screen's mouse events.
    screen->addChild(b);
    screen->addGuiObject(b);
    return b;
  }

  std::shared_ptr<ZuGameState> screen;
  int fired = 0;
};

// The zone is the 100 x 60 picture centred on the button's screen position. Its centre is (350,
// 500 + 221.25); the edges miss and one unit inside hits.
TEST_F(ButtonsTest, HitZoneEdgesMissAndOneUnitInsideHits) {
  auto b = button(350, 500);
  screen->setY(221.25);
  // Zone: 300 < x < 400, 691.25 < y < 751.25.
  struct Case {
    double x, y;
    bool hit;
  };
  const Case cases[] = {
      {400, 721.25, false}, {399, 721.25, true}, {300, 721.25, false}, {301, 721.25, true},
      {350, 691.25, false}, {350, 692.25, true}, {350, 751.25, false}, {350, 750.25, true},
  };
  for (const auto& c : cases) EXPECT_EQ(b->hitTestSmart(c.x, c.y), c.hit) << c.x << ", " << c.y;

  // A factor of 1.5 widens the zone to 150 x 90, which spans 275..425 and 676.25..766.25.
  b->increaceHitZone(1.5);
  EXPECT_FALSE(b->hitTestSmart(275, 721.25));
  EXPECT_TRUE(b->hitTestSmart(276, 721.25));
  EXPECT_TRUE(b->hitTestSmart(424, 677));
  EXPECT_FALSE(b->hitTestSmart(350, 766.25));

  // Factor 1 at half scale gives a 50-unit width, 325..375, so 374 hits and 376 misses.
  b->increaceHitZone(1);
  b->setScaleX(0.5);
  b->setScaleY(0.5);
  EXPECT_FALSE(b->hitTestSmart(376, 721.25));
  EXPECT_TRUE(b->hitTestSmart(374, 721.25));
  b->setScaleX(-1);
  EXPECT_FALSE(b->hitTestSmart(350, 721.25)) << "a negative scale leaves no zone";
}

// The holder's offset of 100 moves the centre to 150, but its scale of 3 does not enlarge the
// zone, which stays 100..200 wide.
TEST_F(ButtonsTest, ZoneUsesAncestorsOffsetsButNotTheirScale) {
  auto holder = std::make_shared<game::ZuContainer>();
  holder->setX(100);
  holder->setScaleX(3);
  holder->setScaleY(3);
  screen->addChild(holder);
  auto b = std::make_shared<ZuButton2>("play");
  b->setX(50);
  holder->addChild(b);
  EXPECT_TRUE(b->hitTestSmart(199, 0));
  EXPECT_FALSE(b->hitTestSmart(200, 0));
  // A disabled, invisible or detached button never hits.
  b->enabled = false;
  EXPECT_FALSE(b->hitTestSmart(150, 0));
  b->enabled = true;
  b->setVisible(false);
  EXPECT_FALSE(b->hitTestSmart(150, 0));
  b->setVisible(true);
  b->removeFromParent();
  EXPECT_FALSE(b->hitTestSmart(150, 0)) << "off the display tree";
}

// The press selects the button and shows pictureDown. A release anywhere inside the zone fires
// once, deselects the button and plays "click" with 1.0.
TEST_F(ButtonsTest, PictureButtonFiresOnReleaseOfItsOwnPress) {
  auto b = button(350, 400, [this] { ++fired; });
  screen->onMouseDown(350, 400);
  EXPECT_TRUE(b->selected);
  EXPECT_TRUE(ZuGUIObject::wasHandlerThisFrame);
  EXPECT_FALSE(b->picture->visible());
  EXPECT_TRUE(b->pictureDown->visible());
  screen->onMouseUp(360, 410);
  EXPECT_EQ(fired, 1);
  EXPECT_FALSE(b->selected);
  EXPECT_TRUE(b->picture->visible());
  ASSERT_EQ(sounds.size(), 1u);
  EXPECT_EQ(sounds[0], std::make_pair(std::string("click"), 1.0));

  // A release without a press on it does nothing.
  screen->onMouseUp(350, 400);
  EXPECT_EQ(fired, 1);
}

// Moving out of the zone drops the selection, and moving back does not restore it, so the release
// neither fires nor sounds nor sets the handled flag.
TEST_F(ButtonsTest, SlidingOffCancelsThePressEvenWhenSlidingBack) {
  auto b = button(350, 400, [this] { ++fired; });
  screen->onMouseDown(350, 400);
  screen->onMouseMove(500, 400);
  EXPECT_FALSE(b->selected);
  screen->onMouseMove(350, 400);
  EXPECT_FALSE(b->selected);
  screen->onMouseUp(350, 400);
  EXPECT_EQ(fired, 0);
  EXPECT_TRUE(sounds.empty());
  EXPECT_FALSE(ZuGUIObject::wasHandlerThisFrame);
}

// Zones 300..400 and 310..410 both contain 355, so both select. Only the first-added button fires,
// and the other is still deselected.
TEST_F(ButtonsTest, OverlappingButtonsBothPressButOnlyTheFirstFires) {
  int second = 0;
  auto first = button(350, 400, [this] { ++fired; });
  auto other = button(360, 400, [&] { ++second; });
  screen->onMouseDown(355, 400);
  EXPECT_TRUE(first->selected);
  EXPECT_TRUE(other->selected);
  screen->onMouseUp(355, 400);
  EXPECT_EQ(fired, 1);
  EXPECT_EQ(second, 0);
  EXPECT_FALSE(other->selected);
}

// With no callback, the release is not marked handled and plays no sound.
TEST_F(ButtonsTest, PictureButtonWithoutCallbackLeavesTheReleaseUnhandled) {
  auto b = button(350, 400);
  screen->onMouseDown(350, 400);
  screen->onMouseUp(350, 400);
  EXPECT_FALSE(ZuGUIObject::wasHandlerThisFrame);
  EXPECT_TRUE(sounds.empty());
  EXPECT_FALSE(b->selected);
}

// Flat and sound buttons fire on press, and a later release does not fire again. The sound button
// flips its state through the callback and picks the visible picture from the getter, without a
// click. A press on empty space leaves the flag false.
TEST_F(ButtonsTest, FlatAndSoundButtonsActOnTouchDown) {
  auto flat = std::make_shared<ZuFlatButton>("play", [this] { ++fired; });
  flat->setX(100);
  screen->addChild(flat);
  screen->addGuiObject(flat);
  bool on = true;
  addTexture("on", 40, 40);
  addTexture("off", 40, 40);
  auto toggle = std::make_shared<game::ZuSoundButton>("on", "off", [&] { on = !on; }, [&] { return on; });
  toggle->setX(500);
  screen->addChild(toggle);
  screen->addGuiObject(toggle);
  EXPECT_TRUE(toggle->soundOn->visible());

  screen->onMouseDown(100, 0);
  EXPECT_EQ(fired, 1);
  EXPECT_TRUE(ZuGUIObject::wasHandlerThisFrame) << "the screen's own reaction is skipped";
  screen->onMouseMove(300, 0);
  EXPECT_TRUE(ZuGUIObject::wasHandlerThisFrame) << "a move never clears the flag";
  screen->onMouseUp(100, 0);
  EXPECT_EQ(fired, 1);

  screen->onMouseDown(500, 0);
  EXPECT_FALSE(on);
  EXPECT_FALSE(toggle->soundOn->visible());
  EXPECT_TRUE(toggle->soundOff->visible());
  EXPECT_EQ(sounds.size(), 1u) << "only the flat button clicks";

  screen->onMouseDown(300, 0);
  EXPECT_FALSE(ZuGUIObject::wasHandlerThisFrame);
}

TEST_F(ButtonsTest, FlatButtonWithoutCallbackDoesNothing) {
  auto flat = std::make_shared<ZuFlatButton>("play");
  screen->addChild(flat);
  screen->addGuiObject(flat);
  screen->onMouseDown(0, 0);
  EXPECT_FALSE(ZuGUIObject::wasHandlerThisFrame);
  EXPECT_TRUE(sounds.empty());
}

// A missing picture falls back to a white texture, whose size becomes the button's picture size. A
// loaded "white" texture, here 8 x 4, wins over the built-in one. An image made from nullptr still
// has a width, and the fallback is logged.
TEST_F(ButtonsTest, MissingPicturesFallBackToWhite) {
  auto b = std::make_shared<ZuButton2>("no_such_picture");
  EXPECT_GT(b->picWidth, 0);
  EXPECT_EQ(b->picWidth, b->picture->texture()->width());
  // A loaded "white" is preferred to the built-in one.
  addTexture("white", 8, 4);
  auto c = std::make_shared<ZuFlatButton>("still_missing");
  EXPECT_EQ(c->picWidth, 8);
  EXPECT_EQ(c->picHeight, 4);
  auto image = std::make_shared<game::ZuImage>(nullptr);
  EXPECT_GT(image->width(), 0);
  EXPECT_FALSE(traces.empty());
}

// A timer fires only once its elapsed time is past its time. With frames of 0.4 it fires on frames
// 3 and 6; with frames of 0.5 it reaches exactly 1.0 on frame 2 and fires only on frame 3. A count
// of -1 keeps it alive. A count of 3 allows three firings, and 0 or -5 kill it after the first.
TEST(ZuTimerTest, FiresStrictlyAfterItsTime) {
  struct Case {
    double time, frame;
    int count, frames;
    std::vector<int> firedAt;
    bool killed;
  };
  const Case cases[] = {
      {1, 0.4, -1, 7, {3, 6}, false},
      {1, 0.5, -1, 5, {3}, false},  // 1.0 is not past 1
      {1, 0.4, 3, 12, {3, 6, 9}, true},
      {1, 0.4, 0, 9, {3}, true},
      {1, 0.4, -5, 9, {3}, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "time " << c.time << " count " << c.count);
    std::vector<int> firedAt;
    int frame = 0;
    game::ZuTimer timer([&] { firedAt.push_back(frame); }, c.time, c.count);
    for (frame = 1; frame <= c.frames; ++frame) {
      // A dead timer is not updated any more.
      if (!timer.isDead()) timer.updateLogic(c.frame);
    }
    EXPECT_EQ(firedAt, c.firedAt);
    EXPECT_EQ(timer.isDead(), c.killed);
  }
}

}  // namespace
