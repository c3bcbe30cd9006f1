#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "engine/content/TextField.h"
#include "engine/animation/Ticker.h"
#include "engine/gpu/Quad.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/Stage.h"
#include "game/framework/Constants.h"
#include "game/framework/GameArea.h"
#include "game/framework/GameData.h"
#include "game/framework/StageMetrics.h"
#include "game/framework/Strings.h"
#include "game/framework/Utils.h"
#include "game/framework/Vandor.h"
#include "game/framework/ZuButtonBase.h"
#include "game/framework/ZuGUIObject.h"
#include "game/framework/ZuLabel2.h"
#include "game/framework/ZuResourceManager.h"
#include "game/framework/ZuSoundButton.h"
#include "game/framework/ZuStateManager.h"
#include "game/framework/ZuStringManager.h"
#include "game/menus/CreditsState.h"
#include "game/menus/LoseState.h"
#include "game/menus/MainState.h"
#include "game/menus/PromoState.h"
#include "game/menus/RateTheGameState.h"
#include "game/menus/SelectCharacterState2.h"
#include "game/menus/SettingsButton.h"
#include "game/menus/TavloPromo.h"
#include "game/menus/WantToShare.h"
#include "game/play/PauseState.h"
#include "game/play/PlayState.h"
#include "game/play/Tutorial.h"
#include "game/services/AchievementsManager.h"
#include "game/services/AdsManager.h"
#include "platform/MainLoop.h"
#include "platform/NativeWindow.h"
#include "platform/events/MouseEvent.h"
#include "platform/events/NativeEvent.h"
#include "platform/services/testing/RecordingServices.h"
#include "tests/support/GameHost.h"
#include "tests/support/TempFolder.h"

namespace {

using engine::display::DisplayObject;
using engine::display::DisplayObjectContainer;
using platform::geom::Rectangle;

struct Window {
  const char* name;
  int width, height;
  // Through the program's own start-up: its area of the window, the side bars and the banner.
  bool startUp = false;
};
struct Language {
  const char* code;
  const game::Strings::Dictionary& (*dictionary)();
};

const Language kLanguages[] = {
    {"en", &game::Strings::eng}, {"ru", &game::Strings::rus}, {"fr", &game::Strings::fr}, {"pt", &game::Strings::pt}};

// What a player sees of a screen: its visible texts (the drawn lines, not their boxes) and buttons, in
// stage units.
struct Shown {
  struct Text {
    std::string text;
    Rectangle rect;
    const DisplayObject* owner;  // the label (or button) the field belongs to
  };
  struct Button {
    std::string name;
    Rectangle rect;
    const DisplayObject* object;
    bool covering;  // in the open settings drop-down, which lies over the menu
  };
  std::vector<Text> texts;
  std::vector<Button> buttons;
  std::set<const DisplayObject*> dropDown;
};

Rectangle toStage(const DisplayObject& object, const Rectangle& local, const DisplayObject* stage) {
  const auto m = object.getTransformationMatrix(stage);
  double left = 1e9, top = 1e9, right = -1e9, bottom = -1e9;
  for (auto [x, y] : {std::pair{local.x, local.y}, {local.right(), local.y}, {local.x, local.bottom()},
                      {local.right(), local.bottom()}}) {
    const auto p = m.transformPoint({x, y});
    left = std::min(left, p.x), right = std::max(right, p.x);
    top = std::min(top, p.y), bottom = std::max(bottom, p.y);
  }
  return {left, top, right - left, bottom - top};
}

bool isAncestor(const DisplayObject* ancestor, const DisplayObject* object) {
  for (const DisplayObject* o = object; o; o = o->parent())
    if (o == ancestor) return true;
  return false;
}

bool shownAt(const DisplayObject& object, double& alpha) {
  alpha *= object.alpha();
  return object.visible() && alpha >= 0.05;
}

void walk(const DisplayObject& object, double alpha, const DisplayObject* stage, const DisplayObject* owner,
          Shown& shown) {
  if (!shownAt(object, alpha)) return;
  if (auto* button = dynamic_cast<const game::ZuButtonBase*>(&object)) {
    // Its picture, centred on it.
    const double w = std::abs(button->picWidth), h = std::abs(button->picHeight);
    if (w > 0 && h > 0) {
      shown.buttons.push_back({button->className(), toStage(object, Rectangle(-w / 2, -h / 2, w, h), stage), &object,
                               shown.dropDown.count(&object) > 0});
    }
    owner = &object;
  } else if (dynamic_cast<const game::ZuGUIObject*>(&object)) {
    owner = &object;
  }
  if (auto* field = dynamic_cast<const engine::text::TextField*>(&object)) {
    auto& text = const_cast<engine::text::TextField&>(*field);
    if (text.text().find_first_not_of(" \n") == std::string::npos) return;
    auto bounds = text.textBounds();
    if (bounds.width <= 0 || bounds.height <= 0) return;
    // A label's shadow lies under its own text, which is the one to read.
    if (!shown.texts.empty() && owner && shown.texts.back().owner == owner) shown.texts.pop_back();
    shown.texts.push_back({text.text(), toStage(object, bounds, stage), owner});
    return;
  }
  if (auto* container = dynamic_cast<const DisplayObjectContainer*>(&object))
    for (int i = 0; i < container->numChildren(); ++i) walk(*container->getChildAt(i), alpha, stage, owner, shown);
}

// Room a text keeps from the screen's edges and from a button, in stage units.
constexpr double kEdge = 6;
constexpr double kGap = 6;

// Shrinks by `inset` on every side: lines that only touch do not count.
bool overlap(const Rectangle& a, const Rectangle& b, double inset) {
  return a.x + inset < b.right() - inset && b.x + inset < a.right() - inset && a.y + inset < b.bottom() - inset &&
         b.y + inset < a.bottom() - inset;
}

std::string describe(const Rectangle& r) {
  std::ostringstream out;
  out << "(" << int(r.x) << ", " << int(r.y) << ") to (" << int(r.right()) << ", " << int(r.bottom()) << ")";
  return out.str();
}

// Every screen of the game, with the real bundle, on the stage a window of the given size gives, in the
// four languages: no visible text leaves the screen or runs into another text or a button. The screens
// are checked as they stand once their entry animations are over.
class LayoutTest : public ::testing::TestWithParam<Window> {
 protected:
  static void SetUpTestSuite() {
    host = std::make_unique<testsupport::GameHost>(360, 640, "layout");
    host->loadGameAssets();
    host->startStateManager();
  }
  static void TearDownTestSuite() {
    host.reset();
    game::ZuStringManager::reset();
  }
  void SetUp() override {
    services = std::make_unique<platform::services::testing::RecordingServices>(folder.path());
    if (GetParam().startUp) {
      startProgram();
      return;
    }
    if (!host) SetUpTestSuite();
    setWindow(GetParam());
  }
  // The stage's measures for a window of that size, as start-up and a resize set them.
  static void setWindow(const Window& window) {
    const auto area = game::GameArea::forWindow(window.width, window.height);
    const auto metrics = game::StageMetrics::forScreen(int(area.width), int(area.height));
    game::Constants::SCREEN_HEIGHT = metrics.screenHeight;
    game::Constants::H_DIFF = metrics.hDiff;
    host->host.stage()->setStageHeight(metrics.stageHeight);
    // Pictures to look at come out in the stage's shape, within the host's 360 x 640 window.
    const double width = std::min(360.0, std::floor(640.0 * 700 / metrics.stageHeight));
    host->host.viewPort(Rectangle(0, 0, width, std::round(width * metrics.stageHeight / 700)));
  }
  void TearDown() override {
    clearGame();
    if (GetParam().startUp) host.reset();
    services.reset();
  }
  // The game as the program starts it in that window, with the banner the desktop shows; the pictures
  // are the whole window.
  void startProgram() {
    host.reset();
    host = std::make_unique<testsupport::GameHost>(GetParam().width, GetParam().height, "layout",
                                                   testsupport::GameHost::StartUp{});
    auto& viewPort = host->host.viewPort();
    const auto area = game::GameArea::forWindow(GetParam().width, GetParam().height);
    ASSERT_TRUE(viewPort.equals(area));
    ASSERT_LT(area.width, GetParam().width) << "the game in the middle, bars at the sides";
    bannerTop = host->host.stage()->stageHeight() * (1 - host->program.overlay->bannerHeight() / GetParam().height);
  }

  static game::ZuStateManager& manager() { return *host->manager; }
  void seconds(double s) { host->frames(int(s * 60 + 0.5)); }

  // No screen, no overlay, and every game-wide object as new.
  void clearGame() {
    manager().changeState(nullptr);
    if (manager().promoState) manager().popPromoState();
    game::TavloPromo::reset();
    game::AdsManager::reset();
    game::AchievementsManager::reset();
    game::GameData::reset();
    game::PlayState::resetShared();
    game::SelectCharacterState2::layerOffset = 0;
  }
  // A fresh profile that has played a few runs, so the menus are what a returning player sees.
  void freshGame() {
    clearGame();
    game::Utils::setSeed(7);
    auto& data = game::GameData::getInstance();
    data.addGold(1234);
    for (int i = 0; i < 3; ++i) data.onEndGame(12);
  }
  std::shared_ptr<game::PlayState> run(bool tutorial) {
    auto play = std::make_shared<game::PlayState>(tutorial);
    manager().changeState(play);
    seconds(1.5);
    return play;
  }
  std::shared_ptr<game::LoseState> endOfRun() {
    auto play = run(false);
    play->scoreLabel->setText(std::string("128"));
    auto lose = std::make_shared<game::LoseState>(128, 3, play->scoreLabel);
    manager().pushState(lose);
    // Before its offer would come by itself.
    seconds(1.3);
    return lose;
  }

  // Opens a screen by name; the top screen (or the promotion overlay) is then the one checked.
  void open(const std::string& screen) {
    freshGame();
    if (screen == "menu" || screen == "settings" || screen == "credits") {
      auto menu = std::make_shared<game::MainState>();
      manager().changeState(menu);
      seconds(2);
      if (screen == "settings") {
        for (auto& widget : menu->gui)
          if (auto settings = std::dynamic_pointer_cast<game::SettingsButton>(widget)) settings->onTap();
        seconds(1);
      } else if (screen == "credits") {
        manager().pushState(std::make_shared<game::CreditsState>());
        seconds(1);
      }
    } else if (screen == "selection") {
      manager().changeState(std::make_shared<game::SelectCharacterState2>(false));
      seconds(2);
    } else if (screen == "tutorial") {
      run(true);
    } else if (screen == "tutorial, second half") {
      // The third point turns the tutorial to the left half; both captions show while they cross-fade.
      run(true)->tutorial->onChangeScore(3);
      seconds(0.25);
    } else if (screen == "run") {
      run(false);
    } else if (screen == "pause") {
      run(false);
      manager().pushState(std::make_shared<game::PauseState>());
      seconds(1);
    } else if (screen == "end of run") {
      endOfRun();
      seconds(1);
    } else if (screen == "share offer") {
      auto lose = endOfRun();
      manager().pushState(std::make_shared<game::WantToShare>(lose, 128));
      seconds(1);
    } else if (screen == "rate offer") {
      auto lose = endOfRun();
      manager().pushState(std::make_shared<game::RateTheGameState>(lose));
      seconds(1);
    } else if (screen == "promotion") {
      manager().changeState(std::make_shared<game::MainState>());
      seconds(1);
      manager().pushPromoState(std::make_shared<game::PromoState>(std::make_shared<game::TavloPromo>()));
      seconds(1);
    } else {
      FAIL() << "no screen " << screen;
    }
  }

  // What is wrong with the screen on top, one line per fault.
  std::vector<std::string> faults() {
    auto* stage = host->host.stage();
    const double width = stage->stageWidth(), height = stage->stageHeight();
    auto screen = manager().promoState ? manager().promoState : manager().getTopState();
    Shown shown;
    for (auto& widget : screen->gui)
      if (auto settings = std::dynamic_pointer_cast<game::SettingsButton>(widget))
        for (auto& button : settings->buttons) shown.dropDown.insert(button.get());
    walk(*screen, 1.0, stage, nullptr, shown);
    std::vector<std::string> out;
    const Rectangle whole(0, 0, width, height);
    for (std::size_t i = 0; i < shown.texts.size(); ++i) {
      const auto& text = shown.texts[i];
      // Wholly outside: not shown (a card scrolled away), nothing to read.
      if (!overlap(text.rect, whole, 0)) continue;
      // A line that touches the screen's edge reads as cut off.
      if (text.rect.x < kEdge || text.rect.y < kEdge || text.rect.right() > width - kEdge ||
          text.rect.bottom() > height - kEdge)
        out.push_back("\"" + text.text + "\" " + describe(text.rect) + " leaves the screen");
      else if (text.rect.bottom() > bannerTop)
        out.push_back("\"" + text.text + "\" " + describe(text.rect) + " lies under the banner");
      for (std::size_t j = i + 1; j < shown.texts.size(); ++j) {
        const auto& other = shown.texts[j];
        // A highlight blinking over its own line.
        if (other.text == text.text && overlap(text.rect, other.rect, 0) &&
            std::abs(other.rect.x - text.rect.x) < 1 && std::abs(other.rect.y - text.rect.y) < 1)
          continue;
        if (overlap(text.rect, other.rect, 1))
          out.push_back("\"" + text.text + "\" " + describe(text.rect) + " runs into \"" + other.text + "\" " +
                        describe(other.rect));
      }
      for (const auto& button : shown.buttons) {
        if (isAncestor(button.object, text.owner)) continue;
        if (button.covering) continue;
        if (overlap(text.rect, button.rect, -kGap / 2))
          out.push_back("\"" + text.text + "\" " + describe(text.rect) + " runs into the button " + button.name + " " +
                        describe(button.rect));
      }
    }
    return out;
  }

  static inline std::unique_ptr<testsupport::GameHost> host;
  // Where the banner begins, in stage units, when one shows.
  double bannerTop = 1e9;
  testsupport::TempFolder folder;
  std::unique_ptr<platform::services::testing::RecordingServices> services;
};

TEST_P(LayoutTest, EveryTextFitsItsScreenInEveryLanguage) {
  const char* screens[] = {"menu",       "settings", "credits",     "selection",  "tutorial", "tutorial, second half", "run",
                           "pause",      "end of run", "share offer", "rate offer", "promotion"};
  for (const auto& language : kLanguages) {
    game::ZuStringManager::getInstance().setLanguage(language.dictionary());
    for (const char* screen : screens) {
      open(screen);
      if (const char* dir = std::getenv("DRIFTON_TEST_SHOTS"))
        host->shoot(std::string(dir) + "/layout-" + GetParam().name + "-" + language.code + "-" + screen + ".png");
      // Over one breath of the pulsing captions (2 pi / 5 s); the first moment with a fault tells it.
      for (int moment = 0; moment < 6; ++moment) {
        auto found = faults();
        for (const auto& fault : found) ADD_FAILURE() << language.code << ", " << screen << ": " << fault;
        if (!found.empty() || screen == std::string("tutorial, second half")) break;
        seconds(0.21);
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Windows, LayoutTest,
                         ::testing::Values(Window{"TallPhone", 540, 960}, Window{"Tablet", 768, 1024},
                                           Window{"Landscape", 1024, 768, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// The screens under a resize of the window, at any moment: each screen on the stack is laid out again
// and then stands as it does when opened at the new size. Veils and shades still cover the whole stage,
// and the top screen's buttons lie on it and take a tap at their drawn centres.
class LayoutResizeTest : public LayoutTest {
 protected:
  struct Placed {
    std::string what;
    Rectangle rect;
  };

  void resize(const Window& window) {
    setWindow(window);
    manager().layout();
  }

  std::vector<std::shared_ptr<game::ZuGameState>> screens() {
    auto out = manager().states;
    if (manager().promoState) out.push_back(manager().promoState);
    return out;
  }

  // The texts and buttons of every screen on the stack and of the overlay, in drawing order.
  std::vector<Placed> placed() {
    std::vector<Placed> out;
    auto* stage = host->host.stage();
    for (const auto& screen : screens()) {
      Shown shown;
      walk(*screen, 1.0, stage, nullptr, shown);
      for (const auto& text : shown.texts) out.push_back({"\"" + text.text + "\"", text.rect});
      for (const auto& button : shown.buttons) out.push_back({"the button " + button.name, button.rect});
    }
    return out;
  }

  // A veil or shade: a black picture as wide as half the stage at least and higher than half of it.
  static void findCovers(const DisplayObject& object, double alpha, const DisplayObject* stage,
                         std::vector<Rectangle>& covers) {
    if (!shownAt(object, alpha)) return;
    if (auto* quad = dynamic_cast<const engine::display::Quad*>(&object)) {
      const auto rect = quad->getBounds(stage);
      const auto* engineStage = static_cast<const engine::display::Stage*>(stage);
      if ((quad->color() & 0xffffff) == 0 && rect.width >= 340 && rect.height > engineStage->stageHeight() / 2.0)
        covers.push_back(rect);
    }
    if (auto* container = dynamic_cast<const DisplayObjectContainer*>(&object))
      for (int i = 0; i < container->numChildren(); ++i) findCovers(*container->getChildAt(i), alpha, stage, covers);
  }

  std::vector<std::string> coverFaults() {
    auto* stage = host->host.stage();
    std::vector<std::string> out;
    for (const auto& screen : screens()) {
      std::vector<Rectangle> covers;
      findCovers(*screen, 1.0, stage, covers);
      for (const auto& rect : covers)
        if (rect.y > 0 || rect.bottom() < stage->stageHeight() || (rect.width >= 690 && (rect.x > 0 || rect.right() < 700)))
          out.push_back(screen->className() + ": a veil " + describe(rect) + " leaves part of the stage bright");
    }
    return out;
  }

  // Taps each enabled button of the top screen at its drawn centre; the button's own handler is held back.
  std::vector<std::string> buttonFaults() {
    auto* stage = host->host.stage();
    const double height = stage->stageHeight();
    auto screen = manager().promoState ? manager().promoState : manager().getTopState();
    std::vector<std::string> out;
    for (auto& widget : std::vector(screen->gui)) {
      auto button = std::dynamic_pointer_cast<game::ZuButtonBase>(widget);
      if (!button || !button->enabled || !button->stage() || game::Utils::AbsAlpha(*button) < 0.5) continue;
      bool shown = true;
      for (const DisplayObject* o = button.get(); o; o = o->parent()) shown &= o->visible();
      if (!shown) continue;
      const double w = std::abs(button->picWidth), h = std::abs(button->picHeight);
      auto rect = toStage(*button, Rectangle(-w / 2, -h / 2, w, h), stage);
      // A list's window shows only part of it; a card scrolled out of it is not there to tap.
      for (const DisplayObject* o = button->parent(); o; o = o->parent())
        if (auto* sprite = dynamic_cast<const engine::display::Sprite*>(o))
          if (auto clip = sprite->getClipRect(stage)) rect = rect.intersection(*clip);
      if (rect.width <= 0 || rect.height <= 0) continue;
      const std::string name = button->className() + " " + describe(rect);
      if (rect.x < -0.5 || rect.y < -0.5 || rect.right() > 700.5 || rect.bottom() > height + 0.5)
        out.push_back(name + " leaves the stage");
      // A switch has its own handler.
      int fired = 0;
      auto* toggle = dynamic_cast<game::ZuSoundButton*>(button.get());
      auto& handler = toggle ? toggle->func : button->callback;
      auto kept = handler;
      handler = [&fired] { ++fired; };
      manager().onMouseDown(rect.x + rect.width / 2, rect.y + rect.height / 2);
      manager().onMouseUp(rect.x + rect.width / 2, rect.y + rect.height / 2);
      handler = kept;
      if (toggle) toggle->calcSound();
      if (fired != 1) out.push_back(name + " took " + std::to_string(fired) + " taps at its centre");
    }
    return out;
  }
};

TEST_P(LayoutResizeTest, EveryScreenOnTheStackIsLaidOutAgainAfterAResize) {
  const char* screens[] = {"menu",       "settings",    "credits",    "selection", "tutorial", "run",
                           "pause",      "end of run",  "share offer", "rate offer", "promotion"};
  const Window steps[] = {{"TallerPhone", 400, 1000}, {"Landscape", 1024, 768}, {"TallPhone", 540, 960}};
  game::ZuStringManager::getInstance().setLanguage(game::Strings::eng());
  for (const char* screen : screens) {
    // After the first resize, after the second, after the third: each compared with the screen opened
    // at that size and run as many frames.
    for (std::size_t count = 1; count <= std::size(steps); ++count) {
      const Window& now = steps[count - 1];
      const std::string moment = std::string(screen) + ", resized to " + now.name + " (" + std::to_string(count) + ")";
      setWindow(GetParam());
      open(screen);
      for (std::size_t i = 0; i < count; ++i) {
        resize(steps[i]);
        host->frame();
      }
      if (const char* dir = std::getenv("DRIFTON_TEST_SHOTS"))
        host->shoot(std::string(dir) + "/resize-" + screen + "-" + std::to_string(count) + "-" + now.name + ".png");
      const auto resized = placed();
      for (const auto& fault : faults()) ADD_FAILURE() << moment << ": " << fault;
      for (const auto& fault : coverFaults()) ADD_FAILURE() << moment << ": " << fault;
      for (const auto& fault : buttonFaults()) ADD_FAILURE() << moment << ": " << fault;

      setWindow(now);
      open(screen);
      host->frames(int(count));
      const auto fresh = placed();
      EXPECT_EQ(resized.size(), fresh.size()) << moment;
      for (std::size_t i = 0; i < std::min(resized.size(), fresh.size()); ++i) {
        const auto& a = resized[i].rect;
        const auto& b = fresh[i].rect;
        if (resized[i].what != fresh[i].what || std::abs(a.x - b.x) > 1 || std::abs(a.y - b.y) > 1 ||
            std::abs(a.width - b.width) > 1 || std::abs(a.height - b.height) > 1)
          ADD_FAILURE() << moment << ": " << resized[i].what << " at " << describe(a) << ", opened at this size "
                        << fresh[i].what << " at " << describe(b);
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Windows, LayoutResizeTest, ::testing::Values(Window{"TallPhone", 540, 960}),
                         [](const auto& info) { return std::string(info.param.name); });

// A window manager that ignores the window's size hints may shrink it below its minimum: the window is
// set back to the minimum, its smaller sides raised, before the stage sees the size, so the banner still
// leaves the menu's buttons free and a tap on the settings button opens the drop-down.
TEST(WindowMinimumTest, AWindowResizedBelowItsMinimumIsSetBackAndTheMenuTakesTaps) {
  if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) setenv("SDL_VIDEODRIVER", "offscreen", 0);
  const int minWidth = game::GameArea::MIN_WINDOW_WIDTH, minHeight = game::GameArea::MIN_WINDOW_HEIGHT;
  testsupport::TempFolder folder;
  platform::services::testing::RecordingServices services(folder.path());
  game::ZuStringManager::getInstance().setLanguage(game::Strings::eng());
  platform::MainLoop::instance().clear();
  engine::motion::Ticker::setClock(nullptr);
  {
    platform::NativeWindow window({540, 960, true, "layout", minWidth, minHeight});
    auto& stage = window.stage();
    platform::events::NativeListener tick([](platform::events::NativeEvent&) { engine::motion::Ticker::tick(); });
    stage.addEventListener(platform::events::NativeEvent::ENTER_FRAME, tick);
    game::ZuResourceManager::reset();
    testsupport::GameHost::useEmbeddedFiles(true);
    auto program = testsupport::startProgram(stage);
    for (int i = 0; i < 100000 && !game::ZuResourceManager::getInstance().isLoaded(); ++i) window.run(1);
    auto manager = game::ZuStateManager::getInstance();
    ASSERT_TRUE(manager && manager->getTopState());
    auto menu = std::make_shared<game::MainState>();
    manager->changeState(menu);
    window.run(120);
    std::shared_ptr<game::SettingsButton> settings;
    for (auto& widget : menu->gui)
      if (auto button = std::dynamic_pointer_cast<game::SettingsButton>(widget)) settings = button;
    ASSERT_TRUE(settings);

    struct Case {
      int width, height, expectedWidth, expectedHeight;
    };
    for (const Case& c : {Case{100, 100, minWidth, minHeight}, Case{2400, 300, 2400, minHeight},
                          Case{150, 900, minWidth, 900}}) {
      SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
      window.resizeIgnoringMinimum(c.width, c.height);
      window.run(60);
      EXPECT_EQ(window.surface().drawableWidth(), c.expectedWidth);
      EXPECT_EQ(window.surface().drawableHeight(), c.expectedHeight);
      EXPECT_EQ(stage.stageWidth(), c.expectedWidth);
      EXPECT_EQ(stage.stageHeight(), c.expectedHeight);

      // The settings button's centre, in window pixels, where it is drawn.
      double x = -1, y = -1;
      for (const auto& [button, rect] : testsupport::buttonsShown(*program.vandor))
        if (button == settings) x = rect.x + rect.width / 2, y = rect.y + rect.height / 2;
      ASSERT_GE(x, 0) << "the settings button is not shown";
      ASSERT_EQ(settings->state, game::SettingsButton::STATE_NORMAL);
      platform::events::MouseEvent down(platform::events::MouseEvent::MOUSE_DOWN, x, y, true);
      platform::events::MouseEvent up(platform::events::MouseEvent::MOUSE_UP, x, y);
      stage.dispatchEvent(down);
      window.run(1);
      stage.dispatchEvent(up);
      window.run(1);
      EXPECT_EQ(program.overlay->bannerClicks(), 0) << "the banner took the tap at " << x << ", " << y;
      EXPECT_NE(settings->state, game::SettingsButton::STATE_NORMAL) << "the tap at " << x << ", " << y;
      // Folded back for the next size.
      if (settings->state != game::SettingsButton::STATE_NORMAL) {
        window.run(60);
        settings->onTap();
        window.run(60);
      }
    }

    manager.reset();
    settings.reset();
    menu.reset();
    testsupport::stopProgram(stage, program);
    stage.removeEventListener(platform::events::NativeEvent::ENTER_FRAME, tick);
    game::AdsManager::reset();
    game::AchievementsManager::reset();
    game::GameData::reset();
  }
  platform::MainLoop::instance().clear();
}

}  // namespace
