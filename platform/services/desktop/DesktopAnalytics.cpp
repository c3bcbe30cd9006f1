/*
 * Writes analytics events as JSON lines appended to a local file. Calls must go setApiKey,
 * startSession, then logEvent, each throwing IllegalOperationError when the step before it is
 * missing, and every call throws Error while failAnalytics is set.
 */
#include "platform/services/desktop/DesktopAnalytics.h"

#include <chrono>
#include <ctime>
#include <random>

#include "platform/Errors.h"
#include "platform/Json.h"
#include "platform/services/AtomicFile.h"

namespace platform::services::desktop {

namespace {
std::string utcNow() {
  const auto now = std::chrono::system_clock::now();
  const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
  // The millisecond part is the remainder of the epoch count: 12345 ms past the epoch prints .345.
  const int millis = int(std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000);
  std::tm tm{};
  gmtime_r(&seconds, &tm);
  char text[96];
  // Formats UTC as year-month-dayThh:mm:ss.mmmZ; tm_year counts from 1900 and tm_mon from 0, hence
  // the additions.
  std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday,
                tm.tm_hour, tm.tm_min, tm.tm_sec, millis);
  return text;
}
}  // namespace

DesktopAnalytics::DesktopAnalytics(std::filesystem::path dataFolder, Settings settings)
    : mDataFolder(std::move(dataFolder)), mSettings(std::move(settings)) {}

void DesktopAnalytics::check() const {
  if (mSettings.failAnalytics) throw Error("The analytics service is switched off.");
}

bool DesktopAnalytics::isSupported() {
  check();
  return true;
}

void DesktopAnalytics::setApiKey(const std::string& key) {
  check();
  if (key.empty()) throw ArgumentError("An analytics key is needed.");
  mHasKey = true;
}

void DesktopAnalytics::startSession() {
  check();
  if (!mHasKey) throw IllegalOperationError("The analytics key was not given.");
  // The session id only tells runs apart in the file; it does not touch the game's random source.
  std::random_device device;
  char id[20];
  // Two 32-bit draws give 16 hex digits, which with the terminator fit the 20-byte buffer.
  std::snprintf(id, sizeof id, "%08x%08x", device(), device());
  mSession = id;
  write("session start", {});
}

void DesktopAnalytics::logEvent(const std::string& name, const VariantMap& parameters) {
  check();
  if (mSession.empty()) throw IllegalOperationError("No analytics session.");
  write(name, parameters);
}

void DesktopAnalytics::write(const std::string& name, const VariantMap& parameters) {
  VariantMap line{{"time", Variant(utcNow())}, {"session", Variant(mSession)}, {"event", Variant(name)},
                  {"parameters", Variant(parameters)}};
  // Each event is one stringified map plus a newline, appended, so earlier lines stay as they are.
  AtomicFile::append(file(), Json::stringify(Variant(std::move(line))) + "\n");
}

}  // namespace platform::services::desktop
