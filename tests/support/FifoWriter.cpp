/*
 * Keeps a FIFO open for writing with bytes already in it, and closes that end from a helper thread
 * once the destructor sets mDone or a minute has passed, whichever comes first.
 */
#include "tests/support/FifoWriter.h"

#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <stdexcept>

namespace testsupport {

// O_RDWR lets the open return without a reader, and O_NONBLOCK makes a write that overfills the
// pipe fail instead of waiting.
FifoWriter::FifoWriter(const std::filesystem::path& fifo, const std::string& bytes)
    : mFd(::open(fifo.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC)) {
  if (mFd < 0) throw std::runtime_error("cannot open the FIFO " + fifo.string());
  // A short write counts as a failure; the descriptor is closed here because the destructor does
  // not run after a constructor throws.
  if (::write(mFd, bytes.data(), bytes.size()) != ssize_t(bytes.size())) {
    ::close(mFd);
    throw std::runtime_error("cannot fill the FIFO " + fifo.string());
  }
  mCloser = std::thread([this] {
    std::unique_lock<std::mutex> lock(mMutex);
    // The predicate ignores spurious wakeups, and the wait returns at the time-out either way, so
    // the close happens no later than a minute.
    mLetGo.wait_for(lock, std::chrono::minutes(1), [this] { return mDone; });
    ::close(mFd);
  });
}

FifoWriter::~FifoWriter() {
  {
    // mDone is set under the mutex so the closer cannot miss it between its check and its wait;
    // join then waits for the close.
    std::lock_guard<std::mutex> lock(mMutex);
    mDone = true;
  }
  mLetGo.notify_one();
  mCloser.join();
}

}  // namespace testsupport
