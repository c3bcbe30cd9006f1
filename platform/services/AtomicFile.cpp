#include "platform/services/AtomicFile.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <limits>

#include "platform/Errors.h"

namespace platform::services {

namespace fs = std::filesystem;

namespace {

std::function<void()>& beforeRenameHook() {
  static std::function<void()> hook;
  return hook;
}

bool writeAll(int fd, const std::string& bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += std::size_t(n);
  }
  return true;
}

IOError failure(const fs::path& file, int error) {
  return IOError("Cannot write " + file.string() + ": " + std::strerror(error));
}

const char* const TEMPORARY_MARK = ".tmp-";

fs::path temporaryFile(const fs::path& file, long pid) {
  fs::path temp = file;
  temp += TEMPORARY_MARK + std::to_string(pid);
  return temp;
}

// What keeps a file from being read, or null for a regular file of a readable size.
const char* oddity(const struct stat& info) {
  if (S_ISDIR(info.st_mode)) return "a folder";
  if (S_ISFIFO(info.st_mode)) return "a FIFO";
  if (S_ISSOCK(info.st_mode)) return "a socket";
  if (S_ISCHR(info.st_mode) || S_ISBLK(info.st_mode)) return "a device";
  if (!S_ISREG(info.st_mode)) return "not a regular file";
  if (std::uintmax_t(info.st_size) > AtomicFile::MAX_READ_BYTES) return "larger than 16 MiB";
  return nullptr;
}

IOError readFailure(const fs::path& file, int error) {
  return IOError("Cannot read " + file.string() + ": " + std::strerror(error));
}

}  // namespace

void AtomicFile::makeFolders(const fs::path& folder) {
  std::error_code ec;
  if (folder.empty() || fs::is_directory(folder, ec)) return;
  if (folder.has_parent_path() && folder.parent_path() != folder) makeFolders(folder.parent_path());
  if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST)
    throw IOError("Cannot create the folder " + folder.string() + ": " + std::strerror(errno));
}

void AtomicFile::write(const fs::path& file, const std::string& bytes) {
  makeFolders(file.parent_path());
  const fs::path temp = temporaryFile(file, ::getpid());
  int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0) throw failure(file, errno);
  bool ok = writeAll(fd, bytes) && ::fsync(fd) == 0;
  int error = errno;
  if (::close(fd) != 0 && ok) {
    ok = false;
    error = errno;
  }
  if (ok && beforeRenameHook()) {
    try {
      beforeRenameHook()();
    } catch (...) {
      ::unlink(temp.c_str());
      throw;
    }
  }
  if (ok && ::rename(temp.c_str(), file.c_str()) != 0) {
    ok = false;
    error = errno;
  }
  if (!ok) {
    ::unlink(temp.c_str());
    throw failure(file, error);
  }
  // The rename itself becomes durable when the folder is synced.
  int dir = ::open(file.has_parent_path() ? file.parent_path().c_str() : ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir >= 0) {
    ::fsync(dir);
    ::close(dir);
  }
}

void AtomicFile::append(const fs::path& file, const std::string& bytes) {
  makeFolders(file.parent_path());
  int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0) throw failure(file, errno);
  bool ok = writeAll(fd, bytes);
  int error = errno;
  ::close(fd);
  if (!ok) throw failure(file, error);
}

std::string AtomicFile::read(const fs::path& file) {
  // Looked at before opening: opening a socket fails and opening a device may do something.
  struct stat info {};
  if (::stat(file.c_str(), &info) != 0) {
    if (errno == ENOENT || errno == ENOTDIR) return "";
    throw readFailure(file, errno);
  }
  if (const char* what = oddity(info)) throw OddFileError(file, what);
  // Non-blocking, and checked again once open, so a FIFO put there meanwhile is refused too, never
  // waited on.
  const int fd = ::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) throw readFailure(file, errno);
  std::string bytes;
  int error = 0;
  const char* what = nullptr;
  if (::fstat(fd, &info) != 0) {
    error = errno;
  } else if ((what = oddity(info)) == nullptr) {
    // Read up to one byte past the limit: a file that grows while read is refused as well.
    bytes.resize(std::size_t(info.st_size) + 1);
    std::size_t done = 0;
    for (;;) {
      if (done == bytes.size()) {
        if (bytes.size() > MAX_READ_BYTES) break;
        bytes.resize(std::min<std::size_t>(bytes.size() * 2, MAX_READ_BYTES + 1));
      }
      const ssize_t n = ::read(fd, bytes.data() + done, bytes.size() - done);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) {
        error = errno;
        break;
      }
      if (n == 0) break;
      done += std::size_t(n);
    }
    bytes.resize(done);
    if (done > MAX_READ_BYTES) what = "larger than 16 MiB";
  }
  ::close(fd);
  if (what) throw OddFileError(file, what);
  if (error) throw readFailure(file, error);
  return bytes;
}

int AtomicFile::removeStaleTemporaries(const fs::path& file) {
  const std::string prefix = file.filename().string() + TEMPORARY_MARK;
  std::error_code ec;
  int removed = 0;
  for (fs::directory_iterator it(file.parent_path(), ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    if (name.size() <= prefix.size() || name.compare(0, prefix.size(), prefix) != 0) continue;
    // Exactly "<file>.tmp-<pid>", as write names it.
    const char* digits = name.data() + prefix.size();
    const char* last = name.data() + name.size();
    long pid = 0;
    const auto [stop, problem] = std::from_chars(digits, last, pid);
    if (problem != std::errc() || stop != last || *digits == '0' || pid <= 0 ||
        pid > std::numeric_limits<pid_t>::max() || pid == ::getpid())
      continue;
    // A process that is gone cannot finish its write; a live one (even of another user) may.
    if (::kill(pid_t(pid), 0) == 0 || errno != ESRCH) continue;
    std::error_code kind;
    if (it->symlink_status(kind).type() != fs::file_type::regular) continue;
    if (::unlink(it->path().c_str()) == 0) ++removed;
  }
  return removed;
}

fs::path AtomicFile::keepAside(const fs::path& file) {
  for (int n = 1;; ++n) {
    fs::path aside = file;
    aside += ".corrupt-" + std::to_string(n);
    std::error_code ec;
    if (fs::exists(aside, ec)) continue;
    fs::rename(file, aside, ec);
    if (ec) throw IOError("Cannot move the damaged file " + file.string() + " aside: " + ec.message());
    return aside;
  }
}

void AtomicFile::setBeforeRenameHook(std::function<void()> hook) { beforeRenameHook() = std::move(hook); }

}  // namespace platform::services
