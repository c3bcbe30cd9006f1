/*
 * Hands out the one process-wide registry and turns a service that was not installed into an
 * IllegalOperationError naming it, so callers get a reference or an exception, never null.
 */
#include "platform/services/Services.h"

#include "platform/Errors.h"

namespace platform::services {

namespace {
template <typename T>
T& require(const std::shared_ptr<T>& service, const char* name) {
  if (!service) throw IllegalOperationError(std::string("The ") + name + " service is not available.");
  return *service;
}
}  // namespace

Services& Services::instance() {
  static Services services;
  return services;
}

Ads& Services::ads() const { return require(mAds, "ad"); }
Analytics& Services::analytics() const { return require(mAnalytics, "analytics"); }
GamesService& Services::gamesService() const { return require(mGamesService, "games"); }
Sharing& Services::sharing() const { return require(mSharing, "sharing"); }
AppQuery& Services::appQuery() const { return require(mAppQuery, "installed-app query"); }
LinkOpener& Services::linkOpener() const { return require(mLinkOpener, "link"); }

// Assigning a default-built registry releases every service pointer and empties the folder and
// settings.
void Services::reset() { *this = Services(); }

}  // namespace platform::services
