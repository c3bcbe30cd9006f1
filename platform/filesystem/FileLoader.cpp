#include "platform/filesystem/FileLoader.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "platform/MainLoop.h"
#include "platform/events/IOErrorEvent.h"
#include "platform/events/ProgressEvent.h"
#include "platform/filesystem/File.h"
#include "platform/net/HttpWorker.h"

namespace platform::filesystem {

FileLoader::~FileLoader() { close(); }

void FileLoader::load(const std::string& url) {
  close();
  mUrl = url;
  mData.clear();
  mBytes.clear();
  mTotal = 0;
  auto path = resolveLocalUrl(url);
  std::error_code ec;
  if (path && std::filesystem::is_regular_file(*path, ec)) {
    std::uint64_t size = std::filesystem::file_size(*path, ec);
    if (!ec && size <= MAX_BYTES) {
      mFile = std::fopen(path->c_str(), "rb");
      mTotal = size;
    }
  }
  schedule();
}

void FileLoader::close() {
  ++mGeneration;
  if (mTimer) clearTimeout(mTimer);
  mTimer = 0;
  if (mFile) std::fclose(mFile);
  mFile = nullptr;
}

void FileLoader::schedule() {
  std::weak_ptr<FileLoader> weak = weak_from_this();
  FileLoader* self = this;
  // Held by a shared pointer the loader may vanish before the step runs; a plain one is closed
  // by its destructor, which cancels the step.
  mTimer = setTimeout([weak, self, held = !weak.expired()] {
    if (held) {
      auto strong = weak.lock();
      if (!strong) return;
      strong->mTimer = 0;
      strong->readSlice();
    } else {
      self->mTimer = 0;
      self->readSlice();
    }
  });
}

void FileLoader::fail(const std::string& text) {
  close();
  events::IOErrorEvent event(events::IOErrorEvent::IO_ERROR, text, 2032);
  dispatchEvent(event);
}

void FileLoader::readSlice() {
  if (!mFile) {
    // A web URL may carry tokens in its path or query: name its origin only.
    std::string scheme = net::HttpWorker::scheme(mUrl);
    bool web = scheme == "http" || scheme == "https";
    fail("Error #2032: Stream Error. URL: " + (web ? net::HttpWorker::origin(mUrl) : mUrl));
    return;
  }
  std::size_t start = mBytes.size();
  std::size_t want = SLICE_BYTES;
  if (mTotal > start && mTotal - start < want) want = std::size_t(mTotal - start);
  mBytes.resize(start + want);
  std::size_t got = want ? std::fread(mBytes.data() + start, 1, want, mFile) : 0;
  mBytes.resize(start + got);
  if (std::ferror(mFile)) {
    fail("Error #2032: Stream Error. URL: " + mUrl);
    return;
  }
  bool done = got < want || mBytes.size() >= mTotal;
  if (done) {
    // A file that grew while being read: take what is there, but never past the limit.
    std::fclose(mFile);
    mFile = nullptr;
  }
  events::ProgressEvent progress(events::ProgressEvent::PROGRESS, double(mBytes.size()),
                                 double(std::max<std::uint64_t>(mTotal, mBytes.size())));
  auto keep = weak_from_this().lock();
  std::uint32_t generation = mGeneration;
  dispatchEvent(progress);
  if (generation != mGeneration) return;  // closed or restarted by a listener
  if (!done) {
    if (mFile) schedule();
    return;
  }
  mData = ByteArray(std::move(mBytes));
  mBytes.clear();
  events::NativeEvent complete(events::NativeEvent::COMPLETE);
  dispatchEvent(complete);
}

}  // namespace platform::filesystem
