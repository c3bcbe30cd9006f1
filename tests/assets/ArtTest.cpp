// The committed pictures: every texture key the game draws exists at both asset scales, scale 2 is exactly
// twice scale 1, and no two pictures share a name in what one scale loads.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "tests/support/ArtBundle.h"

namespace {

using testsupport::ArtBundle;

const std::string kBundle = std::string(DRIFTON_SOURCE_DIR) + "/bundle/";

// Picture buttons also need their pressed picture, the key with "_down".
const std::vector<std::string> kPressable = {
    "button_home",     "button_characters",     "button_rate", "button_share",   "button_leaderboards",
    "button_leaderboards_2", "button_like",     "button_achievemets", "button_google", "button_credits",
    "button_settings", "button_back",           "char_button_back",   "free_coins"};

const std::vector<std::string> kPlain = {
    "button_pause", "button_question", "button_sound_on", "button_sound_off", "button_music_on",
    "button_music_off", "close", "validate", "title", "hero_shadow", "coin", "coin_2", "coin_3", "coin_4",
    "coin_5", "coin_shadow", "boost", "star", "sky_star", "hand", "tap_wave", "left_hint", "right_hint",
    "left_hint_outline", "right_hint_outline", "dotted_line", "exclamation_mark", "options_back",
    "characters_back", "coins_panel"};

// Pictures that every scale loads from the shared folder; the game stretches them to a size of its own.
std::vector<std::string> sharedKeys() {
  std::vector<std::string> keys = {"white"};
  for (int s = 0; s <= 5; ++s) keys.push_back("setting_" + std::to_string(s) + "_back");
  return keys;
}

std::vector<std::string> scaledKeys() {
  std::vector<std::string> keys = kPlain;
  for (const std::string& k : kPressable) {
    keys.push_back(k);
    keys.push_back(k + "_down");
  }
  for (int s = 0; s <= 5; ++s) {
    std::string prefix = "setting_" + std::to_string(s) + "_";
    for (const char* part : {"tile", "best", "bird", "cloud_1", "cloud_2", "cloud_3", "cloud_4"})
      keys.push_back(prefix + part);
  }
  for (int id = 0; id < 36; ++id) {
    for (int d = 0; d < 4; ++d) keys.push_back("human_" + std::to_string(id) + "_" + std::to_string(d));
  }
  return keys;
}

ArtBundle loadScale(int scale) {
  std::string s = std::to_string(scale);
  return ArtBundle({kBundle + "common_art", kBundle + "fonts_" + s, kBundle + "art_" + s});
}

TEST(ArtTest, EveryKeyExistsAtBothScalesWithoutCollisions) {
  for (int scale = 1; scale <= 2; ++scale) {
    SCOPED_TRACE("scale " + std::to_string(scale));
    ArtBundle bundle = loadScale(scale);
    EXPECT_TRUE(bundle.errors().empty()) << bundle.errors().front();
    EXPECT_TRUE(bundle.collisions().empty()) << bundle.collisions().front();
    for (const std::string& key : sharedKeys()) EXPECT_TRUE(bundle.pictures().count(key)) << key;
    for (const std::string& key : scaledKeys()) EXPECT_TRUE(bundle.pictures().count(key)) << key;
  }
}

TEST(ArtTest, ScaleTwoPicturesAreTwiceScaleOne) {
  ArtBundle one = loadScale(1), two = loadScale(2);
  for (const std::string& key : scaledKeys()) {
    auto a = one.pictures().find(key), b = two.pictures().find(key);
    if (a == one.pictures().end() || b == two.pictures().end()) continue;  // reported above
    EXPECT_EQ(b->second.width, 2 * a->second.width) << key;
    EXPECT_EQ(b->second.height, 2 * a->second.height) << key;
    EXPECT_NE(a->second.source.find("/art_1/"), std::string::npos) << key << " must come from art_1";
  }
}

TEST(ArtTest, PicturesFitWhereTheGameDrawsThem) {
  ArtBundle one = loadScale(1);
  auto size = [&](const std::string& key) { return one.pictures().at(key); };
  // Backgrounds are stretched to 714 units wide and must then cover a 9 : 19.5 screen of 700 units.
  for (int s = 0; s <= 5; ++s) {
    auto back = size("setting_" + std::to_string(s) + "_back");
    EXPECT_GE(back.height * 714.0 / back.width, 700.0 * 19.5 / 9.0) << s;
  }
  // Blocks cover the 116 x 86 top diamond of a grid cell.
  for (int s = 0; s <= 5; ++s) EXPECT_GE(size("setting_" + std::to_string(s) + "_tile").width, 116) << s;
  // Menu rows put buttons 150 units apart.
  for (const std::string& key : kPressable) {
    if (key.rfind("button_", 0) == 0) {
      EXPECT_LE(size(key).width, 140) << key;
    }
  }
  // The character selection shrinks figures taller than 160 units; none needs it.
  for (int id = 0; id < 36; ++id) EXPECT_LE(size("human_" + std::to_string(id) + "_2").height, 160) << id;
}

TEST(ArtTest, TitleLeavesTheQuestionButtonItsCorner) {
  // The menu centres the title at (350, 130) and the "?" button at (630, 40); no pixel may be ink in both.
  ArtBundle one = loadScale(1);
  const auto& title = one.pictures().at("title");
  const auto& button = one.pictures().at("button_question");
  const std::vector<unsigned char> titleRgba = testsupport::pictureRgba(title), buttonRgba = testsupport::pictureRgba(button);
  ASSERT_FALSE(titleRgba.empty());
  ASSERT_FALSE(buttonRgba.empty());
  const int titleLeft = 350 - int(title.width) / 2, titleTop = 130 - int(title.height) / 2;
  const int buttonLeft = 630 - int(button.width) / 2, buttonTop = 40 - int(button.height) / 2;
  int shared = 0;
  for (int y = 0; y < int(button.height); ++y) {
    for (int x = 0; x < int(button.width); ++x) {
      const int tx = buttonLeft + x - titleLeft, ty = buttonTop + y - titleTop;
      if (tx < 0 || ty < 0 || tx >= int(title.width) || ty >= int(title.height)) continue;
      if (buttonRgba[size_t(y * int(button.width) + x) * 4 + 3] > 32 &&
          titleRgba[size_t(ty * int(title.width) + tx) * 4 + 3] > 32)
        ++shared;
    }
  }
  EXPECT_EQ(shared, 0) << "pixels where the title and the \"?\" button overlap";
}

TEST(ArtTest, LaunchPictureIsBuiltIn) {
  int w = 0, h = 0;
  ASSERT_TRUE(testsupport::pngSize(kBundle + "embedded/preload.png", w, h));
  EXPECT_EQ(w, 700);
  EXPECT_GE(h * 700.0 / w, 700.0 * 19.5 / 9.0);
}

TEST(ArtBundleTest, ReportsCollisionsAndBrokenAtlases) {
  // A texture and an atlas region of the same name, and an atlas whose region leaves its texture.
  std::string dir = ::testing::TempDir() + "art_bundle_test";
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  std::filesystem::copy_file(kBundle + "common_art/white.png", dir + "/white.png");
  std::filesystem::copy_file(kBundle + "common_art/white.png", dir + "/sheet.png");
  {
    std::ofstream xml(dir + "/sheet.xml");
    xml << "<TextureAtlas imagePath=\"sheet.png\"><SubTexture name=\"white\" x=\"0\" y=\"0\" width=\"8\" "
           "height=\"8\"/><SubTexture name=\"big\" x=\"4\" y=\"4\" width=\"16\" height=\"16\"/></TextureAtlas>";
  }
  ArtBundle bundle({dir});
  ASSERT_EQ(bundle.collisions().size(), 1u);
  EXPECT_EQ(bundle.collisions()[0].rfind("white", 0), 0u);
  ASSERT_EQ(bundle.errors().size(), 1u);
  EXPECT_NE(bundle.errors()[0].find("big"), std::string::npos);
}

}  // namespace
