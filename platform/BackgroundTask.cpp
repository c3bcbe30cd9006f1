#include "platform/BackgroundTask.h"

#include <condition_variable>
#include <deque>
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
      std::exception_ptr error;
      try {
        job->work();
      } catch (...) {
        error = std::current_exception();
      }
      // The work's copies of its input go here, on this thread.
      job->work = nullptr;
      std::lock_guard<std::mutex> lock(job->mutex);
      job->error = error;
      job->finished = true;
    }
  }

  std::mutex mMutex;
  std::condition_variable mWake;
  std::deque<std::shared_ptr<BackgroundTask::Shared>> mQueue;
};

}  // namespace

std::shared_ptr<BackgroundTask> BackgroundTask::launch(std::function<void()> work, std::function<void()> deliver) {
  std::shared_ptr<BackgroundTask> task(new BackgroundTask());
  task->mShared = std::make_shared<Shared>();
  task->mShared->work = std::move(work);
  task->mDeliver = std::move(deliver);
  Worker::instance().post(task->mShared);
  task->schedule();
  return task;
}

BackgroundTask::~BackgroundTask() { cancel(); }

void BackgroundTask::cancel() {
  if (mTimer) clearTimeout(mTimer);
  mTimer = 0;
  mShared = nullptr;
  mDeliver = nullptr;
}

void BackgroundTask::schedule() {
  std::weak_ptr<BackgroundTask> weak = weak_from_this();
  mTimer = setTimeout([weak] {
    if (auto self = weak.lock()) {
      self->mTimer = 0;
      self->poll();
    }
  });
}

void BackgroundTask::poll() {
  if (!mShared) return;
  std::exception_ptr error;
  {
    std::lock_guard<std::mutex> lock(mShared->mutex);
    if (!mShared->finished) {
      schedule();
      return;
    }
    error = mShared->error;
  }
  // `done` may drop this task: it runs from a local copy, with the task held.
  auto keep = shared_from_this();
  auto deliver = std::move(mDeliver);
  cancel();
  if (error) std::rethrow_exception(error);
  deliver();
}

}  // namespace platform
