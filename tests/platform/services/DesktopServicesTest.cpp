/*
 * Drives the desktop ads, games, sharing, app-query and link services against a stage with no
 * drawing surface and a fake clock, checking the events they raise, what the overlay draws and
 * which taps still reach the game. Time moves only through pass(): it advances the clock, pumps
 * the main loop so queued work and timers run, then sends a frame to the stage. Any delayed result
 * therefore shows only after some passes. Listeners added through listen() append their prefix
 * plus the event type to log, and tests compare that log in order.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/Clock.h"
#include "platform/Errors.h"
#include "platform/Json.h"
#include "platform/Log.h"
#include "platform/MainLoop.h"
#include "platform/display/BitmapData.h"
#include "platform/display/PNGWriter.h"
#include "platform/display/Stage.h"
#include "platform/events/Keyboard.h"
#include "platform/events/KeyboardEvent.h"
#include "platform/events/MouseEvent.h"
#include "platform/services/Services.h"
#include "platform/services/desktop/DesktopAds.h"
#include "platform/services/desktop/DesktopAppQuery.h"
#include "platform/services/desktop/DesktopGamesService.h"
#include "platform/services/desktop/DesktopLinkOpener.h"
#include "platform/services/desktop/DesktopServices.h"
#include "platform/services/desktop/DesktopSharing.h"
#include "platform/services/desktop/ServiceOverlay.h"
#include "platform/system/Capabilities.h"
#include "tests/support/TempFolder.h"

using namespace platform;
using namespace platform::services;
using namespace platform::services::desktop;

namespace {

// A stage without a GPU surface: the native layer, input and frames are all the stand-ins need.
class DesktopServicesTest : public ::testing::Test {
 protected:
  // Every test starts at the same fake instant with an empty main loop and no registered services,
  // so a timing such as passFor(400) means the same in each test.
  void SetUp() override {
    Clock::setFakeTime(1000);
    MainLoop::instance().clear();
    Services::instance().reset();
  }
  // Undoes every global change a test makes: queued main-loop work, registered services, the
  // capabilities an install sets and the fake clock.
  void TearDown() override {
    MainLoop::instance().clear();
    Services::instance().reset();
    system::Capabilities::reset();
    Clock::useRealTime();
  }

  // One pass of the main loop after `ms` of time.
  void pass(double ms = 1000.0 / 60) {
    Clock::advanceFakeTime(ms);
    MainLoop::instance().pump();
    // The frame goes out after the pump, so frame handlers see in the same pass whatever the
    // pumped callbacks changed.
    events::NativeEvent frame(events::NativeEvent::ENTER_FRAME);
    stage.dispatchEvent(frame);
  }
  void passFor(double ms) {
    // Runs 100 ms steps until ms is reached, rounding up. passFor(1100) makes 11 passes and
    // passFor(150) makes two, 200 ms in all.
    for (double t = 0; t < ms; t += 100) pass(100);
  }
  // Returns whether the game (a listener of normal priority) saw the tap.
  bool tap(double y = 10) {
    // The game's listener exists only for this one press and release at x = 10. A handler that
    // stops the event before it reaches the game makes the result false.
    bool seen = false;
    events::NativeListener game([&](events::NativeEvent&) { seen = true; });
    stage.addEventListener(events::MouseEvent::MOUSE_DOWN, game);
    stage.addEventListener(events::MouseEvent::MOUSE_UP, game);
    events::MouseEvent down(events::MouseEvent::MOUSE_DOWN, 10, y), up(events::MouseEvent::MOUSE_UP, 10, y);
    stage.dispatchEvent(down);
    stage.dispatchEvent(up);
    stage.removeEventListener(events::MouseEvent::MOUSE_DOWN, game);
    stage.removeEventListener(events::MouseEvent::MOUSE_UP, game);
    return seen;
  }
  // Every ads and games event type gets a recorder. One log thus holds interstitial (i:), rewarded
  // video (v:) and games events in the order they fired.
  void listen(events::NativeEventDispatcher& unit, const std::string& prefix) {
    for (const char* type : {Ads::SHOW, Ads::HIDE, Ads::FAILED, Ads::FETCH_FAILED, Ads::INCENTIVE_COMPLETED,
                             Ads::INCENTIVE_INCOMPLETE, GamesService::AUTH_SUCCEEDED, GamesService::AUTH_FAILED})
      unit.addEventListener(type, events::NativeListener([this, prefix](events::NativeEvent& e) {
                              log.push_back(prefix + e.type());
                            }));
  }
  // Builds the ad service on the fixture's overlay and settings, hooks both of its dispatchers
  // into log and starts it. headless is passed through unchanged.
  std::shared_ptr<DesktopAds> ads(bool headless = false) {
    auto a = std::make_shared<DesktopAds>(overlay, settings, headless);
    listen(a->interstitialEvents(), "i:");
    listen(a->rewardedVideoEvents(), "v:");
    a->start("0a1b", 0);
    return a;
  }

  testsupport::TempFolder folder;
  // Declared before overlay: members are built in declaration order, and the overlay's constructor
  // takes the stage.
  display::Stage stage{nullptr, 360, 640};
  // Counts the calls of the callback handed to the overlay.
  int invalidations = 0;
  std::shared_ptr<ServiceOverlay> overlay = std::make_shared<ServiceOverlay>(stage, [this] { ++invalidations; });
  // Tests change fields here before they construct the service that reads them.
  Settings settings;
  std::vector<std::string> log;
};

TEST_F(DesktopServicesTest, InterstitialShowsOnTheNextPassTakesTheInputAndClosesOnATapAfterOneSecond) {
  auto a = ads();
  a->showBanner(Ads::BOTTOM);
  EXPECT_TRUE(stage.hasOverlay());
  // The show is queued rather than done at once, so "i:show" appears only after the next pass.
  a->showInterstitial();
  EXPECT_TRUE(log.empty());
  pass();
  EXPECT_EQ(log, std::vector<std::string>{"i:show"});
  EXPECT_TRUE(a->fullScreenAdShowing());
  // While the interstitial is up, the banner is never drawn on its own: it is either hidden or
  // under a panel.
  EXPECT_FALSE(overlay->bannerShown() && !overlay->panelShown());

  EXPECT_FALSE(tap());  // too early to close, and the game sees nothing
  EXPECT_TRUE(a->fullScreenAdShowing());
  // 11 passes of 100 ms take the ad past the one second before it may be closed.
  passFor(1100);
  // The back key closes the ad at once, so fullScreenAdShowing turns false, and the key is stopped
  // before the game gets it. The hide event itself waits for the next pass.
  events::KeyboardEvent escape(events::KeyboardEvent::KEY_DOWN, 0, events::Keyboard::BACK);
  stage.dispatchEvent(escape);
  EXPECT_TRUE(escape.stopsImmediatePropagation());
  EXPECT_FALSE(a->fullScreenAdShowing());
  pass();
  EXPECT_EQ(log, (std::vector<std::string>{"i:show", "i:hide"}));
  // With the ad gone, taps reach the game again and the banner is back on its own.
  EXPECT_TRUE(tap());
  EXPECT_TRUE(overlay->bannerShown());

  // A second one while one is up fails instead.
  a->showInterstitial();
  a->showInterstitial();
  // The second call arrives while the first is queued or showing. Its failure is reported on the
  // next pass, not thrown.
  pass();
  EXPECT_EQ(log.back(), "i:failed");
}

TEST_F(DesktopServicesTest, TheBannerCoversTheBottomAndAPanelTheWholeWindow) {
  auto a = ads();
  a->showBanner(Ads::BOTTOM);
  auto draw = [&](const char* name) {
    // The canvas is white, so any pixel the overlay leaves untouched still reads 0xFFFFFFFF.
    display::BitmapData canvas(360, 640, false, 0xFFFFFFFF);
    stage.drawOverlay(canvas);
    // Setting the environment variable named here to a folder saves each drawing there as a PNG
    // for a look by eye. No check depends on it.
    if (const char* dir = std::getenv("DRIFTON_TEST_SHOTS"))
      display::PNGWriter::write(canvas, std::string(dir) + "/" + name + ".png");
    return canvas;
  };
  auto banner = draw("banner");
  // Row 5 lies above the bottom banner and stays white; row 635 lies inside it and is painted.
  EXPECT_EQ(banner.getPixel32(5, 5), 0xFFFFFFFFu);
  EXPECT_NE(banner.getPixel32(5, 635), 0xFFFFFFFFu);
  a->fetchRewardedVideo();
  // Fetch, wait two seconds and show; after the queued show, two more seconds put the video's
  // panel on screen for the drawing.
  passFor(2000);
  a->showRewardedVideo();
  pass();
  passFor(2000);
  auto video = draw("rewarded-video");
  // The low byte is below 0x40 at both the top and the bottom rows, so the panel covers the
  // banner's rows and the rest of the window alike.
  EXPECT_LT(video.getPixel32(5, 5) & 0xFF, 0x40u);
  EXPECT_LT(video.getPixel32(5, 635) & 0xFF, 0x40u);
}

TEST_F(DesktopServicesTest, TheBannerTakesTheTapsThatLandOnIt) {
  std::vector<std::string> traces;
  // Log lines go to traces for this test. The sink is reset at the end so that later tests log
  // normally.
  Log::setSink([&](std::string_view line) { traces.emplace_back(line); });
  auto a = ads();
  EXPECT_TRUE(tap(635)) << "no banner yet";
  a->showBanner(Ads::BOTTOM);
  EXPECT_EQ(overlay->bannerHeight(), 48);  // 7.5 % of 640
  // A 48-pixel banner on a 640-pixel window owns rows 592 to 639. Taps on 592 and 639 are taken
  // from the game; a tap on row 591 goes through.
  EXPECT_FALSE(tap(640 - 48));
  EXPECT_FALSE(tap(639));
  EXPECT_TRUE(tap(640 - 49));
  // Each press and release on the banner counts as one click and writes one trace line.
  EXPECT_EQ(overlay->bannerClicks(), 2);
  EXPECT_EQ(traces, (std::vector<std::string>{"[Ads] banner click", "[Ads] banner click"}));
  // A tap that starts in the game ends there, wherever it is let go.
  bool released = false;
  events::NativeListener game([&](events::NativeEvent&) { released = true; });
  stage.addEventListener(events::MouseEvent::MOUSE_UP, game);
  // The press at y = 300 is in the game, and the release at y = 635 is over the banner.
  events::MouseEvent down(events::MouseEvent::MOUSE_DOWN, 10, 300), up(events::MouseEvent::MOUSE_UP, 10, 635);
  stage.dispatchEvent(down);
  stage.dispatchEvent(up);
  stage.removeEventListener(events::MouseEvent::MOUSE_UP, game);
  EXPECT_TRUE(released);
  // After destroyBanner the bottom rows reach the game again.
  a->destroyBanner();
  EXPECT_TRUE(tap(635));
  Log::setSink(nullptr);
}

TEST_F(DesktopServicesTest, HeadlessInterstitialClosesByItselfAfterTheSetTime) {
  // A headless interstitial closes by itself after this many milliseconds, without a tap.
  settings.interstitialHeadlessMs = 2000;
  auto a = ads(true);
  a->showInterstitial();
  pass();
  // About 1817 ms after the show (one 1/60 s pass plus 18 steps) it is still up. 400 ms more cross
  // the 2000 ms mark, and the hide is logged in that same pass.
  passFor(1800);
  EXPECT_TRUE(a->fullScreenAdShowing());
  passFor(400);
  EXPECT_EQ(log, (std::vector<std::string>{"i:show", "i:hide"}));
}

TEST_F(DesktopServicesTest, RewardedVideoArrivesPlaysAndEndsCompleteOrIncomplete) {
  settings.rewardedFetchLatencyMs = 500;
  settings.rewardedDurationMs = 3000;
  auto a = ads();
  // A show with nothing fetched fails through the failed event on the next pass rather than by
  // throwing.
  a->showRewardedVideo();  // nothing fetched yet
  pass();
  EXPECT_EQ(log, std::vector<std::string>{"v:failed"});
  log.clear();

  a->fetchRewardedVideo();
  // 400 ms into a 500 ms fetch the video has not arrived; 200 ms more make 600 ms, and it has.
  passFor(400);
  EXPECT_FALSE(a->isRewardedVideoAvailable());
  passFor(200);
  ASSERT_TRUE(a->isRewardedVideoAvailable());
  // Showing uses up the fetched video at once, so a further show needs another fetch.
  a->showRewardedVideo();
  EXPECT_FALSE(a->isRewardedVideoAvailable());
  pass();
  // 3100 ms after the show is past the 3000 ms length. The video completes and closes in the same
  // pass, with completion logged before hide.
  passFor(3100);
  EXPECT_EQ(log, (std::vector<std::string>{"v:show", "v:incentive_completed", "v:hide"}));
  EXPECT_FALSE(a->fullScreenAdShowing());

  log.clear();
  a->fetchRewardedVideo();
  passFor(600);
  a->showRewardedVideo();
  pass();
  // About 1.2 s into the 3 s video, a tap ends it early without reaching the game. The next pass
  // logs it as incomplete, then hide.
  passFor(1200);
  EXPECT_FALSE(tap());
  pass();
  EXPECT_EQ(log, (std::vector<std::string>{"v:show", "v:incentive_incomplete", "v:hide"}));
}

TEST_F(DesktopServicesTest, SwitchesMakeAdsFailOrFetchesFail) {
  // With a 100 ms latency, 200 ms of passes is enough for the failed fetch to be reported.
  settings.rewardedFetchFails = true;
  settings.rewardedFetchLatencyMs = 100;
  auto a = ads();
  a->fetchRewardedVideo();
  passFor(200);
  EXPECT_EQ(log, std::vector<std::string>{"v:fetch_failed"});
  EXPECT_FALSE(a->isRewardedVideoAvailable());

  // failAds makes a newly built DesktopAds throw Error from start, showBanner and
  // isRewardedVideoAvailable instead of reporting through events.
  settings.failAds = true;
  DesktopAds off(overlay, settings, false);
  EXPECT_THROW(off.start("0a1b", 0), Error);
  EXPECT_THROW(off.showBanner(Ads::BOTTOM), Error);
  EXPECT_THROW(off.isRewardedVideoAvailable(), Error);
}

TEST_F(DesktopServicesTest, GamesServiceSignsInLaterKeepsBestsAndShowsItsLists) {
  auto games = std::make_shared<DesktopGamesService>(overlay, folder.path(), settings);
  listen(*games, "g:");
  // Reporting a score before sign-in throws IllegalOperationError.
  EXPECT_THROW(games->reportScore("best_players", 10), IllegalOperationError);
  games->setShowAchievementBanners(true);
  // Sign-in completes later: right after the call the player is not signed in, and after 600 ms of
  // passes they are.
  games->authenticateLocalPlayer();
  EXPECT_FALSE(games->isSignedIn());
  passFor(600);
  EXPECT_EQ(log, std::vector<std::string>{"g:AUTH_SUCCEEDED"});
  ASSERT_TRUE(games->isSignedIn());

  // Only bests are kept: 40 stays over the later 12 and achievement progress 50 stays over 20, as
  // the saved games.json shows.
  games->reportScore("best_players", 40);
  games->reportScore("best_players", 12);
  games->reportAchievement("ACHIEVEMENT_SCORE_50", 50);
  games->reportAchievement("ACHIEVEMENT_SCORE_50", 20);
  // Neither report of ACHIEVEMENT_SCORE_50 here raises the toast, but the ACHIEVEMENT_SCORE_100
  // report does. The toast is gone within 2600 ms.
  EXPECT_FALSE(overlay->toastShown());
  games->reportAchievement("ACHIEVEMENT_SCORE_100", 100);
  EXPECT_TRUE(overlay->toastShown());
  passFor(2600);
  EXPECT_FALSE(overlay->toastShown());

  auto stored = Json::parse(folder.read("games.json"));
  EXPECT_EQ(stored.mapPtr()->get("leaderboards").mapPtr()->get("best_players").toNumber(), 40);
  EXPECT_EQ(stored.mapPtr()->get("achievements").mapPtr()->get("ACHIEVEMENT_SCORE_50").toNumber(), 50);

  // A damaged file is kept, and the scores start again beside it.
  folder.write("games.json", "{\"leaderboards\": ");
  // On this report the damaged games.json becomes games.json.corrupt-1, byte for byte. A new
  // games.json holds only this score, 7.
  games->reportScore("best_players", 7);
  EXPECT_EQ(folder.read("games.json.corrupt-1"), "{\"leaderboards\": ");
  EXPECT_EQ(Json::parse(folder.read("games.json")).mapPtr()->get("leaderboards").mapPtr()->get("best_players").toNumber(), 7);

  // The leaderboard opens as a full-window panel; one tap closes it without reaching the game.
  games->showLeaderboard("best_players", GamesService::ALL_TIME);
  EXPECT_TRUE(overlay->panelShown());
  EXPECT_FALSE(tap());
  EXPECT_FALSE(overlay->panelShown());

  // A second service built with signInFails reports AUTH_FAILED after the sign-in delay, and
  // switching to another service throws.
  settings.signInFails = true;
  auto refused = std::make_shared<DesktopGamesService>(overlay, folder.path(), settings);
  listen(*refused, "r:");
  refused->authenticateLocalPlayer();
  passFor(600);
  EXPECT_EQ(log.back(), "r:AUTH_FAILED");
  EXPECT_FALSE(refused->isSignedIn());
  EXPECT_THROW(refused->signInOtherService(), Error);
}

TEST_F(DesktopServicesTest, SharingWritesThePictureAndTextIntoShares) {
  // Each share call writes numbered files under shares, starting at 1. The text file holds the
  // title, a blank line and the text; the picture goes to a PNG of the same number.
  DesktopSharing sharing(overlay, folder.path(), settings);
  ASSERT_TRUE(sharing.isSupported());
  sharing.start();
  ASSERT_TRUE(sharing.isGenericShareAvailable());
  auto picture = std::make_shared<display::BitmapData>(8, 8, false, 0xFF336699);
  sharing.share("Drifton", "I scored 7", false, picture, 0, 0);
  sharing.share("Drifton", "again", false, nullptr, 0, 0);
  EXPECT_EQ(folder.read("shares/share-1.txt"), "Drifton\n\nI scored 7\n");
  // Bytes 1 to 3 of every PNG file spell PNG, right after the first signature byte.
  EXPECT_EQ(folder.read("shares/share-1.png").substr(1, 3), "PNG");
  EXPECT_EQ(folder.read("shares/share-2.txt"), "Drifton\n\nagain\n");

  // With sharing disabled, a new DesktopSharing reports itself unsupported and start throws.
  settings.sharingEnabled = false;
  DesktopSharing off(overlay, folder.path(), settings);
  EXPECT_FALSE(off.isSupported());
  EXPECT_THROW(off.start(), Error);
}

TEST_F(DesktopServicesTest, InstalledAppsAreConfiguredSchemesOnly) {
  settings.installedApps = {"fb", "my-app+x.1", "$(reboot)"};
  DesktopAppQuery query(settings);
  struct Case {
    const char* url;
    bool installed;
  } cases[] = {{"fb://", true},          {"my-app+x.1://", true}, {"twitter://", false}, {"fb", false},
               {"FB://", false},         {"$(reboot)://", false}, {"fb://x", false},     {"://", false},
               {"a23456789012345678901234567890123://", false}};
  for (const auto& c : cases) EXPECT_EQ(query.canOpenURL(c.url), c.installed) << c.url;
  // failAppQuery makes canOpenURL throw rather than answer false.
  settings.failAppQuery = true;
  EXPECT_THROW(DesktopAppQuery(settings).canOpenURL("fb://"), Error);
}

TEST_F(DesktopServicesTest, RecordingLinkOpenerLogsAcceptedAddressesOnly) {
  // In record mode, navigateToURL appends each accepted address to links.log as one line. Refused
  // addresses throw ArgumentError and add no line.
  settings.linkMode = "record";
  DesktopLinkOpener links(folder.path(), settings, false);
  links.navigateToURL("https://drifton.example/rate");
  EXPECT_THROW(links.navigateToURL("file:///etc/passwd"), ArgumentError);
  EXPECT_THROW(links.navigateToURL("https://x.example/\n--flag"), ArgumentError);
  EXPECT_EQ(folder.read("links.log"), "https://drifton.example/rate\n");
  // Headless always records.
  EXPECT_TRUE(DesktopLinkOpener(folder.path(), Settings{}, true).recording());
}

TEST_F(DesktopServicesTest, InstallReadsTheSettingsFileAndAppliesOverrides) {
  // The settings file sits in the data folder and overrides the language, the screen resolution
  // and the analytics key.
  folder.write("data/settings.json", R"({"language": "fr", "screenResolutionX": 768, "screenResolutionY": 1024,
                                          "analyticsKey": "KEY0000000000000TEST"})");
  // install reads that file, applies the language and resolution to Capabilities and makes the
  // folder the services' data folder.
  auto installed = DesktopServices::install(folder.path() / "data", stage, nullptr, true);
  EXPECT_EQ(system::Capabilities::language(), "fr");
  EXPECT_EQ(system::Capabilities::screenResolutionY(), 1024);
  auto& services = Services::instance();
  EXPECT_EQ(services.dataFolder(), folder.path() / "data");

  // Analytics writes JSON lines to data/analytics.jsonl, one for the session start and one for the
  // event, and the key appears in neither.
  services.analytics().setApiKey(services.settings().analyticsKey);
  services.analytics().startSession();
  services.analytics().logEvent("gameplay session", VariantMap{{"score", Variant(12)}});
  const std::string lines = folder.read("data/analytics.jsonl");
  EXPECT_EQ(lines.find("KEY0000000000000TEST"), std::string::npos);
  ASSERT_EQ(std::count(lines.begin(), lines.end(), '\n'), 2);
  // Everything after the first newline is the event line, which carries the event name, its
  // parameters and a non-empty session id.
  auto last = Json::parse(lines.substr(lines.find('\n') + 1));
  EXPECT_EQ(last.mapPtr()->get("event").string(), "gameplay session");
  EXPECT_EQ(last.mapPtr()->get("parameters").mapPtr()->get("score").toNumber(), 12);
  EXPECT_FALSE(last.mapPtr()->get("session").string().empty());

  // Headless without an override: the window's size.
  folder.write("data/settings.json", "{}");
  // With an empty settings object, the reported resolution is the stage's size, 360 by 640.
  installed = DesktopServices::install(folder.path() / "data", stage, nullptr, true);
  EXPECT_EQ(system::Capabilities::screenResolutionX(), 360);
  EXPECT_EQ(system::Capabilities::screenResolutionY(), 640);
}

}  // namespace
