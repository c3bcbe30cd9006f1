#pragma once
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Object.h"

namespace platform::filesystem {

// A file or folder reference. The application's asset root ("app:/") is found from the executable's
// location, so the program works from any working directory.
class File : public Object {
 public:
  File() = default;
  explicit File(std::filesystem::path nativePath);

  // The asset root: an override when one is set, else the folder named by DRIFTON_BUNDLE_DIR, else
  // "bundle" beside the executable, else the bundle of the source tree the program was built from.
  static File applicationDirectory();
  // Points the asset root elsewhere (tests, a packaged layout); an empty path restores the search.
  static void setApplicationDirectory(const std::filesystem::path& path);

  // A path below this one. Refuses (returns an invalid file) ".." segments and absolute paths.
  File resolvePath(std::string_view relative) const;

  bool valid() const { return !mPath.empty(); }
  bool exists() const;
  bool isDirectory() const;
  // Hidden by the platform's convention: the name starts with a dot.
  bool isHidden() const;
  // The folder's entries sorted by name, without symbolic links that lead out of the folder or to a
  // folder (so walks cannot escape or loop). Empty for a file or a missing folder.
  std::vector<File> getDirectoryListing() const;

  // The last path segment.
  std::string name() const;
  const std::filesystem::path& nativePath() const { return mPath; }
  // "app:/..." below the asset root, "file://..." elsewhere; percent-escaped as URLs are.
  std::string url() const;

  std::string className() const override { return "platform.filesystem::File"; }

 private:
  std::filesystem::path mPath;
};

// Turns a URL or path into a local path: "app:/x" below the asset root, "file://x", an absolute path
// as given, a relative path below the asset root. Percent escapes are decoded. Empty when the URL
// names no local file or would leave the asset root ("..", links leading out).
std::optional<std::filesystem::path> resolveLocalUrl(std::string_view url);

// Percent escapes decoded ("%20" and the other two-digit forms, "%uXXXX" as a UTF-16 unit in UTF-8).
std::string unescapeUrl(std::string_view text);

}  // namespace platform::filesystem
