/*
 * Tests BackgroundTask::start, which runs a work function off the main thread and hands its result
 * or failure to one of two callbacks during a later MainLoop::pump on the pumping thread. Tests
 * block the work on a promise to control when it ends, then pump in one-millisecond steps until a
 * condition holds. Tasks are held through shared_ptr; dropping one or calling cancel abandons it,
 * and pending() reports whether its outcome is still to be handed over.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "platform/BackgroundTask.h"
#include "platform/MainLoop.h"

using platform::BackgroundTask;
using platform::MainLoop;

namespace {

// Passes of the main loop until `done` holds; the bound only keeps a broken build from hanging.
template <typename F>
bool pumpUntil(F done) {
  // At 1 ms per pass, the 60000 bound caps a wait at about a minute.
  for (int i = 0; i < 60000 && !done(); ++i) {
    MainLoop::instance().pump();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  // Checks once more, so a condition met on the last pass still counts.
  return done();
}

// For tasks whose work cannot fail.
void unexpected(const std::string& message) { ADD_FAILURE() << "work failed: " << message; }

class BackgroundTaskTest : public ::testing::Test {
 protected:
  // Clearing before and after keeps timeouts left by another test from running in this one.
  void SetUp() override { MainLoop::instance().clear(); }
  void TearDown() override { MainLoop::instance().clear(); }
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
        // Holds the work unfinished so the passes below can show that nothing is delivered early.
        released.wait();
        return std::string("parsed");
      },
      [&](std::string value) {
        doneThread = std::this_thread::get_id();
        result = std::move(value);
      },
      unexpected);
  // Five passes while the work is blocked: the done callback must not run, and the task stays
  // pending.
  for (int i = 0; i < 5; ++i) MainLoop::instance().pump();
  EXPECT_EQ(result, "") << "nothing arrives while the work runs";
  EXPECT_TRUE(task->pending());
  release.set_value();
  ASSERT_TRUE(pumpUntil([&] { return !result.empty(); }));
  EXPECT_EQ(result, "parsed");
  EXPECT_NE(workThread, mainThread);
  // The work ran on another thread, but the result was handed over on the thread that pumps the
  // loop.
  EXPECT_EQ(doneThread, mainThread);
  EXPECT_FALSE(task->pending());
}

// The worker is held by a first task while the others queue behind it, so the count is exact.
TEST_F(BackgroundTaskTest, AbandonedTasksAreNeverRunAndHandOverNothing) {
  std::promise<void> release;
  std::shared_future<void> released = release.get_future().share();
  // The comma expression waits for the release and then returns 0, so this task keeps the worker
  // busy until release is set.
  auto blocker = BackgroundTask::start<int>([released] { return released.wait(), 0; }, [](int) {}, unexpected);
  std::atomic<int> abandonedRuns{0};
  int handedOver = 0;
  std::vector<std::shared_ptr<BackgroundTask>> abandoned;
  for (int i = 0; i < 1000; ++i) {
    abandoned.push_back(BackgroundTask::start<int>([&abandonedRuns] { return ++abandonedRuns; },
                                                   [&](int) { ++handedOver; }, unexpected));
  }
  // Half dropped, half cancelled and kept.
  for (std::size_t i = 0; i < abandoned.size(); i += 2) abandoned[i] = nullptr;
  // Even indices were set to nullptr above; the odd ones, 500 of the 1000, are cancelled while
  // still held.
  for (auto& task : abandoned)
    if (task) task->cancel();
  int live = 0;
  // Queued after all 1000 abandoned tasks, so by the time its 3 arrives each of them has had its
  // turn and been skipped.
  auto next = BackgroundTask::start<int>([] { return 3; }, [&](int value) { live = value; }, unexpected);
  release.set_value();
  ASSERT_TRUE(pumpUntil([&] { return live == 3; }));
  EXPECT_EQ(abandonedRuns.load(), 0);
  EXPECT_EQ(handedOver, 0);
  EXPECT_FALSE(next->pending());
}

TEST_F(BackgroundTaskTest, WorkThatThrowsTellsItsOwnerInsteadOfHandingOver) {
  bool handed = false;
  std::vector<std::string> failures;
  auto task = BackgroundTask::start<int>([]() -> int { throw std::runtime_error("bad list"); },
                                         [&](int) { handed = true; },
                                         [&](const std::string& message) { failures.push_back(message); });
  // A thrown int carries no message, yet it still reaches the failure callback, so the expected
  // entry is just the prefix.
  auto odd = BackgroundTask::start<int>([]() -> int { throw 7; }, [&](int) { handed = true; },
                                        [&](const std::string& message) { failures.push_back("odd:" + message); });
  ASSERT_TRUE(pumpUntil([&] { return failures.size() == 2; }));
  EXPECT_FALSE(handed);
  EXPECT_EQ(failures, (std::vector<std::string>{"bad list", "odd:"}));
  EXPECT_FALSE(task->pending());
  EXPECT_FALSE(odd->pending());
  // Extra passes show that each failure is reported once.
  for (int i = 0; i < 5; ++i) MainLoop::instance().pump();
  EXPECT_EQ(failures.size(), 2u) << "told once";
}

// Clearing the loop's timeouts (a test's fresh start) must not strand a task: its owner still learns
// how it ended, on a later pass.
TEST_F(BackgroundTaskTest, ATaskPendingWhenTheLoopIsClearedStillEnds) {
  std::promise<void> release;
  std::shared_future<void> released = release.get_future().share();
  int result = 0;
  std::string failure;
  auto ok = BackgroundTask::start<int>([released] { return released.wait(), 5; }, [&](int v) { result = v; },
                                       unexpected);
  auto bad = BackgroundTask::start<int>([]() -> int { throw std::runtime_error("broken"); }, [](int) {},
                                        [&](const std::string& message) { failure = message; });
  // The clear falls while the first task is still blocked, so its result must survive the loop
  // being emptied.
  MainLoop::instance().pump();
  MainLoop::instance().clear();
  release.set_value();
  ASSERT_TRUE(pumpUntil([&] { return result == 5 && !failure.empty(); }));
  EXPECT_EQ(failure, "broken");
  EXPECT_FALSE(ok->pending());
}
