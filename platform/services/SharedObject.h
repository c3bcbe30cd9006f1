#pragma once
#include <filesystem>
#include <memory>
#include <string>

#include "platform/Object.h"
#include "platform/Variant.h"
#include "platform/services/AtomicFile.h"

namespace platform::services {

// A local key-value store: one JSON file per store in the data folder ("stores/<name>.json", below
// "stores/<path>/" for a local path other than "/"), readable only by the user. Values are what JSON
// holds: numbers, strings, booleans, null, arrays and maps.
class SharedObject : public Object {
 public:
  static constexpr const char* FLUSHED = "flushed";
  // The largest stored form a store is read at, and so written at.
  static constexpr std::uintmax_t MAX_BYTES = AtomicFile::MAX_READ_BYTES;

  // Opens the store `name` below `localPath` in the data folder of the registry (Services). Names
  // are letters, digits, '_', '-' and '.', not starting with '.'; path segments likewise. Throws
  // ArgumentError for another name or path, IllegalOperationError without a data folder. A file that
  // does not parse, that this user may not read (no permission, a link loop), or that is no regular
  // file of at most 1 MiB (a FIFO, a device, a folder, a link to one), is moved aside unread
  // ("<name>.json.corrupt-N") and the store starts empty; should that move fail, the store starts
  // empty and its flushes fail, leaving the file as it is. A read that fails for a passing reason (an
  // I/O error, no descriptors or memory left) is tried a few times; if it keeps failing the file is
  // left in place the same way, for the next start to read. Temporary files of flushes that a killed
  // process left are removed.
  static std::shared_ptr<SharedObject> getLocal(const std::string& name, const std::string& localPath = "/");
  // The same below an explicit folder (tests, tools).
  static std::shared_ptr<SharedObject> open(const std::filesystem::path& dataFolder, const std::string& name,
                                            const std::string& localPath = "/");

  VariantMap& data() { return *mData; }
  const VariantMap& data() const { return *mData; }
  // Bytes of the stored form of the data; 0 for an empty store.
  std::size_t size() const;
  // Writes the data: a temporary file beside the store, synced, then renamed over it, so the old
  // file stays whole until the new one is complete. Returns FLUSHED; throws IOError when the write
  // fails, or when the data would be more than a start reads (AtomicFile::MAX_READ_BYTES); the file on
  // disk is then unchanged. `minDiskSpace` is accepted for compatibility.
  std::string flush(int minDiskSpace = 0);
  // Ends the use of this object; nothing is written (only flush writes).
  void close();

  const std::filesystem::path& file() const { return mFile; }
  std::string className() const override { return "platform.services::SharedObject"; }

 private:
  SharedObject(std::filesystem::path file, bool failing);
  void load();
  void keepAside(const std::string& reason);

  std::filesystem::path mFile;
  bool mFailing;
  // Why a file that was not read, nor moved aside, is still at the store's name; flushes then fail.
  std::string mKeptFile;
  std::shared_ptr<VariantMap> mData = std::make_shared<VariantMap>();
};

}  // namespace platform::services
