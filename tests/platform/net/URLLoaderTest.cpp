/*
 * Tests URLLoader against a local HTTP server. They cover that events arrive only when the main
 * loop is pumped and in what order, how progress and size limits behave, and that every failure
 * ends in exactly one error event whose text leaves out the query string. They also check that
 * close or destruction stops delivery. Recorder attaches one listener per event type and keeps the
 * names in order along with the last status fields and error text. The fixture resets the main
 * loop around each test and polls it through pumpUntil.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/Clock.h"
#include "platform/MainLoop.h"
#include "platform/events/HTTPStatusEvent.h"
#include "platform/events/IOErrorEvent.h"
#include "platform/events/ProgressEvent.h"
#include "platform/net/URLLoader.h"
#include "tests/support/LocalHttpServer.h"

using platform::MainLoop;
using platform::events::HTTPStatusEvent;
using platform::events::IOErrorEvent;
using platform::events::NativeEvent;
using platform::net::URLLoader;
using platform::net::URLRequest;
using testsupport::LocalHttpServer;

namespace {

// Every event of one loader, in order.
struct Recorder {
  // Each listener captures this, so the Recorder is written to directly from main-loop delivery.
  explicit Recorder(URLLoader& loader) {
    for (const char* type : {"httpResponseStatus", "httpStatus", "progress", "complete", "ioError", "securityError"})
      loader.addEventListener(type, [this](NativeEvent& e) {
        types.push_back(e.type());
        // as returns null for other event types, so only status events update these fields, and a
        // later one overwrites an earlier one; after the 302 redirect, the 200 answer is what
        // stays.
        if (auto* s = e.as<HTTPStatusEvent>()) {
          status = s->status();
          headers = s->responseHeaders();
          responseURL = s->responseURL();
        }
        if (auto* error = e.as<IOErrorEvent>()) text = error->text();
      });
  }
  // The run counts as finished once the latest event is one of the three terminal types.
  bool ended() const {
    return !types.empty() && (types.back() == "complete" || types.back() == "ioError" || types.back() == "securityError");
  }
  // Returns the first header with that exact name, or "" if there is none.
  std::string header(const std::string& name) const {
    for (const auto& [n, v] : headers)
      if (n == name) return v;
    return "";
  }
  std::vector<std::string> types;
  int status = 0;
  HTTPStatusEvent::Headers headers;
  std::string responseURL;
  std::string text;
};

class URLLoaderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Real time makes the loader's timeouts follow the wall clock that pumpUntil measures.
    platform::Clock::useRealTime();
    // Clearing drops work left queued by an earlier test, so none of it is delivered here.
    MainLoop::instance().clear();
  }
  void TearDown() override { MainLoop::instance().clear(); }

  // Pumps the main loop until the predicate holds. The default limit only stops a hung test: no answer
  // of the local server may need to come sooner than that, however loaded the machine.
  static bool pumpUntil(const std::function<bool()>& predicate, int ms = 120000) {
    // The predicate is checked before every pump, so a condition that already holds returns at
    // once without pumping; past the deadline the result is false.
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (!predicate()) {
      if (std::chrono::steady_clock::now() > end) return false;
      MainLoop::instance().pump();
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
  }
  // The predicate never holds, so this always pumps for the full duration.
  static void pumpFor(int ms) { pumpUntil([] { return false; }, ms); }
};

std::string bytesOf(std::size_t n) {
  std::string s(n, 'x');
  return s;
}

TEST_F(URLLoaderTest, BytesAndStatusArriveOnALaterPassOfTheMainLoop) {
  LocalHttpServer server({{"/asset", {200, {{"Content-Type", "image/png; charset=binary"}}, "hello bytes"}},
                          {"/moved", {302, {{"Location", "/asset"}}, ""}}});
  auto loader = std::make_shared<URLLoader>();
  Recorder events(*loader);
  loader->load(URLRequest(server.url("/moved")));
  // The transfer finishes on its own thread; nothing is delivered until the loop runs.
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  // 300 ms without pumping leaves the list empty, which shows that delivery waits for the main
  // loop.
  EXPECT_TRUE(events.types.empty());
  ASSERT_TRUE(pumpUntil([&] { return events.ended(); }));

  ASSERT_GE(events.types.size(), 3u);
  EXPECT_EQ(events.types[0], "httpResponseStatus");
  EXPECT_EQ(events.types[1], "httpStatus");
  EXPECT_EQ(events.types.back(), "complete");
  EXPECT_EQ(events.status, 200);
  EXPECT_EQ(events.header("Content-Type"), "image/png; charset=binary");
  // responseURL is the URL after the redirect; bytesLoaded 11 is the length of "hello bytes".
  EXPECT_EQ(events.responseURL, server.url("/asset"));
  EXPECT_EQ(loader->text(), "hello bytes");
  EXPECT_EQ(loader->bytesLoaded(), 11);
  EXPECT_FALSE(loader->loading());
}

TEST_F(URLLoaderTest, ProgressReportsRiseToTheWholeBody) {
  std::string body = bytesOf(3 * 1024 * 1024);
  LocalHttpServer server({{"/big", {200, {}, body}}});
  URLLoader loader;  // not held by a shared pointer: its destructor cancels
  std::vector<double> loaded;
  double total = 0;
  loader.addEventListener("progress", [&](NativeEvent& e) {
    loaded.push_back(e.as<platform::events::ProgressEvent>()->bytesLoaded());
    total = e.as<platform::events::ProgressEvent>()->bytesTotal();
  });
  bool complete = false;
  loader.addEventListener("complete", [&](NativeEvent&) { complete = true; });
  loader.load(URLRequest(server.url("/big")));
  ASSERT_TRUE(pumpUntil([&] { return complete; }));
  ASSERT_FALSE(loaded.empty());
  // Reports never decrease, and the last one equals the whole 3 MiB body, 3145728 bytes.
  EXPECT_TRUE(std::is_sorted(loaded.begin(), loaded.end()));
  EXPECT_EQ(loaded.back(), double(body.size()));
  EXPECT_EQ(total, double(body.size()));
  EXPECT_EQ(loader.data().length(), body.size());
}

TEST_F(URLLoaderTest, FailuresEndInOneErrorEventThatNamesOnlySchemeAndHost) {
  LocalHttpServer server({
      {"/missing?token=s3cret", {404, {{"Content-Type", "text/html"}}, "<h1>gone</h1>"}},
      {"/broken?token=s3cret", {500, {}, ""}},
      // Answers only when the server stops: the loader's own limit ends it, however slow the machine.
      {"/slow?token=s3cret", {200, {}, "late", 600000}},
      {"/huge?token=s3cret", {200, {}, bytesOf(2 * 1024 * 1024)}},
      {"/huge-unsized?token=s3cret", {200, {}, bytesOf(2 * 1024 * 1024), 0, false}},
      {"/to-file?token=s3cret", {302, {{"Location", "file:///etc/passwd"}}, ""}},
      {"/to-ftp?token=s3cret", {302, {{"Location", "ftp://127.0.0.1/x"}}, ""}},
      {"/loop?token=s3cret", {302, {{"Location", "/loop?token=s3cret"}}, ""}},
  });
  struct Case {
    std::string url;
    std::string type;
    int status;  // 0: no status event expected
    std::string reason;
    long timeoutMs = 0;  // 0: the loader's default, far beyond any of these answers
  };
  // An expected status of 0 means no status event may arrive; each case's reason must appear in
  // the error text.
  const std::vector<Case> cases = {
      {server.url("/missing?token=s3cret"), "ioError", 404, "(HTTP status 404)"},
      {server.url("/broken?token=s3cret"), "ioError", 500, "(HTTP status 500)"},
      {server.url("/slow?token=s3cret"), "ioError", 0, "(timed out)", 300},
      {server.url("/huge?token=s3cret"), "ioError", 200, "(response larger than 1048576 bytes)"},
      {server.url("/huge-unsized?token=s3cret"), "ioError", 200, "(response larger than 1048576 bytes)"},
      {server.url("/to-file?token=s3cret"), "securityError", 302, "Security sandbox violation"},
      {server.url("/to-ftp?token=s3cret"), "securityError", 302, "Security sandbox violation"},
      {server.url("/loop?token=s3cret"), "ioError", 302, "Stream Error"},
      {"file:///etc/passwd?token=s3cret", "securityError", 0, "the scheme file is not allowed"},
      {"ftp://127.0.0.1/x?token=s3cret", "securityError", 0, "the scheme ftp is not allowed"},
      {"no url at all s3cret", "ioError", 0, "Stream Error"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.url);
    auto loader = std::make_shared<URLLoader>();
    // Only the slow case shortens the timeout, to 300 ms.
    if (c.timeoutMs) loader->timeoutMs(c.timeoutMs);
    // The 1 MiB cap, 1048576 bytes, is the figure the huge cases expect in their error text.
    loader->maxBytes(1024 * 1024);
    Recorder events(*loader);
    loader->load(URLRequest(c.url));
    EXPECT_TRUE(events.types.empty());
    ASSERT_TRUE(pumpUntil([&] { return events.ended(); }));
    // Any event arriving after the terminal one would break the counts checked below.
    pumpFor(30);  // nothing may follow the error
    EXPECT_EQ(events.types.back(), c.type);
    EXPECT_EQ(std::count(events.types.begin(), events.types.end(), c.type), 1);
    EXPECT_EQ(std::count(events.types.begin(), events.types.end(), "complete"), 0);
    EXPECT_EQ(events.status, c.status);
    EXPECT_NE(events.text.find(c.reason), std::string::npos) << events.text;
    // The token in the query must never reach the error text.
    EXPECT_EQ(events.text.find("s3cret"), std::string::npos) << events.text;
    EXPECT_EQ(loader->data().length(), 0u);
  }
}

TEST_F(URLLoaderTest, CloseStopsEveryFurtherEvent) {
  LocalHttpServer server({{"/fast", {200, {}, "quick"}}, {"/slow", {200, {}, "late", 400}}});
  for (const char* path : {"/fast", "/slow"}) {
    SCOPED_TRACE(path);
    auto loader = std::make_shared<URLLoader>();
    Recorder events(*loader);
    loader->load(URLRequest(server.url(path)));
    // After 150 ms the fast answer has arrived but has not been delivered, so close is tested on a
    // finished transfer as well as on one still running.
    std::this_thread::sleep_for(std::chrono::milliseconds(150));  // the fast one is done by now
    loader->close();
    pumpFor(700);
    EXPECT_TRUE(events.types.empty());
    EXPECT_FALSE(loader->loading());
  }
  // A listener may close the loader while its events are being delivered.
  auto loader = std::make_shared<URLLoader>();
  Recorder events(*loader);
  // This listener closes the loader during delivery of the first event.
  loader->addEventListener("httpResponseStatus", [&](NativeEvent&) { loader->close(); });
  loader->load(URLRequest(server.url("/fast")));
  pumpUntil([&] { return !events.types.empty(); });
  pumpFor(100);
  // Recorder recorded that first event, and close stopped httpStatus and everything after it.
  EXPECT_EQ(events.types, std::vector<std::string>{"httpResponseStatus"});
}

// The only shared pointer goes out of scope while the answer is still delayed.
TEST_F(URLLoaderTest, ALoaderDroppedInFlightDeliversNothing) {
  LocalHttpServer server({{"/slow", {200, {}, "late", 200}}});
  bool called = false;
  {
    auto loader = std::make_shared<URLLoader>();
    loader->addEventListener("complete", [&](NativeEvent&) { called = true; });
    loader->load(URLRequest(server.url("/slow")));
  }
  pumpFor(500);
  EXPECT_FALSE(called);
  // No delivery stays queued for the destroyed loader.
  EXPECT_EQ(MainLoop::instance().pendingCount(), 0u);
}

}  // namespace
