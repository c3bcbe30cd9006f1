/*
 * Tests the base screen class and one concrete game screen: the per-frame walk over game objects,
 * layout loading from variant records, centring, shaders over stacked screens, the sky background,
 * layout registration and the stage veil. The tests run on the shared engine fixture and use the
 * recording doubles to read update counts and hook order. Several tests set global constants such
 * as the screen height that other code reads. The sky and veil tests save those constants and put
 * them back at the end.
 */
#include <gtest/gtest.h>

#include <memory>

#include "engine/animation/Motion.h"
#include "engine/animation/Vars.h"
#include "engine/scene/Sprite.h"
#include "game/framework/Constants.h"
#include "game/framework/CurrentGameState.h"
#include "game/framework/ZuButton2.h"
#include "game/framework/Fonts.h"
#include "game/framework/ZuImage.h"
#include "game/framework/ZuLocalizedLabel.h"
#include "game/framework/ZuPlaceholder.h"
#include "game/framework/ZuStageLayout.h"
#include "game/framework/Utils.h"
#include "game/framework/ZuStateManager.h"
#include "tests/game/framework/Recorders.h"
#include "tests/support/GameFixture.h"

namespace {

using gametest::ScriptedObject;
using game::ZuGameState;

using GameStateTest = testsupport::GameFixture;

TEST_F(GameStateTest, DeadObjectsAreDroppedInOrderOnce) {
  auto screen = std::make_shared<ZuGameState>();
  auto a = std::make_shared<ScriptedObject>();
  // Object b kills itself during its first update.
  auto b = std::make_shared<ScriptedObject>([](ScriptedObject& self) { self.killObject(); });
  auto c = std::make_shared<ScriptedObject>();
  for (auto& o : {a, b, c}) {
    screen->addChild(o);
    screen->addGameObject(o);
  }
  // After one frame, b must be dropped from the list while a and c keep their order. Its death
  // hook must have run once, and it must be detached from its parent.
  screen->updateLogic(0.1);
  ASSERT_EQ(screen->gameObjects.size(), 2u);
  EXPECT_EQ(screen->gameObjects[0], a);
  EXPECT_EQ(screen->gameObjects[1], c);
  EXPECT_EQ(b->deaths, 1);
  EXPECT_EQ(b->parent(), nullptr);
  // A second frame does not run b's death hook again, and liveTime is the sum of the steps, 0.1 +
  // 0.1 = 0.2.
  screen->updateLogic(0.1);
  EXPECT_EQ(b->deaths, 1);
  EXPECT_EQ(a->updates, 2);
  EXPECT_DOUBLE_EQ(screen->liveTime, 0.2);
}

TEST_F(GameStateTest, ObjectsAddedDuringTheWalk) {
  auto screen = std::make_shared<ZuGameState>();
  auto appended = std::make_shared<ScriptedObject>();
  auto front = std::make_shared<ScriptedObject>();
  std::shared_ptr<ScriptedObject> spawner;
  // On its first update the spawner appends one object and puts another in front, in the middle of
  // the walk.
  spawner = std::make_shared<ScriptedObject>([&](ScriptedObject& self) {
    if (self.updates == 1) {
      screen->addGameObject(appended);
      screen->addGameObjectFront(front);
    }
  });
  auto first = std::make_shared<ScriptedObject>();
  screen->addGameObject(first);
  screen->addGameObject(spawner);

  // The object appended mid-walk is updated in this frame, while the one put in front waits for
  // the next. The final order is front, first, spawner, appended.
  screen->updateLogic(0.1);
  EXPECT_EQ(first->updates, 1) << "a front addition must not shift the walk onto an object twice";
  EXPECT_EQ(spawner->updates, 1);
  EXPECT_EQ(appended->updates, 1) << "appended during the walk: updated in the same frame";
  EXPECT_EQ(front->updates, 0);
  ASSERT_EQ(screen->gameObjects.size(), 4u) << "no object lost";
  EXPECT_EQ(screen->gameObjects[0], front);
  EXPECT_EQ(screen->gameObjects[1], first);
  EXPECT_EQ(screen->gameObjects[3], appended);

  // Outside a walk it goes in front at once.
  auto late = std::make_shared<ScriptedObject>();
  screen->addGameObjectFront(late);
  EXPECT_EQ(screen->gameObjects.front(), late);
  // In this frame the walk covers late, front, first, spawner and appended. Late was added while
  // no walk was running, so it updates at once.
  screen->updateLogic(0.1);
  EXPECT_EQ(front->updates, 1);
  EXPECT_EQ(first->updates, 2);
  EXPECT_EQ(late->updates, 1);
}

TEST_F(GameStateTest, AlignByCenterMovesTheDesignDown) {
  // With a screen height of 1242.5, the 800-tall design is lowered by (1242.5 - 800) / 2 = 221.25,
  // both with and without fill.
  game::Constants::SCREEN_HEIGHT = 1242.5;
  auto screen = std::make_shared<ZuGameState>();
  screen->alignByCenter(false);
  EXPECT_DOUBLE_EQ(screen->y(), 221.25);
  screen->alignByCenter(true);
  EXPECT_DOUBLE_EQ(screen->y(), 221.25);
}

TEST_F(GameStateTest, LayoutLoader) {
  addTexture("play", 100, 60);
  auto screen = std::make_shared<ZuGameState>();
  using platform::Variant;
  using platform::VariantMap;
  // Four records: a placeholder holding a button, an unknown type, a localized label with a style
  // object, and a label with no style at all.
  platform::VariantArray layout{
      Variant(VariantMap{{"type", "placeholder"},
                         {"name", "panel"},
                         {"x", 0},
                         {"y", 40},
                         {"scale", 0},
                         {"children", Variant::array({Variant(VariantMap{{"type", "button_2"},
                                                                         {"picture", "play"},
                                                                         {"name", "play"},
                                                                         {"x", 10},
                                                                         {"alpha", 0.5}})})}}),
      Variant(VariantMap{{"type", "rocket"}, {"name", "nothing"}}),
      Variant(VariantMap{{"type", "localizable_label"},
                         {"name", "caption"},
                         {"text", "SHARE_MESSAGE"},
                         {"font", Variant(std::make_shared<game::ZuFontStyle>(game::Fonts::TAP_TO))},
                         {"align_h", "center"},
                         {"max_width", 600}}),
      Variant(VariantMap{{"type", "bitmap_label"}, {"name", "unstyled"}, {"text", "7"}}),
  };
  screen->loadLayout(layout, *screen);
  auto panel = screen->findGUIObject("panel");
  ASSERT_TRUE(panel);
  EXPECT_EQ(panel->x(), 0);
  EXPECT_EQ(panel->y(), 40);
  EXPECT_EQ(panel->scaleX(), 1) << "0 counts as missing";
  auto play = std::dynamic_pointer_cast<game::ZuButton2>(screen->findGUIObject("play"));
  ASSERT_TRUE(play);
  EXPECT_EQ(play->parent(), panel.get());
  EXPECT_DOUBLE_EQ(play->alpha(), 0.5);
  // The unknown type yields no object and a trace line. The four objects that do exist are all
  // registered in gui, including the nested button.
  EXPECT_EQ(screen->findGUIObject("nothing"), nullptr);
  EXPECT_TRUE(std::dynamic_pointer_cast<game::ZuLocalizedLabel>(screen->findGUIObject("caption")));
  EXPECT_TRUE(std::dynamic_pointer_cast<game::ZuLabel>(screen->findGUIObject("unstyled")))
      << "a record without a style gets a default one";
  EXPECT_EQ(screen->gui.size(), 4u);
  EXPECT_NE(std::find(traces.begin(), traces.end(), "Parsing layout error. Cant find type: rocket"), traces.end());

  int fired = 0;
  // Handlers are bound by object name. A name with no object produces a trace line instead.
  screen->setHandler("play", [&] { ++fired; });
  screen->setHandler("missing", [] {});
  EXPECT_EQ(traces.back(), "cant find control missing");
  // The button sits at x 10 inside a panel at y 40, so a press and release at (10, 40) lands on it
  // and fires the handler once.
  screen->onMouseDown(10, 40);
  screen->onMouseUp(10, 40);
  EXPECT_EQ(fired, 1);
}

TEST_F(GameStateTest, HiddenShaderPopsTheTopScreen) {
  std::vector<std::string> log;
  auto below = std::make_shared<gametest::RecordingState>("below", log);
  auto shaded = std::make_shared<gametest::RecordingState>("shaded", log);
  auto top = std::make_shared<gametest::RecordingState>("top", log);
  // Three screens are stacked as below, shaded and top. The shader on shaded fades in to 0.4 over
  // the tween.
  manager().pushState(below);
  manager().pushState(shaded);
  shaded->addShader();
  tweenFor(1.0);
  EXPECT_NEAR(shaded->shader->alpha(), 0.4, 1e-9);
  manager().pushState(top);
  // The shader on shaded is hidden after top was pushed. When the fade ends the manager pops the
  // top screen, leaving shaded on top with its shader at alpha 0.
  shaded->hideShader(0.5);
  tweenFor(0.6);
  // The top screen is popped, whichever screen faded.
  ASSERT_EQ(manager().statesCount(), 2);
  EXPECT_EQ(manager().getTopState(), shaded);
  EXPECT_EQ(shaded->shader->alpha(), 0);
}

// The sky is 2 % wider than the stage, and taller when the stage is taller than that makes it (a window
// far taller than a phone): it reaches a unit past the stage's top and bottom.
TEST_F(GameStateTest, SkyBackgroundCoversTheStage) {
  addTexture("setting_3_back", 350, 800);  // the pictures' 7:16
  addTexture("sky_star", 4, 4);
  // The global layout constants are saved here so the changes made in the loop can be undone.
  const double keptHeight = game::Constants::SCREEN_HEIGHT, keptDiff = game::Constants::H_DIFF;
  struct Case {
    double screenHeight, width, height;
  } cases[] = {{1242.5, 714, 1632}, {1630, 714, 1632}, {1750, 1752 * 350.0 / 800, 1752}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.screenHeight);
    game::Constants::SCREEN_HEIGHT = c.screenHeight;
    game::Constants::H_DIFF = (c.screenHeight - 800) / 2;
    // Reseeding makes the stars that createBack scatters come out the same on every run.
    game::Utils::setSeed(3);
    auto screen = std::make_shared<game::CurrentGameState>();
    screen->createBack(3);
    ASSERT_GE(screen->numChildren(), 26);
    ASSERT_LE(screen->numChildren(), 36);
    auto back = std::dynamic_pointer_cast<game::ZuImage>(screen->getChildAt(0));
    EXPECT_EQ(back->texture(), textures["setting_3_back"]);
    // The background is drawn with no blending.
    EXPECT_EQ(back->blendMode(), "none");
    EXPECT_NEAR(back->width(), c.width, 1e-9);
    EXPECT_NEAR(back->height(), c.height, 1e-9);
    // The screen is moved down by H_DIFF: the sky covers the stage from its top to its bottom.
    EXPECT_LE(back->y() - back->height() / 2 + game::Constants::H_DIFF, 0);
    EXPECT_GE(back->y() + back->height() / 2 + game::Constants::H_DIFF, c.screenHeight);
  }
  game::Constants::SCREEN_HEIGHT = keptHeight;
  game::Constants::H_DIFF = keptDiff;
}

// Parts a screen owns join its layout pass through `layoutWith` for as long as they live: each pass
// reaches them, and a part its owner let go is neither kept alive nor called.
TEST_F(GameStateTest, TheLayoutPassReachesTheRegisteredPartsThatLive) {
  // A layout part that counts the layout passes that reach it.
  struct Part final : game::ZuStageLayout {
    int passes = 0;
    void layout() override { ++passes; }
  };
  auto screen = std::make_shared<ZuGameState>();
  auto kept = std::make_shared<Part>();
  auto dropped = std::make_shared<Part>();
  // The weak pointer shows whether the screen kept the dropped part alive once the test let go of
  // it.
  const std::weak_ptr<Part> watch = dropped;
  screen->layoutWith(kept);
  screen->layoutWith(dropped);
  screen->layout();
  EXPECT_EQ(kept->passes, 1);
  EXPECT_EQ(dropped->passes, 1);
  dropped.reset();
  EXPECT_TRUE(watch.expired());
  screen->layout();
  // The second pass reaches kept only, since the dropped part no longer exists.
  EXPECT_EQ(kept->passes, 2);
}

// A stage veil lies over the screen's children in its colour and alpha, and covers the whole stage
// (a unit past each edge) after every change of the stage's height.
TEST_F(GameStateTest, AStageVeilCoversTheStageAfterEachResize) {
  const double keptHeight = game::Constants::SCREEN_HEIGHT;
  auto screen = std::make_shared<ZuGameState>();
  screen->addChild(std::make_shared<engine::display::Sprite>());
  // The veil is added after the sprite, so it is the last child and lies over it.
  auto veil = screen->addStageVeil(0x204060, 0.3);
  EXPECT_EQ(screen->getChildAt(screen->numChildren() - 1), veil);
  EXPECT_EQ(veil->color(), 0x204060u);
  EXPECT_DOUBLE_EQ(veil->alpha(), 0.3);
  for (const double height : {800.0, 1242.0, 933.0, 1600.0}) {
    SCOPED_TRACE(height);
    game::Constants::SCREEN_HEIGHT = height;
    // For each height the screen is laid out and then centred. The veil's top in stage terms must
    // then be -1 and its bottom height + 1; for example, at 1242 the bottom is 1243. Across the
    // 700-wide stage its x runs from -1 to 701.
    screen->layout();
    screen->alignByCenter(false);
    const auto bounds = veil->getBounds(screen.get());
    EXPECT_DOUBLE_EQ(screen->y() + bounds.y, -1);
    EXPECT_DOUBLE_EQ(screen->y() + bounds.bottom(), height + 1);
    EXPECT_DOUBLE_EQ(bounds.x, -1);
    EXPECT_DOUBLE_EQ(bounds.right(), 701);
  }
  game::Constants::SCREEN_HEIGHT = keptHeight;
}

}  // namespace
