#pragma once
#include <filesystem>
#include <functional>
#include <string>

#include "platform/Errors.h"

namespace platform::services {

// A file that is no regular file of a readable size (a FIFO, a device, a folder, a link to one of
// them, or a file larger than AtomicFile::MAX_READ_BYTES): it is left as it is, never read.
class OddFileError : public IOError {
 public:
  OddFileError(const std::filesystem::path& file, std::string kind)
      : IOError(file.string() + " is " + kind + "; it is not read"), mKind(std::move(kind)) {}
  // What the file is instead ("a FIFO", "larger than 16 MiB").
  const std::string& kind() const { return mKind; }

 private:
  std::string mKind;
};

// Files the program writes for the user: created readable by the user only, in folders of the user
// only; whole files replaced atomically.
class AtomicFile {
 public:
  // Far above any real store, so a link to an endless device or a huge file cannot take the memory.
  static constexpr std::uintmax_t MAX_READ_BYTES = std::uintmax_t(16) << 20;

  // Writes a temporary file beside `file`, syncs it, renames it over `file` and syncs the folder, so
  // `file` is either the old whole file or the new one. Throws IOError when any step fails (the old
  // file is then untouched and the temporary file removed).
  static void write(const std::filesystem::path& file, const std::string& bytes);
  // Appends `bytes` to `file`, creating it. Throws IOError on failure.
  static void append(const std::filesystem::path& file, const std::string& bytes);
  // Creates `folder` and its missing parents with mode 0700. Throws IOError on failure.
  static void makeFolders(const std::filesystem::path& folder);
  // Whole contents of `file`; "" when missing. Throws OddFileError for a file it must not read (it
  // never waits on a FIFO) and IOError when it exists but cannot be read.
  static std::string read(const std::filesystem::path& file);
  // Removes the temporary files that writes of `file` by processes now gone left behind (killed
  // mid-way); those of live processes stay. Returns how many went.
  static int removeStaleTemporaries(const std::filesystem::path& file);

  // Moves a damaged `file` out of the way, to "<file>.corrupt-N" with the first free N, and returns
  // that name; throws IOError when it cannot be moved.
  static std::filesystem::path keepAside(const std::filesystem::path& file);

  // Runs between the complete temporary file and the rename (tests stop a write there).
  static void setBeforeRenameHook(std::function<void()> hook);
};

}  // namespace platform::services
