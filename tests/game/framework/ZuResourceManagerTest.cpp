#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/framework/ZuResourceManager.h"
#include "platform/Log.h"
#include "platform/system/Capabilities.h"

using game::ZuResourceManager;

TEST(ZuResourceManagerScaleTest, ShortSideOf900OrMoreLoadsScale2) {
  struct Case {
    int x, y, scale;
  } cases[] = {{640, 1136, 1}, {899, 1600, 1}, {1600, 899, 1}, {900, 1600, 2}, {1536, 2048, 2}, {2048, 1536, 2}};
  for (const Case& c : cases) {
    platform::system::Capabilities::setScreenResolution(c.x, c.y);
    ZuResourceManager::reset();
    EXPECT_EQ(ZuResourceManager::getInstance().scaleFactor(), c.scale) << c.x << "x" << c.y;
    EXPECT_DOUBLE_EQ(ZuResourceManager::getInstance().assetsManager().scaleFactor(), c.scale);
  }
  platform::system::Capabilities::reset();
  ZuResourceManager::reset();
}

TEST(ZuResourceManagerScaleTest, CompletionWithoutFontTexturesSkipsBothFontsAndActsOnce) {
  std::vector<std::string> lines;
  platform::Log::setSink([&](std::string_view line) { lines.emplace_back(line); });
  ZuResourceManager::reset();
  int screens = 0;
  ZuResourceManager::setHooks({nullptr, [&](bool) { ++screens; }, nullptr});
  auto& resources = ZuResourceManager::getInstance();
  resources.onProgress(0.5);
  resources.onProgress(0.99);
  EXPECT_EQ(screens, 0);
  resources.onProgress(1.0);
  resources.onProgress(1.0);
  EXPECT_EQ(screens, 1);
  EXPECT_EQ(resources.fontsRegistered(), 0);
  int skipped = 0;
  for (const auto& line : lines) skipped += line.find("skipped: the texture") != std::string::npos;
  EXPECT_EQ(skipped, 2);
  EXPECT_EQ(resources.getTexture("digits"), nullptr);
  ZuResourceManager::setHooks({});
  ZuResourceManager::reset();
  platform::Log::setSink(nullptr);
}
