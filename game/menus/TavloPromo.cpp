/*
 * Fetches a cross-promotion campaign list, picks one campaign, downloads and decodes its picture
 * and shows it in a `PromoState` overlay. The chain runs load, onLoadInfo, a background parse,
 * onListRead, showBanner, the picture download, onPictureLoaded, a background decode and
 * onLoadImg, each step reached through listeners that hold the feed weakly. Any failure, or a list
 * with nothing to show, ends in `release`, which defers `dropEverything` to a timeout. Impression
 * counts per campaign live in `stats`, read from and written back to a local SharedObject store.
 * One feed is kept in `g_current`; `start` tears down the one before.
 */
#include "game/menus/TavloPromo.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <utility>

#include "engine/gpu/Texture.h"
#include "game/framework/Constants.h"
#include "game/framework/FrameworkLinks.h"
#include "game/framework/Utils.h"
#include "game/framework/ZuStateManager.h"
#include "game/menus/PromoState.h"
#include "game/menus/ZuFlatButtonPromo.h"
#include "game/services/AdsManager.h"
#include "platform/BackgroundTask.h"
#include "platform/Json.h"
#include "platform/Log.h"
#include "platform/MainLoop.h"
#include "platform/display/BitmapData.h"
#include "platform/display/Loader.h"
#include "platform/events/HTTPStatusEvent.h"
#include "platform/events/IOErrorEvent.h"
#include "platform/events/NativeEvent.h"
#include "platform/net/HttpWorker.h"
#include "platform/net/URLLoader.h"
#include "platform/net/URLRequest.h"
#include "platform/services/SharedObject.h"

namespace game {

using platform::events::HTTPStatusEvent;
using platform::events::IOErrorEvent;
using platform::events::NativeEvent;
using platform::events::NativeListener;

namespace {

void note(const std::string& line) { platform::trace("[crosspromo] " + line); }

// One kind of per-campaign line: a list of thousands of campaigns names the first few, then counts the rest.
class CampaignNotes {
 public:
  void add(const std::string& line) {
    // Every line is counted, but only the first MAX_CAMPAIGN_NOTES reach the output; `countRest`
    // then reports how many were held back.
    if (++mCount <= TavloPromo::MAX_CAMPAIGN_NOTES) note(line);
  }
  void countRest(const std::string& what) const {
    if (mCount > TavloPromo::MAX_CAMPAIGN_NOTES)
      note(what + ": " + std::to_string(mCount - TavloPromo::MAX_CAMPAIGN_NOTES) + " more");
  }

 private:
  std::size_t mCount = 0;
};

// A listener that reaches the feed only while it exists.
template <typename F>
NativeListener toFeed(const std::shared_ptr<TavloPromo>& feed, F fn) {
  // Weak, so a pending loader callback neither keeps a dropped feed alive nor reaches it.
  std::weak_ptr<TavloPromo> weak = feed;
  return NativeListener([weak, fn](NativeEvent& event) {
    if (auto self = weak.lock()) fn(*self, event);
  });
}

// Only 2xx passes; a status of 0, left when no status event came, fails.
bool success(int status) { return status >= 200 && status < 300; }

}  // namespace

TavloPromo::TavloPromo() = default;

TavloPromo::~TavloPromo() = default;

std::shared_ptr<TavloPromo> TavloPromo::start() {
  auto feed = std::make_shared<TavloPromo>();
  // The old feed drops its loaders and overlay before the new one becomes current.
  reset();
  g_current = feed;
  feed->load();
  return feed;
}

std::shared_ptr<TavloPromo> TavloPromo::current() { return g_current; }

void TavloPromo::reset() {
  // Cleared before the teardown, so a pending release timeout of the old feed finds another
  // `g_current` and leaves it alone.
  auto feed = std::move(g_current);
  g_current = nullptr;
  if (feed) feed->dropEverything();
}

bool TavloPromo::allowedAddress(const std::string& url) {
  const std::string scheme = platform::net::HttpWorker::scheme(url);
  // Any other scheme, an empty one included, is refused.
  return scheme == "https" || (scheme == "http" && Constants::CROSSPROMO_ALLOW_HTTP);
}

const char* TavloPromo::allowedSchemes() { return Constants::CROSSPROMO_ALLOW_HTTP ? "http or https" : "https"; }

// Every request gets a size cap, a connect timeout, a total timeout and a redirect cap.
std::shared_ptr<platform::net::URLLoader> TavloPromo::makeLoader(std::uint64_t maxBytes, long timeoutMs) {
  auto loader = std::make_shared<platform::net::URLLoader>();
  loader->maxBytes(maxBytes);
  loader->connectTimeoutMs(CONNECT_TIMEOUT_MS);
  loader->timeoutMs(timeoutMs);
  loader->maxRedirects(MAX_REDIRECTS);
  return loader;
}

void TavloPromo::load() {
  // Read first, so `stats` holds the saved counts by the time the list arrives.
  readStore();
  const std::string& endpoint = Utils::isIPad() ? Constants::CROSSPROMO_URL_TABLET : Constants::CROSSPROMO_URL_PHONE;
  if (endpoint.empty()) {
    // No feed configured: as with a list that holds nothing to show.
    note("no campaign list configured");
    // Only this case asks for the ad banner; a refused scheme below just releases.
    AdsManager::getInstance().showBanner();
    release();
    return;
  }
  if (!allowedAddress(endpoint)) {
    note(std::string("something wrong on tavlo server: the campaign list must come over ") + allowedSchemes());
    release();
    return;
  }
  // An endpoint without '?' gets '?' before the device query, one that has it gets '&'.
  const std::string url =
      endpoint + (endpoint.find('?') == std::string::npos ? "?" : "&") + (Utils::isIPad() ? QUERY_TABLET : QUERY_PHONE);
  // The address may carry a key: only its origin goes to the debug output.
  note("loading crosspromo from: " + platform::net::HttpWorker::origin(url));
  auto self = sharedAs<TavloPromo>();
  mListLoader = makeLoader(LIST_MAX_BYTES, LIST_TIMEOUT_MS);
  mListLoader->dataFormat(platform::net::URLLoader::TEXT);
  // The same handler serves I/O and security errors; the message is the error text, or the event
  // type for other events.
  auto failed = toFeed(self, [](TavloPromo& feed, NativeEvent& event) {
    auto* error = dynamic_cast<IOErrorEvent*>(&event);
    note("something wrong on tavlo server: " + (error ? error->text() : event.type()));
    feed.release();
  });
  mListLoader->addEventListener(IOErrorEvent::IO_ERROR, failed);
  mListLoader->addEventListener(IOErrorEvent::SECURITY_ERROR, failed);
  mListLoader->addEventListener(HTTPStatusEvent::HTTP_RESPONSE_STATUS,
                                toFeed(self, [](TavloPromo& feed, NativeEvent& event) {
                                  if (auto* status = dynamic_cast<HTTPStatusEvent*>(&event)) {
                                    // Status and final address are kept for the COMPLETE handler
                                    // to check; the picture loader writes the same two fields.
                                    feed.mStatus = status->status();
                                    feed.mResponseUrl = status->responseURL();
                                  }
                                }));
  mListLoader->addEventListener(NativeEvent::COMPLETE,
                                toFeed(self, [](TavloPromo& feed, NativeEvent&) { feed.onLoadInfo(); }));
  // Cleared before each request, so a status from an earlier one is never taken for this answer.
  mStatus = 0;
  mResponseUrl.clear();
  mListLoader->load(platform::net::URLRequest(url));
}

void TavloPromo::readStore() {
  // Emptied first, so an unavailable store leaves no counts from before.
  stats = platform::VariantMap();
  try {
    mStore = platform::services::SharedObject::getLocal(STORE_NAME);
  } catch (const std::exception& e) {
    note(std::string("impressions store unavailable: ") + e.what());
    // Without a store, `writeStore` saves nothing and counts live only in memory.
    mStore = nullptr;
    return;
  }
  const auto& record = mStore->data().get(STORE_KEY);
  if (!record.isMap()) return;
  for (const auto& [key, value] : *record.mapPtr())
    if (!CampaignList::idOf(platform::Variant(key)).empty()) stats.set(key, value);
}

void TavloPromo::writeStore() {
  if (!mStore) return;
  try {
    mStore->data().set(STORE_KEY, platform::Variant(stats));
    mStore->flush();
  } catch (const std::exception& e) {
    // A failed write is only noted; the counts stay in memory.
    note(std::string("impressions not saved: ") + e.what());
  }
}

void TavloPromo::onLoadInfo() {
  std::string text = mListLoader ? mListLoader->text() : std::string();
  note("answer received:" + CampaignList::excerpt(text));
  // The final address after redirects must also use an allowed scheme.
  if (!success(mStatus) || !allowedAddress(mResponseUrl)) {
    note("something wrong on tavlo server: HTTP status " + std::to_string(mStatus) + " from " +
         platform::net::HttpWorker::origin(mResponseUrl));
    release();
    return;
  }
  // A list of many keys takes longer to read than a frame: it is read off the main loop.
  std::weak_ptr<TavloPromo> weak = sharedAs<TavloPromo>();
  // The text is moved into the task, which parses its own string off the main loop.
  mListReader = platform::BackgroundTask::start<CampaignList>(
      [text = std::move(text)] { return CampaignList::parse(text); },
      [weak](CampaignList list) {
        // The result is dropped when the feed no longer exists.
        if (auto self = weak.lock()) self->onListRead(std::move(list));
      },
      // Reading that fails in any other way (out of memory) ends as an unreadable list does.
      [weak](const std::string& message) {
        auto self = weak.lock();
        if (!self) return;
        CampaignList unreadable;
        unreadable.outcome = CampaignList::Outcome::Unreadable;
        unreadable.error = message.empty() ? "the list could not be read" : message;
        self->onListRead(std::move(unreadable));
      });
}

void TavloPromo::onListRead(CampaignList list) {
  mListReader = nullptr;
  // A feed released while the list was read ignores the result; the reader is cleared first either
  // way.
  if (mReleased) return;
  if (list.outcome == CampaignList::Outcome::Unreadable) {
    note("JSON parsing error:" + CampaignList::excerpt(list.error));
    release();
    return;
  }
  if (list.outcome == CampaignList::Outcome::NoApps) {
    // Nothing to show: released with no note and no ad banner request.
    release();
    return;
  }
  if (list.skipped) note("campaigns skipped without a usable Id: " + std::to_string(list.skipped));
  bannersInfo = std::move(list.campaigns);
  CampaignNotes added;
  for (const auto& campaign : bannersInfo) {
    // Known ids keep their counts; new ones start at 0.
    if (stats.has(campaign.id)) continue;
    stats.set(campaign.id, 0);
    added.add("new capaign into this.stats: " + campaign.id + " 0");
  }
  added.countRest("new capaigns into this.stats");
  // Once the stored counts outgrow STORE_BUDGET_BYTES as JSON, counts of campaigns no longer
  // listed are dropped.
  if (platform::Json::stringify(platform::Variant(stats)).size() > STORE_BUDGET_BYTES) keepListedCounts();
  showBanner();
}

void TavloPromo::keepListedCounts() {
  platform::VariantMap listed;
  for (const auto& campaign : bannersInfo) listed.set(campaign.id, stats.get(campaign.id));
  // The number forgotten is the size difference, as every listed id is in `stats` by now.
  note("impressions of " + std::to_string(stats.size() - listed.size()) + " unlisted campaigns forgotten");
  stats = std::move(listed);
}

bool TavloPromo::showBanner() {
  // The first campaign in list order that is still under its repeat count, has an allowed picture
  // address and whose app is not installed wins.
  bannerInfo.reset();
  CampaignNotes refused;
  for (const auto& campaign : bannersInfo) {
    const double count = stats.get(campaign.id).toNumber();
    // With repeat 3, a count of 2 passes and 3 is skipped; written as a negated less-than, so a
    // count or repeat that is not a number also skips.
    if (!(count < campaign.repeat)) continue;
    if (!allowedAddress(campaign.image)) {
      refused.add("campaign " + campaign.id + " skipped: its picture is not an " + allowedSchemes() + " address");
      continue;
    }
    if (Utils::HasApp(campaign.appname)) continue;
    bannerInfo = campaign;
    break;
  }
  refused.countRest(std::string("campaigns skipped as their picture is not an ") + allowedSchemes() + " address");
  if (!bannerInfo) {
    note("no available banners for crosspromo");
    // Nothing eligible: the ad banner is asked for instead.
    AdsManager::getInstance().showBanner();
    release();
    return false;
  }
  auto self = sharedAs<TavloPromo>();
  mPictureLoader = makeLoader(PICTURE_MAX_BYTES, PICTURE_TIMEOUT_MS);
  auto failed = toFeed(self, [](TavloPromo& feed, NativeEvent& event) {
    auto* error = dynamic_cast<IOErrorEvent*>(&event);
    feed.pictureFailed(error ? error->text() : event.type());
  });
  mPictureLoader->addEventListener(IOErrorEvent::IO_ERROR, failed);
  mPictureLoader->addEventListener(IOErrorEvent::SECURITY_ERROR, failed);
  mPictureLoader->addEventListener(HTTPStatusEvent::HTTP_RESPONSE_STATUS,
                                   toFeed(self, [](TavloPromo& feed, NativeEvent& event) {
                                     if (auto* status = dynamic_cast<HTTPStatusEvent*>(&event)) {
                                       feed.mStatus = status->status();
                                       feed.mResponseUrl = status->responseURL();
                                     }
                                   }));
  mPictureLoader->addEventListener(NativeEvent::COMPLETE,
                                   toFeed(self, [](TavloPromo& feed, NativeEvent&) { feed.onPictureLoaded(); }));
  mStatus = 0;
  mResponseUrl.clear();
  // The picture's final address is checked again in `onPictureLoaded`.
  mPictureLoader->load(platform::net::URLRequest(bannerInfo->image));
  return true;
}

void TavloPromo::onPictureLoaded() {
  if (!success(mStatus) || !allowedAddress(mResponseUrl)) {
    pictureFailed("HTTP status " + std::to_string(mStatus) + " from " + platform::net::HttpWorker::origin(mResponseUrl));
    return;
  }
  // Decoding a large picture takes longer than a frame: it runs off the main loop.
  auto self = sharedAs<TavloPromo>();
  mDecoder = std::make_shared<platform::display::Loader>();
  mDecoder->maxSide(MAX_PICTURE_SIDE);
  mDecoder->addEventListener(IOErrorEvent::IO_ERROR, toFeed(self, [](TavloPromo& feed, NativeEvent& event) {
                               auto* error = dynamic_cast<IOErrorEvent*>(&event);
                               feed.pictureFailed(error ? error->text() : event.type());
                             }));
  mDecoder->addEventListener(NativeEvent::COMPLETE, toFeed(self, [](TavloPromo& feed, NativeEvent&) {
                               // A decoder already dropped yields no bitmap, which `onLoadImg`
                               // turns into a failure.
                               feed.onLoadImg(feed.mDecoder ? feed.mDecoder->content() : nullptr);
                             }));
  mDecoder->loadBytes(mPictureLoader->data());
  // The loader's buffer is emptied right after it is handed to `loadBytes`.
  mPictureLoader->data().clear();
}

void TavloPromo::pictureFailed(const std::string& reason) {
  note("crosspromo picture failed: " + reason);
  ++failedDownloads;
  // Removes any partly built overlay and its texture before releasing, so nothing of this campaign
  // stays on screen.
  removeChildren();
  banner = buttonOk = buttonClose = nullptr;
  promoState = nullptr;
  if (mTexture) mTexture->dispose();
  mTexture = nullptr;
  release();
}

void TavloPromo::onLoadImg(const std::shared_ptr<platform::display::BitmapData>& bitmap) {
  // A feed released during decoding is treated as a failed picture.
  if (!bitmap || !bannerInfo || mReleased) {
    pictureFailed("no picture");
    return;
  }
  // Each side must lie from 1 to MAX_PICTURE_SIDE pixels inclusive.
  if (bitmap->width() < 1 || bitmap->height() < 1 || bitmap->width() > MAX_PICTURE_SIDE ||
      bitmap->height() > MAX_PICTURE_SIDE) {
    pictureFailed("picture of " + std::to_string(bitmap->width()) + " x " + std::to_string(bitmap->height()) +
                  " pixels refused");
    return;
  }
  auto closeTexture = FrameworkLinks::findTexture(CLOSE_PICTURE);
  auto validateTexture = FrameworkLinks::findTexture(VALIDATE_PICTURE);
  if (!closeTexture || !validateTexture) {
    pictureFailed("the \"close\" or \"validate\" picture is missing");
    return;
  }
  removeChildren();
  try {
    mTexture = engine::textures::Texture::fromBitmapData(bitmap, true, false, 1, "bgra");
  } catch (const std::exception& e) {
    pictureFailed(std::string("no texture: ") + e.what());
    return;
  }

  // Everything is built before the overlay goes up: nothing after the push can fail.
  auto self = sharedAs<TavloPromo>();
  auto state = std::make_shared<PromoState>(self);
  banner = std::make_shared<ZuFlatButtonPromo>(mTexture, bind(&TavloPromo::onBannerTouch));
  // Stays untouchable until `PromoState` enables it after ENABLE_TIME.
  banner->enabled = false;
  addChild(banner);
  const double buttonScale = Utils::isIPad() ? BUTTON_SCALE_TABLET : BUTTON_SCALE_PHONE;
  // Each button is registered with the overlay for taps and drawn as a child of the feed, scaled
  // for the device with an enlarged hit zone.
  auto makeButton = [&](const std::shared_ptr<engine::textures::Texture>& texture, void (TavloPromo::*handler)()) {
    auto button = std::make_shared<ZuFlatButtonPromo>(texture, bind(handler));
    state->addGuiObject(button);
    button->setScaleX(buttonScale);
    button->setScaleY(buttonScale);
    button->increaceHitZone(BUTTON_HIT_ZONE);
    addChild(button);
    return button;
  };
  buttonClose = makeButton(closeTexture, &TavloPromo::onHideTouch);
  buttonOk = makeButton(validateTexture, &TavloPromo::onOkTouch);
  layout();
  // Last, so a tap on a button lying over the picture reaches the button first.
  state->addGuiObject(banner);

  promoState = state;
  // Pushed only after every part exists; the impression is counted after the push.
  ZuStateManager::getInstance()->pushPromoState(state);

  // A count of 2 becomes 3 and is stored at once.
  const double count = stats.get(bannerInfo->id).toNumber();
  stats.set(bannerInfo->id, count + 1);
  writeStore();
}

void TavloPromo::layout() {
  if (!banner || !mTexture) return;
  // The picture fits the stage, whatever its height now.
  const double fit = std::min(Constants::ASSETS_WIDTH / mTexture->width(), Constants::SCREEN_HEIGHT / mTexture->height());
  const double pictureScale = fit * (Utils::isIPad() ? PICTURE_SCALE_TABLET : PICTURE_SCALE_PHONE);
  banner->setScaleX(pictureScale);
  banner->setScaleY(pictureScale);
  banner->setX(Constants::ASSETS_WIDTH / 2);
  banner->setY(Constants::ASSETS_HEIGHT / 2);
  const double bannerWidth = banner->picWidth * pictureScale, bannerHeight = banner->picHeight * pictureScale;
  // Close at the picture's bottom left corner, go at its bottom right.
  for (const auto& [button, side] : {std::pair{buttonClose, -1.0}, std::pair{buttonOk, 1.0}}) {
    if (!button) continue;
    const double width = button->picWidth * button->scaleX(), height = button->picHeight * button->scaleY();
    // Centre offset by half the picture, less half the button and the inset: close sits inside the
    // left edge, ok inside the right, both inside the bottom edge.
    button->setX(banner->x() + side * (bannerWidth / 2 - width / 2 - BUTTON_INSET));
    button->setY(banner->y() + bannerHeight / 2 - height / 2 - BUTTON_INSET);
  }
}

void TavloPromo::enableBanner() {
  if (banner) banner->enabled = true;
}

void TavloPromo::disableButtons() {
  for (const auto& button : {buttonClose, buttonOk, banner})
    if (button) button->enabled = false;
}

void TavloPromo::onHideTouch() {
  if (promoState) promoState->hide();
}

void TavloPromo::onBannerTouch() {
  // An empty link when no campaign is chosen; the overlay closes whether or not the link opens.
  const std::string link = bannerInfo ? bannerInfo->link : std::string();
  if (promoState) promoState->hide();
  if (!Utils::OpenLink(link)) note("campaign link refused or not opened");
}

void TavloPromo::onOkTouch() { onBannerTouch(); }

void TavloPromo::release() {
  // Only the first call counts; later ones do nothing.
  if (mReleased) return;
  mReleased = true;
  auto self = sharedAs<TavloPromo>();
  // Deferred, so the teardown never runs inside the listener or callback that called `release`;
  // the captured pointer keeps the feed alive until then, and `g_current` is cleared only while it
  // still holds this feed.
  platform::setTimeout([self] {
    self->dropEverything();
    if (g_current == self) g_current = nullptr;
  });
}

void TavloPromo::dropEverything() {
  // Marked at once, so results still arriving are ignored by `onListRead` and `onLoadImg`.
  mReleased = true;
  if (mListLoader) mListLoader->close();
  if (mPictureLoader) mPictureLoader->close();
  if (mDecoder) mDecoder->unload();
  mListLoader = mPictureLoader = nullptr;
  mListReader = nullptr;
  mDecoder = nullptr;
  // The overlay may still be up when the game ends with it.
  if (promoState && promoState->parent()) {
    auto manager = ZuStateManager::getInstance();
    // Pops only when the manager's current promotion state is this overlay.
    if (manager->promoState == promoState) manager->popPromoState();
  }
  removeChildren();
  banner = buttonOk = buttonClose = nullptr;
  promoState = nullptr;
  if (mTexture) mTexture->dispose();
  mTexture = nullptr;
  // Closed last; `writeStore` does nothing afterwards.
  if (mStore) mStore->close();
  mStore = nullptr;
}

}  // namespace game
