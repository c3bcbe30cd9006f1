#pragma once
#include <algorithm>
#include <atomic>
#include <exception>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace artgen {

// Runs job(i) for i in [0, count) on a few threads; the results do not depend on the thread count.
inline void parallelFor(size_t count, const std::function<void(size_t)>& job) {
  unsigned threads = std::clamp(std::thread::hardware_concurrency(), 1u, 6u);
  std::atomic<size_t> next{0};
  std::exception_ptr error;
  std::mutex errorLock;
  std::vector<std::thread> pool;
  for (unsigned t = 0; t < threads; ++t) {
    pool.emplace_back([&] {
      for (size_t i; (i = next++) < count;) {
        try {
          job(i);
        } catch (...) {
          std::lock_guard<std::mutex> lock(errorLock);
          if (!error) error = std::current_exception();
        }
      }
    });
  }
  for (auto& t : pool) t.join();
  if (error) std::rethrow_exception(error);
}

}  // namespace artgen
