#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "game/framework/ZuContainer.h"
#include "game/framework/ZuStageLayout.h"
#include "game/menus/CampaignList.h"
#include "platform/Variant.h"
#include "platform/services/SharedObject.h"

namespace engine::textures {
class Texture;
}
namespace platform {
class BackgroundTask;
}
namespace platform::display {
class BitmapData;
class Loader;
}  // namespace platform::display
namespace platform::net {
class URLLoader;
}
namespace platform::services {
class SharedObject;
}

namespace game {

class PromoState;
class ZuFlatButtonPromo;

// The cross-promotion feed, run once per start of the application: downloads the publisher's campaign
// list, picks the first campaign that may still be shown here and whose app is not installed, downloads
// and decodes its picture off the main thread, and shows it in the promotion overlay; counts each
// campaign's impressions in the "data" store under "crosspromo". With nothing to show it asks the ad
// wrapper for the banner; after a failure it shows nothing.
//
// Everything from the network is untrusted: only https (http too when configured) with size, time and
// redirect limits, non-2xx answers are failures, a picture above MAX_PICTURE_SIDE is refused, a link
// is opened only through the framework's checked link opener, and a campaign id is only ever a store key.
// The overlay's picture and buttons are this container's children; the feed holds itself (through
// `start`) until it is done, and lets go of everything on a later pass of the main loop.
class TavloPromo : public ZuContainer, public ZuStageLayout {
 public:
  static constexpr std::uint64_t LIST_MAX_BYTES = 256 * 1024;
  static constexpr std::uint64_t PICTURE_MAX_BYTES = 8 * 1024 * 1024;
  static constexpr int MAX_PICTURE_SIDE = 2048;
  static constexpr long CONNECT_TIMEOUT_MS = 10000;
  static constexpr long LIST_TIMEOUT_MS = 15000;
  static constexpr long PICTURE_TIMEOUT_MS = 30000;
  static constexpr long MAX_REDIRECTS = 3;
  // The counts of every campaign ever listed are kept while their stored form stays within this; past
  // it (lists that change without end) only the current list's campaigns keep theirs, which fit with
  // room to spare: a campaign's count takes about the bytes of its entry in the list.
  static constexpr std::size_t STORE_BUDGET_BYTES = 768 * 1024;
  static_assert(LIST_MAX_BYTES * 2 + 64 <= STORE_BUDGET_BYTES);
  static_assert(STORE_BUDGET_BYTES + 1024 < platform::services::SharedObject::MAX_BYTES);
  // Campaigns named one by one in each kind of per-campaign debug line; the rest are counted in one.
  static constexpr std::size_t MAX_CAMPAIGN_NOTES = 16;
  static constexpr double PICTURE_SCALE_TABLET = 0.7;
  static constexpr double PICTURE_SCALE_PHONE = 0.92;
  static constexpr double BUTTON_SCALE_TABLET = 0.5;
  static constexpr double BUTTON_SCALE_PHONE = 1.1;
  static constexpr double BUTTON_INSET = 7;
  static constexpr double BUTTON_HIT_ZONE = 1.3;
  static inline const std::string STORE_NAME = "data";
  static inline const std::string STORE_KEY = "crosspromo";
  static inline const std::string CLOSE_PICTURE = "close";
  static inline const std::string VALIDATE_PICTURE = "validate";
  static inline const std::string QUERY_PHONE = "app=drifton&plateform=iphone";
  static inline const std::string QUERY_TABLET = "app=drifton&plateform=ipad";

  TavloPromo();
  ~TavloPromo() override;
  std::string className() const override { return "game::TavloPromo"; }

  // Creates the feed of this start, holds it until it is done, and calls `load`.
  static std::shared_ptr<TavloPromo> start();
  // The feed that is running, if any.
  static std::shared_ptr<TavloPromo> current();
  // Lets go of the running feed at once (the end of the game, tests).
  static void reset();

  // Starts the campaign-list download and reads the impression store.
  void load();
  // Chooses a campaign and starts its picture download; true when one was chosen.
  bool showBanner();
  // Forgets the counts of campaigns the current list does not name, so the store stays within its budget.
  void keepListedCounts();
  // Builds the overlay from the decoded picture and pushes it; on any failure disposes what it built
  // and counts a failed download instead.
  void onLoadImg(const std::shared_ptr<platform::display::BitmapData>& bitmap);
  // Fits the picture to the stage and puts the buttons on its corners; its overlay runs it at each
  // layout pass.
  void layout() override;
  void enableBanner();
  void disableButtons();
  void onBannerTouch();
  void onOkTouch();
  void onHideTouch();
  // The feed is done: downloads, overlay, picture and the feed itself go on a later pass of the main
  // loop, never inside the callback that ends it.
  void release();

  std::shared_ptr<ZuFlatButtonPromo> banner;
  std::vector<Campaign> bannersInfo;
  std::optional<Campaign> bannerInfo;
  platform::VariantMap stats;
  std::shared_ptr<ZuFlatButtonPromo> buttonOk;
  std::shared_ptr<ZuFlatButtonPromo> buttonClose;
  std::shared_ptr<PromoState> promoState;
  // Pictures that did not arrive, did not decode or could not be shown.
  int failedDownloads = 0;

 private:
  void onLoadInfo();
  void onListRead(CampaignList list);
  void onPictureLoaded();
  void pictureFailed(const std::string& reason);
  // Whether the transport may fetch `url`: https, or http when the settings allow it.
  static bool allowedAddress(const std::string& url);
  // The schemes `allowedAddress` accepts, as the debug lines name them.
  static const char* allowedSchemes();
  static std::shared_ptr<platform::net::URLLoader> makeLoader(std::uint64_t maxBytes, long timeoutMs);
  void readStore();
  void writeStore();
  void dropEverything();

  std::shared_ptr<platform::net::URLLoader> mListLoader;
  std::shared_ptr<platform::net::URLLoader> mPictureLoader;
  std::shared_ptr<platform::BackgroundTask> mListReader;
  std::shared_ptr<platform::display::Loader> mDecoder;
  std::shared_ptr<platform::services::SharedObject> mStore;
  std::shared_ptr<engine::textures::Texture> mTexture;
  int mStatus = 0;
  std::string mResponseUrl;
  bool mReleased = false;

  static inline std::shared_ptr<TavloPromo> g_current;
};

}  // namespace game
