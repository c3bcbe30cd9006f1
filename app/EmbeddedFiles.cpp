/*
 * Finds an embedded file by exact name in a linear scan of all() and copies its bytes; an unknown
 * name throws.
 */
#include "app/EmbeddedFiles.h"

#include "platform/Errors.h"

namespace app {

std::string EmbeddedFiles::bytes(std::string_view name) {
  for (const auto& file : all())
    if (name == file.name) return std::string(reinterpret_cast<const char*>(file.data), file.size);
  throw platform::Error("The program holds no embedded file " + std::string(name));
}

}  // namespace app
