/*
 * Tests the game's helpers that reach platform services (sharing, analytics, opening links and app
 * queries), along with tablet detection and the share screenshot. The fixture installs a
 * RecordingServices set over a fresh temporary folder named from the random seed and the test
 * name, so each test sees only its own calls and files. TearDown destroys the recorders before
 * removing their folder, then resets the capabilities and the two constants a test may set. The
 * last test loads the real bundle and renders share pictures, and only when an output folder is
 * given.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "engine/scene/Stage.h"
#include "game/framework/Constants.h"
#include "game/framework/FrameworkLinks.h"
#include "game/framework/ZuResourceManager.h"
#include "game/framework/ZuSoundManager.h"
#include "platform/Clock.h"
#include "platform/MainLoop.h"
#include "game/framework/Utils.h"
#include "game/framework/ZuStringManager.h"
#include "platform/display/BitmapData.h"
#include "platform/services/testing/RecordingServices.h"
#include "platform/system/Capabilities.h"
#include "tests/support/GameFixture.h"

namespace {

using game::Utils;
using platform::services::testing::RecordingServices;

class UtilsServicesTest : public testsupport::GameFixture {
 protected:
  void SetUp() override {
    GameFixture::SetUp();
    folder = std::filesystem::temp_directory_path() /
             ("fwcore_services_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "_" +
              ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(folder);
    recording = std::make_unique<RecordingServices>(folder);
  }
  void TearDown() override {
    // The recorders are released first, before the folder they use is removed.
    recording.reset();
    std::filesystem::remove_all(folder);
    platform::system::Capabilities::reset();
    game::Constants::IOS_RATE_URL.clear();
    game::Constants::FACEBOOK_ID.clear();
    GameFixture::TearDown();
  }
  std::filesystem::path folder;
  std::unique_ptr<RecordingServices> recording;
};

TEST_F(UtilsServicesTest, ShareSendsTheMessageThePictureAndTheEvent) {
  EXPECT_TRUE(Utils::ShareAvailable());
  // Sharing score 7 must send a fixed prefix plus the SHARE_MESSAGE string with 7 put in, attach a
  // 512 by 512 picture, and log exactly one "share score" event whose score field is 7.
  Utils::Share(7);
  const std::string text =
      Utils::ReplaceSubstring(game::ZuStringManager::getInstance().getString("SHARE_MESSAGE"), 7);
  EXPECT_TRUE(recording->sharing->called("share Drifton | " + text));
  ASSERT_TRUE(recording->sharing->lastImage);
  EXPECT_EQ(recording->sharing->lastImage->width(), 512);
  EXPECT_EQ(recording->sharing->lastImage->height(), 512);
  ASSERT_EQ(recording->analytics->events.size(), 1u);
  EXPECT_EQ(recording->analytics->events[0].first, "share score");
  EXPECT_EQ(recording->analytics->events[0].second.get("score").toNumber(), 7);
  EXPECT_EQ(engine->stage()->numChildren(), 1) << "the scene left the stage";
}

TEST_F(UtilsServicesTest, ShareWithoutAServiceDoesNothing) {
  // The services can be absent in three ways: sharing unsupported, every service failing, or no
  // services object at all. In each case the calls must return quietly, and ShareAvailable and
  // HasApp must report false.
  recording->sharing->supported = false;
  EXPECT_FALSE(Utils::ShareAvailable());
  Utils::Share(7);
  EXPECT_FALSE(recording->sharing->lastImage);
  EXPECT_TRUE(recording->analytics->events.empty());

  recording->sharing->supported = true;
  recording->failAll();
  EXPECT_FALSE(Utils::ShareAvailable());
  Utils::Share(7);
  Utils::Like();
  Utils::Rate();
  Utils::LogAnalytics("x");
  EXPECT_FALSE(Utils::HasApp("fb"));

  platform::services::Services::instance().reset();  // no services at all
  EXPECT_FALSE(Utils::ShareAvailable());
  Utils::Share(7);
  Utils::LogAnalytics("x");
  EXPECT_FALSE(Utils::HasApp("fb"));
}

TEST_F(UtilsServicesTest, RateLikeAndAppQuery) {
  // Rate opens the rate address through the link opener. Like asks the sharing service to present
  // the social page for the configured id.
  game::Constants::IOS_RATE_URL = "https://drifton.example/rate";
  game::Constants::FACEBOOK_ID = "drifton";
  Utils::Rate();
  Utils::Like();
  EXPECT_TRUE(recording->linkOpener->called("navigateToURL https://drifton.example/rate"));
  EXPECT_TRUE(recording->sharing->called("presentSocialPage drifton"));

  // Installed apps are listed by their scheme with "://". A plain name matches when that form of
  // it is in the list.
  recording->appQuery->installed = {"fb://"};
  EXPECT_TRUE(Utils::HasApp("fb"));
  EXPECT_FALSE(Utils::HasApp("tavlo"));
  // Clearing the recorded calls lets the next check prove that none of the rejected names reached
  // the query.
  recording->appQuery->calls.clear();
  // Only a plain URL scheme is asked about.
  for (const char* name : {"", "FB", "fb; rm -rf", "fb://x", "1fb", "a123456789012345678901234567890123"})
    EXPECT_FALSE(Utils::HasApp(name)) << name;
  EXPECT_TRUE(recording->appQuery->calls.empty());
}

TEST_F(UtilsServicesTest, TabletsByTheirExactHeight) {
  // Tablets are told apart by screen height alone. Exactly 1024 or 2048 counts as a tablet; 1023
  // and 1136 do not.
  for (const auto& [height, tablet] : {std::pair{1024, true}, {2048, true}, {1136, false}, {1023, false}}) {
    platform::system::Capabilities::setScreenResolution(768, height);
    EXPECT_EQ(Utils::isIPad(), tablet) << height;
  }
}

// The picture shows stage units one to one, whatever the back buffer's size in pixels.
TEST_F(UtilsServicesTest, ScreenshotShowsTheMiddleOfTheSceneOneUnitPerPixel) {
  // The background is blue and the tile is red, so a single pixel shows which one lies under a
  // point.
  addTexture("setting_2_back", 700, 800, 0xff0000ff);
  addTexture("setting_2_tile", 58, 40, 0xffff0000);
  auto shot = Utils::generateScreenShot(12, 2, 5);
  ASSERT_EQ(shot->width(), 512);
  keepPicture("share_picture", *shot);
  // At one unit per pixel, picture (430, 294) is stage (524, 378) and picture (56, 416) is stage
  // (150, 500). Both give the picture's origin at stage (94, 84), and 94 is (700 - 512) / 2.
  EXPECT_EQ(shot->getPixel(430, 294), 0xff0000u) << "the tile at (524, 378)";
  EXPECT_EQ(shot->getPixel(56, 416), 0x0000ffu) << "the background at (150, 500)";
  EXPECT_EQ(engine->stage()->numChildren(), 1) << "only the root: the scene left the stage";
}

// The share picture with the game's own art and fonts, to look at.
TEST_F(UtilsServicesTest, SharePictureWithTheGameArt) {
  if (!std::getenv("DRIFTON_TEST_SHOTS")) GTEST_SKIP() << "set DRIFTON_TEST_SHOTS to a folder to get the picture";
  auto embedded = [](const std::string& name) {
    std::ifstream in(std::string(DRIFTON_SOURCE_DIR) + "/bundle/embedded/" + name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  };
  // The resource manager is rebuilt with no-op hooks and given the embedded preload picture and
  // the four font XML files from the source tree.
  game::ZuResourceManager::reset();
  game::ZuResourceManager::setHooks({[] {}, [](bool) {}, [] {}});
  game::ZuResourceManager::setEmbedded({embedded("preload.png"), embedded("digits_font_small.xml"),
                                        embedded("digits_font_big.xml"), embedded("text_font_small.xml"),
                                        embedded("text_font_big.xml")});
  auto& resources = game::ZuResourceManager::getInstance();
  game::FrameworkLinks::reset();
  auto& links = game::FrameworkLinks::get();
  // Both links are emptied before loading starts.
  links.playSound = nullptr;
  links.startLoading = nullptr;
  resources.loadAll();
  // Loading advances on the main loop. Each round moves fake time by 2 and pumps the loop, for at
  // most 5000 rounds or until loading finishes.
  for (int i = 0; i < 5000 && !resources.isLoaded(); ++i) {
    platform::Clock::advanceFakeTime(2);
    platform::MainLoop::instance().pump();
  }
  ASSERT_TRUE(resources.isLoaded());
  // Pictures are made for settings 0 and 3, so the two backgrounds can be compared.
  for (int setting : {0, 3}) {
    auto shot = Utils::generateScreenShot(148, setting, 7);
    keepPicture("share_picture_setting_" + std::to_string(setting), *shot);
  }
  // Undoes every global this test set and ends with a fresh resource manager for the tests that
  // follow.
  game::ZuSoundManager::reset();
  game::ZuResourceManager::setHooks({});
  game::ZuResourceManager::setEmbedded({});
  game::ZuResourceManager::reset();
}

}  // namespace
