#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "engine/animation/Animation.h"
#include "engine/animation/SimpleTimeline.h"
#include "engine/animation/Ticker.h"
#include "engine/gpu/Engine.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/Stage.h"
#include "game/framework/Constants.h"
#include "game/framework/FrameworkLinks.h"
#include "game/framework/StageMetrics.h"
#include "game/framework/Utils.h"
#include "game/framework/ZuResourceManager.h"
#include "game/framework/ZuStateManager.h"
#include "game/play/Hero.h"
#include "game/play/PlayState.h"
#include "game/play/Tile.h"
#include "platform/Clock.h"
#include "platform/filesystem/File.h"
#include "platform/GLSurface.h"
#include "platform/MainLoop.h"
#include "platform/display/BitmapData.h"
#include "platform/display/PNGWriter.h"
#include "platform/display/Stage.h"
#include "platform/display3D/Context3D.h"

namespace {

// A file of the bundle's embedded folder (the bitmap-font descriptions the program compiles in).
std::string readBundle(const std::string& name) {
  std::ifstream in(platform::filesystem::File::applicationDirectory().resolvePath("embedded/" + name).nativePath(),
                   std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

constexpr int kWidth = 360;
constexpr int kHeight = 640;

// Plays a scene with the game's art in a fresh process and writes the last frame as a PNG. Run by the
// test below through the test program itself, so each picture comes from a process of its own, as two
// runs of the game would.
void playScene(const std::string& scene, const std::string& path) {
  platform::MainLoop::instance().clear();
  platform::Clock::setFakeTime(1000);
  platform::GLSurface surface({kWidth, kHeight, true, false, "play screenshot"});
  platform::display::Stage nativeStage(&surface, kWidth, kHeight, 0x000000);
  engine::core::Engine host(engine::core::RootClass::of<engine::display::Sprite>("Sprite"), &nativeStage);
  for (int i = 0; i < 50 && !host.root(); ++i) {
    platform::Clock::advanceFakeTime(2);
    platform::MainLoop::instance().pump();
  }
  ASSERT_TRUE(host.root()) << "no GPU context";
  const auto metrics = game::StageMetrics::forScreen(kWidth, kHeight);
  game::Constants::SCREEN_HEIGHT = metrics.screenHeight;
  game::Constants::H_DIFF = metrics.hDiff;
  host.stage()->setStageWidth(metrics.stageWidth);
  host.stage()->setStageHeight(metrics.stageHeight);
  host.start();

  game::ZuResourceManager::setEmbedded({"", readBundle("digits_font_small.xml"), readBundle("digits_font_big.xml"),
                                         readBundle("text_font_small.xml"), readBundle("text_font_big.xml")});
  auto& resources = game::ZuResourceManager::getInstance();
  game::ZuResourceManager::setHooks({});
  resources.loadAll();
  for (int i = 0; i < 100000 && !resources.isLoaded(); ++i) {
    platform::Clock::advanceFakeTime(1);
    platform::MainLoop::instance().pump();
  }
  ASSERT_TRUE(resources.isLoaded());
  auto& links = game::FrameworkLinks::get();
  links.texture = [](const std::string& name) { return game::ZuResourceManager::getInstance().getTexture(name); };

  auto manager = game::ZuStateManager::getInstance();
  static_cast<engine::display::Sprite*>(host.root())->addChild(manager);
  engine::motion::Ticker::tick();

  const bool tutorial = scene == "tutorial";
  const bool pause = scene == "pause";
  game::Utils::setSeed(tutorial ? 3 : 5);
  auto play = std::make_shared<game::PlayState>(tutorial);
  manager->changeState(play);
  auto frame = [&] {
    platform::Clock::advanceFakeTime(1000.0 / 60);
    engine::motion::Ticker::tick();
    manager->update(1.0 / 60);
  };
  for (int i = 0; i < 40; ++i) frame();
  // The bot taps as a player who reads the track would, 4 taps a second.
  const int taps = tutorial ? 2 : pause ? 8 : 24;
  for (int t = 0; t < taps && !play->waitLose; ++t) {
    const auto& next = *play->tilesWay.at(static_cast<std::size_t>(play->curTileIndex) + 1);
    const bool jump = next.zIndex != play->hero->zIndex - 1;
    manager->onMouseDown(jump ? 100 : 600, 500);
    manager->onMouseUp(jump ? 100 : 600, 500);
    for (int i = 0; i < 15; ++i) frame();
  }
  if (pause) {
    manager->onMouseDown(50, 110);
    manager->onMouseUp(50, 110);
    for (int i = 0; i < 40; ++i) frame();
  }
  for (int i = 0; i < 8; ++i) frame();

  host.render();
  platform::display::BitmapData picture(std::max(host.backBufferWidth(), 1), std::max(host.backBufferHeight(), 1), false,
                                        0xFF000000);
  host.context()->drawToBitmapData(picture);
  platform::display::PNGWriter::write(picture, path);
  manager->removeFromParent();
  game::ZuStateManager::reset();
  game::FrameworkLinks::reset();
  game::ZuResourceManager::reset();
}

TEST(PlayScreenshotScene, DISABLED_Shoot) {
  const char* scene = std::getenv("DRIFTON_PLAY_SCENE");
  const char* path = std::getenv("DRIFTON_PLAY_SHOT");
  ASSERT_TRUE(scene && path);
  playScene(scene, path);
}

std::string readFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Runs the scene in a fresh process of this program; the picture lands in `path`.
int shoot(const std::string& scene, const std::filesystem::path& path) {
  const auto self = std::filesystem::read_symlink("/proc/self/exe");
  const std::string command = "DRIFTON_PLAY_SCENE=" + scene + " DRIFTON_PLAY_SHOT='" + path.string() + "' '" +
                              self.string() +
                              "' --gtest_also_run_disabled_tests --gtest_filter=PlayScreenshotScene.DISABLED_Shoot"
                              " >/dev/null 2>&1";
  return std::system(command.c_str());
}

// The same seed and taps give the same picture, byte for byte; the pictures stay for a person to look at.
TEST(PlayScreenshotTest, SameSeedAndTapsGiveTheSamePicture) {
  const std::filesystem::path dir = std::filesystem::path(DRIFTON_BINARY_DIR) / "play_screenshots";
  std::filesystem::create_directories(dir);
  for (const std::string scene : {"run", "tutorial"}) {
    const auto first = dir / (scene + ".png");
    const auto second = dir / (scene + "_again.png");
    ASSERT_EQ(shoot(scene, first), 0) << scene;
    ASSERT_EQ(shoot(scene, second), 0) << scene;
    const std::string a = readFile(first);
    EXPECT_GT(a.size(), 1000u) << scene;
    EXPECT_TRUE(a == readFile(second)) << scene << ": " << first << " and " << second << " differ";
  }
  // The pause screen over a run, for a person to look at.
  EXPECT_EQ(shoot("pause", dir / "pause.png"), 0);
}

}  // namespace
