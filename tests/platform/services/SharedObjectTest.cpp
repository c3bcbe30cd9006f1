#include <gtest/gtest.h>
#include <sys/stat.h>

#include "platform/Errors.h"
#include "platform/services/Services.h"
#include "platform/services/AtomicFile.h"
#include "platform/services/SharedObject.h"
#include "tests/support/TempFolder.h"

using platform::Variant;
using platform::services::Services;
using platform::services::SharedObject;

namespace {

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
