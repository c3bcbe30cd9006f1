// Outside data of many keys: a campaign list of about 33,000 keys just under the feed's 256 KiB cap,
// parsed and read; a profile of about 40,000 keys, parsed, loaded as the game loads it at start-up and
// saved; and the main menu's frames while that campaign list arrives from a local server, with the
// frame that receives it and the one that takes the read list against the menu's ordinary frame.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include <sys/resource.h>

#include "bench/support/Statistics.h"
#include "bench/support/Timing.h"
#include "engine/animation/Ticker.h"
#include "game/framework/Constants.h"
#include "game/framework/FrameworkLinks.h"
#include "game/framework/GameData.h"
#include "game/framework/Utils.h"
#include "game/menus/CampaignList.h"
#include "game/menus/MainState.h"
#include "game/menus/TavloPromo.h"
#include "game/services/AdsManager.h"
#include "platform/Json.h"
#include "platform/Log.h"
#include "platform/MainLoop.h"
#include "platform/services/testing/RecordingServices.h"
#include "tests/support/GameHost.h"
#include "tests/support/LocalHttpServer.h"
#include "tests/support/TempFolder.h"

namespace {

using bench::msSince;
using bench::Timing;
using bench::timed;
using Clock = std::chrono::steady_clock;

long minorFaults() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_minflt;
}

// The shortest distinct keys first, as a generator bent on many keys per byte would write them.
std::string shortKey(int i) {
  static const char kAlphabet[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789_$";
  constexpr int kBase = sizeof kAlphabet - 1;
  std::string key;
  int n = i, width = 1;
  for (int span = kBase; n >= span; span *= kBase) n -= span, ++width;
  for (int d = 0; d < width; ++d, n /= kBase) key.push_back(kAlphabet[n % kBase]);
  return key;
}

// One campaign that is never shown (Repeat 0) carrying the extra keys.
std::string campaignList(int keys) {
  std::string text = R"({"apps":[{"Id":1,"Image":"https://127.0.0.1/p.png","Link":"https://store.example/app","Appname":"a","Repeat":0)";
  for (int i = 0; i < keys; ++i) text += ",\"" + shortKey(i) + "\":0";
  return text + "}]}";
}

// The profile's own keys, then many more a damaged or hostile file may hold.
std::string profile(int keys) {
  std::string text =
      R"({"bestScore":120,"gold":340,"currentCharacterID":3,"availableCharacters":[0,3,7],"scoreAllTime":5400,)"
      R"("gamesPlayed":61,"soundEnabled":true,"musicEnabled":false,"needShowRateMe":false)";
  for (int i = 0; i < keys; ++i) text += ",\"k" + std::to_string(i) + "\":" + std::to_string(i);
  return text + "}";
}

// JSON_BENCH_RUNS=1 for a build whose parsing takes seconds.
int runs() {
  const char* value = std::getenv("JSON_BENCH_RUNS");
  return value && std::atoi(value) > 0 ? std::atoi(value) : 5;
}

void report(const char* what, const Timing& t) {
  std::printf("  %s: first %.2f ms, median of %d %.2f ms\n", what, t.first, runs(), t.median);
}

void parsing(const std::string& list, const std::string& stored) {
  const Timing listParse = timed(runs(), [&] { (void)platform::Json::parse(list); });
  const Timing listRead = timed(runs(), [&] { (void)game::CampaignList::parse(list); });
  std::printf("Campaign list: %zu bytes, %zu keys\n", list.size(),
              platform::Json::parse(list).mapPtr()->get("apps").arrayPtr()->at(0).mapPtr()->size());
  report("Json::parse", listParse);
  report("CampaignList::parse (parsed and read as the feed reads it)", listRead);

  testsupport::TempFolder folder;
  platform::services::testing::RecordingServices services(folder.path());
  folder.write("stores/" + game::GameData::SHARED_OBJECT_NAME + ".json", stored);
  // Loaded first, as at start-up; the first load's memory is mapped as it is first touched.
  const long faultsBefore = minorFaults();
  const Timing load = timed(1, [] { game::GameData::getInstance().load(); });
  const long firstLoadFaults = minorFaults() - faultsBefore;
  const Timing again = timed(runs(), [] { game::GameData::getInstance().load(); });
  const Timing profileParse = timed(runs(), [&] { (void)platform::Json::parse(stored); });
  const platform::Variant parsed = platform::Json::parse(stored);
  const Timing profilePrint = timed(runs(), [&] { (void)platform::Json::stringify(parsed); });
  const Timing save = timed(runs(), [] { game::GameData::getInstance().save(); });
  std::printf("Profile: %zu bytes, %zu keys\n", stored.size(), parsed.mapPtr()->size());
  report("loaded as the game starts (GameData::load: the store opened and read)", {load.first, again.median});
  std::printf("  (the first load took %ld page faults: first touches of fresh memory)\n", firstLoadFaults);
  report("Json::parse", profileParse);
  report("Json::stringify", profilePrint);
  report("saved as the game saves (GameData::save: opened, nine keys put last, written, synced)", save);
}

// The main menu at 60 frames a second; the feed starts at frame 60 and the list comes from a local
// server. A frame here: the main loop's deferred calls, the tweens, the screens' update and the render.
void arrival(const std::string& list) {
  testsupport::TempFolder folder;
  platform::services::testing::RecordingServices services(folder.path());
  testsupport::GameHost host(540, 960, "json bench");
  game::FrameworkLinks::get().startLoading = nullptr;
  host.loadGameAssets();
  host.startStateManager();
  game::GameData::reset();
  game::Utils::setSeed(4);
  game::AdsManager::reset();
  host.manager->changeState(std::make_shared<game::MainState>());

  testsupport::LocalHttpServer server({{"/list", {200, {{"Content-Type", "application/json"}}, list}}});
  game::Constants::CROSSPROMO_ALLOW_HTTP = true;
  game::Constants::CROSSPROMO_URL_PHONE = game::Constants::CROSSPROMO_URL_TABLET = server.url("/list");
  bool received = false;
  platform::Log::setSink([&](std::string_view line) {
    if (line.find("answer received") != std::string_view::npos) received = true;
  });

  constexpr int kStart = 60, kMost = 60 * 20;
  std::vector<double> ordinary;
  double arrivalFrame = -1, worstAfter = 0, doneFrame = -1;
  int arrivalAt = -1, doneAt = -1;
  for (int frame = 0; frame < kMost; ++frame) {
    if (frame == kStart) game::TavloPromo::start();
    const bool wasReceived = received;
    const bool wasDone = frame > kStart && !game::TavloPromo::current();
    const auto start = Clock::now();
    platform::MainLoop::instance().pump();
    host.frame();
    host.host.render();
    const double ms = msSince(start);
    if (frame < kStart) ordinary.push_back(ms);
    if (frame >= kStart) worstAfter = std::max(worstAfter, ms);
    if (received && !wasReceived) arrivalFrame = ms, arrivalAt = frame;
    if (frame > kStart && !wasDone && !game::TavloPromo::current()) doneFrame = ms, doneAt = frame;
    if (doneAt >= 0 && frame > doneAt + 10) break;
    std::this_thread::sleep_for(std::chrono::microseconds(16667));
  }
  platform::Log::setSink(nullptr);
  game::TavloPromo::reset();
  game::Constants::CROSSPROMO_URL_PHONE.clear();
  game::Constants::CROSSPROMO_URL_TABLET.clear();
  game::Constants::CROSSPROMO_ALLOW_HTTP = false;

  std::printf("Main menu while the campaign list arrives, 540 x 960 headless\n");
  std::printf("  ordinary frames (the %zu before the feed starts): median %.3f ms, worst %.3f ms\n", ordinary.size(),
              bench::median(ordinary), *std::max_element(ordinary.begin(), ordinary.end()));
  std::printf("  the frame that receives the list (frame %d): %.3f ms\n", arrivalAt, arrivalFrame);
  std::printf("  the frame that takes the read list and asks for the banner (frame %d): %.3f ms\n", doneAt - 1,
              doneFrame);
  std::printf("  worst frame from the feed's start to 10 frames after it is done: %.3f ms\n", worstAfter);
  std::printf("  banner asked for: %s\n", services.ads->called("showBanner bottom") ? "yes" : "no");
}

}  // namespace

int main() {
  if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) setenv("SDL_VIDEODRIVER", "offscreen", 0);
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  try {
    const std::string list = campaignList(33000);
    const std::string stored = profile(40000);
    parsing(list, stored);
    arrival(list);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "JsonBench: %s\n", e.what());
    return 1;
  }
  return 0;
}
