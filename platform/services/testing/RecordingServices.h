/*
 * Builds one recording fake per service, each held through a shared pointer, and installs them all
 * into the `Services` singleton together with a data folder and settings. The constructor resets
 * the registry before installing, and the destructor resets it again. Because of that, an instance
 * must outlive the code under test, and a second live instance would wipe the first one's fakes.
 * `failAll` flips the `failing` flag that each fake inherits from `CallRecorder`, and sets
 * `failStore` in the registry's settings.
 */
#pragma once
#include <filesystem>
#include <memory>

#include "platform/services/Services.h"
#include "platform/services/testing/RecordingAds.h"
#include "platform/services/testing/RecordingAnalytics.h"
#include "platform/services/testing/RecordingAppQuery.h"
#include "platform/services/testing/RecordingGamesService.h"
#include "platform/services/testing/RecordingLinkOpener.h"
#include "platform/services/testing/RecordingSharing.h"

namespace platform::services::testing {

// Every service as a recording fake, installed into the registry with a data folder (a test's temp
// folder). Keep the object for the test's length; `failAll` makes every call of every fake throw.
struct RecordingServices {
  std::shared_ptr<RecordingAds> ads = std::make_shared<RecordingAds>();
  std::shared_ptr<RecordingAnalytics> analytics = std::make_shared<RecordingAnalytics>();
  std::shared_ptr<RecordingGamesService> gamesService = std::make_shared<RecordingGamesService>();
  std::shared_ptr<RecordingSharing> sharing = std::make_shared<RecordingSharing>();
  std::shared_ptr<RecordingAppQuery> appQuery = std::make_shared<RecordingAppQuery>();
  std::shared_ptr<RecordingLinkOpener> linkOpener = std::make_shared<RecordingLinkOpener>();

  explicit RecordingServices(const std::filesystem::path& dataFolder, Settings settings = {}) {
    auto& s = Services::instance();
    // Reset first, so fakes or settings left by an earlier test cannot leak into this one.
    s.reset();
    s.setDataFolder(dataFolder);
    s.setSettings(std::move(settings));
    s.setAds(ads);
    s.setAnalytics(analytics);
    s.setGamesService(gamesService);
    s.setSharing(sharing);
    s.setAppQuery(appQuery);
    s.setLinkOpener(linkOpener);
  }
  ~RecordingServices() { Services::instance().reset(); }
  // Copying is deleted because a copy's destructor would reset the registry while the original
  // still expects its fakes to be installed.
  RecordingServices(const RecordingServices&) = delete;
  RecordingServices& operator=(const RecordingServices&) = delete;

  void failAll(bool fail = true) {
    for (CallRecorder* r : std::initializer_list<CallRecorder*>{ads.get(), analytics.get(), gamesService.get(),
                                                                  sharing.get(), appQuery.get(), linkOpener.get()})
      r->failing = fail;
    // The settings are read back, changed and written whole, so everything the constructor was
    // given is kept and only failStore changes.
    Settings settings = Services::instance().settings();
    settings.failStore = fail;
    Services::instance().setSettings(settings);
  }
};

}  // namespace platform::services::testing
