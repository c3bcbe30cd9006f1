/*
 * Drives the main menu through MenuFixture: most tests push a fresh MainState, tap at design
 * points and step whole frames, then check where the fade on top leads, how the settings column
 * moves, what the switches store, how the back key quits and that a replaced menu's tweens stop.
 * The two helpers search the menu's gui widgets and game objects for the settings button and the
 * hero, and give null when none is found, so tests assert on them before use. Taps at the design
 * row y = 710 reach the four picture buttons, and taps elsewhere fall through to the menu and
 * start a run.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <iterator>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/scene/Sprite.h"
#include "engine/scene/Stage.h"
#include "game/framework/GameData.h"
#include "game/framework/ZuImage.h"
#include "game/framework/ZuResourceManager.h"
#include "game/framework/ZuSoundManager.h"
#include "game/menus/MainMenuHero.h"
#include "game/menus/MainState.h"
#include "game/menus/SelectCharacterState2.h"
#include "game/menus/SettingsButton.h"
#include "game/play/PlayState.h"
#include "game/services/AchievementsManager.h"
#include "platform/ByteArray.h"
#include "platform/desktop/NativeApplication.h"
#include "platform/events/Keyboard.h"
#include "platform/events/KeyboardEvent.h"
#include "platform/media/AudioDevice.h"
#include "platform/media/Sound.h"
#include "platform/media/SoundChannel.h"
#include "tests/game/menus/MenuFixture.h"

namespace {

using game::MainState;
using game::SettingsButton;

class MainStateTest : public menutest::MenuFixture {
 protected:
  std::shared_ptr<SettingsButton> settings(MainState& menu) {
    for (const auto& widget : menu.gui)
      if (auto found = std::dynamic_pointer_cast<SettingsButton>(widget)) return found;
    return nullptr;
  }
  std::shared_ptr<game::MainMenuHero> hero(MainState& menu) {
    for (const auto& obj : menu.gameObjects)
      if (auto found = std::dynamic_pointer_cast<game::MainMenuHero>(obj)) return found;
    return nullptr;
  }
  // The run a tap led to: null when the tap started none.
  std::shared_ptr<game::PlayState> runStarted() { return std::dynamic_pointer_cast<game::PlayState>(fadingTo()); }
};

TEST_F(MainStateTest, TapsThatNoButtonTakesStartARunWithoutTheTutorial) {
  struct Case {
    const char* what;
    double x, y;
    bool startsRun;
  };
  // The sign-in button is hidden, so its point counts as open menu and starts a run like the sky
  // does.
  const std::vector<Case> cases{
      {"empty sky", 100, 300, true},
      {"the title", 350, 130, true},
      {"the figure", 350, 415, true},
      {"the hidden sign-in button", 350, 710, true},
      {"the characters button", 605, 710, false},
      {"the leaderboard button", 435, 710, false},
      {"the achievements button", 265, 710, false},
      {"the settings button", 95, 710, false},
  };
  for (const auto& c : cases) {
    // push() replaces the whole stack through changeState, so each case starts from a fresh menu
    // even after the previous case left a fade on top.
    auto menu = push<MainState>();
    tap(c.x, c.y);
    auto run = runStarted();
    EXPECT_EQ(run != nullptr, c.startsRun) << c.what;
    if (run) {
      EXPECT_FALSE(run->needShowTutorial) << c.what;
    }
  }
}

TEST_F(MainStateTest, ButtonsLeadToTheirScreens) {
  auto menu = push<MainState>();
  tap(630 + 55, 40);  // inside the enlarged zone only
  auto tutorial = runStarted();
  ASSERT_TRUE(tutorial) << "the question button fires on touch-down";
  EXPECT_TRUE(tutorial->needShowTutorial);

  menu = push<MainState>();
  down(605, 710);
  EXPECT_EQ(top(), menu) << "a picture button fires on release";
  up(605, 710);
  // Opened from the menu, the selection's backToGame stays false; the end-of-run screen opens it
  // with true.
  auto selection = std::dynamic_pointer_cast<game::SelectCharacterState2>(fadingTo());
  ASSERT_TRUE(selection);
  EXPECT_FALSE(selection->backToGame);

  // The fade replaces the whole stack; the selection's back button leads to a new menu.
  seconds(0.5);
  ASSERT_EQ(top()->className(), "game::ShadeOutState");
  EXPECT_EQ(manager().states.front(), selection);
  EXPECT_TRUE(menu->isPopped());
  seconds(1);
  // The selection's back button at design (90, 90) fades to a new MainState, not to the popped
  // one.
  tap(90, 90);
  EXPECT_TRUE(std::dynamic_pointer_cast<MainState>(fadingTo()));

  menu = push<MainState>();
  tap(435, 710);
  tap(265, 710);
  EXPECT_EQ(top(), menu);
  const auto& calls = services->gamesService->calls;
  // rfind from position 0 only matches at the start, so this counts the calls whose names begin
  // with "show".
  EXPECT_EQ(std::count_if(calls.begin(), calls.end(), [](const std::string& c) { return c.rfind("show", 0) == 0; }),
            0)
      << "a signed-out player sees no service screen" << ::testing::PrintToString(calls);
}

TEST_F(MainStateTest, TapToPlayPulsesAndTheFigureHops) {
  auto menu = push<MainState>();
  auto figure = hero(*menu);
  ASSERT_TRUE(figure);
  EXPECT_NEAR(menu->tapToPlay->scaleX(), 1 + 0.03 * std::sin(5 * menu->liveTime), 1e-12);
  seconds(0.3);
  EXPECT_NEAR(menu->tapToPlay->scaleX(), 1 + 0.03 * std::sin(5 * menu->liveTime), 1e-12);
  // After push's frame and 18 more, liveTime is 19/60 ≈ 0.317 s, so sin(5 × 0.317) ≈ 1 and the
  // scale is close to its peak of 1.03.
  EXPECT_GT(menu->tapToPlay->scaleX(), 1.02);

  // No hop before 1.2 s; then one every 1.2 s (and a frame), 15 or 50 units high, back on the tile
  // within 0.26 s; over eight hops both heights come.
  seconds(0.85);
  // So far 1 + 18 + 51 = 70 frames ≈ 1.17 s have passed, which is still before the first hop at
  // 1.2 s.
  EXPECT_EQ(figure->pic->y(), 0);
  struct Hop {
    int start = 0, frames = 0;
    double highest = 0;
  };
  std::vector<Hop> hops;
  for (int i = 0; i < 8 * 73; ++i) {
    frame();
    const double y = figure->pic->y();
    if (y < 0) {
      // A frame above the tile begins a new hop unless the current hop's last frame was i − 1.
      if (hops.empty() || hops.back().start + hops.back().frames != i) hops.push_back({i, 0, 0});
      ++hops.back().frames;
      // Up is negative y, so the hop's highest point is its smallest y.
      hops.back().highest = std::min(hops.back().highest, y);
      const double f = figure->shadowScaleFactor;
      // The shadow shrinks as the figure rises: at y = −50 it is 0.6 f, and at y = −15 it is 0.88
      // f.
      EXPECT_NEAR(figure->shadow->scaleX(), f + y / 50 * 0.4 * f, 1e-9);
    }
  }
  // The window opens before the first hop, so 584 frames hold at least seven whole hops.
  ASSERT_GE(hops.size(), 7u);
  std::set<long> heights;
  for (std::size_t h = 0; h < hops.size(); ++h) {
    EXPECT_TRUE(std::abs(hops[h].highest + 15) < 1 || std::abs(hops[h].highest + 50) < 1) << h << ": "
                                                                                           << hops[h].highest;
    EXPECT_LE(hops[h].frames, 16) << h;
    if (h > 0) {
      // 72.5 ± 1 allows gaps of 72 or 73 frames, one hop per 1.2 s plus a frame.
      EXPECT_NEAR(hops[h].start - hops[h - 1].start, 72.5, 1) << h;
    }
    heights.insert(std::lround(-hops[h].highest));
  }
  EXPECT_EQ(heights.size(), 2u);
}

TEST_F(MainStateTest, SettingsSlideOutAndBackWithTheirTimings) {
  auto menu = push<MainState>();
  auto button = settings(*menu);
  ASSERT_TRUE(button);
  ASSERT_EQ(button->buttons.size(), 3u);
  for (const auto& b : button->buttons) EXPECT_FALSE(b->visible());
  EXPECT_FALSE(button->panelProxy->visible());
  // As the last child, the settings button is drawn over the rest of the menu.
  EXPECT_EQ(menu->getChildIndex(button.get()), menu->numChildren() - 1) << "the settings button lies on its column";

  tap(95, 710);
  EXPECT_EQ(button->state, SettingsButton::STATE_SHOW);
  EXPECT_TRUE(button->panelProxy->visible());
  tap(95, 710);
  EXPECT_EQ(top(), menu) << "a tap on the button while it moves is swallowed";
  // 0.43 s rounds to 26 frames ≈ 0.433 s, just short of the 0.45 s opening. Two more frames, 0.467
  // s, finish it.
  seconds(0.43);
  EXPECT_EQ(button->state, SettingsButton::STATE_SHOW) << "opening takes 0.35 + 2 × 0.05 s";
  // A tap on a column button while it is disabled falls through to the menu.
  tap(95, button->buttons[0]->y());
  ASSERT_TRUE(runStarted());
  // This pops the run's fade so the menu is on top again while the column finishes.
  manager().popState();
  frames(2);
  EXPECT_EQ(button->state, SettingsButton::STATE_SHOWED);
  // The rest points run 120 apart above the button at 710: credits, sound, music.
  const double rest[] = {580, 460, 340};
  for (std::size_t i = 0; i < 3; ++i) {
    EXPECT_NEAR(button->buttons[i]->y(), rest[i], 1e-9) << i;
    EXPECT_DOUBLE_EQ(button->buttons[i]->alpha(), 1) << i;
    EXPECT_TRUE(button->buttons[i]->enabled) << i;
    EXPECT_DOUBLE_EQ(button->buttons[i]->x(), 95) << i;
  }
  EXPECT_NEAR(button->panel->y(), 340, 1e-9) << "the panel rides on the top button";

  // The credits lie over the menu and leave it as it was.
  tap(95, 580);
  ASSERT_EQ(top()->className(), "game::CreditsState");
  // The credits are pushed over the menu and do not replace the stack the way a fade does.
  EXPECT_EQ(manager().statesCount(), 2);
  manager().popState();
  ASSERT_EQ(top(), menu);

  tap(350, 300);
  manager().popState();  // the run that tap started
  EXPECT_EQ(button->state, SettingsButton::STATE_SHOWED) << "a tap outside does not close the column";

  tap(95, 710);
  EXPECT_EQ(button->state, SettingsButton::STATE_HIDE);
  // 0.42 s rounds to 25 frames ≈ 0.417 s, short of the 0.44 s close, and two more frames pass it.
  seconds(0.42);
  EXPECT_EQ(button->state, SettingsButton::STATE_HIDE) << "closing takes 0.3 + 2 × 0.07 s";
  frames(2);
  EXPECT_EQ(button->state, SettingsButton::STATE_NORMAL);
  EXPECT_FALSE(button->panelProxy->visible());
  for (const auto& b : button->buttons) {
    EXPECT_FALSE(b->visible());
    EXPECT_FALSE(b->enabled);
    // Closed, each button folds back onto the settings button's own y.
    EXPECT_DOUBLE_EQ(b->y(), 710);
  }
}

TEST_F(MainStateTest, SwitchesTakeEffectAtOnceAndAreSaved) {
  auto& sound = game::ZuSoundManager::getInstance();
  // The game's music on the real mixer, when there is one.
  const bool mixer = platform::media::AudioDevice::open();
  // Without a mixer the bundled music is never loaded, so only the channel checks are skipped and
  // the switches are still tested.
  if (mixer) {
    std::ifstream in(std::string(DRIFTON_SOURCE_DIR) + "/bundle/sound/music.mp3", std::ios::binary);
    platform::ByteArray bytes(std::vector<std::uint8_t>((std::istreambuf_iterator<char>(in)), {}));
    auto music = std::make_shared<platform::media::Sound>();
    music->loadCompressedDataFromByteArray(bytes, bytes.length());
    game::ZuResourceManager::getInstance().assetsManager().addSound("music", music);
    sound.playMusic();
    ASSERT_TRUE(sound.getMusicChannel() && sound.getMusicChannel()->playing());
  }
  auto menu = push<MainState>();
  tap(95, 710);
  // Half a second outlasts the 0.45 s opening, so the column buttons are enabled when tapped.
  seconds(0.5);
  tap(95, 340);  // music
  EXPECT_FALSE(sound.isMusicEnabled());
  if (mixer) {
    EXPECT_FALSE(sound.getMusicChannel()->playing()) << "the music stops on the tap";
  }
  // storedProfile reads the file on disk, so this proves the tap itself saved the switch.
  EXPECT_FALSE(storedProfile().get("musicEnabled").toBoolean()) << "kept without waiting for another save";
  tap(95, 460);  // sound
  EXPECT_FALSE(sound.isSoundEnabled());
  EXPECT_FALSE(storedProfile().get("soundEnabled").toBoolean());
  // Switch taps stay with the column and start no run.
  EXPECT_EQ(top(), menu);
  tap(95, 340);
  EXPECT_TRUE(sound.isMusicEnabled());
  if (mixer) {
    EXPECT_TRUE(sound.getMusicChannel()->playing());
  }
  EXPECT_TRUE(storedProfile().get("musicEnabled").toBoolean());
}

TEST_F(MainStateTest, BackKeySavesEverythingAndQuits) {
  // Listening to the application's events as the running game does.
  static_cast<engine::display::Sprite*>(engine->root())->addChild(mManager);
  auto menu = push<MainState>();
  game::GameData::getInstance().addGold(7);  // in memory only, as a run's coins are until saved
  auto& app = platform::desktop::NativeApplication::nativeApplication();
  platform::events::KeyboardEvent back("keyDown", 0, platform::events::Keyboard::BACK);
  app.dispatchEvent(back);
  EXPECT_TRUE(app.exitRequested());
  EXPECT_EQ(app.exitCode(), 0);
  // The 7 gold that was only in memory reaching the disk shows the back key saved before quitting.
  EXPECT_EQ(storedProfile().get("gold").toNumber(), 7);
  mManager->removeFromParent();
}

TEST_F(MainStateTest, TweensOfALeftMenuNeverReachIt) {
  auto menu = push<MainState>();
  auto button = settings(*menu);
  auto figure = hero(*menu);
  seconds(1.25);  // a hop under way
  tap(95, 710);   // the column opening
  ASSERT_EQ(button->state, SettingsButton::STATE_SHOW);
  // The figure's y is taken mid-hop, and it must not change once the menu is gone.
  const double hopY = figure->pic->y();
  manager().changeState(std::make_shared<MainState>());
  menu.reset();
  // One second would finish both the opening and any hop if their tweens were still running.
  seconds(1);
  EXPECT_EQ(button->state, SettingsButton::STATE_SHOW) << "the opening's completion was killed with the menu";
  EXPECT_EQ(figure->pic->y(), hopY) << "the hop stopped with the menu";
}

TEST_F(MainStateTest, FirstScreenIsTheTutorialRunForAFirstGameElseTheMenu) {
  auto first = std::dynamic_pointer_cast<game::PlayState>(MainState::firstScreen(true));
  ASSERT_TRUE(first);
  EXPECT_TRUE(first->needShowTutorial);
  // firstScreen(true) gives a run with the tutorial, and false gives the menu.
  EXPECT_TRUE(std::dynamic_pointer_cast<MainState>(MainState::firstScreen(false)));
}

}  // namespace
