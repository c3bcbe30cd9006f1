#pragma once
#include <filesystem>
#include <string>

namespace testsupport {

// A fresh folder under the system's temporary folder, removed with everything in it at the end.
class TempFolder {
 public:
  TempFolder();
  ~TempFolder();
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  const std::filesystem::path& path() const { return mPath; }
  // Whole contents of a file below the folder ("" when missing).
  std::string read(const std::filesystem::path& relative) const;
  void write(const std::filesystem::path& relative, const std::string& bytes) const;

 private:
  std::filesystem::path mPath;
};

}  // namespace testsupport
