#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "platform/BlockPool.h"
#include "platform/Number.h"
#include "platform/Variant.h"

using platform::Variant;

TEST(Number, ToInt32TruncatesAndWraps) {
  struct Case { double in; std::int32_t out; };
  for (auto c : {Case{1.9, 1}, Case{-1.9, -1}, Case{NAN, 0}, Case{INFINITY, 0}, Case{4294967296.0 + 5, 5},
                 Case{2147483648.0, INT32_MIN}, Case{-2147483649.0, INT32_MAX}, Case{2147483647.9, INT32_MAX},
                 Case{-2147483648.9, INT32_MIN}, Case{-0.0, 0}, Case{-4294967296.0 - 3, -3}}) {
    EXPECT_EQ(platform::toInt32(c.in), c.out) << c.in;
  }
  EXPECT_EQ(platform::toUint32(-1), 4294967295u);
  EXPECT_EQ(platform::roundHalfUp(-2.5), -2);
  EXPECT_EQ(platform::roundHalfUp(2.5), 3);
}

TEST(Variant, ConversionsFollowTheOriginal) {
  EXPECT_TRUE(std::isnan(Variant().toNumber()));
  EXPECT_EQ(Variant(nullptr).toNumber(), 0);
  EXPECT_EQ(Variant(" 12.5 ").toNumber(), 12.5);
  EXPECT_EQ(Variant("").toNumber(), 0);
  EXPECT_EQ(Variant("0x1F").toNumber(), 31);
  EXPECT_TRUE(std::isnan(Variant("12px").toNumber()));
  EXPECT_EQ(Variant("-1e3").toNumber(), -1000);
  EXPECT_FALSE(Variant(0.0).toBoolean());
  EXPECT_FALSE(Variant(NAN).toBoolean());
  EXPECT_FALSE(Variant("").toBoolean());
  EXPECT_TRUE(Variant("0").toBoolean());
  EXPECT_EQ(Variant(true).toString(), "true");
  EXPECT_EQ(Variant::array({1, "a", nullptr}).toString(), "1,a,");
}

TEST(Variant, NumbersPrintLikeTheOriginal) {
  struct Case { double in; const char* out; };
  for (auto c : {Case{1, "1"}, Case{0.5, "0.5"}, Case{-3.25, "-3.25"}, Case{1e21, "1e+21"}, Case{123456789012, "123456789012"},
                 Case{0.000001, "0.000001"}, Case{1e-7, "1e-7"}, Case{0.1 + 0.2, "0.30000000000000004"},
                 Case{NAN, "NaN"}, Case{-INFINITY, "-Infinity"}, Case{-0.0, "0"}}) {
    EXPECT_EQ(platform::numberToString(c.in), c.out);
  }
}

TEST(Variant, SharedKindsCompareByIdentity) {
  Variant a = Variant::array({1});
  Variant b = a;
  EXPECT_EQ(a, b);
  EXPECT_FALSE(a == Variant::array({1}));
  b.arrayPtr()->push_back(2);
  EXPECT_EQ(a.arrayPtr()->size(), 2u);
  EXPECT_EQ(Variant("x"), Variant(std::string("x")));
  EXPECT_FALSE(Variant(1) == Variant("1"));
}

TEST(Function, IdentityOfMembersAndSharedLambdas) {
  struct Host { int calls = 0; void hit() { ++calls; } void other() {} } h, h2;
  auto f1 = platform::Function<void()>::member(&h, &Host::hit);
  auto f2 = platform::Function<void()>::member(&h, &Host::hit);
  EXPECT_EQ(f1, f2);
  EXPECT_FALSE(f1 == platform::Function<void()>::member(&h, &Host::other));
  EXPECT_FALSE(f1 == platform::Function<void()>::member(&h2, &Host::hit));
  f2();
  EXPECT_EQ(h.calls, 1);
  platform::Function<void()> l1([] {});
  auto l2 = l1;
  EXPECT_EQ(l1, l2);
  EXPECT_FALSE(l1 == platform::Function<void()>([] {}));
}

TEST(Function, CopiesShareOneCallableThatLivesAsLongAsTheLastCopy) {
  auto state = std::make_shared<int>(0);
  std::weak_ptr<int> watch = state;
  platform::Function<int()> counter;
  {
    platform::Function<int()> made([state, n = 0]() mutable { return ++n + *state; });
    state.reset();
    counter = made;
    EXPECT_EQ(made(), 1);
    EXPECT_EQ(counter(), 2) << "a copy calls the same callable, with its state";
    EXPECT_EQ(counter, made);
  }
  EXPECT_FALSE(watch.expired()) << "the copy keeps the callable";
  counter = nullptr;
  EXPECT_TRUE(watch.expired()) << "the last copy frees the callable and what it holds";

  // Empty things stay empty: calling them throws, as a std::function does, rather than crashing.
  platform::Function<void()> none = std::function<void()>();
  EXPECT_FALSE(none);
  EXPECT_THROW(none(), std::bad_function_call);
  EXPECT_THROW(platform::Function<void()>()(), std::bad_function_call);
  void (*nothing)() = nullptr;
  EXPECT_FALSE(platform::Function<void()>(nothing));
}

TEST(BlockPool, AFreedBlockIsTakenAgainOutsideSanitizerBuilds) {
  using Pool = platform::BlockPool<48, alignof(std::max_align_t)>;
  void* first = Pool::take();
  Pool::give(first);
  void* again = Pool::take();
#if defined(DRIFTON_BLOCK_POOL_PASS_THROUGH)
  SUCCEED() << "sanitizer builds hand every block back to the heap";
#else
  EXPECT_EQ(again, first);
#endif
  Pool::give(again);
  // Arrays take the size class that holds them; both ends of a class share it.
  using Arrays = platform::ArrayPool<alignof(std::max_align_t)>;
  void* large = Arrays::take(1500);
  Arrays::give(large, 1500);
  void* sameClass = Arrays::take(2048);
#if !defined(DRIFTON_BLOCK_POOL_PASS_THROUGH)
  EXPECT_EQ(sameClass, large);
#endif
  Arrays::give(sameClass, 2048);
}

// Maps past the indexed size keep the same behaviour as small ones: order of first insertion, one
// entry per key, removal that closes the gap, copies that do not share their index.
TEST(VariantMap, KeepsOrderAndFindsEveryKeyAcrossTheIndexedSize) {
  for (int n : {3, int(platform::VariantMap::INDEXED_FROM) - 1, int(platform::VariantMap::INDEXED_FROM), 1000}) {
    SCOPED_TRACE(n);
    platform::VariantMap map;
    for (int i = 0; i < n; ++i) map.set("k" + std::to_string(i), i);
    map.set("k0", -1);  // a set again keeps its place
    ASSERT_EQ(map.size(), std::size_t(n));
    int expected = 0;
    for (const auto& [key, value] : map) EXPECT_EQ(key, "k" + std::to_string(expected++));
    EXPECT_EQ(map.get("k0").toNumber(), -1);
    EXPECT_EQ(map.get("k" + std::to_string(n - 1)).toNumber(), n - 1);
    EXPECT_FALSE(map.has("k" + std::to_string(n)));

    ASSERT_TRUE(map.remove("k1"));
    EXPECT_FALSE(map.remove("k1"));
    // Every later key moved down a place and is still found at its own value.
    for (int i = 2; i < n; ++i) ASSERT_EQ(map.get("k" + std::to_string(i)).toNumber(), i) << i;
    map["k1"] = 1;
    EXPECT_EQ(std::prev(map.end())->first, "k1") << "a key put back goes last";

    platform::VariantMap copy = map;
    copy.remove("k2");
    copy.set("extra", 1);
    EXPECT_TRUE(map.has("k2"));
    EXPECT_FALSE(map.has("extra"));
    EXPECT_FALSE(copy.has("k2"));
    EXPECT_EQ(copy.get("k0").toNumber(), -1);
    EXPECT_EQ(copy.get("k1").toNumber(), 1);
    EXPECT_EQ(copy.get("extra").toNumber(), 1);
  }
}

namespace {

// Six-letter keys whose fixed, unseeded std::hash falls on slot 0 of a table of `slots` slots, and so
// of every smaller one: what someone who wants lookups to crawl searches for, once, offline.
std::vector<std::string> keysOnSlotZero(std::size_t count, std::size_t slots) {
  std::vector<std::string> keys;
  std::string key = "aaaaaa";
  for (std::uint64_t n = 0; keys.size() < count; ++n) {
    std::uint64_t digits = n;
    for (char& c : key) c = char('a' + digits % 26), digits /= 26;
    if ((std::hash<std::string_view>{}(key) & (slots - 1)) == 0) keys.push_back(key);
  }
  return keys;
}

}  // namespace

TEST(VariantMap, KeysChosenAgainstAFixedHashStillSpreadOverTheIndex) {
  constexpr std::size_t kKeys = 2000;  // an index of 4096 slots
  const std::vector<std::string> keys = keysOnSlotZero(kKeys, 4096);
  platform::VariantMap map;
  for (const std::string& key : keys) map.set(key, 1);
  ASSERT_EQ(map.size(), kKeys);
  // With the fixed hash all of them share one run and the last walks 2000 slots; random keys give
  // about 15 (and under 50 in thousands of trials).
  EXPECT_LT(map.longestProbe(), 100u);
  for (const std::string& key : keys) ASSERT_TRUE(map.has(key)) << key;
  EXPECT_EQ(platform::VariantMap().longestProbe(), 0u);
}

TEST(VariantMap, RemovingManyKeysCostsWorkInProportionToTheMapNotTimesIt) {
  constexpr int kKeys = 20000;
  platform::VariantMap map;
  for (int i = 0; i < kKeys; ++i) map.set("k" + std::to_string(i), i);
  const std::size_t before = platform::VariantMap::reindexedEntries();
  for (int i = 0; i < kKeys; i += 2) ASSERT_TRUE(map.remove("k" + std::to_string(i)));
  // An index rebuilt on each removal would place 150 million entries here.
  EXPECT_LE(platform::VariantMap::reindexedEntries() - before, std::size_t(kKeys));
  ASSERT_EQ(map.size(), std::size_t(kKeys / 2));
  int expected = 1;
  for (const auto& [key, value] : map) {
    ASSERT_EQ(key, "k" + std::to_string(expected));
    ASSERT_EQ(value.toNumber(), expected);
    expected += 2;
  }
  EXPECT_FALSE(map.has("k0"));
  EXPECT_TRUE(map.has("k19999"));

  for (int i = 1; i < kKeys; i += 2) ASSERT_TRUE(map.remove("k" + std::to_string(i)));
  EXPECT_LE(platform::VariantMap::reindexedEntries() - before, std::size_t(2 * kKeys));
  EXPECT_TRUE(map.empty());
  EXPECT_EQ(map.begin(), map.end());
}

// A map that keeps its size while keys come and go (the oldest out, a new one in) places entries in its
// index in proportion to the changes, at any size: also at or just below half a table, where a table
// rebuilt for the live entries alone is full again at the next insert.
TEST(VariantMap, KeysComingAndGoingCostWorkInProportionToTheChanges) {
  for (int n : {31, 32, 33, 63, 64, 4095, 4096, 4097}) {
    SCOPED_TRACE(n);
    platform::VariantMap map;
    for (int i = 0; i < n; ++i) map.set("k" + std::to_string(i), i);
    const int pairs = 2 * n;
    const std::size_t before = platform::VariantMap::reindexedEntries();
    for (int i = 0; i < pairs; ++i) {
      ASSERT_TRUE(map.remove("k" + std::to_string(i)));
      map.set("k" + std::to_string(n + i), n + i);
    }
    // Rebuilding on every pair would place n entries per pair.
    EXPECT_LE(platform::VariantMap::reindexedEntries() - before, std::size_t(4 * pairs));
    ASSERT_EQ(map.size(), std::size_t(n));
    int expected = pairs;
    for (const auto& [key, value] : map) {
      ASSERT_EQ(key, "k" + std::to_string(expected));
      ASSERT_EQ(value.toNumber(), expected++);
    }
    EXPECT_FALSE(map.has("k" + std::to_string(pairs - 1)));
    EXPECT_EQ(map.get("k" + std::to_string(pairs)).toNumber(), pairs);
  }
}

// Stepping n entries at once lands where n single steps do, both ways, with and without removed entries.
TEST(VariantMap, IteratorStepsOfManyEntriesMatchSingleSteps) {
  platform::VariantMap small, indexed, marked;
  for (int i = 0; i < 40; ++i) {
    if (i < 10) small.set("k" + std::to_string(i), i);
    indexed.set("k" + std::to_string(i), i);
    marked.set("k" + std::to_string(i), i);
  }
  for (int i : {0, 5, 6, 7, 30, 38}) marked.remove("k" + std::to_string(i));
  for (const platform::VariantMap* map : {&small, &indexed, &marked}) {
    const auto n = std::ptrdiff_t(map->size());
    for (std::ptrdiff_t k = 0; k <= n; ++k) {
      SCOPED_TRACE(testing::Message() << "size " << n << ", step " << k);
      ASSERT_EQ(map->begin() + k, std::next(map->begin(), k));
      ASSERT_EQ(map->end() + -k, std::prev(map->end(), k));
      ASSERT_EQ((map->begin() + k) + -k, map->begin());
    }
  }
}

// Sets, removals and lookups in a random mix, across the indexed size both ways, against a plain list
// of entries: removed entries never show, a key set again goes last, one set over keeps its place.
// Every so often the map goes on as a copy of itself, made by each of the ways to copy or move, and the
// original is emptied: the copy must carry the removal marks, the index and the order, and own them.
TEST(VariantMap, MixedSetsAndRemovalsMatchAPlainListOfEntries) {
  std::mt19937 random(7);
  platform::VariantMap map;
  std::vector<std::pair<std::string, int>> model;
  auto inModel = [&model](const std::string& key) {
    return std::find_if(model.begin(), model.end(), [&key](const auto& e) { return e.first == key; });
  };
  auto entries = [](const platform::VariantMap& m) {
    std::vector<std::pair<std::string, int>> seen;
    for (const auto& [k, v] : m) seen.emplace_back(k, int(v.toNumber()));
    return seen;
  };
  auto copied = [&map](int how) {
    platform::VariantMap copy{{"stale", 1}};  // what an assignment must replace
    switch (how) {
      case 0: copy = map; break;
      case 1: copy = platform::VariantMap(map); break;
      case 2: {
        platform::VariantMap made(map);
        platform::VariantMap moved(std::move(made));
        copy = moved;
        break;
      }
      default: return platform::VariantMap(map);
    }
    return copy;
  };
  for (int step = 0; step < 20000; ++step) {
    // A key space that grows and shrinks, so the map crosses the indexed size many times.
    const int span = 8 + (step / 500 % 2 == 0 ? 200 : 12);
    const std::string key = "k" + std::to_string(random() % unsigned(span));
    if (random() % 3 == 0) {
      const auto at = inModel(key);
      ASSERT_EQ(map.remove(key), at != model.end()) << step;
      if (at != model.end()) model.erase(at);
    } else {
      map.set(key, step);
      const auto at = inModel(key);
      if (at == model.end()) model.emplace_back(key, step);
      else at->second = step;
    }
    ASSERT_EQ(map.size(), model.size()) << step;
    ASSERT_EQ(map.get(key).isUndefined(), inModel(key) == model.end()) << step;
    if (step % 97 == 0) {
      ASSERT_EQ(entries(map), model) << step;
      if (!model.empty()) {
        ASSERT_EQ(std::prev(map.end())->first, model.back().first) << step;
      }
    }
    if (step % 89 == 0) {
      platform::VariantMap copy = copied(step / 89 % 4);
      ASSERT_EQ(entries(copy), model) << step;
      if (copy.size() >= platform::VariantMap::INDEXED_FROM) {
        ASSERT_GT(copy.longestProbe(), 0u) << "the copy has an index " << step;
      }
      for (const auto& [k, v] : model) map.remove(k);
      map.set("original", 1);
      ASSERT_EQ(entries(copy), model) << step;
      map = std::move(copy);
    }
  }
}

TEST(VariantMap, AMovedFromMapIsEmpty) {
  platform::VariantMap map;
  for (int i = 0; i < 40; ++i) map.set("k" + std::to_string(i), i);
  map.remove("k3");
  platform::VariantMap moved = std::move(map);
  EXPECT_EQ(moved.size(), 39u);
  EXPECT_TRUE(map.empty());  // NOLINT(bugprone-use-after-move): the moved-from state is what is tested
  map.set("again", 1);
  EXPECT_EQ(map.size(), 1u);
  EXPECT_EQ(map.begin()->first, "again");
  map = std::move(moved);
  EXPECT_EQ(map.size(), 39u);
  EXPECT_TRUE(moved.empty());  // NOLINT(bugprone-use-after-move)
  EXPECT_FALSE(map.has("k3"));
}
