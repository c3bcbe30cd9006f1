#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <functional>
#include <optional>

#include "platform/Errors.h"
#include "platform/Log.h"
#include "platform/services/Services.h"
#include "platform/services/AtomicFile.h"
#include "platform/services/SharedObject.h"
#include "tests/support/FifoWriter.h"
#include "tests/support/TempFolder.h"

using platform::Variant;
using platform::services::Services;
using platform::services::SharedObject;

namespace {

namespace fs = std::filesystem;

class SharedObjectTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Services::instance().reset();
    Services::instance().setDataFolder(folder.path());
  }
  void TearDown() override {
    platform::services::AtomicFile::setBeforeRenameHook({});
    Services::instance().reset();
  }
  testsupport::TempFolder folder;
};

TEST_F(SharedObjectTest, RoundTripKeepsKeysOrderAndTypesInAUserOnlyFile) {
  auto store = SharedObject::getLocal("profile");
  EXPECT_EQ(store->size(), 0u);
  store->data().set("bestScore", 40);
  store->data().set("name", "ann");
  store->data().set("sound", false);
  store->data().set("chars", Variant::array({0, 3, 35}));
  EXPECT_EQ(store->flush(0), SharedObject::FLUSHED);
  store->close();

  EXPECT_EQ(folder.read("stores/profile.json"), R"({"bestScore":40,"name":"ann","sound":false,"chars":[0,3,35]})");

  struct stat info {};
  ASSERT_EQ(::stat((folder.path() / "stores/profile.json").c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0600u);

  auto again = SharedObject::getLocal("profile", "/");
  EXPECT_GT(again->size(), 0u);
  std::vector<std::string> keys;
  for (const auto& [key, value] : again->data()) keys.push_back(key);
  EXPECT_EQ(keys, (std::vector<std::string>{"bestScore", "name", "sound", "chars"}));
  EXPECT_EQ(again->data().get("bestScore").toNumber(), 40);
  EXPECT_EQ(again->data().get("name").string(), "ann");
  EXPECT_TRUE(again->data().get("sound").isBoolean());
  EXPECT_EQ(again->data().get("chars").arrayPtr()->at(2).toNumber(), 35);
}

TEST_F(SharedObjectTest, UnreadableContentIsKeptAsideAndTheStoreStartsEmpty) {
  for (std::string bytes : {"{\"bestScore\": 4", "[1, 2]", "", "\xff\xfe garbage"}) {
    folder.write("stores/data.json", bytes);
    auto store = SharedObject::getLocal("data");
    EXPECT_EQ(store->size(), 0u) << bytes;
    EXPECT_FALSE(std::filesystem::exists(folder.path() / "stores/data.json"));
  }
  // Every damaged version is still there, none overwritten.
  for (int n = 1; n <= 4; ++n)
    EXPECT_TRUE(std::filesystem::exists(folder.path() / ("stores/data.json.corrupt-" + std::to_string(n))));
  EXPECT_EQ(folder.read("stores/data.json.corrupt-1"), "{\"bestScore\": 4");
}

TEST_F(SharedObjectTest, OnlyRegularFilesOfBoundedSizeAreReadAndOthersAreKeptAsTheyAre) {
  const fs::path stores = folder.path() / "stores";
  fs::create_directories(stores);
  constexpr auto kLimit = platform::services::AtomicFile::MAX_READ_BYTES;
  struct Case {
    const char* name;
    std::function<void(const fs::path&)> make;
    const char* message;
    fs::file_type kept;
  } cases[] = {
      {"fifo", [](const fs::path& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); }, "fifo.json is a FIFO",
       fs::file_type::fifo},
      {"zero", [](const fs::path& p) { fs::create_symlink("/dev/zero", p); }, "zero.json is a device",
       fs::file_type::symlink},
      {"folder",
       [](const fs::path& p) {
         fs::create_directory(p);
         std::ofstream(p / "inside") << "kept";
       },
       "folder.json is a folder", fs::file_type::directory},
      // Whole JSON, so a store that read it would hold the gold.
      {"huge",
       [&](const fs::path& p) {
         std::ofstream out(p, std::ios::binary);
         out << R"({"gold": 5)" << std::string(kLimit - 10, ' ') << '}';
       },
       "huge.json is larger than 16 MiB", fs::file_type::regular},
  };
  for (const Case& c : cases) {
    const fs::path file = stores / (std::string(c.name) + ".json");
    c.make(file);
    std::vector<std::string> lines;
    platform::Log::setSink([&](std::string_view line) { lines.emplace_back(line); });
    std::shared_ptr<SharedObject> store;
    {
      std::optional<testsupport::FifoWriter> writer;
      if (fs::is_fifo(file)) writer.emplace(file, R"({"gold": 5})");
      store = SharedObject::getLocal(c.name);
    }
    platform::Log::setSink({});
    EXPECT_EQ(store->size(), 0u) << c.name;
    ASSERT_EQ(lines.size(), 1u) << c.name;
    EXPECT_NE(lines[0].find(c.message), std::string::npos) << lines[0];
    EXPECT_NE(lines[0].find("kept as " + std::string(c.name) + ".json.corrupt-1"), std::string::npos) << lines[0];

    // Left as it was under the other name; the store's own name is free for the next flush.
    const fs::path aside = stores / (std::string(c.name) + ".json.corrupt-1");
    EXPECT_EQ(fs::symlink_status(aside).type(), c.kept) << c.name;
    store->data().set("gold", 1);
    store->flush();
    EXPECT_EQ(fs::symlink_status(file).type(), fs::file_type::regular) << c.name;
    EXPECT_EQ(SharedObject::getLocal(c.name)->data().get("gold").toNumber(), 1) << c.name;
    EXPECT_EQ(fs::symlink_status(aside).type(), c.kept) << c.name;
  }
  EXPECT_EQ(fs::read_symlink(stores / "zero.json.corrupt-1"), "/dev/zero");
  EXPECT_EQ(folder.read("stores/folder.json.corrupt-1/inside"), "kept");
  EXPECT_EQ(fs::file_size(stores / "huge.json.corrupt-1"), kLimit + 1);
}

TEST_F(SharedObjectTest, OpeningRemovesTheTemporaryFilesOfKilledFlushesOnly) {
  const pid_t gone = ::fork();
  if (gone == 0) ::_exit(0);
  ASSERT_GT(gone, 0);
  ASSERT_EQ(::waitpid(gone, nullptr, 0), gone);
  const std::string dead = std::to_string(gone);
  folder.write("stores/profile.json", R"({"gold": 3})");
  const std::vector<std::string> removed = {"profile.json.tmp-" + dead};
  const std::vector<std::string> kept = {
      "profile.json.tmp-" + std::to_string(::getppid()),  // a live writer
      "profile.json.tmp-" + std::to_string(::getpid()),   // this process's own
      "profile.json.tmp-0" + dead, "profile.json.tmp-" + dead + "x", "profile.json.tmp-", "profile.json.tmp--1",
      "data.json.tmp-" + dead,  // another store's: cleared when that one opens
  };
  for (const auto& name : removed) folder.write("stores/" + name, "partial");
  for (const auto& name : kept) folder.write("stores/" + name, "partial");

  EXPECT_EQ(SharedObject::getLocal("profile")->data().get("gold").toNumber(), 3);
  for (const auto& name : removed) EXPECT_FALSE(fs::exists(folder.path() / "stores" / name)) << name;
  for (const auto& name : kept) EXPECT_TRUE(fs::exists(folder.path() / "stores" / name)) << name;
}

TEST_F(SharedObjectTest, AFlushStoppedBeforeItsRenameLeavesTheOldFileWhole) {
  auto store = SharedObject::getLocal("profile");
  store->data().set("gold", 100);
  store->flush();
  const std::string before = folder.read("stores/profile.json");

  store->data().set("gold", 5);
  platform::services::AtomicFile::setBeforeRenameHook([] { throw platform::IOError("power cut"); });
  EXPECT_THROW(store->flush(), platform::IOError);
  platform::services::AtomicFile::setBeforeRenameHook({});

  EXPECT_EQ(folder.read("stores/profile.json"), before);
  EXPECT_EQ(SharedObject::getLocal("profile")->data().get("gold").toNumber(), 100);
  // No temporary file is left behind.
  int files = 0;
  for (const auto& entry : std::filesystem::directory_iterator(folder.path() / "stores")) files += !entry.is_directory();
  EXPECT_EQ(files, 1);
}

TEST_F(SharedObjectTest, FailuresAreReportedAsFailures) {
  // The switch of the settings file.
  auto settings = Services::instance().settings();
  settings.failStore = true;
  Services::instance().setSettings(settings);
  auto store = SharedObject::getLocal("profile");
  store->data().set("gold", 1);
  EXPECT_THROW(store->flush(), platform::IOError);
  EXPECT_FALSE(std::filesystem::exists(folder.path() / "stores/profile.json"));

  // A folder that cannot be written.
  Services::instance().setSettings({});
  std::filesystem::create_directories(folder.path() / "stores");
  std::filesystem::permissions(folder.path() / "stores", std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
  if (::geteuid() != 0) {
    auto locked = SharedObject::getLocal("profile");
    locked->data().set("gold", 1);
    EXPECT_THROW(locked->flush(), platform::IOError);
  }
  std::filesystem::permissions(folder.path() / "stores", std::filesystem::perms::owner_all);
}

TEST_F(SharedObjectTest, NamesAndPathsCannotLeaveTheDataFolder) {
  for (const char* name : {"", "../x", "a/b", ".hidden", "a b", "x\n"})
    EXPECT_THROW(SharedObject::getLocal(name), platform::ArgumentError) << name;
  EXPECT_THROW(SharedObject::getLocal("data", "/../.."), platform::ArgumentError);
  auto nested = SharedObject::getLocal("data", "/promo/v1");
  nested->data().set("n", 1);
  nested->flush();
  EXPECT_TRUE(std::filesystem::exists(folder.path() / "stores/promo/v1/data.json"));

  Services::instance().reset();
  EXPECT_THROW(SharedObject::getLocal("data"), platform::IllegalOperationError);
}

}  // namespace
