#include "platform/services/SharedObject.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>

#include "platform/Errors.h"
#include "platform/Json.h"
#include "platform/Log.h"
#include "platform/services/Services.h"

namespace platform::services {

namespace fs = std::filesystem;

namespace {

std::function<void()>& beforeRenameHook() {
  static std::function<void()> hook;
  return hook;
}

// A store name or path segment becomes part of a file path: only plain names, never "..".
bool plainName(const std::string& s) {
  if (s.empty() || s.size() > 100 || s[0] == '.') return false;
  for (char c : s) {
    bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-' ||
              c == '.';
    if (!ok) return false;
  }
  return true;
}

fs::path storeFolder(const fs::path& dataFolder, const std::string& localPath) {
  fs::path folder = dataFolder / "stores";
  std::string segment;
  std::istringstream parts(localPath);
  while (std::getline(parts, segment, '/')) {
    if (segment.empty()) continue;
    if (!plainName(segment)) throw ArgumentError("Invalid store path: " + localPath);
    folder /= segment;
  }
  return folder;
}

// Folders the stores live in are the user's alone.
void makeFolders(const fs::path& folder) {
  std::error_code ec;
  if (fs::is_directory(folder, ec)) return;
  if (folder.has_parent_path() && folder.parent_path() != folder) makeFolders(folder.parent_path());
  if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST)
    throw IOError("Cannot create the folder " + folder.string() + ": " + std::strerror(errno));
}

fs::path asideName(const fs::path& file) {
  for (int n = 1;; ++n) {
    fs::path candidate = file;
    candidate += ".corrupt-" + std::to_string(n);
    std::error_code ec;
    if (!fs::exists(candidate, ec)) return candidate;
  }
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

}  // namespace

std::shared_ptr<SharedObject> SharedObject::getLocal(const std::string& name, const std::string& localPath) {
  const auto& services = Services::instance();
  if (services.dataFolder().empty()) throw IllegalOperationError("No data folder for the local store.");
  auto store = open(services.dataFolder(), name, localPath);
  store->mFailing = services.settings().failStore;
  return store;
}

std::shared_ptr<SharedObject> SharedObject::open(const fs::path& dataFolder, const std::string& name,
                                                 const std::string& localPath) {
  if (!plainName(name)) throw ArgumentError("Invalid store name: " + name);
  fs::path file = storeFolder(dataFolder, localPath) / (name + ".json");
  std::shared_ptr<SharedObject> store(new SharedObject(std::move(file), false));
  store->load();
  return store;
}

SharedObject::SharedObject(fs::path file, bool failing) : mFile(std::move(file)), mFailing(failing) {}

void SharedObject::load() {
  std::error_code ec;
  if (!fs::exists(mFile, ec)) return;
  std::ifstream in(mFile, std::ios::binary);
  if (!in) throw IOError("Cannot read the store " + mFile.string());
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) throw IOError("Cannot read the store " + mFile.string());
  Variant value;
  try {
    value = Json::parseBytes(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
  } catch (const Error&) {
    value = Variant();
  }
  if (value.isMap()) {
    mData = value.mapPtr();
    return;
  }
  // Keep the damaged file for whoever wants to look at it; the store starts empty.
  fs::path aside = asideName(mFile);
  fs::rename(mFile, aside, ec);
  if (ec) throw IOError("Cannot move the damaged store " + mFile.string() + " aside: " + ec.message());
  trace("[Store] " + mFile.filename().string() + " could not be read; kept as " + aside.filename().string() +
        ", starting empty");
}

std::size_t SharedObject::size() const {
  if (mData->empty()) return 0;
  return Json::stringify(Variant(mData)).size();
}

std::string SharedObject::flush(int /*minDiskSpace*/) {
  if (mFailing) throw IOError("The store " + mFile.filename().string() + " could not be written (switched off).");
  makeFolders(mFile.parent_path());
  const std::string bytes = Json::stringify(Variant(mData));
  fs::path temp = mFile;
  temp += ".tmp-" + std::to_string(::getpid());
  int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0) throw IOError("Cannot write the store " + mFile.string() + ": " + std::strerror(errno));
  bool ok = writeAll(fd, bytes) && ::fsync(fd) == 0;
  int savedErrno = errno;
  if (::close(fd) != 0) ok = false;
  if (ok && beforeRenameHook()) {
    try {
      beforeRenameHook()();
    } catch (...) {
      ::unlink(temp.c_str());
      throw;
    }
  }
  if (!ok || ::rename(temp.c_str(), mFile.c_str()) != 0) {
    if (ok) savedErrno = errno;
    ::unlink(temp.c_str());
    throw IOError("Cannot write the store " + mFile.string() + ": " + std::strerror(savedErrno));
  }
  // The rename itself is made durable by syncing the folder.
  int dir = ::open(mFile.parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir >= 0) {
    ::fsync(dir);
    ::close(dir);
  }
  return FLUSHED;
}

void SharedObject::close() {}

void SharedObject::setBeforeRenameHook(std::function<void()> hook) { beforeRenameHook() = std::move(hook); }

}  // namespace platform::services
