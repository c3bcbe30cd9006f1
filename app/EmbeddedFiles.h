#pragma once
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace app {

// Files compiled into the program (the launch picture and the bitmap-font descriptions), generated at
// build time from bundle/embedded.
class EmbeddedFiles {
 public:
  struct File {
    const char* name;
    const unsigned char* data;
    std::size_t size;
  };
  static const std::vector<File>& all();
  // The bytes of the file `name`; throws platform::Error when the program holds no such file.
  static std::string bytes(std::string_view name);
};

}  // namespace app
