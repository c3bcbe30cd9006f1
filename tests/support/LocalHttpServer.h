#pragma once
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace testsupport {

// A tiny HTTP/1.1 server on 127.0.0.1 (an ephemeral port) serving canned responses by path (the
// request target with its query, else without it), one thread per connection. Stops when destroyed,
// or by itself after `lifetimeMs`.
class LocalHttpServer {
 public:
  struct Response {
    int status = 200;
    std::vector<std::pair<std::string, std::string>> headers;
    std::string body;
    int delayMs = 0;              // wait before answering (cut short when the server stops)
    bool sendLength = true;       // without Content-Length the body ends with the connection
    long truncateAt = -1;         // when 0 or more: only that many body bytes, then the connection closes
  };

  explicit LocalHttpServer(std::map<std::string, Response> routes, int lifetimeMs = 30000);
  ~LocalHttpServer();
  LocalHttpServer(const LocalHttpServer&) = delete;
  LocalHttpServer& operator=(const LocalHttpServer&) = delete;

  int port() const { return mPort; }
  // Adds or replaces the answer for `path` (for bodies that name the server's own address).
  void setRoute(const std::string& path, Response response);
  std::string url(const std::string& path) const;
  // Paths requested so far, in order.
  std::vector<std::string> requests() const;
  // Request lines received so far ("GET /path?query HTTP/1.1"), in order.
  std::vector<std::string> requestLines() const;
  // Answers finished so far: written whole, or cut short because the client went away.
  std::size_t answered() const;
  // Waits until `count` answers are finished; false when `guard` passed first (only a hang guard).
  bool waitForAnswers(std::size_t count, std::chrono::milliseconds guard) const;

 private:
  void acceptLoop(int lifetimeMs);
  void serve(int client);

  std::map<std::string, Response> mRoutes;
  int mListener = -1;
  int mPort = 0;
  std::atomic<bool> mStop{false};
  mutable std::mutex mMutex;
  mutable std::condition_variable mAnsweredChanged;
  std::size_t mAnswered = 0;
  std::vector<std::string> mRequests;
  std::vector<std::string> mRequestLines;
  std::vector<std::thread> mWorkers;
  std::thread mThread;
};

}  // namespace testsupport
