#pragma once
#include <gtest/gtest.h>

#include <cmath>

#include "engine/animation/Animation.h"
#include "engine/animation/SimpleTimeline.h"
#include "engine/animation/Ticker.h"
#include "platform/Clock.h"
#include "tests/engine/animation/TestSprite.h"

// Drives the tweening library's ticker with the fake platform clock, one frame at a time.
class MotionFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    // Whole seconds on the fake clock, so that quarter-second frames give exact local times.
    double now = platform::Clock::isFake() ? platform::Clock::now() : 0;
    platform::Clock::setFakeTime(std::ceil(now / 1000) * 1000 + 1000);
    engine::motion::Ticker::setClock(nullptr);
    engine::motion::Ticker::tick();  // roots current before anything is created
  }

  void TearDown() override {
    // Nothing a test made may play on into the next one.
    using engine::motion::Animation;
    for (auto* root : {Animation::_rootTimeline.get(), Animation::_rootFramesTimeline.get()}) {
      while (root && root->_first) root->_first->_enabled(false, false);
    }
  }

  // Moves the clock on by `ms` and runs one ticker frame.
  static void frame(double ms) {
    platform::Clock::advanceFakeTime(ms);
    engine::motion::Ticker::tick();
  }
  static void frames(int n, double ms) {
    for (int i = 0; i < n; ++i) frame(ms);
  }
};
