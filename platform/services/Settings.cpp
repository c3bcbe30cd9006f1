/*
 * Builds Settings from a JSON file, keeping each default whose key is absent or unusable. load
 * reads the bytes through AtomicFile, parses them, and hands the top map to a Reader, which copies
 * each named key into its field only when the value has the field's type and range, and remembers
 * every name it was asked for. All reads must come before reportUnknown, which traces the file's
 * other keys. Problems are traced by file or key name only, never by value.
 */
#include "platform/services/Settings.h"

#include <algorithm>

#include "platform/Errors.h"
#include "platform/Json.h"
#include "platform/Log.h"
#include "platform/services/AtomicFile.h"

namespace platform::services {

namespace {

// Reads one key into its field when present and of the field's type; names only the key otherwise.
class Reader {
 public:
  explicit Reader(const VariantMap& map) : mMap(map) {}

  // Names the keys no setting reads (a misspelt switch would otherwise do nothing without a word).
  void reportUnknown() const {
    for (const auto& [key, value] : mMap)
      if (std::find(mKnown.begin(), mKnown.end(), key) == mKnown.end())
        trace("[Settings] unknown key " + key + " ignored");
  }

  void read(const char* key, std::string& field) {
    // Recording the key before the lookup lets reportUnknown count it as known even when it is
    // absent or rejected.
    mKnown.push_back(key);
    const Variant& v = mMap.get(key);
    if (v.isUndefined()) return;
    if (v.isString()) field = v.string();
    else wrongType(key);
  }
  void read(const char* key, bool& field) {
    mKnown.push_back(key);
    const Variant& v = mMap.get(key);
    if (v.isUndefined()) return;
    if (v.isBoolean()) field = v.toBoolean();
    else wrongType(key);
  }
  void read(const char* key, double& field) {
    mKnown.push_back(key);
    const Variant& v = mMap.get(key);
    if (v.isUndefined()) return;
    // Numbers from 0 to 3.6e6 inclusive are taken; a negative value or one above the limit keeps
    // the default.
    if (v.isNumber() && v.toNumber() >= 0 && v.toNumber() <= 3.6e6) field = v.toNumber();
    else wrongType(key);
  }
  void read(const char* key, int& field) {
    mKnown.push_back(key);
    const Variant& v = mMap.get(key);
    if (v.isUndefined()) return;
    // Only whole numbers from 0 to 100000 pass: 1920 is taken, while 1920.5 or -1 keeps the
    // default; the range test comes first, so the int conversion only sees values that fit.
    if (v.isNumber() && v.toNumber() >= 0 && v.toNumber() <= 100000 && v.toNumber() == int(v.toNumber()))
      field = int(v.toNumber());
    else wrongType(key);
  }
  void read(const char* key, std::vector<std::string>& field) {
    mKnown.push_back(key);
    const Variant& v = mMap.get(key);
    if (v.isUndefined()) return;
    if (!v.isArray()) return wrongType(key);
    // Items gather in a local vector, so one non-string item leaves the whole field at its default
    // rather than half filled.
    std::vector<std::string> items;
    for (const auto& item : *v.arrayPtr()) {
      if (!item.isString()) return wrongType(key);
      items.push_back(item.string());
    }
    field = std::move(items);
  }

 private:
  void wrongType(const char* key) { trace(std::string("[Settings] ") + key + " has an unusable value; default kept"); }
  const VariantMap& mMap;
  std::vector<std::string> mKnown;
};

}  // namespace

Settings Settings::load(const std::filesystem::path& file) {
  Settings s;
  std::error_code ec;
  // An error while checking counts as a missing file and gives the defaults.
  if (!std::filesystem::exists(file, ec)) return s;
  std::string bytes;
  try {
    bytes = AtomicFile::read(file);
  } catch (const OddFileError& e) {
    // The game never writes this file: it stays as it is.
    trace("[Settings] " + file.filename().string() + " is " + e.kind() + ", not read; defaults used");
    return s;
  } catch (const Error&) {
    // Any other read error leaves no bytes, which fails the parse below and is traced as
    // unreadable.
    bytes.clear();
  }
  Variant root;
  try {
    root = Json::parseBytes(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
  } catch (const Error&) {
  }
  if (!root.isMap()) {
    trace("[Settings] " + file.filename().string() + " could not be read; defaults used");
    return s;
  }
  Reader r(*root.mapPtr());
  r.read("adPublisherId", s.adPublisherId);
  r.read("analyticsKey", s.analyticsKey);
  r.read("rateUrl", s.rateUrl);
  r.read("socialPageId", s.socialPageId);
  r.read("socialPageUrl", s.socialPageUrl);
  r.read("campaignEndpointPhone", s.campaignEndpointPhone);
  r.read("campaignEndpointTablet", s.campaignEndpointTablet);
  r.read("campaignAllowHttp", s.campaignAllowHttp);
  r.read("language", s.language);
  r.read("screenResolutionX", s.screenResolutionX);
  r.read("screenResolutionY", s.screenResolutionY);
  r.read("failStore", s.failStore);
  r.read("failAds", s.failAds);
  r.read("failAnalytics", s.failAnalytics);
  r.read("failGamesService", s.failGamesService);
  r.read("failSharing", s.failSharing);
  r.read("failAppQuery", s.failAppQuery);
  r.read("failLinks", s.failLinks);
  r.read("rewardedFetchLatencyMs", s.rewardedFetchLatencyMs);
  r.read("rewardedFetchFails", s.rewardedFetchFails);
  r.read("rewardedDurationMs", s.rewardedDurationMs);
  r.read("interstitialHeadlessMs", s.interstitialHeadlessMs);
  r.read("signInFails", s.signInFails);
  r.read("signInLatencyMs", s.signInLatencyMs);
  r.read("sharingEnabled", s.sharingEnabled);
  r.read("installedApps", s.installedApps);
  r.read("linkMode", s.linkMode);
  r.reportUnknown();
  // Only after reading is linkMode checked against its two accepted words; any other string is
  // traced and replaced by "open".
  if (s.linkMode != "open" && s.linkMode != "record") {
    trace("[Settings] linkMode has an unusable value; default kept");
    s.linkMode = "open";
  }
  return s;
}

}  // namespace platform::services
