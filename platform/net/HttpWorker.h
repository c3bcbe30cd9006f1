#pragma once
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace platform::net {

// The one thread that runs every HTTP transfer (libcurl's multi interface), so no download ever
// blocks the main loop. Results wait in each transfer's inbox until the main thread takes them.
class HttpWorker {
 public:
  struct Options {
    std::string url;
    long connectTimeoutMs = 15000;
    long timeoutMs = 60000;
    std::uint64_t maxBytes = 64ull * 1024 * 1024;
    long maxRedirects = 5;
  };

  struct Message {
    enum class Kind { Progress, Status, Complete, IoError, SecurityError };
    Kind kind = Kind::Progress;
    double bytesLoaded = 0;
    double bytesTotal = 0;
    int status = 0;
    std::vector<std::pair<std::string, std::string>> headers;
    std::string responseUrl;
    std::vector<std::uint8_t> bytes;
    std::string text;
  };

  class Transfer;

  static HttpWorker& instance();

  // Queues a transfer of an http or https URL (the caller checks the scheme).
  std::shared_ptr<Transfer> start(Options options);
  // Every message that arrived since the last call, in order; consecutive progress reports are
  // folded into the latest.
  static std::vector<Message> take(Transfer& transfer);
  // Whether the transfer has posted its last message (complete or an error).
  static bool finished(Transfer& transfer);
  // Stops the transfer; it posts nothing more.
  void cancel(const std::shared_ptr<Transfer>& transfer);

  // The URL's scheme in lower case, or empty when it does not parse as an absolute URL.
  static std::string scheme(const std::string& url);
  // Scheme, host and port only ("https://example.org:8443"): the part of a URL that may be shown
  // in messages; paths and queries can carry tokens.
  static std::string origin(const std::string& url);

  ~HttpWorker();

 private:
  HttpWorker();
  void run();

  void* mMulti = nullptr;
  std::mutex mMutex;
  std::vector<std::shared_ptr<Transfer>> mIncoming;
  bool mStop = false;
  std::thread mThread;
};

}  // namespace platform::net
