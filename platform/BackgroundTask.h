#pragma once
#include <atomic>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>

namespace platform {

// Work done off the main loop (parsing or decoding outside data), on one long-lived thread that every
// task shares, in the order they start. The outcome reaches the owner on a later pass of the main loop,
// never inside start(): `done` with the result, or `failed` with the exception's message ("" for an
// exception that is not a std::exception) when the work throws. Exactly one of them runs, unless the
// task is dropped or cancelled first: then neither does, and work not yet begun is never run. The work
// gets its own copies and touches nothing of the main loop's. The outcome travels through the main
// loop's posted calls, which MainLoop::clear() keeps: a task pending across a clear still ends.
class BackgroundTask {
 public:
  using Failed = std::function<void(const std::string& message)>;

  template <typename T, typename Work, typename Done>
  static std::shared_ptr<BackgroundTask> start(Work work, Done done, Failed failed) {
    auto result = std::make_shared<std::optional<T>>();
    return launch([work = std::move(work), result]() mutable { result->emplace(work()); },
                  [done = std::move(done), result]() mutable { done(std::move(**result)); }, std::move(failed));
  }

  ~BackgroundTask();
  void cancel();
  // Started and neither ended nor cancelled.
  bool pending() const;

  // Shared with the worker thread and the main loop; public only for them.
  struct Shared {
    std::function<void()> work;  // the worker's from start() on
    std::atomic<bool> cancelled{false};
    std::exception_ptr error;  // written by the worker before it posts the outcome
    // The main loop's alone.
    std::function<void()> deliver;
    Failed failed;
    bool ended = false;
    void handOver();
  };

 private:
  BackgroundTask() = default;
  static std::shared_ptr<BackgroundTask> launch(std::function<void()> work, std::function<void()> deliver,
                                                Failed failed);

  std::shared_ptr<Shared> mShared;
};

}  // namespace platform
