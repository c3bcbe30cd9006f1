#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "platform/ByteArray.h"
#include "platform/events/NativeEventDispatcher.h"
#include "platform/net/HttpWorker.h"
#include "platform/net/URLRequest.h"

namespace platform::net {

// Downloads one http or https URL off the main thread. Events arrive on later passes of the main
// loop, never inside load(): "httpResponseStatus" and "httpStatus" once the response's status and
// headers are known, "progress" as bytes arrive, then either "complete" (the bytes are in data())
// or "ioError" (status 400 and above, timeouts, too large a response, network failures). Other
// schemes, also when reached through a redirect, end in "securityError". Messages name the URL's
// scheme and host only.
class URLLoader : public events::NativeEventDispatcher, public std::enable_shared_from_this<URLLoader> {
 public:
  static constexpr const char* BINARY = "binary";
  static constexpr const char* TEXT = "text";

  URLLoader() = default;
  ~URLLoader() override;

  // Starts a download; one in progress is closed first.
  void load(const URLRequest& request);
  // Stops a download in progress; no further events.
  void close();

  // "binary" or "text"; the bytes are kept either way, text() reads them as UTF-8.
  const std::string& dataFormat() const { return mDataFormat; }
  void dataFormat(std::string value) { mDataFormat = std::move(value); }
  ByteArray& data() { return mData; }
  std::string text() const { return std::string(reinterpret_cast<const char*>(mData.data()), mData.length()); }
  double bytesLoaded() const { return mBytesLoaded; }
  double bytesTotal() const { return mBytesTotal; }
  bool loading() const { return mTransfer != nullptr || mTimer != 0; }

  // Limits of the next load.
  long connectTimeoutMs() const { return mOptions.connectTimeoutMs; }
  void connectTimeoutMs(long value) { mOptions.connectTimeoutMs = value; }
  long timeoutMs() const { return mOptions.timeoutMs; }
  void timeoutMs(long value) { mOptions.timeoutMs = value; }
  std::uint64_t maxBytes() const { return mOptions.maxBytes; }
  void maxBytes(std::uint64_t value) { mOptions.maxBytes = value; }
  long maxRedirects() const { return mOptions.maxRedirects; }
  void maxRedirects(long value) { mOptions.maxRedirects = value; }

 private:
  void schedule();
  void poll();
  void deliver(HttpWorker::Message& message);
  void refuse(std::string type, std::string text);

  std::string mDataFormat = BINARY;
  ByteArray mData;
  double mBytesLoaded = 0;
  double mBytesTotal = 0;
  HttpWorker::Options mOptions;
  std::shared_ptr<HttpWorker::Transfer> mTransfer;
  std::uint32_t mTimer = 0;
  std::uint32_t mGeneration = 0;
};

}  // namespace platform::net
