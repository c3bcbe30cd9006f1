/*
 * Drives a StatsDisplay with hand-made enter-frame events to check when its three-line text
 * refreshes and how it formats frame rate, memory and draw count. FixedMemoryStats pins the memory
 * reading so the megabyte figure is predictable. frame() sends one event with the given passed
 * time straight to the display, without any main-loop pass.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/content/StatsDisplay.h"
#include "engine/scene/EnterFrameEvent.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/Stage.h"
#include "tests/engine/content/ContentFixture.h"

namespace {

class FixedMemoryStats : public engine::display::StatsDisplay {
 public:
  double bytes = 50000000;

 protected:
  // 50e6 bytes / 1048576 ≈ 47.68, shown as 47.7; 200e6 gives ≈ 190.7, shown as 191.
  double totalMemory() const override { return bytes; }
};

class StatsDisplayTest : public contenttest::ContentFixture {
 protected:
  void SetUp() override {
    ContentFixture::SetUp();
    createEngine();
  }
  void frame(engine::display::StatsDisplay& stats, double seconds) {
    engine::events::EnterFrameEvent event(engine::events::Event::ENTER_FRAME, seconds);
    stats.dispatchEvent(event);
  }
};

TEST_F(StatsDisplayTest, ShowsThreeLinesAtOnceAndRefreshesAfterHalfASecond) {
  auto stats = std::make_shared<FixedMemoryStats>();
  stats->drawCount(12);
  engine->stage()->addChild(stats);
  EXPECT_EQ(stats->text(), "FPS: 0.0\nMEM: 47.7\nDRW: 12");
  for (int i = 0; i < 4; ++i) frame(*stats, 0.125);
  EXPECT_EQ(stats->text(), "FPS: 0.0\nMEM: 47.7\nDRW: 12");  // exactly 0.5 s is not enough
  frame(*stats, 0.125);
  // Five frames over 0.625 s give 8.0 frames per second.
  EXPECT_EQ(stats->text(), "FPS: 8.0\nMEM: 47.7\nDRW: 10");
  stats->bytes = 200e6;
  // 126 × 0.004 = 0.504 s, just over half a second, and 126 / 0.504 = 250.
  for (int i = 0; i < 126; ++i) frame(*stats, 0.004);
  EXPECT_EQ(stats->text(), "FPS: 250\nMEM: 191\nDRW: 10");
}

TEST_F(StatsDisplayTest, HalvesRoundUpAsTheRuntimeFormatsThem) {
  auto stats = std::make_shared<FixedMemoryStats>();
  stats->bytes = 0;
  stats->drawCount(12);
  engine->stage()->addChild(stats);
  frame(*stats, 0.8);  // 1.25 frames per second
  // 1.25 shown with one decimal rounds up to 1.3.
  EXPECT_EQ(stats->text(), "FPS: 1.3\nMEM: 0.0\nDRW: 10");
}

TEST_F(StatsDisplayTest, CountsOnlyWhileOnStageAndDrawsTheRealMemory) {
  auto stats = std::make_shared<engine::display::StatsDisplay>();
  engine->stage()->addChild(stats);
  EXPECT_GT(stats->memory(), 1.0);
  stats->removeFromParent();
  const std::string before = stats->text();
  // Off stage, these events leave the text unchanged.
  for (int i = 0; i < 10; ++i) frame(*stats, 0.2);
  EXPECT_EQ(stats->text(), before);
  engine->showStats(true);
  engine->render();
  ASSERT_NE(engine->statsDisplay(), nullptr);
  // rfind from position 0 is a prefix check.
  EXPECT_EQ(engine->statsDisplay()->text().rfind("FPS: ", 0), 0u);
}

}  // namespace
