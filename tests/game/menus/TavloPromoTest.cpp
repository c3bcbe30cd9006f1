/*
 * Tests of the cross-promotion feed TavloPromo and of its list parser CampaignList, run against a
 * LocalHttpServer on loopback. TavloPromo::start() fetches the campaign list, then picks a
 * campaign by list order, by its Repeat limit against the counts under "crosspromo" in
 * stores/data.json, and by which apps are installed. It downloads that campaign's picture and
 * places a PromoState overlay in manager().promoState; when no campaign qualifies, the bottom
 * banner is shown instead. TavloPromo::current() becomes empty once the feed is done, which
 * settled() waits for. SetUp sets process-wide values (screen height, plain-http permission,
 * endpoints) that TearDown puts back.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <map>
#include <set>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/animation/Ticker.h"
#include "engine/scene/Sprite.h"
#include "game/framework/Constants.h"
#include "game/framework/ZuGameState.h"
#include "game/framework/Utils.h"
#include "game/framework/ZuImage.h"
#include "game/menus/CampaignList.h"
#include "game/menus/PromoState.h"
#include "game/menus/TavloPromo.h"
#include "game/menus/ZuFlatButtonPromo.h"
#include "game/services/AdsManager.h"
#include "platform/Json.h"
#include "platform/MainLoop.h"
#include "platform/services/SharedObject.h"
#include "platform/services/testing/RecordingServices.h"
#include "platform/system/Capabilities.h"
#include "tests/support/GameFixture.h"
#include "tests/support/LocalHttpServer.h"
#include "tests/support/PngWriter.h"
#include "tests/support/TempFolder.h"

namespace {

using game::CampaignList;
using game::TavloPromo;
using testsupport::LocalHttpServer;
using Routes = std::map<std::string, LocalHttpServer::Response>;

// Encodes a solid picture of the given size and colour as PNG bytes held in a string, ready to
// serve as a response body.
std::string png(int width, int height, std::uint32_t argb = 0xff3070c0) {
  auto bytes = testsupport::makePng(width, height, argb);
  return std::string(bytes.begin(), bytes.end());
}

// The feed against a real server on 127.0.0.1, a fresh data folder and recording services; the
// network's answers are awaited in real time, frames and tweens run on the fixture's clock.
class TavloPromoTest : public testsupport::GameFixture {
 protected:
  void SetUp() override {
    GameFixture::SetUp();
    // The recording services are rooted in the temp folder, so the store, the link log and the ad
    // calls of each test stay apart.
    services = std::make_unique<platform::services::testing::RecordingServices>(folder.path());
    game::AdsManager::reset();
    savedY = platform::system::Capabilities::screenResolutionY();
    // A height of 1334 makes the device a phone; the tablet test overrides it with 1536 × 2048.
    platform::system::Capabilities::setScreenResolution(platform::system::Capabilities::screenResolutionX(), 1334);
    // The local server speaks plain http, which the transport refuses unless this is set.
    game::Constants::CROSSPROMO_ALLOW_HTTP = true;
    addTexture("white", 16, 16);
    addTexture("close", 60, 40, 0xffe04040);
    addTexture("validate", 60, 40, 0xff40e040);
    // A base screen under the overlay, so the stack is never empty while a promo comes and goes.
    manager().pushState(std::make_shared<game::ZuGameState>());
  }
  void TearDown() override {
    // The feed is reset and the globals restored before the fixture tears down; the recording
    // services are dropped last.
    TavloPromo::reset();
    game::Constants::CROSSPROMO_URL_PHONE.clear();
    game::Constants::CROSSPROMO_URL_TABLET.clear();
    game::Constants::CROSSPROMO_ALLOW_HTTP = false;
    platform::system::Capabilities::setScreenResolution(platform::system::Capabilities::screenResolutionX(), savedY);
    game::AdsManager::reset();
    GameFixture::TearDown();
    services.reset();
  }

  // A new server with the list at /list ("{HOST}" in it becomes the server's address), two pictures
  // and `extra` routes (which win; their bodies get "{HOST}" replaced too).
  void serve(const std::string& list, Routes extra = {}) {
    // emplace leaves an existing key untouched, so a route passed in `extra` wins over these
    // defaults.
    extra.emplace("/list", LocalHttpServer::Response{200, {{"Content-Type", "application/json"}}, list});
    extra.emplace("/a.png", LocalHttpServer::Response{200, {}, png(400, 300)});
    extra.emplace("/b.png", LocalHttpServer::Response{200, {}, png(300, 600, 0xffc07030)});
    // The server starts with no routes so its address is known before any body is patched with it.
    server = std::make_unique<LocalHttpServer>(Routes{});
    const std::string host = server->url("");
    for (auto& [path, response] : extra) {
      // The search resumes just past the inserted address, so an address that itself held "{HOST}"
      // could not loop; 6 is the length of "{HOST}".
      for (std::size_t at = 0; (at = response.body.find("{HOST}", at)) != std::string::npos; at += host.size())
        response.body.replace(at, 6, host);
      server->setRoute(path, response);
    }
    // Phone and tablet point to the same list; the two are told apart by the query the feed adds.
    game::Constants::CROSSPROMO_URL_PHONE = server->url("/list");
    game::Constants::CROSSPROMO_URL_TABLET = server->url("/list");
  }

  // One frame of the game: the main loop's deferred calls, the tweens and the screens.
  void frame(double seconds = 1.0 / 60) {
    // Deferred calls run first, so a network answer that arrived is handled in this same frame.
    platform::MainLoop::instance().pump();
    tweenFrame(seconds);
    engineFrame(seconds);
  }
  void frames(double seconds) {
    // Rounded to the nearest frame count: 0.35 s gives 21 frames, 0.5 s gives 30.
    for (int i = 0; i < static_cast<int>(seconds * 60 + 0.5); ++i) frame();
  }
  // Frames until `done` holds, waiting for the network in real time (5 s at most).
  template <typename F>
  bool until(F done) {
    // Only a guard against a hung test: a loaded machine may take its time over the local server.
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    // Each pass advances the game clock by exactly one frame, whatever the real wait; the short
    // sleep gives the server and the transfer time between frames.
    while (std::chrono::steady_clock::now() < end) {
      frame();
      if (done()) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return false;
  }
  // The feed has finished and let go of itself.
  bool settled() {
    return until([] { return !TavloPromo::current(); });
  }
  std::shared_ptr<game::PromoState> overlay() {
    // The overlay is held in the manager's promo slot, not on the state stack, so getTopState()
    // never returns it.
    return std::dynamic_pointer_cast<game::PromoState>(manager().promoState);
  }
  bool overlayUp() {
    return until([this] { return overlay() != nullptr; });
  }
  // True once any recorded ad call asked for the bottom banner, even if other calls followed.
  bool banner() const { return services->ads->called("showBanner bottom"); }
  std::vector<std::string> links() const {
    std::vector<std::string> out;
    for (const auto& call : services->linkOpener->calls) out.push_back(call);
    return out;
  }
  // The store's record as it lies on disk.
  platform::Variant stored() const {
    auto text = folder.read("stores/data.json");
    // An absent store reads as empty text and gives null, as does a root that is not a map.
    if (text.empty()) return nullptr;
    auto root = platform::Json::parse(text);
    return root.isMap() ? root.mapPtr()->get("crosspromo") : platform::Variant(nullptr);
  }
  double storedCount(const std::string& id) const {
    auto record = stored();
    // NaN means "no count stored for this id", which the tests keep apart from a stored 0.
    return record.isMap() && record.mapPtr()->has(id) ? record.mapPtr()->get(id).toNumber() : NAN;
  }
  void storeCounts(const std::string& json) const {
    // Replaces the whole store file with only the cross-promotion record.
    folder.write("stores/data.json", "{\"crosspromo\":" + json + "}");
  }
  void tapAt(double x, double y) {
    // H_DIFF turns the design y into the manager's y; down and up arrive in the same frame.
    manager().onMouseDown(x, y + game::Constants::H_DIFF);
    manager().onMouseUp(x, y + game::Constants::H_DIFF);
  }
  // The overlay's picture is centred at (350, 400), so this tap lands on it away from the buttons.
  void tapPicture() { tapAt(350, 400); }
  void tapButton(const std::shared_ptr<game::ZuFlatButtonPromo>& button) {
    tapAt(button->x(), button->y());
  }

  testsupport::TempFolder folder;
  std::unique_ptr<platform::services::testing::RecordingServices> services;
  std::unique_ptr<LocalHttpServer> server;
  int savedY = 0;
};

// One id is a JSON number and one a string; Repeat is the number of showings each campaign may
// have.
const std::string kTwoCampaigns = R"({"apps":[
  {"Id": 7, "Image": "{HOST}/a.png", "Link": "https://store.example/app/seven", "Appname": "seven", "Repeat": 2},
  {"Id": "eight", "Image": "{HOST}/b.png", "Link": "https://store.example/app/eight", "Appname": "eight", "Repeat": 1}
]})";

TEST_F(TavloPromoTest, ShowsTheFirstCampaignCountsItAndOpensItsLinkAfterOneSecond) {
  serve(kTwoCampaigns);
  TavloPromo::start();
  ASSERT_TRUE(overlayUp());
  const auto lines = server->requestLines();
  ASSERT_GE(lines.size(), 2u);
  // The query names the app and the device kind; a phone reports iphone.
  EXPECT_EQ(lines[0], "GET /list?app=drifton&plateform=iphone HTTP/1.1");
  EXPECT_EQ(lines[1], "GET /a.png HTTP/1.1");
  // Counted and on disk at once; the second campaign entered with 0.
  EXPECT_EQ(storedCount("7"), 1);
  EXPECT_EQ(storedCount("eight"), 0);
  EXPECT_FALSE(banner());

  auto promo = overlay()->promo;
  ASSERT_NE(promo->banner, nullptr);
  // 400 x 300 on a phone: fit 700/400, then 0.92 of it; the buttons in the picture's lower corners.
  EXPECT_NEAR(promo->banner->scaleX(), 1.75 * 0.92, 1e-9);
  EXPECT_NEAR(promo->buttonClose->x(), 350 - 400 * 1.61 / 2 + 33 + 7, 1e-9);
  EXPECT_NEAR(promo->buttonOk->x(), 350 + 400 * 1.61 / 2 - 33 - 7, 1e-9);
  EXPECT_NEAR(promo->buttonOk->y(), 400 + 300 * 1.61 / 2 - 22 - 7, 1e-9);

  frames(0.5);
  // 0.5 s covers the 0.3 s fade, which starts at the overlay's second update.
  EXPECT_NEAR(overlay()->alpha(), 1, 1e-9) << "faded in over 0.3 s from the second update";
  // The overlay has been up for less than a second, so this tap is ignored.
  tapPicture();
  frames(0.1);
  EXPECT_FALSE(overlay()->hidding) << "the picture waits one second";
  EXPECT_TRUE(links().empty());

  frames(0.5);
  tapPicture();
  // The link is opened at the tap, but the banner waits for the 0.35 s fade out.
  EXPECT_EQ(links(), (std::vector<std::string>{"navigateToURL https://store.example/app/seven"}));
  EXPECT_FALSE(banner());
  frames(0.35);
  EXPECT_EQ(manager().promoState, nullptr);
  EXPECT_TRUE(banner()) << "the banner comes once the overlay is gone";
  EXPECT_TRUE(settled());
  // The finished feed removed its picture from itself, so none of its children stay alive.
  EXPECT_EQ(promo->numChildren(), 0) << "the feed let go of its picture";
}

// The overlay's picture is fitted again after a resize, its buttons on its lower corners: a tall picture
// follows the stage's height.
TEST_F(TavloPromoTest, AResizeFitsThePictureAgain) {
  // A 300 × 600 picture is bounded by the height, so its scale follows SCREEN_HEIGHT.
  serve(R"({"apps":[{"Id": "tall", "Image": "{HOST}/b.png", "Repeat": 1}]})");
  TavloPromo::start();
  ASSERT_TRUE(overlayUp());
  auto promo = overlay()->promo;
  ASSERT_NE(promo->banner, nullptr);
  const double kept = game::Constants::SCREEN_HEIGHT;
  for (const double height : {1300.0, 933.0}) {
    SCOPED_TRACE(height);
    game::Constants::SCREEN_HEIGHT = height;
    manager().layout();
    // 300 x 600 on a phone: fit the height, then 0.92 of it.
    const double scale = height / 600 * 0.92;
    EXPECT_NEAR(promo->banner->scaleX(), scale, 1e-9);
    EXPECT_NEAR(promo->buttonOk->y(), 400 + 600 * scale / 2 - 22 - 7, 1e-9);
  }
  // SCREEN_HEIGHT is process-wide, so it is put back and laid out again for the tests after this
  // one.
  game::Constants::SCREEN_HEIGHT = kept;
  manager().layout();
}

TEST_F(TavloPromoTest, OnATabletTheQueryAndTheScalesAreTheTablets) {
  // 1536 × 2048 makes the device a tablet: the query says ipad, the picture takes 0.7 of the fit
  // and the buttons are drawn at half size.
  platform::system::Capabilities::setScreenResolution(1536, 2048);
  serve(kTwoCampaigns);
  TavloPromo::start();
  ASSERT_TRUE(overlayUp());
  EXPECT_EQ(server->requestLines().at(0), "GET /list?app=drifton&plateform=ipad HTTP/1.1");
  auto promo = overlay()->promo;
  EXPECT_NEAR(promo->banner->scaleX(), 1.75 * 0.7, 1e-9);
  EXPECT_NEAR(promo->buttonClose->scaleX(), 0.5, 1e-9);
}

TEST_F(TavloPromoTest, CampaignsTakeTurnsByListOrderRepeatAndInstalledApps) {
  serve(kTwoCampaigns);
  struct Case {
    std::string stored;
    std::set<std::string> installed;
    std::string expectedPicture;  // "" : nothing qualifies, the banner shows
  };
  const std::vector<Case> cases{
      {R"({"7": 1})", {}, "/a.png"},            // impressions left: still the first
      {R"({"7": 2})", {}, "/b.png"},            // the first used up
      {R"({"7": 0})", {"seven://"}, "/b.png"},  // the first app installed
      {R"({"7": 2, "eight": 1})", {}, ""},      // all used up
      {R"({"7": 0, "eight": 0})", {"seven://", "eight://"}, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.stored);
    storeCounts(c.stored);
    services->appQuery->installed = c.installed;
    services->ads->calls.clear();
    // With nothing to show, exactly one request, the list, follows this point: no picture is
    // fetched.
    const auto before = server->requests().size();
    TavloPromo::start();
    // The wait ends on either outcome: an overlay, or a feed that finished without one.
    ASSERT_TRUE(until([this] { return overlay() || !TavloPromo::current(); }));
    if (c.expectedPicture.empty()) {
      EXPECT_TRUE(banner());
      EXPECT_EQ(server->requests().size(), before + 1);
    } else {
      ASSERT_TRUE(overlayUp());
      EXPECT_EQ(server->requests().back(), c.expectedPicture);
      EXPECT_FALSE(banner());
      // The overlay is dropped so the next case starts from a bare screen; the store keeps the
      // count this case added.
      TavloPromo::reset();
    }
  }
}

TEST_F(TavloPromoTest, AKeptCountOfACampaignNoLongerListedStays) {
  storeCounts(R"({"old": 3})");
  serve(kTwoCampaigns);
  TavloPromo::start();
  ASSERT_TRUE(overlayUp());
  // Counts of campaigns missing from the new list are kept while the store stays within its
  // budget.
  EXPECT_EQ(storedCount("old"), 3);
  EXPECT_EQ(storedCount("7"), 1);
}

TEST_F(TavloPromoTest, AnswersWithNothingToShowLeaveTheOverlayAndMaybeTheBanner) {
  struct Case {
    const char* name;
    LocalHttpServer::Response list;
    bool bannerExpected;
  };
  const std::vector<Case> cases{
      {"404", {404, {}, "{\"apps\":[]}"}, false},
      {"500", {500, {}, "oops"}, false},
      {"garbage", {200, {}, "\x01\xff<html>not json"}, false},
      {"apps not a list", {200, {}, R"({"apps": {"Id": 1}})"}, false},
      {"no apps", {200, {}, R"({"other": []})"}, false},
      {"null", {200, {}, "null"}, false},
      {"truncated", {200, {}, R"({"apps":[{"Id":1,"Image":"x","Repeat":1}]})", 0, true, 12}, false},
      {"too large", {200, {}, "{\"apps\":[" + std::string(300 * 1024, ' ') + "]}"}, false},
      {"redirect to nowhere", {302, {}, R"({"apps": []})"}, false},
      {"redirect loop", {302, {{"Location", "/list"}}, ""}, false},
      {"empty list", {200, {}, R"({"apps": []})"}, true},
      {"only unusable entries",
       {200, {}, R"({"apps": [1, "x", null, [], {"Id": null}, {"Id": true}, {"Id": ""}, {"Image": "a"}]})"}, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    serve("", Routes{{"/list", c.list}});
    services->ads->calls.clear();
    TavloPromo::start();
    ASSERT_TRUE(settled());
    EXPECT_EQ(manager().promoState, nullptr);
    EXPECT_EQ(banner(), c.bannerExpected);
    // Every request must be for the list, query included; no picture was asked for.
    for (const auto& path : server->requests()) EXPECT_EQ(path.substr(0, 5), "/list") << "no picture asked for";
    if (std::string(c.name) == "redirect loop") {
      // The first request plus one for each redirect followed before the feed gives up.
      EXPECT_EQ(server->requests().size(), 1u + TavloPromo::MAX_REDIRECTS);
    }
  }
}

TEST_F(TavloPromoTest, TheWalkReachesTheLastCampaignOfALongList) {
  std::string list = R"({"apps":[)";
  // 300 campaigns with Repeat 0 may never show, so the walk has to reach the last entry to find
  // one.
  for (int i = 0; i < 300; ++i) list += "{\"Id\":" + std::to_string(i) + ",\"Image\":\"{HOST}/b.png\",\"Repeat\":0},";
  list += R"({"Id":"last","Image":"{HOST}/a.png","Repeat":1}]})";
  serve(list);
  TavloPromo::start();
  ASSERT_TRUE(until([this] { return overlay() || !TavloPromo::current(); }));
  ASSERT_NE(overlay(), nullptr) << "no campaign shown";
  EXPECT_EQ(server->requests().back(), "/a.png");
  EXPECT_EQ(storedCount("last"), 1);
  // A skipped campaign is still entered in the store with 0.
  EXPECT_EQ(storedCount("299"), 0);
  EXPECT_FALSE(banner());
}

TEST_F(TavloPromoTest, CountsThatWouldOutgrowTheStoreKeepOnlyTheListedCampaigns) {
  // Old counts filling the store up to just under what a start reads; the new list's counts push past it.
  std::string counts = "{";
  const std::string pad(54, 'x');
  // Each key is 54 pad characters plus six digits; with quotes and ":1," an entry takes 65 bytes,
  // so 16100 of them make about 1.05 MB.
  for (int i = 0; i < 16100; ++i) counts += "\"" + pad + std::to_string(100000 + i) + "\":1,";
  counts += "\"7\":0}";
  storeCounts(counts);
  ASSERT_LT(folder.read("stores/data.json").size(), platform::services::SharedObject::MAX_BYTES);
  std::string list = R"({"apps":[)";
  for (int i = 0; i < 300; ++i)
    list += "{\"Id\":\"" + pad + std::to_string(i) + "\",\"Image\":\"{HOST}/b.png\",\"Repeat\":0},";
  list += R"({"Id":"7","Image":"{HOST}/a.png","Repeat":1}]})";
  serve(list);
  TavloPromo::start();
  ASSERT_TRUE(overlayUp());
  EXPECT_EQ(storedCount("7"), 1) << "the shown campaign's count was not saved";
  EXPECT_EQ(storedCount(pad + "299"), 0);
  // To make room, the old unlisted counts are dropped while the listed ones stay, and the file
  // ends within STORE_BUDGET_BYTES.
  EXPECT_TRUE(std::isnan(storedCount(pad + "100000")));
  EXPECT_LE(folder.read("stores/data.json").size(), TavloPromo::STORE_BUDGET_BYTES);
}

TEST_F(TavloPromoTest, UnusableEntriesAreSkippedAndTheScanGoesOn) {
  // A bare number, an object as Id and an Id holding a control character are each skipped; only
  // "ok" qualifies.
  serve(R"({"apps": [42, {"Id": {"x": 1}, "Image": "{HOST}/b.png", "Repeat": 5},
      {"Id": "\u0001bad", "Image": "{HOST}/b.png", "Repeat": 5}, {"Id": "ok", "Image": "{HOST}/a.png", "Repeat": 1}]})");
  TavloPromo::start();
  ASSERT_TRUE(overlayUp());
  EXPECT_EQ(server->requests().back(), "/a.png");
  EXPECT_EQ(storedCount("ok"), 1);
  auto record = stored();
  ASSERT_TRUE(record.isMap());
  // The skipped entries leave no key in the store: only "ok" is there.
  EXPECT_EQ(record.mapPtr()->size(), 1u);
}

TEST_F(TavloPromoTest, PicturesThatCannotBeShownPushNothingAndCountAFailure) {
  // One pixel wider than the 2048 the feed accepts.
  const std::string big = png(2049, 4);
  struct Case {
    const char* name;
    LocalHttpServer::Response picture;
    bool dropValidate;
  };
  const std::vector<Case> cases{
      {"404", {404, {}, "no"}, false},
      {"garbage", {200, {}, "GIF89a but not really"}, false},
      {"no known type", {200, {}, "plain words"}, false},
      {"truncated", {200, {}, png(64, 64), 0, true, 40}, false},
      {"wider than 2048", {200, {}, big}, false},
      {"no validate picture", {200, {}, png(64, 64)}, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Erased only for the last case, so its missing validate picture is the failure that case
    // tests.
    if (c.dropValidate) textures.erase("validate");
    serve(R"({"apps":[{"Id":1,"Image":"{HOST}/p.png","Link":"https://x.example","Repeat":3}]})",
          Routes{{"/p.png", c.picture}});
    services->ads->calls.clear();
    auto feed = TavloPromo::start();
    ASSERT_TRUE(settled());
    EXPECT_EQ(manager().promoState, nullptr);
    // Each case counts exactly one failed download and leaves no picture in the feed.
    EXPECT_EQ(feed->failedDownloads, 1);
    EXPECT_EQ(feed->numChildren(), 0);
    EXPECT_FALSE(banner());
    EXPECT_TRUE(std::isnan(storedCount("1")) || storedCount("1") == 0) << "nothing counted";
    // The failure leaves the base screen on the stack.
    EXPECT_EQ(manager().getTopState()->isPopped(), false);
  }
  int undecodable = 0;
  for (const auto& line : traces) {
    // No trace repeats the error code prefix twice.
    EXPECT_EQ(line.find("Error #2124: Error #2124"), std::string::npos) << line;
    // Only the "plain words" body reaches the decoder as a file of unknown type.
    undecodable += line.find("picture failed: Error #2124: Loaded file is an unknown type") != std::string::npos;
  }
  EXPECT_EQ(undecodable, 1) << "the picture of no known type";
}

TEST_F(TavloPromoTest, ACloseTapBeforeTheSecondUpdateStillCloses) {
  serve(kTwoCampaigns);
  TavloPromo::start();
  ASSERT_TRUE(until([this] { return manager().promoState != nullptr; }));
  auto state = overlay();
  // The close tap comes before the overlay's second update, when its fade in has not yet begun.
  EXPECT_LE(state->counter, 1);
  tapButton(state->promo->buttonClose);
  EXPECT_TRUE(state->hidding);
  frames(0.5);
  // Half a second later the overlay must be gone, so the fade in that starts afterwards has not
  // undone the close.
  EXPECT_EQ(manager().promoState, nullptr) << "the fade-in did not replace the closing fade";
  EXPECT_TRUE(banner());
  EXPECT_TRUE(links().empty());
}

TEST_F(TavloPromoTest, ValidateTakesTheOfferAtOnceAndRepeatedClosesCloseOnce) {
  serve(kTwoCampaigns);
  TavloPromo::start();
  ASSERT_TRUE(overlayUp());
  frames(0.1);
  auto state = overlay();
  // Validate needs no one-second wait; the back key and the close that follow it add neither a
  // link nor a second banner.
  tapButton(state->promo->buttonOk);
  state->onAndroidBackTouch();
  tapButton(state->promo->buttonClose);
  EXPECT_EQ(links(), (std::vector<std::string>{"navigateToURL https://store.example/app/seven"}));
  frames(0.5);
  EXPECT_EQ(manager().promoState, nullptr);
  int banners = 0;
  for (const auto& call : services->ads->calls) banners += call == "showBanner bottom";
  EXPECT_EQ(banners, 1);
}

TEST_F(TavloPromoTest, APressThatSlidesOffAButtonIsCancelled) {
  serve(kTwoCampaigns);
  TavloPromo::start();
  ASSERT_TRUE(overlayUp());
  auto close = overlay()->promo->buttonClose;
  const double h = game::Constants::H_DIFF;
  manager().onMouseDown(close->x(), close->y() + h);
  EXPECT_TRUE(close->selected);
  EXPECT_EQ(close->picture->color(), game::ZuFlatButtonPromo::PRESSED_TINT);
  // Moving 300 units off the button clears its pressed state, so the release neither closes the
  // overlay nor opens a link.
  manager().onMouseMove(close->x() + 300, close->y() + h);
  manager().onMouseUp(close->x() + 300, close->y() + h);
  EXPECT_FALSE(close->selected);
  EXPECT_EQ(close->picture->color(), game::ZuFlatButtonPromo::NORMAL_TINT);
  EXPECT_FALSE(overlay()->hidding);
}

TEST_F(TavloPromoTest, UnsafeLinksCloseTheOverlayAndOpenNothing) {
  const std::vector<std::string> badLinks{"javascript:alert(1)", "file:///etc/passwd", "https://x.example/\\u0007bell",
                                          "https://x.example/" + std::string(2048, 'a'), ""};
  for (const auto& link : badLinks) {
    SCOPED_TRACE(link.substr(0, 40));
    // Repeat 100 keeps the campaign eligible in every case, although the store keeps counting
    // across them.
    serve(R"({"apps":[{"Id":"c","Image":"{HOST}/a.png","Link":")" + link + R"(","Repeat":100}]})");
    TavloPromo::start();
    ASSERT_TRUE(overlayUp());
    // Past the one-second wait, so the picture tap is taken and the link has to be refused.
    frames(1.1);
    tapPicture();
    frames(0.5);
    EXPECT_EQ(manager().promoState, nullptr);
    EXPECT_TRUE(links().empty());
    ASSERT_TRUE(settled());
  }
}

TEST_F(TavloPromoTest, TransportRefusesPlainHttpUnlessAllowedAndPicturesOfOtherSchemes) {
  game::Constants::CROSSPROMO_ALLOW_HTTP = false;
  serve(kTwoCampaigns);
  TavloPromo::start();
  ASSERT_TRUE(settled());
  // The refusal happens before any connection, so the server sees nothing; with the list unread,
  // no banner shows.
  EXPECT_TRUE(server->requests().empty()) << "the list is not fetched over plain http";
  EXPECT_FALSE(banner());

  game::Constants::CROSSPROMO_ALLOW_HTTP = true;
  serve(R"({"apps":[{"Id":1,"Image":"file:///etc/hosts","Repeat":9},{"Id":2,"Image":"ftp://127.0.0.1/b.png","Repeat":9}]})");
  TavloPromo::start();
  ASSERT_TRUE(settled());
  // Only the list is fetched: file and ftp pictures are refused without a request, and with no
  // campaign left the banner shows.
  EXPECT_EQ(server->requests().size(), 1u);
  EXPECT_TRUE(banner()) << "no campaign with a picture it may fetch";
  auto named = [this](const std::string& text) {
    return std::count_if(traces.begin(), traces.end(), [&](const std::string& l) { return l.find(text) != std::string::npos; });
  };
  EXPECT_EQ(named("skipped: its picture is not an http or https address"), 2);
  EXPECT_EQ(named("not an https address"), 0) << "http is allowed here";
}

// A long list of refused pictures names a few of them and counts the rest, as the new campaigns are.
TEST_F(TavloPromoTest, RefusedPicturesAreNamedUpToTheBoundThenCounted) {
  // 500 campaigns beyond the bound, plus the usable last one.
  const std::size_t refused = TavloPromo::MAX_CAMPAIGN_NOTES + 500;
  std::string list = R"({"apps":[)";
  for (std::size_t i = 0; i < refused; ++i)
    list += "{\"Id\":" + std::to_string(i) + ",\"Image\":\"ftp://x/p.png\",\"Repeat\":1},";
  list += R"({"Id":"last","Image":"{HOST}/a.png","Repeat":1}]})";
  serve(list);
  TavloPromo::start();
  ASSERT_TRUE(overlayUp());
  auto named = [this](const std::string& text) {
    return std::count_if(traces.begin(), traces.end(), [&](const std::string& l) { return l.find(text) != std::string::npos; });
  };
  const auto bound = std::ptrdiff_t(TavloPromo::MAX_CAMPAIGN_NOTES);
  EXPECT_EQ(named("skipped: its picture is not an http or https address"), bound);
  EXPECT_EQ(named("campaigns skipped as their picture is not an http or https address: 500 more"), 1);
  EXPECT_EQ(named("new capaign into this.stats:"), bound);
  // Every entry is new to the store: the bound's worth are named, and the rest, 500 refused plus
  // the last, are counted as 501.
  EXPECT_EQ(named("new capaigns into this.stats: 501 more"), 1);
}

TEST_F(TavloPromoTest, ASlowServerLeavesTheFramesRunning) {
  // The slow answer for the list is set through the Response's extra field.
  serve(kTwoCampaigns, Routes{{"/list", {200, {}, kTwoCampaigns, 600}}});
  auto screen = manager().getTopState();
  TavloPromo::start();
  frames(0.2);
  // Twelve frames of 1/60 s add up to 0.2 s of screen time, so no frame was held up waiting for
  // the server.
  EXPECT_NEAR(screen->liveTime, 0.2, 1e-6) << "every frame ran while the list was on its way";
  EXPECT_EQ(manager().promoState, nullptr);
  ASSERT_TRUE(overlayUp());
}

TEST_F(TavloPromoTest, NoEndpointMeansNoFeedAndTheBanner) {
  // No endpoint is set in this test, so the feed ends at once and the banner shows.
  TavloPromo::start();
  ASSERT_TRUE(settled());
  EXPECT_TRUE(banner());
}

TEST_F(TavloPromoTest, Screenshot) {
  serve(kTwoCampaigns, Routes{{"/a.png", {200, {}, png(480, 640, 0xff2a9df4)}}});
  // The manager is added under the engine's root, so render() draws the screens and the overlay.
  static_cast<engine::display::Sprite*>(engine->root())->addChild(mManager);
  auto screen = std::make_shared<game::ZuGameState>();
  manager().changeState(screen);
  auto sky = game::Utils::CreateCenteredImageWithSize("white", 700, 800);
  screen->addChild(sky);
  sky->setColor(0xe8c070);
  sky->setX(350);
  sky->setY(400);
  TavloPromo::start();
  ASSERT_TRUE(overlayUp());
  frames(0.5);
  render();
  auto shot = snapshot("promo-overlay");
  // The backdrop darkens the screen at the edge; the picture sits in the middle.
  const std::uint32_t edge = shot->getPixel(2, 2), middle = shot->getPixel(shot->width() / 2, shot->height() / 2);
  // The sky's red channel is 0xe8; under the backdrop the edge falls below 0x60.
  EXPECT_LT((edge >> 16) & 0xff, 0x60);
  // Compared without its top byte, the middle pixel equals the served picture's colour exactly.
  EXPECT_EQ(middle, 0x2a9df4u);
}

TEST(CampaignListTest, ReadsIdsAsStoreKeysOnly) {
  struct Case {
    const char* json;
    std::string id;
  };
  const std::vector<Case> cases{
      {"7", "7"}, {"7.5", "7.5"}, {"\"abc\"", "abc"}, {"\"\"", ""}, {"null", ""}, {"true", ""},
      {"[1]", ""}, {"{}", ""}, {"\"a\\nb\"", ""}, {"1e400", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.json);
    platform::Variant value;
    try {
      value = platform::Json::parse(c.json);
    } catch (const std::exception&) {
      // 1e400 is beyond double range; if the parser throws on it, infinity stands for the value
      // instead, and either way the id is "".
      value = platform::Variant(HUGE_VAL);
    }
    EXPECT_EQ(CampaignList::idOf(value), c.id);
  }
  // 64 characters is the longest id kept; 65 gives "".
  EXPECT_EQ(CampaignList::idOf(platform::Variant(std::string(64, 'k'))).size(), 64u);
  EXPECT_EQ(CampaignList::idOf(platform::Variant(std::string(65, 'k'))), "");
}

TEST(CampaignListTest, KeepsEveryCampaignAndReadsRepeatOnlyAsANumber) {
  // A Repeat given as the string "3" is not a number, and a missing Repeat reads the same way.
  std::string text = R"({"apps":[{"Id":"s","Repeat":"3"},{"Id":"n"})";
  for (int i = 0; i < 300; ++i) text += ",{\"Id\":" + std::to_string(i) + ",\"Repeat\":1}";
  text += "]}";
  auto list = CampaignList::parse(text);
  ASSERT_EQ(list.outcome, CampaignList::Outcome::Campaigns);
  // All 302 entries are kept, with none dropped for the length of the list.
  ASSERT_EQ(list.campaigns.size(), 302u);
  EXPECT_EQ(list.campaigns.back().id, "299");
  EXPECT_TRUE(std::isnan(list.campaigns[0].repeat));
  EXPECT_TRUE(std::isnan(list.campaigns[1].repeat));
  EXPECT_EQ(list.campaigns[2].repeat, 1);
}

TEST(CampaignListTest, TheDebugExcerptIsShortAndOnOneLine) {
  // A newline and an escape character inside the text, followed by 1000 more bytes.
  const std::string text = "{\"a\":\n\"\x1b[31m\"}" + std::string(1000, 'x');
  const std::string line = CampaignList::excerpt(text);
  EXPECT_EQ(line.find('\n'), std::string::npos);
  EXPECT_EQ(line.find('\x1b'), std::string::npos);
  EXPECT_NE(line.find("\\x1b[31m"), std::string::npos);
  // The limit allows 64 bytes beyond MAX_EXCERPT for escapes and the closing mark.
  EXPECT_LE(line.size(), CampaignList::MAX_EXCERPT + 64);
}

TEST(CampaignListTest, TheDebugExcerptKeepsUtf8AndEscapesBrokenBytesAndC1Controls) {
  struct Case {
    std::string text, shown;
  } cases[] = {
      {"caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x99\x82", "caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x99\x82"},  // kept whole
      {"a\xff\xfe b", "a\\xff\\xfe b"},                                // never UTF-8
      {"\xc3(", "\\xc3("},                                                // a lead byte without its follower
      {"\x80x", "\\x80x"},                                                // a stray continuation byte
      {"\xc0\xaf", "\\xc0\\xaf"},                                        // an overlong '/'
      {"\xed\xa0\x80", "\\xed\\xa0\\x80"},                              // a surrogate
      {"[\xc2\x9b" "31m]", "[\\u009b" "31m]"},                             // C1 CSI, as UTF-8
      {"\xc2\x85\xc2\xa0", "\\u0085\xc2\xa0"},                          // NEL escaped, NBSP kept
  };
  for (const Case& c : cases) EXPECT_EQ(CampaignList::excerpt(c.text), c.shown) << c.shown;
  // A character cut by the limit shows as its bytes, never past the limit.
  const std::string cut = std::string(CampaignList::MAX_EXCERPT - 1, 'x') + "\xc3\xa9";
  EXPECT_EQ(CampaignList::excerpt(cut), std::string(CampaignList::MAX_EXCERPT - 1, 'x') + "\\xc3...");
}

}  // namespace
