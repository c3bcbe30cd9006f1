#pragma once
#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>

namespace testsupport {

// Holds a FIFO's writing end with `bytes` in it, so opening the FIFO to read never waits. Should a
// reader wait for the end of the data anyway, the end comes when the writer goes, or after a minute at
// most: code that reads FIFOs then fails its test instead of hanging it.
class FifoWriter {
 public:
  FifoWriter(const std::filesystem::path& fifo, const std::string& bytes);
  ~FifoWriter();
  FifoWriter(const FifoWriter&) = delete;
  FifoWriter& operator=(const FifoWriter&) = delete;

 private:
  int mFd;
  std::mutex mMutex;
  std::condition_variable mLetGo;
  bool mDone = false;
  std::thread mCloser;
};

}  // namespace testsupport
