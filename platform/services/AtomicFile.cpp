#include "platform/services/AtomicFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>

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
  fs::path temp = file;
  temp += ".tmp-" + std::to_string(::getpid());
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
  std::error_code ec;
  if (!fs::exists(file, ec)) return "";
  std::ifstream in(file, std::ios::binary);
  if (!in) throw IOError("Cannot read " + file.string());
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) throw IOError("Cannot read " + file.string());
  return bytes;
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
