/*
 * Tests AssetManager downloads served by a local HTTP server. Assets are typed by Content-Type and
 * content. Error statuses raise ioError and redirects to file URLs raise securityError. Query
 * tokens stay out of the log. With HTTP disabled, no request is made. A purge during a held-back
 * download leaves nothing stored. The fixture records each error event's data string and pumps the
 * main loop with short real sleeps, because transfers take real time.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/content/AssetManager.h"
#include "engine/gpu/Texture.h"
#include "platform/ByteArray.h"
#include "platform/Clock.h"
#include "platform/MainLoop.h"
#include "platform/xml/XMLDocument.h"
#include "tests/engine/content/ContentFixture.h"
#include "tests/support/LocalHttpServer.h"
#include "tests/support/PngWriter.h"

using engine::utils::AssetManager;
using testsupport::LocalHttpServer;

namespace {

class AssetManagerHttpTest : public contenttest::ContentFixture {
 protected:
  void SetUp() override {
    ContentFixture::SetUp();
    // Each error event's data is the failing URL, kept in full here even though the log hides its
    // query.
    manager->addEventListener("ioError", [this](engine::events::Event& e) { ioErrors.push_back(e.data().toString()); });
    manager->addEventListener("securityError",
                              [this](engine::events::Event& e) { securityErrors.push_back(e.data().toString()); });
  }
  void TearDown() override {
    // Releases the manager before the base fixture's own teardown runs.
    manager.reset();
    ContentFixture::TearDown();
  }
  // Runs the queue to its end; downloads take real time, so the loop is pumped until then (the limit
  // only stops a hung test).
  std::vector<double> load() {
    std::vector<double> reports;
    manager->loadQueue([&](double p) { reports.push_back(p); });
    auto end = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    // Stops at the first final 1.0 report, or at the 120 s deadline. The 1 ms sleep gives the
    // transfer time between pumps.
    while ((reports.empty() || reports.back() != 1.0) && std::chrono::steady_clock::now() < end) {
      pump(1);
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return reports;
  }
  bool anyLogContains(const std::string& text) const {
    for (const auto& line : log)
      if (line.find(text) != std::string::npos) return true;
    return false;
  }

  std::shared_ptr<AssetManager> manager = std::make_shared<AssetManager>();
  std::vector<std::string> ioErrors, securityErrors;
};

// Copies the bytes one for one into a string body.
std::string text(const std::vector<std::uint8_t>& bytes) { return std::string(bytes.begin(), bytes.end()); }

LocalHttpServer::Response typed(const std::string& contentType, std::string body) {
  // A 200 answer whose only header is Content-Type.
  return {200, {{"Content-Type", contentType}}, std::move(body)};
}

TEST_F(AssetManagerHttpTest, EnabledDownloadsAreTypedByContentTypeThenByContent) {
  createEngine();
  // "Image/PNG; q=1" checks that the type is matched without regard to case and with parameters
  // dropped. The 404 route and the 302 redirect to a file URL each feed a different error path.
  LocalHttpServer server({
      {"/logo?token=s3cret", typed("Image/PNG; q=1", text(testsupport::makePng(4, 2, 0xFF00FF00u)))},
      {"/level", typed("text/xml; charset=utf-8", "<level id='7'/>")},
      {"/config", typed("application/json", "{\"speed\": 3}")},
      {"/notes", typed("text/plain", "just words")},
      {"/gone?token=s3cret", {404, {{"Content-Type", "image/png"}}, "no"}},
      {"/away", {302, {{"Location", "file:///etc/passwd"}}, ""}},
  });
  manager->httpEnabled(true);
  manager->enqueue({server.url("/logo?token=s3cret"), server.url("/level"), server.url("/config"),
                    server.url("/notes"), server.url("/gone?token=s3cret"), server.url("/away")});
  auto reports = load();
  ASSERT_FALSE(reports.empty());
  EXPECT_EQ(reports.back(), 1.0);

  // Names come from the path's basename without the query, so "/logo?token=..." is stored as
  // "logo".
  auto logo = manager->getTexture("logo");
  ASSERT_NE(logo, nullptr);
  EXPECT_EQ(logo->width(), 4);
  EXPECT_EQ(logo->height(), 2);
  ASSERT_NE(manager->getXml("level"), nullptr);
  EXPECT_EQ(manager->getXml("level")->root().attribute("id"), "7");
  EXPECT_EQ(manager->getObject("config").mapPtr()->get("speed").toNumber(), 3);
  ASSERT_NE(manager->getByteArray("notes"), nullptr);
  EXPECT_EQ(manager->getByteArray("notes")->toString(), "just words");
  // An error status is a failed download: nothing stored, the run goes on.
  EXPECT_EQ(manager->getTexture("gone"), nullptr);
  // The 404 gives one ioError carrying the full URL. The redirect gives one securityError.
  EXPECT_EQ(ioErrors, std::vector<std::string>{server.url("/gone?token=s3cret")});
  EXPECT_EQ(securityErrors, std::vector<std::string>{server.url("/away")});
  // The logged URL stops at host and port, followed by the status. The next checks confirm the
  // token never reaches the log.
  EXPECT_TRUE(anyLogContains("IO error: Error #2032: Stream Error. URL: http://127.0.0.1:" + std::to_string(server.port()) +
                     " (HTTP status 404)"));
  EXPECT_TRUE(anyLogContains("security error: "));
  EXPECT_FALSE(anyLogContains("s3cret"));
}

TEST_F(AssetManagerHttpTest, DisabledWebUrlsFailWithoutAnyRequestAndTheQueueStillEnds) {
  createEngine();
  LocalHttpServer server({{"/config.json?token=s3cret", typed("application/json", "{\"a\": 1}")}});
  // HTTP is off unless it is enabled.
  ASSERT_FALSE(manager->httpEnabled());
  manager->enqueue(std::vector<engine::utils::AssetSource>{server.url("/config.json?token=s3cret")});
  auto reports = load();
  ASSERT_FALSE(reports.empty());
  EXPECT_EQ(reports.back(), 1.0);
  EXPECT_TRUE(manager->getObject("config").isNullish());
  EXPECT_EQ(ioErrors, std::vector<std::string>{server.url("/config.json?token=s3cret")});
  // The refusal happens before any connection: the server saw no request.
  EXPECT_TRUE(server.requests().empty());
  EXPECT_TRUE(anyLogContains("IO error: Error #2032: Stream Error. URL: http://127.0.0.1:"));
  EXPECT_FALSE(anyLogContains("s3cret"));
}

TEST_F(AssetManagerHttpTest, ACancelledRunStoresNothingWhenTheDownloadEnds) {
  createEngine();
  // Held back long enough that no pause of a loaded machine lets it arrive before the cancel.
  LocalHttpServer server({{"/late.json", {200, {}, "{\"a\": 1}", 1000}}});
  manager->httpEnabled(true);
  manager->enqueue(std::vector<engine::utils::AssetSource>{server.url("/late.json")});
  std::vector<double> reports;
  manager->loadQueue([&](double p) { reports.push_back(p); });
  // Cancelled while the server is still holding the answer back.
  auto start = std::chrono::steady_clock::now();
  // Waits until the server has the request, so the purge lands while the answer is still being
  // held back.
  while (server.requests().empty() && std::chrono::steady_clock::now() - start < std::chrono::seconds(120)) {
    pump(1);
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  manager->purgeQueue();
  // Blocks until the server has sent its one answer.
  ASSERT_TRUE(server.waitForAnswers(1, std::chrono::seconds(120)));
  // The download runs on to its end after the cancel: its loader checks the transfer on every pass
  // until it has delivered the end, and then leaves nothing pending. The limit only stops a hung test.
  auto& loop = platform::MainLoop::instance();
  start = std::chrono::steady_clock::now();
  while (loop.pendingCount() > 0 && std::chrono::steady_clock::now() - start < std::chrono::seconds(120)) {
    pump(1);
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  // A pending count of 0 means the loader has seen its transfer to the end.
  ASSERT_EQ(loop.pendingCount(), 0u) << "the download never ended";
  pump(3);
  EXPECT_EQ(server.requests().size(), 1u);
  EXPECT_TRUE(manager->getObject("late").isNullish());
  // After the purge, the run never reaches its final 1.0.
  EXPECT_TRUE(reports.empty() || reports.back() != 1.0);
}

}  // namespace
