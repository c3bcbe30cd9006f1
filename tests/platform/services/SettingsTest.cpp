/*
 * Tests the settings loader, the web address check used by link openers, the service registry with
 * its recording fakes, and the language taken from locale variables. Settings::load is checked on
 * a missing file, on keys with unusable values, on unparsable JSON and on a FIFO. Each unusable
 * key falls back to its default alone and is logged by name, never by value. Log output is
 * captured by swapping the Log sink and handing it an empty function afterwards.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>

#include "platform/Log.h"
#include "platform/services/LinkOpener.h"
#include "platform/services/Settings.h"
#include "platform/services/testing/RecordingServices.h"
#include "platform/system/Capabilities.h"
#include "tests/support/FifoWriter.h"
#include "tests/support/TempFolder.h"

using platform::services::LinkOpener;
using platform::services::Settings;

namespace {

TEST(SettingsTest, ValuesOverrideDefaultsAndUnusableOnesAreNamedWithoutTheirValue) {
  testsupport::TempFolder folder;
  // There is no file yet, so every field takes its default.
  const Settings defaults = Settings::load(folder.path() / "settings.json");
  EXPECT_EQ(defaults.adPublisherId.size(), 32u);
  EXPECT_EQ(defaults.analyticsKey.size(), 20u);
  EXPECT_TRUE(defaults.sharingEnabled);
  EXPECT_EQ(defaults.linkMode, "open");

  // analyticsKey has the wrong type, linkMode and the negative latency are values not allowed, and
  // failAd is no key. Each of these is logged and leaves its default, while the usable keys apply.
  folder.write("settings.json", R"({"adPublisherId": "secret-id-123", "analyticsKey": 42, "failAds": true,
    "installedApps": ["fb", "twitter"], "linkMode": "shell", "rewardedFetchLatencyMs": -5, "language": "ru", "failAd": true})");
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
  // Four lines: the three unusable values and the unknown key, none of them quoting a value.
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_NE(std::find(lines.begin(), lines.end(), "[Settings] unknown key failAd ignored"), lines.end());
  for (const auto& line : lines) {
    EXPECT_EQ(line.find("secret"), std::string::npos);
    EXPECT_EQ(line.find("42"), std::string::npos);
    EXPECT_EQ(line.find("shell"), std::string::npos);
  }

  // Unparsable JSON gives every default instead of an error.
  folder.write("settings.json", "{broken");
  EXPECT_EQ(Settings::load(folder.path() / "settings.json").adPublisherId, defaults.adPublisherId);
}

// A FIFO is never waited on: start-up goes on with the defaults, and the FIFO stays.
TEST(SettingsTest, AFifoGivesTheDefaultsWithoutWaiting) {
  testsupport::TempFolder folder;
  const auto file = folder.path() / "settings.json";
  ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0);
  std::vector<std::string> lines;
  platform::Log::setSink([&](std::string_view line) { lines.emplace_back(line); });
  Settings s;
  {
    // The writer offers content on the FIFO, so a load that did read it would come back with "ru"
    // rather than block. Its block closes before the checks.
    testsupport::FifoWriter writer(file, R"({"language": "ru"})");
    s = Settings::load(file);
  }
  platform::Log::setSink({});
  EXPECT_EQ(s.language, Settings().language);
  EXPECT_EQ(lines, std::vector<std::string>{"[Settings] settings.json is a FIFO, not read; defaults used"});
  EXPECT_TRUE(std::filesystem::is_fifo(file));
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
  // After reset no service is registered, and asking for one throws IllegalOperationError.
  services.reset();
  EXPECT_THROW(services.ads(), platform::IllegalOperationError);
  {
    testsupport::TempFolder folder;
    // For their lifetime the fakes are what Services hands out. They record calls as text, and
    // failAll makes them throw and sets failStore in the settings they serve.
    platform::services::testing::RecordingServices fakes(folder.path());
    services.ads().showBanner("bottom");
    EXPECT_TRUE(fakes.ads->called("showBanner bottom"));
    fakes.failAll();
    EXPECT_THROW(services.analytics().logEvent("x"), platform::Error);
    EXPECT_THROW(services.linkOpener().navigateToURL("https://a.example"), platform::Error);
    EXPECT_TRUE(services.settings().failStore);
  }
  // The fakes went out with their scope, so the registry is empty again.
  EXPECT_THROW(services.linkOpener(), platform::IllegalOperationError);
}

}  // namespace

namespace {

// The user's language: LC_ALL and LC_MESSAGES first, then the system's preferred locales (LANGUAGE,
// LANG), as the bare code.
TEST(CapabilitiesLanguageTest, ComesFromTheLocaleVariablesInTheirOrder) {
  struct Case {
    const char* lcAll;
    const char* lcMessages;
    const char* lang;
    const char* expected;
  } cases[] = {{"ru_RU.UTF-8", "fr_FR", "de_DE", "ru"},
               {nullptr, "fr_FR.UTF-8", "de_DE", "fr"},
               {nullptr, nullptr, "pt_BR.UTF-8", "pt"},
               {nullptr, nullptr, "C", "en"}};
  // LANGUAGE is cleared along with the others in every case. The user's own values are saved first
  // and put back at the end.
  const char* names[] = {"LC_ALL", "LC_MESSAGES", "LANG", "LANGUAGE"};
  std::vector<std::pair<std::string, std::string>> saved;
  for (const char* name : names)
    if (const char* v = std::getenv(name)) saved.emplace_back(name, v);
  for (const auto& c : cases) {
    for (const char* name : names) ::unsetenv(name);
    if (c.lcAll) ::setenv("LC_ALL", c.lcAll, 1);
    if (c.lcMessages) ::setenv("LC_MESSAGES", c.lcMessages, 1);
    if (c.lang) ::setenv("LANG", c.lang, 1);
    // Only the part before the underscore or dot is kept, so ru_RU.UTF-8 gives ru, while LANG=C
    // gives en.
    EXPECT_EQ(platform::system::Capabilities::systemLanguage(), c.expected) << c.expected;
  }
  for (const char* name : names) ::unsetenv(name);
  for (const auto& [name, value] : saved) ::setenv(name.c_str(), value.c_str(), 1);
}

}  // namespace
