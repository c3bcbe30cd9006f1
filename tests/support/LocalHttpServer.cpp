/*
 * Answers HTTP requests on loopback from a table of canned responses. The constructor binds port 0
 * so the system picks a free port, reads that port back, then starts the accept thread. Each
 * accepted connection gets a worker thread running `serve`: it reads the request head, records the
 * path and request line, looks up the route, waits if asked, writes the answer and counts it.
 * `mMutex` guards the routes, the records and the count, while the atomic `mStop` ends every loop.
 * The destructor joins the accept thread before the workers, since only that thread adds to
 * `mWorkers`.
 */
#include "tests/support/LocalHttpServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/time.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <stdexcept>

namespace testsupport {

namespace {

// Any other status gets the reason phrase "Status".
const char* reason(int status) {
  switch (status) {
    case 200: return "OK";
    case 302: return "Found";
    case 404: return "Not Found";
    case 500: return "Internal Server Error";
    default: return "Status";
  }
}

void sendAll(int fd, const std::string& data, const std::atomic<bool>& stop) {
  std::size_t sent = 0;
  while (sent < data.size() && !stop) {
    // `send` may write only part of the data, hence the loop. MSG_NOSIGNAL keeps a closed peer
    // from raising SIGPIPE.
    ssize_t n = ::send(fd, data.data() + sent, data.size() - sent, MSG_NOSIGNAL);
    if (n <= 0) return;  // the client went away
    sent += std::size_t(n);
  }
}

}  // namespace

LocalHttpServer::LocalHttpServer(std::map<std::string, Response> routes, int lifetimeMs) : mRoutes(std::move(routes)) {
  mListener = ::socket(AF_INET, SOCK_STREAM, 0);
  if (mListener < 0) throw std::runtime_error("socket failed");
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = 0;
  socklen_t length = sizeof address;
  // A backlog of 16 pending connections.
  if (::bind(mListener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
      ::listen(mListener, 16) != 0 ||
      ::getsockname(mListener, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
    ::close(mListener);
    throw std::runtime_error("cannot listen on 127.0.0.1");
  }
  mPort = ntohs(address.sin_port);
  // Started last, once `mPort` is set.
  mThread = std::thread([this, lifetimeMs] { acceptLoop(lifetimeMs); });
}

LocalHttpServer::~LocalHttpServer() {
  // Joining the accept thread first means no worker is added while the workers are joined.
  mStop = true;
  if (mThread.joinable()) mThread.join();
  for (auto& worker : mWorkers) worker.join();
  ::close(mListener);
}

std::string LocalHttpServer::url(const std::string& path) const {
  return "http://127.0.0.1:" + std::to_string(mPort) + path;
}

std::vector<std::string> LocalHttpServer::requests() const {
  std::lock_guard<std::mutex> lock(mMutex);
  return mRequests;
}

void LocalHttpServer::setRoute(const std::string& path, Response response) {
  std::lock_guard<std::mutex> lock(mMutex);
  mRoutes[path] = std::move(response);
}

std::vector<std::string> LocalHttpServer::requestLines() const {
  std::lock_guard<std::mutex> lock(mMutex);
  return mRequestLines;
}

std::size_t LocalHttpServer::answered() const {
  std::lock_guard<std::mutex> lock(mMutex);
  return mAnswered;
}

bool LocalHttpServer::waitForAnswers(std::size_t count, std::chrono::milliseconds guard) const {
  std::unique_lock<std::mutex> lock(mMutex);
  // True as soon as `mAnswered` reaches `count`; a `count` of 0 returns true at once.
  return mAnsweredChanged.wait_for(lock, guard, [&] { return mAnswered >= count; });
}

void LocalHttpServer::acceptLoop(int lifetimeMs) {
  auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(lifetimeMs);
  while (!mStop && std::chrono::steady_clock::now() < end) {
    pollfd p{mListener, POLLIN, 0};
    // The 20 ms poll lets stop and the lifetime be checked at least that often.
    if (::poll(&p, 1, 20) <= 0) continue;
    int client = ::accept(mListener, nullptr, nullptr);
    if (client < 0) continue;
    mWorkers.emplace_back([this, client] {
      serve(client);
      ::close(client);
    });
  }
  // Set at the end of the lifetime too, so workers waiting on a delay give up.
  mStop = true;
}

void LocalHttpServer::serve(int client) {
  // A client that stops reading must not hold the server up for long.
  timeval sendTimeout{2, 0};
  ::setsockopt(client, SOL_SOCKET, SO_SNDTIMEO, &sendTimeout, sizeof sendTimeout);
  // Reads until the blank line ending the head, up to 65536 bytes, within 5 seconds; any body is
  // not read.
  std::string request;
  char buffer[4096];
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (request.find("\r\n\r\n") == std::string::npos && request.size() < 65536) {
    if (mStop || std::chrono::steady_clock::now() > deadline) return;
    pollfd p{client, POLLIN, 0};
    if (::poll(&p, 1, 20) <= 0) continue;
    ssize_t n = ::recv(client, buffer, sizeof buffer, 0);
    if (n <= 0) return;
    request.append(buffer, std::size_t(n));
  }
  // "GET /path HTTP/1.1"
  std::size_t first = request.find(' ');
  // The target lies between the first two spaces: "GET /a?b=1 HTTP/1.1" gives "/a?b=1".
  std::size_t second = request.find(' ', first + 1);
  if (first == std::string::npos || second == std::string::npos) return;
  std::string path = request.substr(first + 1, second - first - 1);
  {
    std::lock_guard<std::mutex> lock(mMutex);
    // Recorded before the lookup, so unknown paths appear here as well.
    mRequests.push_back(path);
    mRequestLines.push_back(request.substr(0, request.find("\r\n")));
  }
  Response response{404, {}, "not here"};
  {
    std::lock_guard<std::mutex> lock(mMutex);
    auto route = mRoutes.find(path);
    // An exact match, query included, comes first; "/a?b=1" then falls back to "/a".
    if (route == mRoutes.end()) route = mRoutes.find(path.substr(0, path.find('?')));
    // A copy, so truncating below leaves the route unchanged.
    if (route != mRoutes.end()) response = route->second;
  }
  // Waits in 5 ms sleeps; a stop cuts the wait short and the request is then neither answered nor
  // counted.
  auto wake = std::chrono::steady_clock::now() + std::chrono::milliseconds(response.delayMs);
  while (!mStop && std::chrono::steady_clock::now() < wake) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  if (mStop) return;
  std::string head = "HTTP/1.1 " + std::to_string(response.status) + " " + reason(response.status) + "\r\n";
  // The length is the full body size, counted before truncation, so a truncated answer ends short
  // of its declared length.
  if (response.sendLength) head += "Content-Length: " + std::to_string(response.body.size()) + "\r\n";
  head += "Connection: close\r\n";
  for (const auto& [name, value] : response.headers) head += name + ": " + value + "\r\n";
  head += "\r\n";
  if (response.truncateAt >= 0 && std::size_t(response.truncateAt) < response.body.size())
    response.body.resize(std::size_t(response.truncateAt));
  // Counted even when the client left partway.
  sendAll(client, head + response.body, mStop);
  {
    std::lock_guard<std::mutex> lock(mMutex);
    ++mAnswered;
  }
  mAnsweredChanged.notify_all();
}

}  // namespace testsupport
