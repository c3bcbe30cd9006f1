#include "platform/BackgroundTask.h"

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

#include "platform/MainLoop.h"

namespace platform {

namespace {

// One thread for the program's life: what its work frees stays with it for the next task (the block
// pool keeps freed blocks per thread), where a thread per task would take them along when it ends.
class Worker {
 public:
  static Worker& instance() {
    // Never destroyed: the thread may still wait for work while the program ends.
    static Worker* worker = new Worker();
    return *worker;
  }

  void post(std::shared_ptr<BackgroundTask::Shared> job) {
    {
      std::lock_guard<std::mutex> lock(mMutex);
      mQueue.push_back(std::move(job));
    }
    mWake.notify_one();
  }

 private:
  Worker() { std::thread([this] { run(); }).detach(); }

  void run() {
    while (true) {
      std::shared_ptr<BackgroundTask::Shared> job;
      {
        std::unique_lock<std::mutex> lock(mMutex);
        mWake.wait(lock, [this] { return !mQueue.empty(); });
        job = std::move(mQueue.front());
        mQueue.pop_front();
      }
      // An abandoned task costs nothing more than its place in the queue.
      if (!job->cancelled.load(std::memory_order_acquire)) {
        try {
          job->work();
        } catch (...) {
          job->error = std::current_exception();
        }
      }
      // The work's copies of its input go here, on this thread.
      job->work = nullptr;
      if (job->cancelled.load(std::memory_order_acquire)) continue;
      MainLoop::instance().post([job = std::move(job)] { job->handOver(); });
    }
  }

  std::mutex mMutex;
  std::condition_variable mWake;
  std::deque<std::shared_ptr<BackgroundTask::Shared>> mQueue;
};

std::string messageOf(const std::exception_ptr& error) {
  try {
    std::rethrow_exception(error);
  } catch (const std::exception& e) {
    return e.what();
  } catch (...) {
    return "";
  }
}

}  // namespace

void BackgroundTask::Shared::handOver() {
  if (ended || cancelled.load(std::memory_order_acquire)) return;
  ended = true;
  // The owner may drop the task from inside: both run from local copies.
  auto done = std::move(deliver);
  auto fail = std::move(failed);
  deliver = nullptr;
  failed = nullptr;
  if (error) {
    if (fail) fail(messageOf(error));
  } else {
    done();
  }
}

std::shared_ptr<BackgroundTask> BackgroundTask::launch(std::function<void()> work, std::function<void()> deliver,
                                                       Failed failed) {
  std::shared_ptr<BackgroundTask> task(new BackgroundTask());
  task->mShared = std::make_shared<Shared>();
  task->mShared->work = std::move(work);
  task->mShared->deliver = std::move(deliver);
  task->mShared->failed = std::move(failed);
  Worker::instance().post(task->mShared);
  return task;
}

BackgroundTask::~BackgroundTask() { cancel(); }

void BackgroundTask::cancel() {
  if (!mShared) return;
  mShared->cancelled.store(true, std::memory_order_release);
  mShared->deliver = nullptr;
  mShared->failed = nullptr;
  mShared = nullptr;
}

bool BackgroundTask::pending() const { return mShared && !mShared->ended; }

}  // namespace platform
