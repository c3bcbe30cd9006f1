#include "platform/services/AtomicFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <random>
#include <string_view>
#include <thread>
#include <utility>

#include "platform/Errors.h"

namespace platform::services {

namespace fs = std::filesystem;

namespace {

std::function<void()>& beforeRenameHook() {
  static std::function<void()> hook;
  return hook;
}

std::function<fs::path(const fs::path&)>& temporaryNameHook() {
  static std::function<fs::path(const fs::path&)> hook;
  return hook;
}

std::function<int(const fs::path&)>& openForReadHook() {
  static std::function<int(const fs::path&)> hook;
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

const char* const TOO_LARGE = "larger than 1 MiB";

IOError failure(const fs::path& file, int error) {
  return IOError("Cannot write " + file.string() + ": " + std::strerror(error));
}

const char* const TEMPORARY_MARK = ".tmp-";
constexpr int TEMPORARY_NAME_TRIES = 16;
// A sweep holds its read lock only while it looks at a file: a few milliseconds are plenty.
constexpr int WRITE_LOCK_TRIES = 20;

// Closes its descriptor whatever leaves the scope.
class Descriptor {
 public:
  explicit Descriptor(int fd) : mFd(fd) {}
  ~Descriptor() {
    if (mFd >= 0) ::close(mFd);
  }
  Descriptor(Descriptor&& other) noexcept : mFd(std::exchange(other.mFd, -1)) {}
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  int get() const { return mFd; }
  bool valid() const { return mFd >= 0; }

 private:
  int mFd;
};

// "<file>.tmp-<pid>-<16 hex digits>": unique, so no one can prepare what the write opens.
fs::path temporaryFile(const fs::path& file, std::mt19937_64& random) {
  char suffix[40];
  std::snprintf(suffix, sizeof suffix, "%ld-%016llx", long(::getpid()), static_cast<unsigned long long>(random()));
  fs::path temp = file;
  temp += TEMPORARY_MARK;
  temp += suffix;
  return temp;
}

// The whole file, for the write lock of a writer or the read lock of a sweep; per open file description,
// so two opens in one process exclude each other as two processes do.
bool lockWhole(int fd, short type) {
  struct flock lock {};
  lock.l_type = type;
  lock.l_whence = SEEK_SET;
  return ::fcntl(fd, F_OFD_SETLK, &lock) == 0;
}

// The writer's lock on its new file, waiting out a sweep that opened it first. Without lock support
// (some network folders) the writer goes on: the sweep still leaves files that changed lately.
bool lockForWriting(int fd) {
  for (int tries = 1;; ++tries) {
    if (lockWhole(fd, F_WRLCK)) return true;
    if (errno != EAGAIN && errno != EACCES) return true;
    if (tries == WRITE_LOCK_TRIES) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
}

// A new regular file at a new temporary name, write-locked. O_EXCL and O_NOFOLLOW refuse whatever is
// there already (a FIFO that would block the open, a link to another file that would be truncated).
Descriptor createTemporary(const fs::path& file, fs::path& temp) {
  std::mt19937_64 random(std::random_device{}());
  int error = EEXIST;
  for (int tries = 0; tries < TEMPORARY_NAME_TRIES && error == EEXIST; ++tries) {
    temp = temporaryNameHook() ? temporaryNameHook()(file) : temporaryFile(file, random);
    Descriptor fd(::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0600));
    if (!fd.valid()) {
      error = errno;
      continue;
    }
    struct stat info {};
    if (::fstat(fd.get(), &info) != 0 || !S_ISREG(info.st_mode) || info.st_nlink != 1) {
      ::unlink(temp.c_str());
      throw IOError("Cannot write " + file.string() + ": " + temp.filename().string() + " is no new file");
    }
    if (!lockForWriting(fd.get())) {
      ::unlink(temp.c_str());
      throw IOError("Cannot write " + file.string() + ": another process keeps " + temp.filename().string() + " locked");
    }
    return fd;
  }
  throw failure(file, error);
}

// What keeps a file from being read, or null for a regular file of a readable size.
const char* oddity(const struct stat& info) {
  if (S_ISDIR(info.st_mode)) return "a folder";
  if (S_ISFIFO(info.st_mode)) return "a FIFO";
  if (S_ISSOCK(info.st_mode)) return "a socket";
  if (S_ISCHR(info.st_mode) || S_ISBLK(info.st_mode)) return "a device";
  if (!S_ISREG(info.st_mode)) return "not a regular file";
  if (std::uintmax_t(info.st_size) > AtomicFile::MAX_READ_BYTES) return TOO_LARGE;
  return nullptr;
}

// rename(2) that never replaces what is at `to`: 0, or the errno (EEXIST when `to` is taken).
int moveWithoutReplacing(const fs::path& from, const fs::path& to) {
  if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return 0;
  if (errno != EINVAL && errno != ENOSYS) return errno;
  // A filesystem without it: a new link never replaces either.
  if (::link(from.c_str(), to.c_str()) != 0) return errno;
  return ::unlink(from.c_str()) == 0 ? 0 : errno;
}

// "<pid>-<16 hex digits>" as write names them, or "<pid>" as earlier versions did.
bool temporarySuffix(std::string_view suffix) {
  const auto digits = [](std::string_view s, bool hex) {
    return !s.empty() && std::all_of(s.begin(), s.end(), [hex](char c) {
      return (c >= '0' && c <= '9') || (hex && c >= 'a' && c <= 'f');
    });
  };
  const std::size_t dash = suffix.find('-');
  const std::string_view pid = suffix.substr(0, dash);
  if (!digits(pid, false) || pid[0] == '0') return false;
  if (dash == std::string_view::npos) return true;
  const std::string_view random = suffix.substr(dash + 1);
  return random.size() == 16 && digits(random, true);
}

// A regular file no one holds a lock on and that has not changed for a while: no write is going on.
bool staleTemporary(const fs::path& temp) {
  struct stat info {};
  // Looked at first, so a device is never opened.
  if (::lstat(temp.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return false;
  const Descriptor fd(::open(temp.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
  if (!fd.valid() || ::fstat(fd.get(), &info) != 0 || !S_ISREG(info.st_mode)) return false;
  if (!lockWhole(fd.get(), F_RDLCK)) return false;
  return ::time(nullptr) - info.st_mtime >= AtomicFile::STALE_TEMPORARY_SECONDS;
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
  fs::path temp;
  Descriptor fd = createTemporary(file, temp);
  // The sync reports a failed write (a network folder's too), so the file stays open and locked until
  // it has its final name: no sweep takes it meanwhile, however long the write takes.
  bool ok = writeAll(fd.get(), bytes) && ::fsync(fd.get()) == 0;
  int error = errno;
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
  // The rename itself becomes durable when the folder is synced (EINVAL: a folder that cannot be).
  const fs::path folder = file.has_parent_path() ? file.parent_path() : fs::path(".");
  const Descriptor dir(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  const int synced = dir.valid() && ::fsync(dir.get()) == 0 ? 0 : errno;
  if (synced != 0 && synced != EINVAL)
    throw IOError("Cannot sync the folder " + folder.string() + ": " + std::strerror(synced) + "; " +
                  file.filename().string() + " is saved, but a power cut may still undo it");
}

void AtomicFile::append(const fs::path& file, const std::string& bytes) {
  makeFolders(file.parent_path());
  const Descriptor fd(::open(file.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC | O_NOFOLLOW, 0600));
  if (!fd.valid()) throw failure(file, errno);
  if (!writeAll(fd.get(), bytes)) throw failure(file, errno);
}

std::string AtomicFile::read(const fs::path& file) {
  // Looked at before opening: opening a socket fails and opening a device may do something.
  struct stat info {};
  if (::stat(file.c_str(), &info) != 0) {
    if (errno == ENOENT || errno == ENOTDIR) return "";
    throw ReadError(file, errno);
  }
  if (const char* what = oddity(info)) throw OddFileError(file, what);
  // Non-blocking, and checked again once open, so a FIFO put there meanwhile is refused too, never
  // waited on.
  const int refused = openForReadHook() ? openForReadHook()(file) : 0;
  const Descriptor fd(refused ? (errno = refused, -1) : ::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
  if (!fd.valid()) throw ReadError(file, errno);
  std::string bytes;
  int error = 0;
  const char* what = nullptr;
  if (::fstat(fd.get(), &info) != 0) {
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
      const ssize_t n = ::read(fd.get(), bytes.data() + done, bytes.size() - done);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) {
        error = errno;
        break;
      }
      if (n == 0) break;
      done += std::size_t(n);
    }
    bytes.resize(done);
    if (done > MAX_READ_BYTES) what = TOO_LARGE;
  }
  if (what) throw OddFileError(file, what);
  if (error) throw ReadError(file, error);
  return bytes;
}

int AtomicFile::removeStaleTemporaries(const fs::path& file) {
  const std::string prefix = file.filename().string() + TEMPORARY_MARK;
  std::error_code ec;
  int removed = 0;
  for (fs::directory_iterator it(file.parent_path(), ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    if (name.size() <= prefix.size() || name.compare(0, prefix.size(), prefix) != 0) continue;
    if (!temporarySuffix(std::string_view(name).substr(prefix.size()))) continue;
    if (staleTemporary(it->path()) && ::unlink(it->path().c_str()) == 0) ++removed;
  }
  return removed;
}

fs::path AtomicFile::keepAside(const fs::path& file) {
  for (int n = 1;; ++n) {
    fs::path aside = file;
    aside += ".corrupt-" + std::to_string(n);
    const int error = moveWithoutReplacing(file, aside);
    if (error == 0) return aside;
    if (error == EEXIST) continue;
    if (error == ENOENT) throw IOError("Cannot move " + file.string() + " aside: it is no longer there");
    throw IOError("Cannot move " + file.string() + " aside: " + std::strerror(error));
  }
}

void AtomicFile::setBeforeRenameHook(std::function<void()> hook) { beforeRenameHook() = std::move(hook); }

void AtomicFile::setTemporaryNameHook(std::function<fs::path(const fs::path& file)> hook) {
  temporaryNameHook() = std::move(hook);
}

void AtomicFile::setOpenForReadHook(std::function<int(const fs::path& file)> hook) {
  openForReadHook() = std::move(hook);
}

ReadError::ReadError(const fs::path& file, int error)
    : IOError("Cannot read " + file.string() + ": " + std::strerror(error)), mError(error) {}

bool ReadError::lasting() const { return mError == EACCES || mError == EPERM || mError == ELOOP; }

}  // namespace platform::services
