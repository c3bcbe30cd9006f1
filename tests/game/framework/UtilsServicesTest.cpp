#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "engine/scene/Stage.h"
#include "game/framework/Constants.h"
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

TEST_F(UtilsServicesTest, MissingOrFailingServicesAreQuiet) {
  recording->sharing->supported = false;
  EXPECT_FALSE(Utils::ShareAvailable());

  recording->sharing->supported = true;
  recording->failAll();
  EXPECT_FALSE(Utils::ShareAvailable());
  Utils::Like();
  Utils::Rate();
  Utils::LogAnalytics("x");
  EXPECT_FALSE(Utils::HasApp("fb"));

  platform::services::Services::instance().reset();  // no services at all
  EXPECT_FALSE(Utils::ShareAvailable());
  Utils::LogAnalytics("x");
  EXPECT_FALSE(Utils::HasApp("fb"));
}

TEST_F(UtilsServicesTest, RateLikeAndAppQuery) {
  game::Constants::IOS_RATE_URL = "https://drifton.example/rate";
  game::Constants::FACEBOOK_ID = "drifton";
  Utils::Rate();
  Utils::Like();
  EXPECT_TRUE(recording->linkOpener->called("navigateToURL https://drifton.example/rate"));
  EXPECT_TRUE(recording->sharing->called("presentSocialPage drifton"));

  recording->appQuery->installed = {"fb://"};
  EXPECT_TRUE(Utils::HasApp("fb"));
  EXPECT_FALSE(Utils::HasApp("tavlo"));
  recording->appQuery->calls.clear();
  // Only a plain URL scheme is asked about.
  for (const char* name : {"", "FB", "fb; rm -rf", "fb://x", "1fb", "a123456789012345678901234567890123"})
    EXPECT_FALSE(Utils::HasApp(name)) << name;
  EXPECT_TRUE(recording->appQuery->calls.empty());
}

TEST_F(UtilsServicesTest, TabletsByTheirExactHeight) {
  for (const auto& [height, tablet] : {std::pair{1024, true}, {2048, true}, {1136, false}, {1023, false}}) {
    platform::system::Capabilities::setScreenResolution(768, height);
    EXPECT_EQ(Utils::isIPad(), tablet) << height;
  }
}

}  // namespace
