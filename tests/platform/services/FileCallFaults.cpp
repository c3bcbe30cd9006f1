/*
 * Makes some C library calls in this test program fail on demand. Because fcntl, fsync and
 * renameat2 are defined here, the program's calls reach these definitions first. Each one either
 * fails with a chosen errno or hands the call to the next definition, found through
 * dlsym(RTLD_NEXT). Tests arm the failures through the testsupport functions, and the counted ones
 * run out after that many matching calls.
 */
#include "FileCallFaults.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <atomic>
#include <cstdio>
#include <cerrno>
#include <cstdarg>

namespace {

std::atomic<int> gWriteLockFailures{0};
std::atomic<int> gFolderSyncFailures{0};
std::atomic<int> gFolderSyncError{0};
std::atomic<bool> gNoReplaceRefused{false};

// Takes one failure if any is left. The compare-exchange retries with the reloaded value, so two
// threads racing for the last failure never both get it; true tells the caller to fail.
bool takeOne(std::atomic<int>& count) {
  int left = count.load();
  while (left > 0 && !count.compare_exchange_weak(left, left - 1)) {
  }
  return left > 0;
}

}  // namespace

namespace testsupport {

void failWriteLocks(int count) { gWriteLockFailures = count; }

void failFolderSyncs(int count, int error) {
  // The error is stored before the count, so a sync that takes one of the new failures reads the
  // new error.
  gFolderSyncError = error;
  gFolderSyncFailures = count;
}

void refuseRenamesWithoutReplacing(bool refused) { gNoReplaceRefused = refused; }

}  // namespace testsupport

// The program's own definitions come before the C library's, so the writes under test call these.
extern "C" int fcntl(int fd, int command, ...) {
  va_list args;
  va_start(args, command);
  void* argument = va_arg(args, void*);
  va_end(args);
  // Only non-blocking OFD write locks are failed, with EAGAIN as when another holder has the file;
  // read locks and other commands pass through.
  if (command == F_OFD_SETLK && static_cast<struct flock*>(argument)->l_type == F_WRLCK &&
      takeOne(gWriteLockFailures)) {
    errno = EAGAIN;
    return -1;
  }
  // The next definition is resolved once, on the first call that gets this far.
  static const auto next = reinterpret_cast<int (*)(int, int, ...)>(::dlsym(RTLD_NEXT, "fcntl"));
  return next(fd, command, argument);
}

extern "C" int fsync(int fd) {
  struct stat info {};
  // Only syncs of folders can fail here; syncs of files always go through.
  if (::fstat(fd, &info) == 0 && S_ISDIR(info.st_mode) && takeOne(gFolderSyncFailures)) {
    errno = gFolderSyncError;
    return -1;
  }
  static const auto next = reinterpret_cast<int (*)(int)>(::dlsym(RTLD_NEXT, "fsync"));
  return next(fd);
}

extern "C" int renameat2(int fromFolder, const char* from, int toFolder, const char* to, unsigned flags) {
  // This one is not counted: every no-replace rename fails for as long as the flag is set.
  if ((flags & RENAME_NOREPLACE) && gNoReplaceRefused) {
    errno = EINVAL;
    return -1;
  }
  static const auto next = reinterpret_cast<int (*)(int, const char*, int, const char*, unsigned)>(
      ::dlsym(RTLD_NEXT, "renameat2"));
  return next(fromFolder, from, toFolder, to, flags);
}
