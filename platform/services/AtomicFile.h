#pragma once
#include <filesystem>
#include <functional>
#include <string>

namespace platform::services {

// Files the program writes for the user: created readable by the user only, in folders of the user
// only; whole files replaced atomically.
class AtomicFile {
 public:
  // Writes a temporary file beside `file`, syncs it, renames it over `file` and syncs the folder, so
  // `file` is either the old whole file or the new one. Throws IOError when any step fails (the old
  // file is then untouched and the temporary file removed).
  static void write(const std::filesystem::path& file, const std::string& bytes);
  // Appends `bytes` to `file`, creating it. Throws IOError on failure.
  static void append(const std::filesystem::path& file, const std::string& bytes);
  // Creates `folder` and its missing parents with mode 0700. Throws IOError on failure.
  static void makeFolders(const std::filesystem::path& folder);
  // Whole contents of `file`; throws IOError when it exists but cannot be read; "" when missing.
  static std::string read(const std::filesystem::path& file);

  // Moves a damaged `file` out of the way, to "<file>.corrupt-N" with the first free N, and returns
  // that name; throws IOError when it cannot be moved.
  static std::filesystem::path keepAside(const std::filesystem::path& file);

  // Runs between the complete temporary file and the rename (tests stop a write there).
  static void setBeforeRenameHook(std::function<void()> hook);
};

}  // namespace platform::services
