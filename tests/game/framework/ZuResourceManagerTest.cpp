/*
 * Tests the resource manager: which asset scale it picks from the screen size, what completion
 * does when no font loaded, and loading a small bundle copied into a temporary folder with
 * damaged, removed or missing files. The loading fixture points the application directory at that
 * folder and gives the manager embedded XML for the digits and text fonts. It also counts the
 * first-screen hook calls. Loading runs on the main loop, driven by advancing fake time and
 * pumping until the manager reports it is done. TearDown puts every global back and removes the
 * folder last.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include <string>
#include <vector>

#include "engine/content/TextField.h"
#include "game/framework/Constants.h"
#include "game/framework/ZuResourceManager.h"
#include "platform/Clock.h"
#include "platform/MainLoop.h"
#include "platform/filesystem/File.h"
#include "tests/support/GameFixture.h"
#include "platform/Log.h"
#include "platform/desktop/NativeApplication.h"
#include "platform/system/Capabilities.h"

using game::ZuResourceManager;

TEST(ZuResourceManagerScaleTest, ShortSideOf900OrMoreLoadsScale2) {
  struct Case {
    int x, y, scale;
  } cases[] = {{640, 1136, 1}, {899, 1600, 1}, {1600, 899, 1}, {900, 1600, 2}, {1536, 2048, 2}, {2048, 1536, 2}};
  for (const Case& c : cases) {
    platform::system::Capabilities::setScreenResolution(c.x, c.y);
    // The manager is rebuilt after each resolution change so that it picks its scale from the new
    // size.
    ZuResourceManager::reset();
    EXPECT_EQ(ZuResourceManager::getInstance().scaleFactor(), c.scale) << c.x << "x" << c.y;
    EXPECT_DOUBLE_EQ(ZuResourceManager::getInstance().assetsManager().scaleFactor(), c.scale);
    // The chosen scale must also appear in the assets manager and in the global scale constant.
    EXPECT_DOUBLE_EQ(game::Constants::SCALE_FACTOR, c.scale) << c.x << "x" << c.y;
  }
  platform::system::Capabilities::reset();
  ZuResourceManager::reset();
}

TEST(ZuResourceManagerScaleTest, CompletionWithoutAnyFontGoesOnWithPlatformText) {
  std::vector<std::string> lines;
  // Log lines are captured so the test can count the skipped-font messages.
  platform::Log::setSink([&](std::string_view line) { lines.emplace_back(line); });
  ZuResourceManager::reset();
  int screens = 0, promotions = 0;
  ZuResourceManager::setHooks({nullptr, [&](bool) { ++screens; }, [&] { ++promotions; }});
  auto& resources = ZuResourceManager::getInstance();
  // Progress below 1 calls no hook. Reaching 1 calls the screen and promotion hooks once each, and
  // reporting 1 a second time does not call them again.
  resources.onProgress(0.5);
  resources.onProgress(0.99);
  EXPECT_EQ(screens, 0);
  resources.onProgress(1.0);
  resources.onProgress(1.0);
  EXPECT_EQ(screens, 1);
  EXPECT_EQ(promotions, 1);
  // Finishing with no fonts must not ask the application to exit. The application state is reset
  // so later tests start clean.
  auto& app = platform::desktop::NativeApplication::nativeApplication();
  EXPECT_FALSE(app.exitRequested());
  app.resetState();
  EXPECT_EQ(resources.fontsRegistered(), 0);
  int skipped = 0;
  for (const auto& line : lines) skipped += line.find("skipped: the texture") != std::string::npos;
  EXPECT_EQ(skipped, 2);
  EXPECT_EQ(resources.getTexture("digits"), nullptr);
  ZuResourceManager::setHooks({});
  ZuResourceManager::reset();
  platform::Log::setSink(nullptr);
}

namespace {

// The resource manager loading a small bundle of its own in a temporary folder.
class ZuResourceManagerLoadTest : public testsupport::GameFixture {
 protected:
  void SetUp() override {
    GameFixture::SetUp();
    if (HasFatalFailure()) return;
    // The folder is named by process id so that concurrent test processes do not share it.
    // Anything left from an earlier run is removed first.
    bundle = std::filesystem::temp_directory_path() / ("drifton-bundle-" + std::to_string(::getpid()));
    std::filesystem::remove_all(bundle);
    for (const char* folder : {"common_art", "fonts_1", "art_1", "sound"}) std::filesystem::create_directories(bundle / folder);
    const std::filesystem::path source = DRIFTON_SOURCE_DIR "/bundle";
    std::filesystem::copy_file(source / "common_art/white.png", bundle / "common_art/white.png");
    std::filesystem::copy_file(source / "fonts_1/digits.png", bundle / "fonts_1/digits.png");
    std::filesystem::copy_file(source / "fonts_1/text.png", bundle / "fonts_1/text.png");
    std::filesystem::copy_file(source / "sound/coin.mp3", bundle / "sound/coin.mp3");
    platform::system::Capabilities::setScreenResolution(640, 1136);
    game::ZuResourceManager::reset();
    // The digits and text font XML fill the second and fourth of the five embedded slots; the
    // other three slots are empty.
    game::ZuResourceManager::setEmbedded({"", readFile(source / "embedded/digits_font_small.xml"), "",
                                          readFile(source / "embedded/text_font_small.xml"), ""});
    // The hook adds 2 for a first game and 1 otherwise, so firstScreens shows both how many calls
    // came and which kind they were.
    game::ZuResourceManager::setHooks({nullptr, [this](bool first) { firstScreens += 1 + first; }, nullptr});
    platform::filesystem::File::setApplicationDirectory(bundle);
  }
  void TearDown() override {
    platform::filesystem::File::setApplicationDirectory({});
    game::ZuResourceManager::setHooks({});
    game::ZuResourceManager::setEmbedded({});
    game::ZuResourceManager::reset();
    platform::system::Capabilities::reset();
    platform::desktop::NativeApplication::nativeApplication().resetState();
    std::filesystem::remove_all(bundle);
    GameFixture::TearDown();
  }
  static std::string readFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  // Writes the bytes to a file under the bundle, creating it or overwriting what is there.
  void write(const std::string& file, const std::string& bytes) { std::ofstream(bundle / file, std::ios::binary) << bytes; }
  bool load() {
    game::ZuResourceManager::getInstance().loadAll();
    // Runs at most 2000 rounds of 5 fake time units each. The return value says whether loading
    // finished within that budget.
    for (int i = 0; i < 2000 && !game::ZuResourceManager::getInstance().isLoaded(); ++i) {
      platform::Clock::advanceFakeTime(5);
      platform::MainLoop::instance().pump();
    }
    return game::ZuResourceManager::getInstance().isLoaded();
  }
  // Counts captured trace lines that mention the text, used to check that a broken file is named.
  int tracesNaming(const std::string& file) const {
    int n = 0;
    for (const auto& line : traces) n += line.find(file) != std::string::npos;
    return n;
  }

  std::filesystem::path bundle;
  int firstScreens = 0;
};

TEST_F(ZuResourceManagerLoadTest, DamagedFilesAreNamedAndTheRestLoads) {
  const std::string png = readFile(DRIFTON_SOURCE_DIR "/bundle/common_art/white.png");
  // The damaged files are half of a real PNG, text under a .png name, an atlas XML cut off mid-tag
  // and a sound file with no audio. Each must be named in a trace, while white and coin still
  // load.
  write("common_art/truncated.png", png.substr(0, png.size() / 2));
  write("common_art/notapicture.png", "hello, I am text");
  write("art_1/atlas_broken.xml", "<TextureAtlas imagePath=\"atlas_broken.png\"><SubTexture");
  write("sound/broken.mp3", "no sound in here");
  ASSERT_TRUE(load());
  for (const char* name : {"truncated.png", "notapicture.png", "atlas_broken", "broken.mp3"})
    EXPECT_GE(tracesNaming(name), 1) << name;
  auto& resources = game::ZuResourceManager::getInstance();
  EXPECT_NE(resources.getTexture("white"), nullptr);
  EXPECT_NE(resources.getSound("coin"), nullptr);
  EXPECT_EQ(resources.getTexture("truncated"), nullptr);
  // Both fonts still register, since their textures and XML were left intact.
  EXPECT_EQ(resources.fontsRegistered(), 2);
  EXPECT_EQ(firstScreens, 2);  // a first game: best score 0
}

TEST_F(ZuResourceManagerLoadTest, AMissingFontTextureSkipsOnlyThatFont) {
  // With digits.png gone, only the big_digits font is skipped. It is named once in the traces,
  // text still registers, and the application is not asked to exit.
  std::filesystem::remove(bundle / "fonts_1/digits.png");
  ASSERT_TRUE(load());
  auto& resources = game::ZuResourceManager::getInstance();
  EXPECT_EQ(resources.fontsRegistered(), 1);
  EXPECT_NE(engine::text::TextField::getBitmapFont("text"), nullptr);
  EXPECT_EQ(engine::text::TextField::getBitmapFont("big_digits"), nullptr);
  EXPECT_EQ(tracesNaming("Font 'big_digits' skipped"), 1);
  EXPECT_FALSE(platform::desktop::NativeApplication::nativeApplication().exitRequested());
}

TEST_F(ZuResourceManagerLoadTest, AMissingFolderIsNamed) {
  // Removing art_1 entirely still lets loading finish, and the folder is named in at least one
  // trace.
  std::filesystem::remove_all(bundle / "art_1");
  ASSERT_TRUE(load());
  EXPECT_GE(tracesNaming("art_1"), 1);
}

}  // namespace
