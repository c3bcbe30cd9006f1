#include <linux/magic.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "fuzz/FuzzTarget.h"
#include "platform/Errors.h"
#include "platform/Json.h"
#include "platform/services/SharedObject.h"

namespace {

// A folder in memory where the system has one: every flush still syncs, which costs nothing there, so
// runs are not paced by a disk. The system's temporary folder otherwise.
std::filesystem::path scratchFolder() {
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  for (const std::string& candidate : {std::string("/dev/shm"), std::string(runtime ? runtime : ""),
                                      std::filesystem::temp_directory_path().string()}) {
    struct statfs info {};
    if (!candidate.empty() && ::statfs(candidate.c_str(), &info) == 0 && info.f_type == TMPFS_MAGIC &&
        ::access(candidate.c_str(), W_OK) == 0)
      return candidate;
  }
  return std::filesystem::temp_directory_path();
}

}  // namespace

// A key-value store's file as found on disk: opened, read, changed and written back.
DRIFTON_FUZZ_TARGET(ProfileStore) {
  static const std::filesystem::path folder =
      scratchFolder() / ("drifton-fuzz-store-" + std::to_string(getpid()));
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder / "stores");
  {
    std::ofstream out(folder / "stores" / "profile.json", std::ios::binary);
    out.write(reinterpret_cast<const char*>(data), std::streamsize(size));
  }
  try {
    auto store = platform::services::SharedObject::open(folder, "profile");
    (void)platform::Json::stringify(platform::Variant(store->data()));
    store->data().set("fuzzed", true);
    store->flush();
    auto again = platform::services::SharedObject::open(folder, "profile");
    if (!again->data().has("fuzzed")) __builtin_trap();  // what was flushed reads back
    again->close();
  } catch (const platform::Error&) {
  }
  std::filesystem::remove_all(folder);
  return 0;
}
