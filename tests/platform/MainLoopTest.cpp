/*
 * Tests MainLoop timeouts and cross-thread posts under a fake clock, along with the Capabilities
 * defaults and the NativeApplication exit flag. pump runs each call that is due and returns how
 * many ran. A call scheduled or posted during a pass waits for a later one. The fixture sets the
 * clock to 1000 and clears the loop, then restores real time and the default log sink afterwards.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <thread>

#include "platform/Clock.h"
#include "platform/Log.h"
#include "platform/MainLoop.h"
#include "platform/desktop/NativeApplication.h"
#include "platform/system/Capabilities.h"

using platform::Clock;
using platform::MainLoop;

class MainLoopTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Clock::setFakeTime(1000);
    MainLoop::instance().clear();
  }
  void TearDown() override {
    MainLoop::instance().clear();
    Clock::useRealTime();
    platform::Log::setSink(nullptr);
  }
};

TEST_F(MainLoopTest, CallsRunWhenDueInOrderAndNeverInTheSchedulingPass) {
  std::string log;
  auto& loop = MainLoop::instance();
  loop.setTimeout([&] { log += "b"; }, 10);
  loop.setTimeout([&] {
    log += "a";
    loop.setTimeout([&] { log += "n"; });  // scheduled during a pass: runs in a later one
  });
  loop.setTimeout([&] { log += "c"; }, 10);
  // At time 1000 only the zero-delay call is due.
  EXPECT_EQ(loop.pump(), 1);
  EXPECT_EQ(log, "a");
  Clock::advanceFakeTime(10);
  EXPECT_EQ(loop.pump(), 3);
  // At 1010 the call scheduled for 1000 runs before the two due at 1010, and those two keep their
  // scheduling order.
  EXPECT_EQ(log, "anbc");
  EXPECT_EQ(platform::getTimer(), 1010);
}

TEST_F(MainLoopTest, ClearTimeoutCancels) {
  int runs = 0;
  auto id = platform::setTimeout([&] { ++runs; }, 1);
  platform::clearTimeout(id);
  // Clearing an id that was never issued is harmless.
  platform::clearTimeout(12345);
  Clock::advanceFakeTime(5);
  MainLoop::instance().pump();
  EXPECT_EQ(runs, 0);
}

TEST_F(MainLoopTest, AFailingCallIsLoggedAndNotRunAgain) {
  std::string logged;
  platform::Log::setSink([&](std::string_view line) { logged += line; });
  int failures = 0, after = 0;
  platform::setTimeout([&] {
    ++failures;
    throw std::runtime_error("boom");
  });
  platform::setTimeout([&] { ++after; });
  MainLoop::instance().pump();
  MainLoop::instance().pump();
  EXPECT_EQ(failures, 1);
  EXPECT_EQ(after, 1);
  EXPECT_NE(logged.find("boom"), std::string::npos);
  // The failing call was removed rather than left to retry.
  EXPECT_EQ(MainLoop::instance().pendingCount(), 0u);
}

TEST_F(MainLoopTest, CallsPostedFromAnotherThreadRunOnTheNextPassAndOutliveAClear) {
  std::string log;
  auto& loop = MainLoop::instance();
  loop.setTimeout([&] { log += "t"; });
  std::thread([&] {
    loop.post([&] { log += "a"; });
    loop.post([&] {
      log += "b";
      loop.post([&] { log += "n"; });  // posted during a pass: runs in a later one
    });
  }).join();
  // clear() drops the first timeout but keeps the posted calls.
  loop.clear();
  loop.setTimeout([&] { log += "t"; });
  EXPECT_EQ(loop.pump(), 3);
  // The posted calls run before the timeout within the same pass.
  EXPECT_EQ(log, "abt");
  EXPECT_EQ(loop.pump(), 1);
  EXPECT_EQ(log, "abtn");
}

TEST(Capabilities, DefaultsAndOverrides) {
  using platform::system::Capabilities;
  Capabilities::reset();
  const std::string& v = Capabilities::version();
  ASSERT_GE(v.size(), 5u);
  EXPECT_EQ(v[3], ' ');
  // Checks only the shape: a space at index 3, followed by a number of at least 15.
  EXPECT_GE(std::stoi(v.substr(4)), 15);
  EXPECT_EQ(Capabilities::playerType(), "Desktop");
  Capabilities::setVersion("IOS 18,0,0,161");
  EXPECT_EQ(Capabilities::version(), "IOS 18,0,0,161");
  Capabilities::reset();
  // reset drops an override made with setVersion.
  EXPECT_NE(Capabilities::version(), "IOS 18,0,0,161");
  EXPECT_EQ(Capabilities::languageFromLocale("pt_BR.UTF-8"), "pt");
  EXPECT_EQ(Capabilities::languageFromLocale("C"), "en");
  // The region and encoding are dropped, except that zh_TW keeps its region joined by a hyphen;
  // the plain C locale maps to English.
  EXPECT_EQ(Capabilities::languageFromLocale("zh_TW"), "zh-TW");
}

TEST(NativeApplication, ExitIsRecorded) {
  auto& app = platform::desktop::NativeApplication::nativeApplication();
  app.resetState();
  EXPECT_FALSE(app.exitRequested());
  // exit only records the request and its code, and the test keeps running.
  app.exit(0);
  EXPECT_TRUE(app.exitRequested());
  EXPECT_EQ(app.exitCode(), 0);
  // Resetting again keeps the shared singleton from carrying state into other tests.
  app.resetState();
}
