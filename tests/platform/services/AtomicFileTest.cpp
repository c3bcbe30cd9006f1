#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <new>
#include <string>

#include "FileCallFaults.h"
#include "platform/Errors.h"
#include "platform/services/AtomicFile.h"
#include "tests/support/TempFolder.h"

using platform::services::AtomicFile;

namespace {

namespace fs = std::filesystem;

int openDescriptors() {
  int n = 0;
  for ([[maybe_unused]] const auto& entry : fs::directory_iterator("/proc/self/fd")) ++n;
  return n;
}

// Bytes of address space the process has now.
rlim_t addressSpace() {
  std::ifstream statm("/proc/self/statm");
  rlim_t pages = 0;
  statm >> pages;
  return pages * rlim_t(::sysconf(_SC_PAGESIZE));
}

TEST(AtomicFileTest, AReadThatRunsOutOfMemoryClosesItsFile) {
#if defined(__SANITIZE_ADDRESS__)
#define ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ADDRESS_SANITIZER 1
#endif
#endif
#if defined(ADDRESS_SANITIZER)
  GTEST_SKIP() << "the sanitizer's shadow memory takes any limit on the address space";
#endif
  testsupport::TempFolder folder;
  {
    // In small pieces: memory this process freed could otherwise serve the read.
    std::ofstream out(folder.path() / "big.json", std::ios::binary);
    const std::string piece(4096, ' ');
    for (std::uintmax_t n = 0; n < AtomicFile::MAX_READ_BYTES; n += piece.size()) out << piece;
  }
  // In a child, whose address space is capped just above what it has, so the read's buffer cannot be had.
  const pid_t child = ::fork();
  if (child == 0) {
    const int before = openDescriptors();
    rlimit limit{};
    ::getrlimit(RLIMIT_AS, &limit);
    const rlimit capped{addressSpace() + (64 << 10), limit.rlim_max};
    bool failed = false;
    if (::setrlimit(RLIMIT_AS, &capped) != 0) ::_exit(3);
    try {
      AtomicFile::read(folder.path() / "big.json");
    } catch (const std::bad_alloc&) {
      failed = true;
    }
    ::setrlimit(RLIMIT_AS, &limit);
    if (!failed) ::_exit(2);
    ::_exit(openDescriptors() == before ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  ASSERT_NE(WEXITSTATUS(status), 2) << "the read did not run out of memory";
  EXPECT_EQ(WEXITSTATUS(status), 0) << "the file stayed open";
}

// Also on a filesystem whose rename cannot be told not to replace (an older network folder).
TEST(AtomicFileTest, KeepingAFileAsideNeverReplacesWhatIsThere) {
  for (const bool noReplaceRefused : {false, true}) {
    SCOPED_TRACE(noReplaceRefused ? "renaming without replacing refused" : "renaming without replacing");
    testsupport::refuseRenamesWithoutReplacing(noReplaceRefused);
    testsupport::TempFolder folder;
    const fs::path file = folder.path() / "profile.json";
    // A link kept aside earlier whose target is gone: a look that follows links finds nothing there.
    fs::create_symlink("gone.json", folder.path() / "profile.json.corrupt-1");
    folder.write("profile.json.corrupt-2", "kept before");
    folder.write("profile.json", "damaged");
    EXPECT_EQ(AtomicFile::keepAside(file), folder.path() / "profile.json.corrupt-3");
    EXPECT_EQ(fs::read_symlink(folder.path() / "profile.json.corrupt-1"), "gone.json");
    EXPECT_EQ(folder.read("profile.json.corrupt-2"), "kept before");
    EXPECT_EQ(folder.read("profile.json.corrupt-3"), "damaged");

    // Taken away meanwhile (another copy of the game kept it first): said so.
    try {
      AtomicFile::keepAside(file);
      ADD_FAILURE() << "a missing file was kept aside";
    } catch (const platform::IOError& e) {
      EXPECT_NE(std::string(e.what()).find("profile.json aside: it is no longer there"), std::string::npos) << e.what();
    }
    EXPECT_FALSE(fs::exists(folder.path() / "profile.json.corrupt-4"));
  }
  testsupport::refuseRenamesWithoutReplacing(false);
}

// A sweep that looks at a writer's new temporary file holds a read lock on it for a moment: the writer
// waits that out. One that never gets its lock writes nothing, and leaves nothing behind.
TEST(AtomicFileTest, AWriterWaitsForTheLockOnItsTemporaryFile) {
  testsupport::TempFolder folder;
  const fs::path file = folder.path() / "profile.json";
  folder.write("profile.json", "old");
  testsupport::failWriteLocks(3);
  EXPECT_NO_THROW(AtomicFile::write(file, "new"));
  EXPECT_EQ(folder.read("profile.json"), "new");

  testsupport::failWriteLocks(1000);
  EXPECT_THROW(AtomicFile::write(file, "newer"), platform::IOError);
  testsupport::failWriteLocks(0);
  EXPECT_EQ(folder.read("profile.json"), "new");
  for (const auto& entry : fs::directory_iterator(folder.path())) EXPECT_EQ(entry.path(), file);
}

// The renamed file is in place either way; a folder that cannot be synced at all (EINVAL) is no failure.
TEST(AtomicFileTest, AFolderThatFailsToSyncIsReportedWithTheFileInPlace) {
  testsupport::TempFolder folder;
  const fs::path file = folder.path() / "profile.json";
  testsupport::failFolderSyncs(1, EIO);
  try {
    AtomicFile::write(file, "new");
    ADD_FAILURE() << "a failed sync of the folder was reported as success";
  } catch (const platform::IOError& e) {
    EXPECT_NE(std::string(e.what()).find("Cannot sync the folder"), std::string::npos) << e.what();
    EXPECT_NE(std::string(e.what()).find("profile.json is saved"), std::string::npos) << e.what();
  }
  EXPECT_EQ(folder.read("profile.json"), "new");
  testsupport::failFolderSyncs(1, EINVAL);
  EXPECT_NO_THROW(AtomicFile::write(file, "newer"));
  testsupport::failFolderSyncs(0, 0);
  EXPECT_EQ(folder.read("profile.json"), "newer");
}

}  // namespace
