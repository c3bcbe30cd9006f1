/*
 * Keeps the games state in one JSON file: each report reads the whole file, keeps a value only
 * when it beats the stored one, and writes the whole file back atomically. Every public call runs
 * check() first, so the settings' failure switch makes each of them throw. Score, achievement and
 * show calls also need a finished sign-in. Sign-in is simulated by a timer that later sets the
 * state and dispatches the success or failure event. The show calls turn stored values into text
 * lines for the shared overlay panel.
 */
#include "platform/services/desktop/DesktopGamesService.h"

#include <cmath>

#include "platform/Errors.h"
#include "platform/Json.h"
#include "platform/Log.h"
#include "platform/MainLoop.h"
#include "platform/events/NativeEvent.h"
#include "platform/services/AtomicFile.h"
#include "platform/services/desktop/ServiceOverlay.h"

namespace platform::services::desktop {

namespace {
// Returns the named sub-map of root, first replacing a missing or non-map entry with an empty map
// so callers can set keys in it; changes live in root and reach disk only when root is written.
VariantMap& section(VariantMap& root, const char* name) {
  Variant& v = root[name];
  if (!v.isMap()) v = Variant(VariantMap());
  return *v.mapPtr();
}

// Rounds to two decimals before formatting: 12.345 gives floor(1234.5 + 0.5) / 100 = 1235 / 100 =
// 12.35.
std::string number(double n) { return numberToString(std::floor(n * 100 + 0.5) / 100); }
}  // namespace

DesktopGamesService::DesktopGamesService(std::shared_ptr<ServiceOverlay> overlay, std::filesystem::path dataFolder,
                                         Settings settings)
    : mOverlay(std::move(overlay)), mDataFolder(std::move(dataFolder)), mSettings(std::move(settings)) {}

void DesktopGamesService::check() const {
  if (mSettings.failGamesService) throw Error("The games service is switched off.");
}

void DesktopGamesService::requireSignedIn() const {
  check();
  if (!mSignedIn) throw IllegalOperationError("The player is not signed in.");
}

bool DesktopGamesService::isSupported() {
  check();
  return true;
}

bool DesktopGamesService::isAvailable() {
  check();
  return true;
}

bool DesktopGamesService::canShowAchievementBanners() {
  check();
  return true;
}

void DesktopGamesService::setShowAchievementBanners(bool show) {
  check();
  mBanners = show;
}

void DesktopGamesService::authenticateLocalPlayer() {
  check();
  // A second call while one is pending starts no second timer and sends no second event.
  if (mSigningIn) return;
  mSigningIn = true;
  // The timer holds only a weak pointer, so a service destroyed before the latency elapses is
  // skipped, not touched; weak_from_this is empty unless the service is owned by a shared_ptr.
  std::weak_ptr<DesktopGamesService> self = weak_from_this();
  setTimeout(
      [self] {
        auto service = self.lock();
        if (!service) return;
        service->mSigningIn = false;
        // The outcome is decided when the timer fires, from the settings' signInFails.
        service->mSignedIn = !service->mSettings.signInFails;
        events::NativeEvent event(service->mSignedIn ? AUTH_SUCCEEDED : AUTH_FAILED);
        service->dispatchEvent(event);
      },
      mSettings.signInLatencyMs);
}

bool DesktopGamesService::isSignedIn() {
  check();
  return mSignedIn;
}

VariantMap DesktopGamesService::read() const {
  // A file that cannot be read fails the call, so nothing overwrites what is in it.
  const std::string bytes = AtomicFile::read(file());
  // A missing or empty file counts as no stored data.
  if (bytes.empty()) return {};
  Variant root;
  try {
    root = Json::parse(bytes);
  } catch (const Error&) {
    root = Variant();
  }
  // Only a JSON object is accepted; a parse failure or any other top-level value, such as an array
  // or a number, takes the keep-aside path.
  if (root.isMap()) return *root.mapPtr();
  // A damaged file is kept for whoever wants to look at it; the scores start again.
  const auto aside = AtomicFile::keepAside(file());
  trace("[Games] " + file().filename().string() + " could not be read; kept as " + aside.filename().string());
  return {};
}

void DesktopGamesService::reportScore(const std::string& leaderboard, int score, int context) {
  requireSignedIn();
  VariantMap root = read();
  VariantMap& boards = section(root, "leaderboards");
  const Variant& best = boards.get(leaderboard);
  // Keeps the best score: with 500 stored, a report of 500 writes nothing and 501 is written; a
  // stored non-number is overwritten.
  if (best.isNumber() && best.toNumber() >= score) return;
  boards.set(leaderboard, score);
  AtomicFile::write(file(), Json::stringify(Variant(std::move(root))));
}

void DesktopGamesService::reportAchievement(const std::string& id, double percent) {
  requireSignedIn();
  if (!std::isfinite(percent)) throw ArgumentError("Invalid achievement percent.");
  // NaN and infinities were rejected just before, since clamp cannot order NaN; out-of-range
  // values are pinned, so 150 is stored as 100 and -5 as 0.
  percent = std::clamp(percent, 0.0, 100.0);
  VariantMap root = read();
  VariantMap& achievements = section(root, "achievements");
  const Variant& highest = achievements.get(id);
  if (highest.isNumber() && highest.toNumber() >= percent) return;
  achievements.set(id, percent);
  AtomicFile::write(file(), Json::stringify(Variant(std::move(root))));
  // The toast follows a successful write, and only the first report to reach 100 gets here,
  // because later ones return at the comparison above.
  if (percent >= 100 && mBanners && mOverlay) mOverlay->showToast("Achievement unlocked: " + id, TOAST_MS);
}

void DesktopGamesService::showLeaderboard(const std::string& leaderboard, const std::string& timeScope) {
  requireSignedIn();
  VariantMap root = read();
  const Variant& best = section(root, "leaderboards").get(leaderboard);
  // Only the player's own best is stored, so the list has at most one ranked row.
  showList("Leaderboard " + leaderboard, {best.isNumber() ? "1.  You  " + number(best.toNumber()) : "No scores yet",
                                          "Tap or press Esc to close."});
}

void DesktopGamesService::showAchievements() {
  requireSignedIn();
  VariantMap root = read();
  std::vector<std::string> lines;
  for (const auto& [id, percent] : section(root, "achievements")) lines.push_back(id + "  " + number(percent.toNumber()) + " %");
  if (lines.empty()) lines.push_back("No achievements yet");
  lines.push_back("Tap or press Esc to close.");
  showList("Achievements", lines);
}

void DesktopGamesService::showList(const std::string& title, const std::vector<std::string>& lines) {
  if (!mOverlay) throw IllegalOperationError("Nothing to show the list on.");
  // Refuses to replace a panel that is already up, such as an ad, rather than covering it.
  if (mOverlay->panelShown()) throw IllegalOperationError("Something else covers the window.");
  // The dismiss callback keeps only a weak pointer, so the overlay does not own itself through its
  // stored callback.
  std::weak_ptr<ServiceOverlay> overlay = mOverlay;
  mOverlay->showPanel(title, lines, [overlay] {
    if (auto o = overlay.lock()) o->hidePanel();
  });
}

void DesktopGamesService::signInOtherService() {
  check();
  // check still runs first, so with the service switched off the switched-off error is thrown
  // instead.
  throw IllegalOperationError("That games service does not exist on this system.");
}

}  // namespace platform::services::desktop
