#pragma once
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>

namespace platform {

// Work done off the main loop (parsing or decoding outside data), on one long-lived thread that every
// task shares, in the order they start. The result is handed to `done` on a later pass of the main loop,
// never inside start(). Dropping or cancelling the task before then hands over nothing; work already
// running finishes into nothing. The work gets its own copies and touches nothing of the main loop's;
// should it throw, the exception comes out of the main loop's pass instead of `done`.
class BackgroundTask : public std::enable_shared_from_this<BackgroundTask> {
 public:
  template <typename T, typename Work, typename Done>
  static std::shared_ptr<BackgroundTask> start(Work work, Done done) {
    auto result = std::make_shared<std::optional<T>>();
    return launch([work = std::move(work), result]() mutable { result->emplace(work()); },
                  [done = std::move(done), result]() mutable { done(std::move(**result)); });
  }

  ~BackgroundTask();
  void cancel();
  // Started and neither handed over nor cancelled.
  bool pending() const { return mShared != nullptr; }

  // Shared with the worker thread; public only for it.
  struct Shared {
    std::function<void()> work;
    std::mutex mutex;
    bool finished = false;
    std::exception_ptr error;
  };

 private:
  BackgroundTask() = default;
  static std::shared_ptr<BackgroundTask> launch(std::function<void()> work, std::function<void()> deliver);
  void schedule();
  void poll();

  std::shared_ptr<Shared> mShared;
  std::function<void()> mDeliver;
  std::uint32_t mTimer = 0;
};

}  // namespace platform
