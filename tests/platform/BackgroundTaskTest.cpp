#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <thread>

#include "platform/BackgroundTask.h"
#include "platform/Log.h"
#include "platform/MainLoop.h"

using platform::BackgroundTask;
using platform::MainLoop;

namespace {

// Passes of the main loop until `done` holds; the bound only keeps a broken build from hanging.
template <typename F>
bool pumpUntil(F done) {
  for (int i = 0; i < 60000 && !done(); ++i) {
    MainLoop::instance().pump();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return done();
}

class BackgroundTaskTest : public ::testing::Test {
 protected:
  void SetUp() override { MainLoop::instance().clear(); }
  void TearDown() override {
    MainLoop::instance().clear();
    platform::Log::setSink(nullptr);
  }
};

}  // namespace

TEST_F(BackgroundTaskTest, TheResultArrivesOnAPassOfTheMainLoopAfterTheWorkEnds) {
  std::promise<void> release;
  std::shared_future<void> released = release.get_future().share();
  const auto mainThread = std::this_thread::get_id();
  std::thread::id workThread, doneThread;
  std::string result;
  auto task = BackgroundTask::start<std::string>(
      [released, &workThread] {
        workThread = std::this_thread::get_id();
        released.wait();
        return std::string("parsed");
      },
      [&](std::string value) {
        doneThread = std::this_thread::get_id();
        result = std::move(value);
      });
  for (int i = 0; i < 5; ++i) MainLoop::instance().pump();
  EXPECT_EQ(result, "") << "nothing arrives while the work runs";
  EXPECT_TRUE(task->pending());
  release.set_value();
  ASSERT_TRUE(pumpUntil([&] { return !result.empty(); }));
  EXPECT_EQ(result, "parsed");
  EXPECT_NE(workThread, mainThread);
  EXPECT_EQ(doneThread, mainThread);
  EXPECT_FALSE(task->pending());
}

TEST_F(BackgroundTaskTest, ADroppedTaskHandsOverNothingAndTheNextStillRuns) {
  std::promise<void> release;
  std::shared_future<void> released = release.get_future().share();
  bool dropped = false, cancelled = false, next = false;
  auto first = BackgroundTask::start<int>([released] { return released.wait(), 1; }, [&](int) { dropped = true; });
  auto second = BackgroundTask::start<int>([] { return 2; }, [&](int) { cancelled = true; });
  auto third = BackgroundTask::start<int>([] { return 3; }, [&](int value) { next = value == 3; });
  first = nullptr;
  second->cancel();
  release.set_value();
  ASSERT_TRUE(pumpUntil([&] { return next; }));
  EXPECT_FALSE(dropped);
  EXPECT_FALSE(cancelled);
}

TEST_F(BackgroundTaskTest, WorkThatThrowsIsReportedByTheMainLoopInsteadOfHandedOver) {
  std::string logged;
  platform::Log::setSink([&](std::string_view line) { logged += line; });
  bool handed = false;
  auto task = BackgroundTask::start<int>([]() -> int { throw std::runtime_error("bad list"); },
                                         [&](int) { handed = true; });
  ASSERT_TRUE(pumpUntil([&] { return !task->pending(); }));
  EXPECT_FALSE(handed);
  EXPECT_NE(logged.find("bad list"), std::string::npos) << logged;
}
