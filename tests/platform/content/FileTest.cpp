/*
 * Tests the File and FileLoader layer against a scratch tree under the temporary directory, which
 * is set as the application directory for each test and removed afterwards. Listings come back
 * sorted and drop links that point out of the tree. app: URLs map to and from files in the bundle,
 * and paths that escape the bundle are refused. FileLoader sends progress, complete and ioError
 * events only when the MainLoop is pumped.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "platform/MainLoop.h"
#include "platform/events/IOErrorEvent.h"
#include "platform/events/ProgressEvent.h"
#include "platform/filesystem/File.h"
#include "platform/filesystem/FileLoader.h"

namespace fs = std::filesystem;
using platform::filesystem::File;
using platform::filesystem::FileLoader;
using platform::filesystem::resolveLocalUrl;

namespace {

class FileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id in the name keeps concurrent test processes apart, and remove_all clears any
    // tree left by an earlier run.
    root = fs::temp_directory_path() / ("drifton_file_test_" + std::to_string(::getpid()));
    fs::remove_all(root);
    fs::create_directories(root / "bundle" / "art");
    File::setApplicationDirectory(root / "bundle");
    // Clearing queued main-loop work stops a loader from an earlier test firing into this one.
    platform::MainLoop::instance().clear();
  }
  void TearDown() override {
    File::setApplicationDirectory({});
    platform::MainLoop::instance().clear();
    fs::remove_all(root);
  }
  void write(const fs::path& path, const std::string& content) {
    fs::create_directories(path.parent_path());
    // The temporary stream closes at the end of the statement, so the file is complete before the
    // test uses it.
    std::ofstream(path, std::ios::binary) << content;
  }
  fs::path root;
};

std::vector<std::string> names(const std::vector<File>& files) {
  std::vector<std::string> out;
  for (const auto& f : files) out.push_back(f.name());
  return out;
}

TEST_F(FileTest, ListingIsSortedKeepsHiddenEntriesFlaggedAndDropsLinksLeadingOut) {
  fs::path art = root / "bundle" / "art";
  write(art / "b.png", "b");
  write(art / "a.png", "a");
  write(art / ".hidden", "h");
  write(root / "outside.txt", "secret");
  fs::create_directories(art / "sub");
  // leak.txt points outside the bundle and must be dropped; alias.png points inside and stays.
  fs::create_symlink(root / "outside.txt", art / "leak.txt");
  fs::create_symlink(art, art / "sub" / "loop");
  fs::create_symlink(art / "a.png", art / "alias.png");

  File dir = File::applicationDirectory().resolvePath("art");
  auto listing = dir.getDirectoryListing();
  // .hidden sorts first by byte order and stays listed, only flagged as hidden.
  EXPECT_EQ(names(listing), (std::vector<std::string>{".hidden", "a.png", "alias.png", "b.png", "sub"}));
  EXPECT_TRUE(listing[0].isHidden());
  EXPECT_FALSE(listing[1].isHidden());
  EXPECT_TRUE(File(art / "sub").getDirectoryListing().empty());  // the loop back is not followed
}

TEST_F(FileTest, UrlsOfBundleFilesUseTheAppSchemeAndResolveBack) {
  write(root / "bundle" / "art" / "my tile.png", "x");
  File f = File::applicationDirectory().resolvePath("art/my tile.png");
  // The space is percent-encoded, and resolveLocalUrl reverses it; it also accepts a bare relative
  // path with a query.
  EXPECT_EQ(f.url(), "app:/art/my%20tile.png");
  auto path = resolveLocalUrl(f.url());
  ASSERT_TRUE(path.has_value());
  EXPECT_TRUE(fs::equivalent(*path, root / "bundle" / "art" / "my tile.png"));
  EXPECT_TRUE(resolveLocalUrl("art/my%20tile.png?v=2").has_value());
}

TEST_F(FileTest, PathsThatWouldLeaveTheAssetRootAreRefused) {
  write(root / "outside.txt", "secret");
  fs::create_symlink(root / "outside.txt", root / "bundle" / "art" / "leak.txt");
  // Refused: a plain .., a .. written as %2E%2E, a .. in a bare path, an in-bundle link whose
  // target is outside, and a non-app scheme.
  EXPECT_FALSE(resolveLocalUrl("app:/../outside.txt").has_value());
  EXPECT_FALSE(resolveLocalUrl("app:/art/%2E%2E/%2E%2E/outside.txt").has_value());
  EXPECT_FALSE(resolveLocalUrl("art/../../outside.txt").has_value());
  EXPECT_FALSE(resolveLocalUrl("app:/art/leak.txt").has_value());
  EXPECT_FALSE(resolveLocalUrl("http://example.invalid/x.png").has_value());
  EXPECT_FALSE(File::applicationDirectory().resolvePath("../outside.txt").valid());
}

TEST_F(FileTest, LoaderReportsProgressThenCompleteOnLaterPasses) {
  // Ten bytes past one slice force two reads, giving progress at SLICE_BYTES and then at the full
  // size.
  std::string content(FileLoader::SLICE_BYTES + 10, 'z');
  write(root / "bundle" / "big.bin", content);
  auto loader = std::make_shared<FileLoader>();
  std::vector<double> progress;
  bool complete = false;
  loader->addEventListener("progress", [&](platform::events::NativeEvent& e) {
    progress.push_back(e.as<platform::events::ProgressEvent>()->bytesLoaded());
  });
  loader->addEventListener("complete", [&](platform::events::NativeEvent&) { complete = true; });
  loader->load("app:/big.bin");
  // load only queues work; nothing fires until the loop is pumped, here at most ten times.
  EXPECT_TRUE(progress.empty());
  for (int i = 0; i < 10 && !complete; ++i) platform::MainLoop::instance().pump();
  ASSERT_TRUE(complete);
  EXPECT_EQ(progress, (std::vector<double>{double(FileLoader::SLICE_BYTES), double(content.size())}));
  EXPECT_EQ(loader->data().length(), content.size());
}

TEST_F(FileTest, LoaderFailsMissingFilesAndForeignSchemesWithIOError) {
  // A web URL is named by its origin only: its path or query may carry a token.
  for (auto [url, shown] : std::vector<std::pair<std::string, std::string>>{
           {"app:/missing.png", "app:/missing.png"},
           {"http://example.invalid/a.png?key=s3cret", "http://example.invalid"},
           {"app:/../x", "app:/../x"}}) {
    auto loader = std::make_shared<FileLoader>();
    std::string text;
    loader->addEventListener("ioError", [&](platform::events::NativeEvent& e) {
      text = e.as<platform::events::IOErrorEvent>()->text();
    });
    loader->load(url);
    platform::MainLoop::instance().pump();
    EXPECT_EQ(text, "Error #2032: Stream Error. URL: " + shown);
  }
}

TEST_F(FileTest, ClosingALoaderStopsItsEvents) {
  write(root / "bundle" / "a.txt", "abc");
  auto loader = std::make_shared<FileLoader>();
  int events = 0;
  loader->addEventListener("complete", [&](platform::events::NativeEvent&) { ++events; });
  loader->load("app:/a.txt");
  // Closing before the first pump drops the queued complete event.
  loader->close();
  platform::MainLoop::instance().pump();
  EXPECT_EQ(events, 0);
}

}  // namespace

namespace {

TEST(FileRootTest, TheRootIsFoundWithoutTheWorkingDirectory) {
  // Clearing the override and moving the working directory away shows the root is found some other
  // way; the environment variable then takes precedence.
  File::setApplicationDirectory({});
  auto cwd = fs::current_path();
  fs::current_path(fs::temp_directory_path());
  File root = File::applicationDirectory();
  fs::current_path(cwd);
  EXPECT_TRUE(root.resolvePath("sound").isDirectory()) << root.nativePath();
  setenv("DRIFTON_BUNDLE_DIR", fs::temp_directory_path().c_str(), 1);
  EXPECT_EQ(File::applicationDirectory().nativePath(), fs::temp_directory_path());
  unsetenv("DRIFTON_BUNDLE_DIR");
}

}  // namespace
