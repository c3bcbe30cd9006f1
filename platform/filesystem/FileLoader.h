#pragma once
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "platform/ByteArray.h"
#include "platform/events/NativeEventDispatcher.h"

namespace platform::filesystem {

// Reads a local file (an "app:" URL, a "file:" URL or a path, see resolveLocalUrl) in slices, one
// slice per pass of the main loop, so a long read never stalls a frame. Dispatches "progress" after
// each slice and then "complete", or "ioError" when the file cannot be read; never inside load().
// Other URL schemes fail with "ioError".
class FileLoader : public events::NativeEventDispatcher, public std::enable_shared_from_this<FileLoader> {
 public:
  static constexpr std::size_t SLICE_BYTES = 256 * 1024;
  // Files beyond this size are refused rather than read into memory.
  static constexpr std::uint64_t MAX_BYTES = 512ull * 1024 * 1024;

  FileLoader() = default;
  ~FileLoader() override;

  // Starts reading; a load in progress is abandoned first.
  void load(const std::string& url);
  // Stops a load in progress; no further events.
  void close();

  const std::string& url() const { return mUrl; }
  ByteArray& data() { return mData; }
  bool loading() const { return mFile != nullptr || mTimer != 0; }

 private:
  void readSlice();
  void fail(const std::string& text);
  void schedule();

  std::string mUrl;
  ByteArray mData;
  std::FILE* mFile = nullptr;
  std::uint64_t mTotal = 0;
  std::uint32_t mTimer = 0;
  std::uint32_t mGeneration = 0;
  std::vector<std::uint8_t> mBytes;
};

}  // namespace platform::filesystem
