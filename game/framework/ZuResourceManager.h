#pragma once
#include <functional>
#include <memory>
#include <string>

#include "game/framework/ZuAssetManager.h"

namespace engine::textures {
class Texture;
}
namespace platform::media {
class Sound;
}

namespace game {

// Loads every texture, atlas and sound of the game from the bundle's folders at an asset scale chosen
// from the screen resolution, and answers lookups by name. When loading completes it registers the
// two bitmap fonts, starts the music, removes the launch picture and fades in the first screen.
class ZuResourceManager {
 public:
  // Data built into the program: the launch picture (PNG bytes) and the four bitmap-font descriptions.
  struct Embedded {
    std::string preload;
    std::string digitsFontXmlSmall;
    std::string digitsFontXmlBig;
    std::string textFontXmlSmall;
    std::string textFontXmlBig;
  };
  // The steps of the completed load that belong to other parts of the game (screens, ads); the
  // defaults do what the framework alone can.
  struct Hooks {
    std::function<void()> removeLaunchImage;
    std::function<void(bool firstGame)> showFirstScreen;
    std::function<void()> startPromotion;
  };

  static ZuResourceManager& getInstance();
  // A fresh instance with a new empty asset manager (the scale is chosen again), for tests.
  static void reset();
  static void setEmbedded(Embedded embedded);
  static const Embedded& embedded();
  static void setHooks(Hooks hooks);

  // 1 when the shorter side of the resolution is below 900 pixels, else 2.
  static int scaleForResolution(int width, int height);

  ZuResourceManager();
  virtual ~ZuResourceManager() = default;

  // Queues "common_art", the scale's "fonts_N" and "art_N", then "sound", and starts loading.
  virtual void loadAll();
  // Acts once, on the final report of exactly 1.0.
  virtual void onProgress(double ratio);
  virtual std::shared_ptr<platform::media::Sound> getSound(const std::string& name) const;
  virtual std::shared_ptr<engine::textures::Texture> getTexture(const std::string& name) const;

  int scaleFactor() const { return mScale; }
  bool isLoaded() const { return mLoaded; }
  // How many of the two game fonts were registered when loading completed.
  int fontsRegistered() const { return mFontsRegistered; }
  ZuAssetManager& assetsManager() { return *mAssets; }

 private:
  bool registerFont(const std::string& textureName, const std::string& descriptor, const std::string& label);

  int mScale;
  std::unique_ptr<ZuAssetManager> mAssets;
  bool mLoaded = false;
  int mFontsRegistered = 0;
};

}  // namespace game
