// A profile of many 6-character keys, side by side: keys chosen offline so that a fixed, unseeded
// std::hash<string_view> puts them all in the first slots of every index table big enough to matter
// (what someone who wants a start-up to stall would write), and random keys of the same shape. For each:
// Json::parse of the text, then GameData's load and save of the store holding it, as at start-up and at
// exit. JSON_BENCH_KEYS sets the key count (100,000), JSON_BENCH_RUNS the runs per figure (3), and
// JSON_BENCH_PARSE_ONLY=1 leaves out the store (for a build where one parse takes minutes).
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <random>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "bench/support/Timing.h"
#include "game/framework/GameData.h"
#include "platform/Json.h"
#include "platform/services/testing/RecordingServices.h"
#include "tests/support/TempFolder.h"

namespace {

using bench::msSince;
using bench::Timing;
using bench::timed;
using Clock = std::chrono::steady_clock;

int envOr(const char* name, int fallback) {
  const char* value = std::getenv(name);
  return value && std::atoi(value) > 0 ? std::atoi(value) : fallback;
}

constexpr std::string_view kAlphabet = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
constexpr int kKeyLength = 6;
// Hashes that fall below this in a table's slots all land in one run at its start.
constexpr std::size_t kFirstSlots = 1024;

// The table an index of `keys` entries ends in: a power of two of at least 64 slots, at most half full.
std::size_t finalTableSlots(std::size_t keys) {
  std::size_t slots = 64;
  while (slots < keys * 2) slots *= 2;
  return slots;
}

// Keys in counting order whose fixed hash lands in the first slots of the final table, and so of every
// table from kFirstSlots slots up: the search an attacker runs once, offline.
std::vector<std::string> chosenKeys(std::size_t count, std::size_t& tried) {
  const std::size_t mask = finalTableSlots(count) - 1;
  std::vector<std::string> keys;
  std::string key(kKeyLength, kAlphabet[0]);
  std::vector<std::size_t> digits(kKeyLength, 0);
  tried = 0;
  while (keys.size() < count) {
    ++tried;
    if ((std::hash<std::string_view>{}(key) & mask) < kFirstSlots) keys.push_back(key);
    for (int d = kKeyLength - 1; d >= 0; --d) {
      if (++digits[std::size_t(d)] < kAlphabet.size()) {
        key[std::size_t(d)] = kAlphabet[digits[std::size_t(d)]];
        break;
      }
      digits[std::size_t(d)] = 0;
      key[std::size_t(d)] = kAlphabet[0];
    }
  }
  return keys;
}

std::vector<std::string> randomKeys(std::size_t count) {
  std::mt19937_64 random(23);
  std::uniform_int_distribution<std::size_t> pick(0, kAlphabet.size() - 1);
  std::unordered_set<std::string> seen;
  std::vector<std::string> keys;
  while (keys.size() < count) {
    std::string key;
    for (int i = 0; i < kKeyLength; ++i) key.push_back(kAlphabet[pick(random)]);
    if (seen.insert(key).second) keys.push_back(std::move(key));
  }
  return keys;
}

// The profile's own keys, then the many others.
std::string profile(const std::vector<std::string>& keys) {
  std::string text =
      R"({"bestScore":120,"gold":340,"currentCharacterID":3,"availableCharacters":[0,3,7],"scoreAllTime":5400,)"
      R"("gamesPlayed":61,"soundEnabled":true,"musicEnabled":false,"needShowRateMe":false)";
  for (const std::string& key : keys) {
    text += ",\"";
    text += key;
    text += "\":0";
  }
  return text + "}";
}

void report(const char* what, const Timing& t, int runs) {
  std::printf("  %-58s first %10.2f ms, median of %d %10.2f ms\n", what, t.first, runs, t.median);
  std::fflush(stdout);
}

void measure(const char* title, const std::vector<std::string>& keys, int runs) {
  const std::string text = profile(keys);
  std::printf("%s: %zu keys, %zu bytes\n", title, keys.size(), text.size());
  std::fflush(stdout);
  report("Json::parse", timed(runs, [&] { (void)platform::Json::parse(text); }), runs);
  if (std::getenv("JSON_BENCH_PARSE_ONLY")) return;

  testsupport::TempFolder folder;
  platform::services::testing::RecordingServices services(folder.path());
  folder.write("stores/" + game::GameData::SHARED_OBJECT_NAME + ".json", text);
  game::GameData::reset();
  report("GameData::load (start-up: the store opened and read)", timed(runs, [] {
           game::GameData::reset();
           game::GameData::getInstance().load();
         }),
         runs);
  // The first save puts the nine profile keys last; later ones find them there.
  report("GameData::save after a load (first save: the keys put last)", timed(1, [] { game::GameData::getInstance().save(); }),
         1);
  report("GameData::save again (written and synced)", timed(runs, [] { game::GameData::getInstance().save(); }), runs);
  game::GameData::reset();
}

}  // namespace

int main() {
  const auto count = std::size_t(envOr("JSON_BENCH_KEYS", 100000));
  const int runs = envOr("JSON_BENCH_RUNS", 3);
  std::size_t tried = 0;
  const auto start = Clock::now();
  const std::vector<std::string> chosen = chosenKeys(count, tried);
  std::printf("Chosen keys: %zu of %zu tried land in the first %zu of %zu slots (searched in %.0f ms)\n", count,
              tried, kFirstSlots, finalTableSlots(count), msSince(start));
  measure("Random keys", randomKeys(count), runs);
  measure("Chosen keys", chosen, runs);
  return 0;
}
