/*
 * Makes a uniquely named folder under the system temporary folder with `mkdtemp`, and removes it
 * with its contents when destroyed. `read` and `write` work on paths relative to it, and `write`
 * creates the folders a file needs.
 */
#include "tests/support/TempFolder.h"

#include <stdlib.h>

#include <fstream>
#include <iterator>
#include <stdexcept>

namespace testsupport {

TempFolder::TempFolder() {
  std::string pattern = (std::filesystem::temp_directory_path() / "drifton-test-XXXXXX").string();
  // `mkdtemp` replaces the X's in place, so `pattern` then holds the created folder's name.
  if (!::mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
  mPath = pattern;
}

TempFolder::~TempFolder() {
  std::error_code ec;
  // Owner rights on the top folder come back before removal, so a test that made it read-only
  // still has it removed. Errors go to `ec` rather than being thrown.
  std::filesystem::permissions(mPath, std::filesystem::perms::owner_all, ec);
  std::filesystem::remove_all(mPath, ec);
}

std::string TempFolder::read(const std::filesystem::path& relative) const {
  std::ifstream in(mPath / relative, std::ios::binary);
  // A missing file reads as "".
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

void TempFolder::write(const std::filesystem::path& relative, const std::string& bytes) const {
  std::filesystem::create_directories((mPath / relative).parent_path());
  std::ofstream out(mPath / relative, std::ios::binary);
  out << bytes;
}

}  // namespace testsupport
