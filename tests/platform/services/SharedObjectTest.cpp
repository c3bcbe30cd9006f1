/*
 * Tests SharedObject, the JSON-file key-value store kept in the stores folder under the data
 * folder. The tests cover how it reads its file, what it does with content it cannot use, and how
 * a flush writes to a temporary name through AtomicFile and then renames. Files refused for their
 * content or type are renamed aside to the next free name.corrupt-N and the store starts empty.
 * Errors that say nothing about the file leave it in place and stop flushes from saving over it.
 * AtomicFile's test hooks let tests act just before the rename, pick temporary names or fail opens
 * for reading.
 */
#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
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
  // Each test gets a fresh registry whose data folder is its own temporary folder, so stores land
  // in folder/stores.
  void SetUp() override {
    Services::instance().reset();
    Services::instance().setDataFolder(folder.path());
  }
  void TearDown() override {
    // The hooks are global to AtomicFile; clearing them stops one test's hook from firing in the
    // next.
    platform::services::AtomicFile::setBeforeRenameHook({});
    platform::services::AtomicFile::setTemporaryNameHook({});
    platform::services::AtomicFile::setOpenForReadHook({});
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
  // Keys are written in the order they were first set, without spaces, to a file only its owner
  // may read or write.
  EXPECT_EQ(store->flush(0), SharedObject::FLUSHED);
  store->close();

  EXPECT_EQ(folder.read("stores/profile.json"), R"({"bestScore":40,"name":"ann","sound":false,"chars":[0,3,35]})");

  struct stat info {};
  ASSERT_EQ(::stat((folder.path() / "stores/profile.json").c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0600u);

  // The path "/" names the same file as giving no path.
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
  // A cut-off object, a top-level array, an empty file and bytes that are not text: none of them
  // is an object the store can use.
  for (std::string bytes : {"{\"bestScore\": 4", "[1, 2]", "", "\xff\xfe garbage"}) {
    folder.write("stores/data.json", bytes);
    auto store = SharedObject::getLocal("data");
    EXPECT_EQ(store->size(), 0u) << bytes;
    // The damaged file is renamed, not deleted, which leaves the store's own name free.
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
  // What every real store fits in many times over; parsing the worst JSON of this size stays cheap.
  constexpr std::uintmax_t kLimit = 1 << 20;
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
         // 10 bytes of head, kLimit - 10 spaces and the closing brace make kLimit + 1 bytes, one
         // over the limit, as the last check confirms.
         out << R"({"gold": 5)" << std::string(kLimit - 10, ' ') << '}';
       },
       "huge.json is larger than 1 MiB", fs::file_type::regular},
  };
  for (const Case& c : cases) {
    const fs::path file = stores / (std::string(c.name) + ".json");
    c.make(file);
    std::vector<std::string> lines;
    platform::Log::setSink([&](std::string_view line) { lines.emplace_back(line); });
    std::shared_ptr<SharedObject> store;
    {
      std::optional<testsupport::FifoWriter> writer;
      // Only the FIFO gets a writer, so a store that read it would get the gold instead of
      // blocking.
      if (fs::is_fifo(file)) writer.emplace(file, R"({"gold": 5})");
      store = SharedObject::getLocal(c.name);
    }
    platform::Log::setSink({});
    EXPECT_EQ(store->size(), 0u) << c.name;
    ASSERT_EQ(lines.size(), 1u) << c.name;
    EXPECT_NE(lines[0].find(c.message), std::string::npos) << lines[0];
    // There is exactly one log line, naming why the file was refused and where it was moved.
    EXPECT_NE(lines[0].find("kept as " + std::string(c.name) + ".json.corrupt-1"), std::string::npos) << lines[0];

    // Left as it was under the other name; the store's own name is free for the next flush.
    const fs::path aside = stores / (std::string(c.name) + ".json.corrupt-1");
    // symlink_status checks a moved link as a link, without following it. The file set aside keeps
    // its type through the flush and the reopening below.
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

// Forks a child that exits at once and reaps it, so the returned number names no running process.
pid_t goneProcess() {
  const pid_t gone = ::fork();
  if (gone == 0) ::_exit(0);
  ::waitpid(gone, nullptr, 0);
  return gone;
}

// Sets the change time an hour back. In the test below, the one leftover not aged this way is kept
// for its age alone.
void makeOld(const fs::path& file) { fs::last_write_time(file, fs::file_time_type::clock::now() - std::chrono::hours(1)); }

TEST_F(SharedObjectTest, OpeningRemovesOnlyTemporaryFilesThatNoWriterHolds) {
  const std::string dead = std::to_string(goneProcess());
  // A writer whose process this one cannot see (another machine on a shared folder, a sandbox): its
  // number names no process here, but it holds its lock.
  const std::string elsewhere = std::to_string(goneProcess());
  folder.write("stores/profile.json", R"({"gold": 3})");
  // An opening removes this store's tmp-<pid> and tmp-<pid>-<16 lowercase hex digits> files when
  // they are old, unlocked and their pid is dead.
  const std::vector<std::string> removed = {"profile.json.tmp-" + dead, "profile.json.tmp-" + dead + "-0123456789abcdef"};
  const std::string locked = "profile.json.tmp-" + elsewhere;
  const std::string fresh = "profile.json.tmp-" + dead + "-fedcba9876543210";  // a writer without locks
  // Near misses of that pattern stay: a leading zero, a trailing letter, an empty or negative
  // number, four hex digits, uppercase hex, and another store's prefix.
  const std::vector<std::string> otherNames = {
      "profile.json.tmp-0" + dead, "profile.json.tmp-" + dead + "x", "profile.json.tmp-", "profile.json.tmp--1",
      "profile.json.tmp-" + dead + "-0123", "profile.json.tmp-" + dead + "-0123456789ABCDEF",
      "data.json.tmp-" + dead,  // another store's: cleared when that one opens
  };
  for (const auto& name : removed) folder.write("stores/" + name, "partial");
  for (const auto& name : otherNames) folder.write("stores/" + name, "partial");
  folder.write("stores/" + locked, "partial");
  folder.write("stores/" + fresh, "partial");
  for (const auto& entry : fs::directory_iterator(folder.path() / "stores"))
    if (entry.path().filename() != fresh) makeOld(entry.path());
  // An OFD write lock held through this descriptor marks a live writer whatever its number says;
  // it lasts until the descriptor closes.
  const int writer = ::open((folder.path() / "stores" / locked).c_str(), O_RDWR | O_CLOEXEC);
  ASSERT_GE(writer, 0);
  struct flock lock {};
  lock.l_type = F_WRLCK;
  lock.l_whence = SEEK_SET;
  ASSERT_EQ(::fcntl(writer, F_OFD_SETLK, &lock), 0);

  // Opening still reads the real store and removes only the two old, unlocked leftovers with
  // well-formed names.
  EXPECT_EQ(SharedObject::getLocal("profile")->data().get("gold").toNumber(), 3);
  for (const auto& name : removed) EXPECT_FALSE(fs::exists(folder.path() / "stores" / name)) << name;
  EXPECT_TRUE(fs::exists(folder.path() / "stores" / locked));
  EXPECT_TRUE(fs::exists(folder.path() / "stores" / fresh));
  for (const auto& name : otherNames) EXPECT_TRUE(fs::exists(folder.path() / "stores" / name)) << name;

  // Once the writer is gone its leftover goes too.
  ::close(writer);
  // With the lock gone, the next opening removes the file.
  SharedObject::getLocal("profile");
  EXPECT_FALSE(fs::exists(folder.path() / "stores" / locked));
}

TEST_F(SharedObjectTest, AFlushHoldsItsTemporaryFileUntilItIsRenamed) {
  auto store = SharedObject::getLocal("profile");
  store->data().set("gold", 4);
  std::vector<std::string> temporaries;
  // Runs inside the flush, after the temporary file is written and before it is renamed.
  platform::services::AtomicFile::setBeforeRenameHook([&] {
    for (const auto& entry : fs::directory_iterator(folder.path() / "stores")) {
      temporaries.push_back(entry.path().filename().string());
      // However long the write has taken, an opening elsewhere leaves it.
      makeOld(entry.path());
    }
    // An opening during the flush must leave the temporary file in place, even once aged, because
    // the flush holds it.
    SharedObject::getLocal("profile");
  });
  store->flush();
  // profile.json does not exist before this first flush, so the only entry is the temporary file.
  ASSERT_EQ(temporaries.size(), 1u);
  // rfind at position 0 is a prefix check: the name carries this process's id followed by a dash.
  EXPECT_EQ(temporaries[0].rfind("profile.json.tmp-" + std::to_string(::getpid()) + "-", 0), 0u) << temporaries[0];
  EXPECT_EQ(SharedObject::getLocal("profile")->data().get("gold").toNumber(), 4);
}

TEST_F(SharedObjectTest, AFlushNeverOpensWhatIsAlreadyAtATemporaryName) {
  // Whatever is at the name a flush picks first: a FIFO (an open for writing waits for a reader), a
  // hard link or a symbolic link to a file elsewhere (an open that truncates would rewrite that file).
  const fs::path stores = folder.path() / "stores";
  const fs::path taken = stores / "profile.json.tmp-1-0123456789abcdef";
  const fs::path elsewhere = folder.path() / "elsewhere.txt";
  const std::vector<fs::path> names = {taken, stores / "profile.json.tmp-1-fedcba9876543210"};
  std::size_t next = 0;
  // The hook hands out the taken name first and a free one second. next counts the names asked for
  // and is reset before each flush.
  platform::services::AtomicFile::setTemporaryNameHook([&](const fs::path&) { return names.at(next++); });
  for (const char* kind : {"fifo", "hard link", "symbolic link"}) {
    fs::remove_all(stores);
    fs::create_directories(stores);
    folder.write("elsewhere.txt", "precious");
    int reader = -1;
    if (kind == std::string("fifo")) {
      ASSERT_EQ(::mkfifo(taken.c_str(), 0600), 0);
      // A reader, so a flush that opened the FIFO would go on and be seen rather than wait for ever.
      reader = ::open(taken.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
      ASSERT_GE(reader, 0);
    } else if (kind == std::string("hard link")) {
      fs::create_hard_link(elsewhere, taken);
    } else {
      fs::create_symlink(elsewhere, taken);
    }
    // Recorded so the checks can show the occupant is left as it was found.
    const auto before = fs::symlink_status(taken).type();
    auto store = SharedObject::getLocal("profile");
    store->data().set("gold", 9);
    next = 0;
    // Two names asked for means the flush gave up on the occupied name and wrote at the second.
    EXPECT_NO_THROW(store->flush()) << kind;
    EXPECT_EQ(next, 2u) << kind << ": the flush did not move on to a free name";
    EXPECT_EQ(fs::symlink_status(stores / "profile.json").type(), fs::file_type::regular) << kind;
    EXPECT_EQ(SharedObject::getLocal("profile")->data().get("gold").toNumber(), 9) << kind;
    EXPECT_EQ(fs::symlink_status(taken).type(), before) << kind;
    EXPECT_EQ(folder.read("elsewhere.txt"), "precious") << kind;
    if (reader >= 0) {
      char byte;
      // A read of nothing or end of file means no bytes went into the FIFO.
      EXPECT_LE(::read(reader, &byte, 1), 0) << "the flush wrote into the FIFO";
      ::close(reader);
    }
  }
}

TEST_F(SharedObjectTest, AStoreAtTheReadLimitIsReadAndAFlushThatWouldOutgrowItKeepsTheOldFile) {
  constexpr auto kLimit = platform::services::AtomicFile::MAX_READ_BYTES;
  const std::string head = R"({"gold":5,"pad":")";
  // Head, padding, closing quote and brace come to exactly kLimit bytes.
  const std::string atLimit = head + std::string(kLimit - head.size() - 2, 'x') + "\"}";
  ASSERT_EQ(atLimit.size(), kLimit);
  folder.write("stores/profile.json", atLimit);

  auto store = SharedObject::getLocal("profile");
  // A file of exactly the limit is still read.
  EXPECT_EQ(store->data().get("gold").toNumber(), 5);
  // A save adds its keys.
  store->data().set("sound", true);
  // Adding "sound":true takes the JSON past the limit, so the flush throws IOError and leaves the
  // saved file as it was.
  try {
    store->flush();
    ADD_FAILURE() << "a store larger than a start reads was saved";
  } catch (const platform::IOError& e) {
    EXPECT_NE(std::string(e.what()).find("profile.json is not saved"), std::string::npos) << e.what();
  }
  EXPECT_TRUE(folder.read("stores/profile.json") == atLimit) << "the saved file changed";
  EXPECT_EQ(SharedObject::getLocal("profile")->data().get("gold").toNumber(), 5);

  // Back at the limit it saves again.
  store->data().remove("sound");
  // Replacing 5 by 6 keeps the length, so the file is back at exactly kLimit bytes and saves.
  store->data().set("gold", 6);
  store->flush();
  EXPECT_EQ(fs::file_size(folder.path() / "stores/profile.json"), kLimit);
  EXPECT_EQ(SharedObject::getLocal("profile")->data().get("gold").toNumber(), 6);
}

TEST_F(SharedObjectTest, AFlushStoppedBeforeItsRenameLeavesTheOldFileWhole) {
  auto store = SharedObject::getLocal("profile");
  store->data().set("gold", 100);
  store->flush();
  const std::string before = folder.read("stores/profile.json");

  store->data().set("gold", 5);
  // This throws between the write of the temporary file and its rename.
  platform::services::AtomicFile::setBeforeRenameHook([] { throw platform::IOError("power cut"); });
  EXPECT_THROW(store->flush(), platform::IOError);
  platform::services::AtomicFile::setBeforeRenameHook({});

  // The rename never happened, so the file still holds the first flush. The temporary file was
  // removed as the failure passed out.
  EXPECT_EQ(folder.read("stores/profile.json"), before);
  EXPECT_EQ(SharedObject::getLocal("profile")->data().get("gold").toNumber(), 100);
  // No temporary file is left behind.
  int files = 0;
  for (const auto& entry : std::filesystem::directory_iterator(folder.path() / "stores")) files += !entry.is_directory();
  EXPECT_EQ(files, 1);
}

// Root reads every file whatever its mode; a child process of another user meets the permissions a
// player meets.
constexpr uid_t kPlainUser = 65534;

// Hands `path` and everything below it to the plain user, when this runs as root.
void giveToPlainUser(const fs::path& path) {
  // Without root, there is no other user to hand the files to.
  if (::geteuid() != 0) return;
  // lchown changes links themselves and never what they point to.
  ASSERT_EQ(::lchown(path.c_str(), kPlainUser, kPlainUser), 0) << path;
  if (!fs::is_directory(fs::symlink_status(path))) return;
  for (const auto& entry : fs::recursive_directory_iterator(path)) {
    ASSERT_EQ(::lchown(entry.path().c_str(), kPlainUser, kPlainUser), 0) << entry.path();
  }
}

// Runs `body` in a child process, as the plain user when this runs as root; its exit status.
int asPlainUser(const std::function<int()>& body) {
  const pid_t child = ::fork();
  if (child == 0) {
    // Groups are dropped before the user id, since they can no longer be changed once it is
    // dropped. A failed drop exits with 100, which matches no Outcome.
    if (::geteuid() == 0 && (::setgroups(0, nullptr) != 0 || ::setresgid(kPlainUser, kPlainUser, kPlainUser) != 0 ||
                             ::setresuid(kPlainUser, kPlainUser, kPlainUser) != 0))
      ::_exit(100);
    ::_exit(body());
  }
  int status = 0;
  // A failed fork, a failed wait or a child killed by a signal all give -1.
  if (child < 0 || ::waitpid(child, &status, 0) != child) return -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// These values travel back as a child's exit status.
enum Outcome { SAVED, NOT_OPENED, NOT_EMPTY, NOT_SAVED, SAVED_OVER };

// Opens the profile below `dataFolder`, sets the gold and flushes; the debug lines go to `lines`.
Outcome openAndSave(const fs::path& dataFolder, const fs::path& lines, std::string* error = nullptr) {
  std::string log;
  // Lines are collected in a string and then written to a file, since the parent cannot see the
  // child's memory.
  platform::Log::setSink([&](std::string_view line) { log.append(line).append("\n"); });
  Outcome outcome = SAVED;
  try {
    auto store = SharedObject::open(dataFolder, "profile");
    // A store that read anything returns at once, because the callers expect it to start empty.
    if (store->size() != 0) return NOT_EMPTY;
    store->data().set("gold", 7);
    try {
      store->flush();
    } catch (const platform::IOError& e) {
      if (error) *error = e.what();
      outcome = NOT_SAVED;
    }
  } catch (const std::exception&) {
    // Any exception from opening or setting, or any exception from the flush other than IOError,
    // counts as not opened.
    outcome = NOT_OPENED;
  }
  platform::Log::setSink({});
  std::ofstream(lines) << log;
  return outcome;
}

TEST_F(SharedObjectTest, AnUnreadableStoreIsKeptAsideAndTheNextFlushSaves) {
  const fs::path stores = folder.path() / "stores";
  struct Case {
    const char* name;
    std::function<void(const fs::path&)> make;
    const char* why;
  } cases[] = {
      // Left by a run under another user (sudo), or made unreadable.
      {"no permission",
       [](const fs::path& p) {
         std::ofstream(p) << R"({"gold": 5})";
         // With no mode bits set, the plain user cannot read the file.
         fs::permissions(p, fs::perms::none);
       },
       "Permission denied"},
      {"link loop", [](const fs::path& p) { fs::create_symlink(p.filename(), p); }, "Too many levels of symbolic links"},
  };
  for (const Case& c : cases) {
    fs::remove_all(stores);
    fs::create_directories(stores);
    c.make(stores / "profile.json");
    // symlink_status takes the link loop's type without following it.
    const auto before = fs::symlink_status(stores / "profile.json").type();
    giveToPlainUser(folder.path());
    // As the plain user the store refuses the file, moves it aside, and the first flush saves;
    // root then reads gold 7.
    EXPECT_EQ(asPlainUser([&] { return openAndSave(folder.path(), folder.path() / "lines.txt"); }), SAVED) << c.name;

    EXPECT_EQ(SharedObject::open(folder.path(), "profile")->data().get("gold").toNumber(), 7) << c.name;
    EXPECT_EQ(fs::symlink_status(stores / "profile.json.corrupt-1").type(), before) << c.name;
    const std::string lines = folder.read("lines.txt");
    // The log gives the system's reason and the name the file was moved to.
    EXPECT_NE(lines.find("profile.json: " + std::string(c.why)), std::string::npos) << lines;
    EXPECT_NE(lines.find("kept as profile.json.corrupt-1, starting empty"), std::string::npos) << lines;
    if (before == fs::file_type::regular) {
      EXPECT_EQ(folder.read("stores/profile.json.corrupt-1"), R"({"gold": 5})");
    }
  }

  // A failure that says nothing about the file: it is read again, and while it keeps failing the
  // file stays where it is, unchanged, for the next start. Error 0 runs out of memory instead.
  const std::string saved = R"({"gold": 5})";
  // Each error strikes either the first open only or every open. Error 0 makes the hook throw
  // bad_alloc.
  for (const int error : {EIO, EMFILE, ENOMEM, 0}) {
    for (const bool always : {false, true}) {
      const std::string name = (error ? std::strerror(error) : "out of memory") + std::string(always ? " always" : " once");
      fs::remove_all(stores);
      folder.write("stores/profile.json", saved);
      int opens = 0;
      // The hook returns the errno the open fails with; 0 lets the open go ahead.
      platform::services::AtomicFile::setOpenForReadHook([&](const fs::path&) {
        // When only one failure is wanted, opens++ > 0 lets every open after the first go ahead.
        if (!always && opens++ > 0) return 0;
        if (error == 0) throw std::bad_alloc();
        return error;
      });
      std::vector<std::string> lines;
      platform::Log::setSink([&](std::string_view line) { lines.emplace_back(line); });
      auto store = SharedObject::getLocal("profile");
      // The hook is cleared before the flush, so only the opening meets the failure.
      platform::services::AtomicFile::setOpenForReadHook({});
      store->data().set("bestScore", 1);
      // The file could not be read, so the store starts without gold, and flush refuses to write
      // over a file it never read.
      if (always) {
        EXPECT_FALSE(store->data().has("gold")) << name;
        EXPECT_THROW(store->flush(), platform::IOError) << name;
        ASSERT_EQ(lines.size(), 1u) << name;
        EXPECT_NE(lines[0].find(error ? std::strerror(error) : "out of memory"), std::string::npos) << lines[0];
        EXPECT_NE(lines[0].find("left in place"), std::string::npos) << lines[0];
        EXPECT_EQ(folder.read("stores/profile.json"), saved) << name;
      } else {
        // The retry read the file, so nothing is logged and the flush saves with the gold kept.
        EXPECT_TRUE(lines.empty()) << name;
        store->flush();
      }
      platform::Log::setSink({});
      // In neither case is the file moved aside.
      EXPECT_FALSE(fs::exists(stores / "profile.json.corrupt-1")) << name;
      EXPECT_EQ(SharedObject::getLocal("profile")->data().get("gold").toNumber(), 5) << name;
    }
  }
}

TEST_F(SharedObjectTest, AnUnreadableStoreThatCannotBeMovedAsideIsNeverSavedOver) {
  // Only root can make the file belong to a different user from the one running the store.
  if (::geteuid() != 0) GTEST_SKIP() << "needs a file of another user in a shared folder";
  // A folder all may write in, where only a file's owner may move it (sticky), and root's profile.
  const fs::path data = folder.path() / "shared";
  fs::create_directories(data / "stores");
  // Others may pass through these two folders but not list them or write in them.
  fs::permissions(folder.path(), fs::perms::owner_all | fs::perms::group_exec | fs::perms::others_exec);
  fs::permissions(data, fs::perms::owner_all | fs::perms::group_exec | fs::perms::others_exec);
  // Anyone may create files in stores, but the sticky bit lets only a file's owner rename or
  // remove it.
  fs::permissions(data / "stores", fs::perms::all | fs::perms::sticky_bit);
  folder.write("shared/stores/profile.json", R"({"gold": 5})");
  // The file is root's and readable only by root, so the plain user can neither read it nor move
  // it aside.
  fs::permissions(data / "stores/profile.json", fs::perms::owner_read | fs::perms::owner_write);
  fs::create_directories(folder.path() / "log");
  // The child writes its log lines and error text into this folder.
  giveToPlainUser(folder.path() / "log");

  std::string error;
  // The error text comes back through a file, since the child changes only its own copy of error.
  EXPECT_EQ(asPlainUser([&] {
              const Outcome outcome = openAndSave(data, folder.path() / "log/lines.txt", &error);
              std::ofstream(folder.path() / "log/error.txt") << error;
              return outcome;
            }),
            NOT_SAVED);
  EXPECT_EQ(folder.read("shared/stores/profile.json"), R"({"gold": 5})");
  EXPECT_NE(folder.read("log/error.txt").find("profile.json is not saved over the file there"), std::string::npos)
      << folder.read("log/error.txt");
  EXPECT_NE(folder.read("log/lines.txt").find("no flush replaces it"), std::string::npos) << folder.read("log/lines.txt");
}

TEST_F(SharedObjectTest, FailuresAreReportedAsFailures) {
  // The switch of the settings file.
  auto settings = Services::instance().settings();
  // failStore makes the flush throw, and no file is left behind.
  settings.failStore = true;
  Services::instance().setSettings(settings);
  auto store = SharedObject::getLocal("profile");
  store->data().set("gold", 1);
  EXPECT_THROW(store->flush(), platform::IOError);
  EXPECT_FALSE(std::filesystem::exists(folder.path() / "stores/profile.json"));

  // A folder that cannot be written.
  Services::instance().setSettings({});
  std::filesystem::create_directories(folder.path() / "stores");
  // The folder can only be read and entered, and only by its owner.
  std::filesystem::permissions(folder.path() / "stores", std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
  // Root writes whatever the mode, so this check holds only for other users.
  if (::geteuid() != 0) {
    auto locked = SharedObject::getLocal("profile");
    locked->data().set("gold", 1);
    EXPECT_THROW(locked->flush(), platform::IOError);
  }
  // Write permission is restored so that the temporary folder can be removed.
  std::filesystem::permissions(folder.path() / "stores", std::filesystem::perms::owner_all);
}

TEST_F(SharedObjectTest, NamesAndPathsCannotLeaveTheDataFolder) {
  // An empty name, parent references, slashes, a leading dot, spaces and control characters all
  // throw ArgumentError.
  for (const char* name : {"", "../x", "a/b", ".hidden", "a b", "x\n"})
    EXPECT_THROW(SharedObject::getLocal(name), platform::ArgumentError) << name;
  EXPECT_THROW(SharedObject::getLocal("data", "/../.."), platform::ArgumentError);
  // A path adds folders below stores.
  auto nested = SharedObject::getLocal("data", "/promo/v1");
  nested->data().set("n", 1);
  nested->flush();
  EXPECT_TRUE(std::filesystem::exists(folder.path() / "stores/promo/v1/data.json"));

  Services::instance().reset();
  // Without a data folder there is nowhere to keep a store.
  EXPECT_THROW(SharedObject::getLocal("data"), platform::IllegalOperationError);
}

}  // namespace
