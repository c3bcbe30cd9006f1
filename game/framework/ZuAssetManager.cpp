/*
 * Routes the base asset manager's log lines by their prefix. For I/O and parse errors, only the
 * detail text is kept. That detail is reported when the error event that carries the file's URL
 * arrives. Other lines that start with a known failure prefix are counted and traced. Everything
 * else goes to the base log.
 */
#include "game/framework/ZuAssetManager.h"

#include "engine/scene/Event.h"
#include "platform/Log.h"

namespace game {

ZuAssetManager::ZuAssetManager(double scaleFactor, bool useMipmaps) : AssetManager(scaleFactor, useMipmaps) {
  // The load error itself does not say which file it was; the event that follows carries the URL.
  addEventListener(engine::events::Event::IO_ERROR, [this](engine::events::Event& event) {
    // If no I/O log line came before this event, the detail is empty. It is cleared after each
    // report so it cannot attach to a later file.
    report("Cannot load '" + event.data().toString() + "': " + mLastIoError);
    mLastIoError.clear();
  });
  addEventListener(engine::events::Event::PARSE_ERROR, [this](engine::events::Event& event) {
    report("Cannot read '" + event.data().toString() + "': " + (mLastParseError.empty() ? "damaged" : mLastParseError));
    mLastParseError.clear();
  });
}

// `rfind(start, 0) == 0` tests only whether the message begins with the prefix.
bool ZuAssetManager::isFailure(const std::string& message) {
  for (const char* start : {"File or directory not found", "Cannot create", "Could not", "security error"})
    if (message.rfind(start, 0) == 0) return true;
  return false;
}

void ZuAssetManager::report(const std::string& message) const {
  // The counter is mutable because reporting happens from the const log override.
  ++mFailures;
  platform::trace("[AssetManager] " + message);
}

void ZuAssetManager::log(const std::string& message) const {
  if (message.rfind("IO error: ", 0) == 0) {
    // This keeps the text after the 10-character "IO error: " prefix for the IO_ERROR event that
    // follows.
    mLastIoError = message.substr(10);
    if (verbose()) AssetManager::log(message);
    return;
  }
  for (const char* start : {"Could not parse XML: ", "Could not parse JSON: "}) {
    if (message.rfind(start, 0) == 0) {
      // The parse detail is never logged here. It appears only in the PARSE_ERROR report.
      mLastParseError = message.substr(std::string(start).size());
      return;
    }
  }
  if (isFailure(message))
    report(message);
  else
    AssetManager::log(message);
}

}  // namespace game
