#pragma once
#include <filesystem>
#include <string>

#include "platform/services/Analytics.h"
#include "platform/services/Settings.h"

namespace platform::services::desktop {

// Analytics kept on the machine: one JSON line per event (time, session, event, parameters) in
// "analytics.jsonl" of the data folder. Nothing goes over the network; the key is kept, never written.
class DesktopAnalytics : public Analytics {
 public:
  DesktopAnalytics(std::filesystem::path dataFolder, Settings settings);

  bool isSupported() override;
  void setApiKey(const std::string& key) override;
  void startSession() override;
  void logEvent(const std::string& name, const VariantMap& parameters = {}) override;

  std::filesystem::path file() const { return mDataFolder / "analytics.jsonl"; }

 private:
  void check() const;
  void write(const std::string& name, const VariantMap& parameters);

  std::filesystem::path mDataFolder;
  Settings mSettings;
  bool mHasKey = false;
  std::string mSession;
};

}  // namespace platform::services::desktop
