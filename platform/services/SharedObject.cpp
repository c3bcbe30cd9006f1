#include "platform/services/SharedObject.h"

#include <chrono>
#include <new>
#include <sstream>
#include <thread>

#include "platform/Errors.h"
#include "platform/Json.h"
#include "platform/Log.h"
#include "platform/services/AtomicFile.h"
#include "platform/services/Services.h"

namespace platform::services {

namespace fs = std::filesystem;

namespace {

// A read that failed for a passing reason is tried again this often, a little later each time.
constexpr int READ_TRIES = 4;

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
  AtomicFile::removeStaleTemporaries(mFile);
  std::error_code ec;
  if (fs::symlink_status(mFile, ec).type() == fs::file_type::not_found) return;
  const std::string name = mFile.filename().string();
  // Set when the file itself is known to be bad, or unreadable for this user for good: it goes aside.
  std::string damage;
  // The last failure that says nothing about the file (a failing disk, no descriptors or memory left).
  std::string passing;
  for (int tries = 1; tries <= READ_TRIES && damage.empty(); ++tries) {
    if (tries > 1) std::this_thread::sleep_for(std::chrono::milliseconds(10 * (tries - 1)));
    try {
      const std::string bytes = AtomicFile::read(mFile);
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
      damage = name + " could not be read";
    } catch (const OddFileError& e) {
      damage = name + " is " + e.kind() + ", not read";
    } catch (const ReadError& e) {
      (e.lasting() ? damage : passing) = e.what();
    } catch (const std::bad_alloc&) {
      passing = "Cannot read " + mFile.string() + ": out of memory";
    }
  }
  if (!damage.empty()) {
    // Left whole under another name, so no later flush replaces it; the store starts empty. Renaming
    // needs only the folder, so a file of another owner goes too, and the next flush saves.
    keepAside(damage);
    return;
  }
  // Nothing is known against the file: it stays where it is for the next start.
  mKeptFile = passing + " (tried " + std::to_string(READ_TRIES) + " times)";
  trace("[Store] " + mKeptFile + "; left in place, starting empty, and no flush replaces it");
}

void SharedObject::keepAside(const std::string& reason) {
  try {
    const fs::path aside = AtomicFile::keepAside(mFile);
    trace("[Store] " + reason + "; kept as " + aside.filename().string() + ", starting empty");
  } catch (const IOError& e) {
    std::error_code ec;
    if (fs::symlink_status(mFile, ec).type() == fs::file_type::not_found) {
      // Moved or removed meanwhile (another copy of the game): nothing there for a flush to replace.
      trace("[Store] " + reason + "; " + e.what() + ", starting empty");
      return;
    }
    // What is there may be the player's only copy: never replaced by a flush of this empty store.
    mKeptFile = reason + "; " + e.what();
    trace("[Store] " + mKeptFile + "; starting empty, and no flush replaces it");
  }
}

std::size_t SharedObject::size() const {
  if (mData->empty()) return 0;
  return Json::stringify(Variant(mData)).size();
}

std::string SharedObject::flush(int /*minDiskSpace*/) {
  const std::string name = mFile.filename().string();
  if (mFailing) throw IOError("The store " + name + " could not be written (switched off).");
  if (!mKeptFile.empty()) throw IOError("The store " + name + " is not saved over the file there: " + mKeptFile);
  const std::string bytes = Json::stringify(Variant(mData));
  // What the next start could not read would be lost with the file it replaces.
  if (bytes.size() > AtomicFile::MAX_READ_BYTES)
    throw IOError("The store " + name + " is not saved: its " + std::to_string(bytes.size()) +
                  " bytes are more than a start reads (1 MiB); the saved file stays as it was");
  AtomicFile::write(mFile, bytes);
  return FLUSHED;
}

void SharedObject::close() {}


}  // namespace platform::services
