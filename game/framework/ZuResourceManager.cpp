/*
 * Keeps one manager, created on first use, whose asset scale is fixed from the screen resolution
 * when it is built. The embedded data and hooks are held outside the instance, so they outlive
 * reset. loadAll queues the bundle folders and sends progress to onProgress. On the first full
 * report, onProgress registers both fonts from the embedded descriptions, starts the music and
 * runs the hooks in order. Lookups go straight to the asset manager.
 */
#include "game/framework/ZuResourceManager.h"

#include <algorithm>

#include "engine/content/BitmapFont.h"
#include "engine/content/TextField.h"
#include "engine/gpu/Texture.h"
#include "game/framework/Constants.h"
#include "game/framework/GameData.h"
#include "game/framework/ZuSoundManager.h"
#include "platform/Log.h"
#include "platform/filesystem/File.h"
#include "platform/media/Sound.h"
#include "platform/system/Capabilities.h"
#include "platform/xml/XMLDocument.h"

namespace game {

namespace {
// Function-local statics are built on first use, and reset replaces only this one while Embedded
// and Hooks keep their values.
std::unique_ptr<ZuResourceManager>& instance() {
  static std::unique_ptr<ZuResourceManager> value;
  return value;
}
ZuResourceManager::Embedded& embeddedData() {
  static ZuResourceManager::Embedded value;
  return value;
}
ZuResourceManager::Hooks& hooks() {
  static ZuResourceManager::Hooks value;
  return value;
}
}  // namespace

ZuResourceManager& ZuResourceManager::getInstance() {
  if (!instance()) instance() = std::make_unique<ZuResourceManager>();
  return *instance();
}

// Destroys the current instance, so references taken earlier from getInstance must not be used
// after this call.
void ZuResourceManager::reset() { instance() = std::make_unique<ZuResourceManager>(); }

void ZuResourceManager::setEmbedded(Embedded embedded) { embeddedData() = std::move(embedded); }
const ZuResourceManager::Embedded& ZuResourceManager::embedded() { return embeddedData(); }
void ZuResourceManager::setHooks(Hooks value) { hooks() = std::move(value); }

// For example, 1920 × 1080 gives 2, while 800 × 1280 gives 1 because 800 < 900.
int ZuResourceManager::scaleForResolution(int width, int height) { return std::min(width, height) < 900 ? 1 : 2; }

ZuResourceManager::ZuResourceManager()
    : mScale(scaleForResolution(platform::system::Capabilities::screenResolutionX(),
                                platform::system::Capabilities::screenResolutionY())),
      mAssets(std::make_unique<ZuAssetManager>(mScale, false)) {
  // Publishes the chosen scale, so code that reads Constants::SCALE_FACTOR agrees with the asset
  // set being loaded.
  Constants::SCALE_FACTOR = mScale;
}

void ZuResourceManager::loadAll() {
  mAssets->verbose(false);
  const auto root = platform::filesystem::File::applicationDirectory();
  const std::string n = std::to_string(mScale);
  // With scale 2 the queue is common_art, fonts_2, art_2, sound.
  for (const std::string& folder : {std::string("common_art"), "fonts_" + n, "art_" + n, std::string("sound")})
    mAssets->enqueue(root.resolvePath(folder));
  mAssets->loadQueue([this](double ratio) { onProgress(ratio); });
}

bool ZuResourceManager::registerFont(const std::string& textureName, const std::string& descriptor,
                                     const std::string& label) {
  auto texture = getTexture(textureName);
  // A font on a missing texture would draw nothing at all; the platform's text renderer stands in.
  if (!texture) {
    platform::trace("[Drifton] Font '" + label + "' skipped: the texture '" + textureName + "' is missing");
    return false;
  }
  try {
    auto xml = platform::xml::XMLDocument::parse(descriptor);
    // Parsing throws on a damaged description; the catch lets loading go on with that font
    // unregistered.
    engine::text::TextField::registerBitmapFont(std::make_shared<engine::text::BitmapFont>(texture, xml.get()));
    return true;
  } catch (const std::exception& e) {
    platform::trace("[Drifton] Font '" + label + "' skipped: its description is damaged: " + e.what());
    return false;
  }
}

void ZuResourceManager::onProgress(double ratio) {
  // Intermediate ratios return early, and mLoaded makes any later 1.0 return too, so completion
  // runs once.
  if (ratio != 1.0 || mLoaded) return;
  mLoaded = true;
  const Embedded& data = embeddedData();
  const bool big = mScale == 2;
  mFontsRegistered = 0;
  // Each result adds 0 or 1, so the count ends between 0 and 2.
  mFontsRegistered += registerFont("digits", big ? data.digitsFontXmlBig : data.digitsFontXmlSmall, "big_digits");
  mFontsRegistered += registerFont("text", big ? data.textFontXmlBig : data.textFontXmlSmall, "text");
  // Labels whose font is missing are drawn by the platform's text renderer, so the game plays on.
  ZuSoundManager::getInstance().playMusic();
  if (hooks().removeLaunchImage) hooks().removeLaunchImage();
  // A best score of zero tells the first-screen hook that this is the first game.
  if (hooks().showFirstScreen) hooks().showFirstScreen(GameData::getInstance().getBestScore() == 0);
  if (hooks().startPromotion) hooks().startPromotion();
}

std::shared_ptr<platform::media::Sound> ZuResourceManager::getSound(const std::string& name) const {
  return mAssets->getSound(name);
}

std::shared_ptr<engine::textures::Texture> ZuResourceManager::getTexture(const std::string& name) const {
  return mAssets->getTexture(name);
}

}  // namespace game
