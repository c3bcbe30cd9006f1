#include <gtest/gtest.h>

#include "platform/Log.h"
#include "platform/services/LinkOpener.h"
#include "platform/services/Settings.h"
#include "platform/services/testing/RecordingServices.h"
#include "tests/support/TempFolder.h"

using platform::services::LinkOpener;
using platform::services::Settings;

namespace {

TEST(SettingsTest, ValuesOverrideDefaultsAndUnusableOnesAreNamedWithoutTheirValue) {
  testsupport::TempFolder folder;
  const Settings defaults = Settings::load(folder.path() / "settings.json");
  EXPECT_EQ(defaults.adPublisherId.size(), 32u);
  EXPECT_EQ(defaults.analyticsKey.size(), 20u);
  EXPECT_TRUE(defaults.sharingEnabled);
  EXPECT_EQ(defaults.linkMode, "open");

  folder.write("settings.json", R"({"adPublisherId": "secret-id-123", "analyticsKey": 42, "failAds": true,
    "installedApps": ["fb", "twitter"], "linkMode": "shell", "rewardedFetchLatencyMs": -5, "language": "ru"})");
  std::vector<std::string> lines;
  platform::Log::setSink([&](std::string_view line) { lines.emplace_back(line); });
  const Settings s = Settings::load(folder.path() / "settings.json");
  platform::Log::setSink({});

  EXPECT_EQ(s.adPublisherId, "secret-id-123");
  EXPECT_EQ(s.analyticsKey, defaults.analyticsKey);
  EXPECT_TRUE(s.failAds);
  EXPECT_EQ(s.installedApps, (std::vector<std::string>{"fb", "twitter"}));
  EXPECT_EQ(s.linkMode, "open");
  EXPECT_EQ(s.rewardedFetchLatencyMs, defaults.rewardedFetchLatencyMs);
  EXPECT_EQ(s.language, "ru");
  EXPECT_EQ(lines.size(), 3u);
  for (const auto& line : lines) {
    EXPECT_EQ(line.find("secret"), std::string::npos);
    EXPECT_EQ(line.find("42"), std::string::npos);
    EXPECT_EQ(line.find("shell"), std::string::npos);
  }

  folder.write("settings.json", "{broken");
  EXPECT_EQ(Settings::load(folder.path() / "settings.json").adPublisherId, defaults.adPublisherId);
}

TEST(LinkOpenerTest, OnlyPlainWebAddressesAreAccepted) {
  struct Case {
    std::string url;
    bool ok;
  } cases[] = {
      {"https://drifton.example/rate", true},
      {"HTTP://drifton.example", true},
      {"http://", false},
      {"file:///etc/passwd", false},
      {"javascript:alert(1)", false},
      {"https://a.example/\nx", false},
      {"https://a.example/\x7f", false},
      {" https://a.example", false},
      {"", false},
      {"https://a.example/" + std::string(2048 - 18, 'a'), true},
      {"https://a.example/" + std::string(2048 - 17, 'a'), false},
  };
  for (const auto& c : cases) EXPECT_EQ(LinkOpener::acceptable(c.url), c.ok) << c.url.substr(0, 40);
}

TEST(ServicesTest, MissingServicesFailAndFakesRecordAndFailOnDemand) {
  auto& services = platform::services::Services::instance();
  services.reset();
  EXPECT_THROW(services.ads(), platform::IllegalOperationError);
  {
    testsupport::TempFolder folder;
    platform::services::testing::RecordingServices fakes(folder.path());
    services.ads().showBanner("bottom");
    EXPECT_TRUE(fakes.ads->called("showBanner bottom"));
    fakes.failAll();
    EXPECT_THROW(services.analytics().logEvent("x"), platform::Error);
    EXPECT_THROW(services.linkOpener().navigateToURL("https://a.example"), platform::Error);
    EXPECT_TRUE(services.settings().failStore);
  }
  EXPECT_THROW(services.linkOpener(), platform::IllegalOperationError);
}

}  // namespace
