#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "fuzz/FuzzTarget.h"
#include "platform/Errors.h"
#include "platform/Json.h"
#include "platform/services/SharedObject.h"

// A key-value store's file as found on disk: opened, read, changed and written back.
DRIFTON_FUZZ_TARGET(ProfileStore) {
  static const std::filesystem::path folder =
      std::filesystem::temp_directory_path() / ("drifton-fuzz-store-" + std::to_string(getpid()));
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
