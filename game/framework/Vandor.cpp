/*
 * Starts the game and hosts it on the native stage: the constructor copies the platform settings
 * into the game's constants, connects the framework's links to the managers, loads the language
 * and profile, builds the engine host whose root is the screen stack, lays it out, shows the
 * launch picture and starts the outside services. applyWindow runs again on each non-empty resize.
 * It sets the view port, the stage size and the shared screen constants before anything reads
 * them, then re-places the launch picture and lays the root out again. The launch picture stays a
 * native child of this object until the resource manager's hook removes it. The destructor tears
 * down the screens and assets before the engine.
 */
#include "game/framework/Vandor.h"

#include "engine/gpu/Engine.h"
#include "engine/scene/Stage.h"
#include "game/framework/Constants.h"
#include "game/framework/FrameworkLinks.h"
#include "game/framework/GameArea.h"
#include "game/framework/GameData.h"
#include "game/framework/ShadeInState.h"
#include "game/framework/Strings.h"
#include "game/framework/ZuGameState.h"
#include "game/framework/ZuResourceManager.h"
#include "game/framework/ZuSoundManager.h"
#include "game/framework/ZuStateManager.h"
#include "game/menus/TavloPromo.h"
#include "game/framework/ZuStringManager.h"
#include "game/menus/MainState.h"
#include "game/services/AchievementsManager.h"
#include "game/services/AdsManager.h"
#include "platform/Log.h"
#include "platform/display/Bitmap.h"
#include "platform/display/BitmapData.h"
#include "platform/display/ImageDecoder.h"
#include "platform/display/Stage.h"
#include "platform/events/NativeEvent.h"
#include "platform/geom/Rectangle.h"
#include "platform/services/Services.h"

namespace game {

namespace {

void extendLaunchImage(platform::display::Sprite& inner, const platform::display::BitmapData& pixels) {
  // A window taller than a phone gives a stage taller than the picture: its top and bottom rows are
  // drawn out beyond its edges, so the sky goes on to the window's edges and the title stays whole.
  // Eight picture heights reach past any stage a window up to 8192 pixels high can give.
  const int width = pixels.width(), height = pixels.height();
  // Only the edge rows are copied, one pixel high, and each is stretched to eight picture heights.
  // With a 1000-pixel-high picture centred on the origin, the top strip spans -8500 to -500, the
  // picture spans -500 to 500, and the bottom strip spans 500 to 8500.
  for (const bool top : {true, false}) {
    auto row = std::make_shared<platform::display::BitmapData>(width, 1, true, 0);
    row->copyPixels(pixels, platform::geom::Rectangle(0, top ? 0 : height - 1, width, 1), platform::geom::Point(0, 0));
    auto strip = std::make_shared<platform::display::Bitmap>(row);
    strip->setX(-width * 0.5);
    strip->setY(top ? -height * 8.5 : height * 0.5);
    strip->setScaleY(height * 8);
    inner.addChild(strip);
  }
}

}  // namespace

// Set by the constructor. The resource manager's hooks reach the launch picture through it.
Vandor* Vandor::g_instance = nullptr;

// The constructor already registers the object as g_instance. Adding it to the stage then makes
// its launch picture visible.
std::shared_ptr<Vandor> Vandor::start(platform::display::Stage& nativeStage) {
  auto vandor = std::make_shared<Vandor>(nativeStage);
  nativeStage.addChild(vandor);
  return vandor;
}

// The order matters: the settings and framework links are in place before the language, the
// profile and the engine host, which may use them.
Vandor::Vandor(platform::display::Stage& nativeStage) : nativeStage(nativeStage) {
  g_instance = this;
  applySettings();
  linkFramework();
  ZuStringManager::getInstance().initLanguage();
  GameData::getInstance().load();
  if (!engine::core::Engine::current()) engine::core::Engine::handleLostContext(true);

  // The game's area of the window is the screen it lays out for; a minimised or headless window may
  // report no size.
  const int width = nativeStage.stageWidth() > 0 ? nativeStage.stageWidth() : StageMetrics::DEFAULT_SCREEN_WIDTH;
  const int height = nativeStage.stageHeight() > 0 ? nativeStage.stageHeight() : StageMetrics::DEFAULT_SCREEN_HEIGHT;
  // This is only the first view port. applyWindow below replaces it when the computed area is
  // non-empty.
  platform::geom::Rectangle viewPort = GameArea::forWindow(width, height);
  // The root is the screen stack; kept as what a resize lays out.
  engine::core::RootClass root{"game::ZuStateManager", [this] {
                                 auto manager = std::make_shared<ZuStateManager>();
                                 layoutRoot = manager;
                                 return std::static_pointer_cast<platform::Object>(manager);
                               }};
  engine = std::make_unique<engine::core::Engine>(std::move(root), &nativeStage, &viewPort, nullptr, "auto",
                                                  platform::Variant("baselineConstrained"));
  // The raw stage size is passed here, which may be zero. applyWindow then keeps the default-sized
  // view port, but it still sets the stage and the constants.
  applyWindow(nativeStage.stageWidth(), nativeStage.stageHeight());
  engine->antiAliasing(1);
  engine->start();
  // This runs after the engine starts, so the picture (a native child of this sprite) is drawn in
  // front of the GPU drawing until it is removed.
  simulateLaunchImage();

  // A resized window keeps the 700-unit-wide rule; a size of nothing (minimised) changes nothing.
  resizeListener = platform::events::NativeListener([this](platform::events::NativeEvent&) {
    const int w = this->nativeStage.stageWidth(), h = this->nativeStage.stageHeight();
    if (w > 0 && h > 0) applyWindow(w, h);
  });
  nativeStage.addEventListener(platform::events::NativeEvent::RESIZE, resizeListener);

  AdsManager::getInstance().init();
  AchievementsManager::getInstance().init();
  auto& services = platform::services::Services::instance();
  // Each service is started in its own try block, so a service that throws does not stop the game
  // or the next service from starting.
  try {
    auto& sharing = services.sharing();
    if (sharing.isSupported())
      sharing.start();
    else
      platform::trace("[Drifton] the sharing service works only on mobile devices");
  } catch (const std::exception&) {
  }
  try {
    auto& analytics = services.analytics();
    if (analytics.isSupported()) {
      analytics.setApiKey(services.settings().analyticsKey);
      analytics.startSession();
    }
  } catch (const std::exception&) {
  }
}

Vandor::~Vandor() {
  // The listener is removed first, so a resize during teardown cannot call applyWindow on an
  // engine that is being reset.
  nativeStage.removeEventListener(platform::events::NativeEvent::RESIZE, resizeListener);
  // The game ends with its document: the screens and the loaded assets belong to this engine host, and
  // must not outlive it (nor wait for the end of the process, when the application object is gone).
  ZuStateManager::reset();
  // The screens, the promotion and the assets are reset before the engine itself is released.
  TavloPromo::reset();
  ZuResourceManager::reset();
  engine.reset();
  // The pointer is cleared only if it still names this object, in case a newer instance has
  // replaced it.
  if (g_instance == this) g_instance = nullptr;
}

platform::geom::Rectangle Vandor::getArea() const { return engine->viewPort(); }

// The order matters. The shared constants are written before placeLaunchImage reads SCREEN_HEIGHT
// and before the root's layout, where screens refit their covers from the same constants.
void Vandor::applyWindow(int windowWidth, int windowHeight) {
  area = GameArea::forWindow(windowWidth, windowHeight);
  metrics = StageMetrics::forScreen(int(area.width), int(area.height));
  // An empty area leaves the previous view port in place.
  if (area.width > 0 && area.height > 0) engine->viewPort(area);
  engine->stage()->setStageWidth(metrics.stageWidth);
  engine->stage()->setStageHeight(metrics.stageHeight);
  Constants::SCREEN_HEIGHT = metrics.screenHeight;
  Constants::H_DIFF = metrics.hDiff;
  // The launch picture covers the game's area, not the bars.
  setX(area.x);
  setY(area.y);
  placeLaunchImage();
  if (auto root = layoutRoot.lock()) root->layout();
}

void Vandor::applySettings() {
  const auto& settings = platform::services::Services::instance().settings();
  Constants::ADS_PUBLISHER_ID = settings.adPublisherId;
  // The same rate address serves both stores and the store address in the strings.
  Constants::IOS_RATE_URL = settings.rateUrl;
  Constants::ANDROID_RATE_URL = settings.rateUrl;
  Constants::FACEBOOK_ID = settings.socialPageId;
  Constants::CROSSPROMO_URL_PHONE = settings.campaignEndpointPhone;
  Constants::CROSSPROMO_URL_TABLET = settings.campaignEndpointTablet;
  Constants::CROSSPROMO_ALLOW_HTTP = settings.campaignAllowHttp;
  Strings::setStoreAddress(settings.rateUrl);
}

void Vandor::linkFramework() {
  auto& links = FrameworkLinks::get();
  links.texture = [](const std::string& name) { return ZuResourceManager::getInstance().getTexture(name); };
  links.playSound = [](const std::string& key, double volume) { ZuSoundManager::getInstance().play(key, volume); };
  links.onTap = [] { AdsManager::getInstance().onMouseDown(); };
  // On losing focus, sound is muted before the banner goes. On regaining focus, the banner comes
  // back first. The two steps run in opposite order.
  links.onLostFocus = [] {
    ZuSoundManager::getInstance().onLostFocus();
    AdsManager::getInstance().destroyBanner();
  };
  links.onFocus = [] {
    AdsManager::getInstance().showBanner();
    ZuSoundManager::getInstance().onFocus();
  };
  links.onExit = [] { GameData::getInstance().save(); };
  links.startLoading = [] { ZuResourceManager::getInstance().loadAll(); };

  ZuResourceManager::Hooks hooks;
  hooks.removeLaunchImage = [] {
    // This checks for null, so a hook that fires after the document object is destroyed does
    // nothing.
    if (g_instance) g_instance->removeLaunchImage();
  };
  hooks.showFirstScreen = [](bool firstGame) {
    // The first screen is wrapped in a fade-in state. Nothing is pushed while there is no state
    // manager.
    if (auto manager = ZuStateManager::getInstance())
      manager->pushState(std::make_shared<ShadeInState>(MainState::firstScreen(firstGame)));
  };
  hooks.startPromotion = [] { AdsManager::getInstance().showPromoAds(); };
  AdsManager::setPromotionStarter([] { TavloPromo::start(); });
  ZuResourceManager::setHooks(std::move(hooks));
}

void Vandor::simulateLaunchImage() {
  // The picture comes from the embedded preload bytes, not from the asset loader, because it must
  // show before loading starts.
  const std::string& png = ZuResourceManager::embedded().preload;
  std::shared_ptr<platform::display::BitmapData> pixels;
  try {
    pixels = platform::display::ImageDecoder::decode(reinterpret_cast<const std::uint8_t*>(png.data()), png.size());
  } catch (const std::exception& e) {
    platform::trace(std::string("[Drifton] the launch picture cannot be shown: ") + e.what());
    // On a decode failure no launch picture is set. placeLaunchImage and the removal hook then
    // have nothing to place.
    return;
  }
  auto picture = std::make_shared<platform::display::Bitmap>(pixels);
  if (picture->width() <= 0) return;
  // The picture is centred on the inner sprite's origin, so scaling keeps it centred.
  picture->setX(-picture->width() * 0.5);
  picture->setY(-picture->height() * 0.5);
  auto inner = std::make_shared<platform::display::Sprite>();
  inner->addChild(picture);
  extendLaunchImage(*inner, *pixels);
  // This fits the picture into 700 units of width. For example, a 1400-pixel-wide picture gets
  // scale 0.5. Shifting it by 350 then centres it horizontally in the 700-unit space.
  const double scale = 700 / picture->width();
  inner->setScaleX(scale);
  inner->setScaleY(scale);
  inner->setX(350);
  auto outer = std::make_shared<platform::display::Sprite>();
  outer->addChild(inner);
  addChild(outer);
  launchImage = outer;
  placeLaunchImage();
}

void Vandor::placeLaunchImage() {
  // This returns without effect when decoding failed or the picture has been removed.
  if (!launchImage || launchImage->numChildren() == 0) return;
  const double screenWidth = area.width > 0 ? area.width : StageMetrics::DEFAULT_SCREEN_WIDTH;
  // The inner sprite is centred vertically on half the screen height in 700-unit space. The outer
  // scale then maps those 700 units onto the area's width. For example, an area 1050 pixels wide
  // gives a scale of 1.5.
  launchImage->getChildAt(0)->setY(Constants::SCREEN_HEIGHT * 0.5);
  launchImage->setScaleX(screenWidth / 700);
  launchImage->setScaleY(screenWidth / 700);
}

void Vandor::removeLaunchImage() {
  while (numChildren() > 0) removeChild(getChildAt(numChildren() - 1));
  launchImage = nullptr;
}

}  // namespace game
