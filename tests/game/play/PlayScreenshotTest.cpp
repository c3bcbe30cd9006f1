#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "game/framework/Utils.h"
#include "game/framework/ZuStateManager.h"
#include "game/play/Hero.h"
#include "game/play/PlayState.h"
#include "game/play/Tile.h"
#include "tests/support/GameHost.h"

namespace {

constexpr int kWidth = 360;
constexpr int kHeight = 640;

// Plays a scene with the game's art in a fresh process and writes the last frame as a PNG. Run by the
// test below through the test program itself, so each picture comes from a process of its own, as two
// runs of the game would.
void playScene(const std::string& scene, const std::string& path) {
  testsupport::GameHost screens(kWidth, kHeight, "play screenshot");
  screens.loadGameAssets();
  auto* manager = &screens.startStateManager();

  const bool tutorial = scene == "tutorial";
  const bool pause = scene == "pause";
  game::Utils::setSeed(tutorial ? 3 : 5);
  auto play = std::make_shared<game::PlayState>(tutorial);
  manager->changeState(play);
  screens.frames(40);
  // The bot taps as a player who reads the track would, 4 taps a second.
  const int taps = tutorial ? 2 : pause ? 8 : 24;
  for (int t = 0; t < taps && !play->waitLose; ++t) {
    const auto& next = *play->tilesWay.at(static_cast<std::size_t>(play->curTileIndex) + 1);
    const bool jump = next.zIndex != play->hero->zIndex - 1;
    manager->onMouseDown(jump ? 100 : 600, 500);
    manager->onMouseUp(jump ? 100 : 600, 500);
    screens.frames(15);
  }
  if (pause) {
    manager->onMouseDown(50, 110);
    manager->onMouseUp(50, 110);
    screens.frames(40);
  }
  screens.frames(8);

  screens.shoot(path);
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
