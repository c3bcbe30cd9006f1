/*
 * Implements the shared helpers. A single seeded 64-bit Mersenne Twister is behind every random
 * value, alongside text formatting, display-tree sums and picture creation. Missing textures fall
 * back from FrameworkLinks to the loaded "white" picture, then to a white texture cached in the
 * GPU context's value map. generateScreenShot builds a scene, draws it through the engine stage
 * with drawObjectToBitmapData and crops the result into a 512-pixel square. Every outside-service
 * call goes through one guard that traces failures and returns a fallback.
 */
#include "game/framework/Utils.h"

#include <cmath>
#include <numbers>
#include <random>

#include "engine/gpu/Engine.h"
#include "engine/gpu/Texture.h"
#include "engine/gpu/TextureSmoothing.h"
#include "engine/scene/DisplayObjectContainer.h"
#include "engine/scene/Stage.h"
#include "game/framework/Constants.h"
#include "game/framework/Fonts.h"
#include "game/framework/FrameworkLinks.h"
#include "game/framework/GameData.h"
#include "game/framework/Images.h"
#include "game/framework/ZuContainer.h"
#include "game/framework/ZuImage.h"
#include "game/framework/ZuLabel2.h"
#include "game/framework/ZuGameState.h"
#include "game/framework/ZuStateManager.h"
#include "game/framework/ZuStringManager.h"
#include "game/play/PlayState.h"
#include "platform/Log.h"
#include "platform/Variant.h"
#include "platform/Errors.h"
#include "platform/desktop/NativeApplication.h"
#include "platform/display/BitmapData.h"
#include "platform/geom/Matrix.h"
#include "platform/services/Services.h"
#include "platform/system/Capabilities.h"

namespace game {

namespace {

// A function-local static, so setSeed and random always reach the same engine. Without setSeed it
// starts from a fixed seed, so every launch draws the same sequence.
std::mt19937_64& source() {
  static std::mt19937_64 engine(0x5DEECE66DULL);
  return engine;
}

// Key of the cached white texture in the engine context's value map.
const std::string kWhiteKey = "game.Utils.white";
constexpr int kShotSize = 512;
constexpr double kWhiteSize = 16;

std::string numberText(double value) { return platform::Variant(value).toString(); }

}  // namespace

// Keeps the top 53 of the 64 bits and scales them by 2^-53, giving multiples of 2^-53 from 0 up to
// 1 - 2^-53, so 1 itself never comes out.
double Utils::random() { return static_cast<double>(source()() >> 11) * 0x1.0p-53; }

void Utils::setSeed(std::uint64_t seed) { source().seed(seed); }

double Utils::RandomRange(double from, double to) { return from + (to - from) * random(); }

// For example, from 2 to 4: floor(3 × r) is 0, 1 or 2, and adding 2 gives 2, 3 or 4. Since r < 1,
// the floor never reaches to - from + 1.
double Utils::RandomRangeInt(double from, double to) { return std::floor((to - from + 1) * random()) + from; }

double Utils::RadToGrad(double rad) { return rad * 180 / std::numbers::pi; }

double Utils::GradToRad(double grad) { return grad * std::numbers::pi / 180; }

// For example, 125 gives minutes floor(125 / 60) = 2 and seconds 5, which is under 10 and so gets
// a "0" in front.
std::string Utils::IntToTimeString(double time) {
  const double seconds = std::fmod(time, 60);
  return numberText(std::floor(time / 60)) + ":" + (seconds < 10 ? "0" : "") + numberText(seconds);
}

std::string Utils::ScoreString(double score) {
  std::string digits = numberText(score);
  // For example, a 4-character text gets 2 zeros in front; text of six or more characters is
  // returned unchanged.
  if (digits.size() < 6) digits.insert(0, 6 - digits.size(), '0');
  return digits;
}

double Utils::SqrDistance(double x1, double y1, double x2, double y2) {
  return (x1 - x2) * (x1 - x2) + (y1 - y2) * (y1 - y2);
}

std::string Utils::ReplaceSubstring(const std::string& str, int num) {
  std::string result = str;
  const auto at = result.find('%');
  // Without "%" the number is put in front of the whole text, as a replacement at "not found" does.
  if (at == std::string::npos) return std::to_string(num) + result;
  // Only the first "%" is replaced: "a % b %" with 7 gives "a 7 b %".
  result.replace(at, 1, std::to_string(num));
  return result;
}

double Utils::AbsX(const engine::display::DisplayObject& sprite) {
  double x = 0;
  // Climbs through parent() until it is null, so the root's own offset is counted too.
  for (const engine::display::DisplayObject* o = &sprite; o; o = o->parent()) x += o->x();
  return x;
}

double Utils::AbsY(const engine::display::DisplayObject& sprite) {
  double y = 0;
  for (const engine::display::DisplayObject* o = &sprite; o; o = o->parent()) y += o->y();
  return y;
}

double Utils::AbsAlpha(const engine::display::DisplayObject& obj) {
  double alpha = 1;
  // Multiplies the alphas, so any ancestor at 0 makes the result 0.
  for (const engine::display::DisplayObject* o = &obj; o; o = o->parent()) alpha *= o->alpha();
  return alpha;
}

void Utils::Pulse(engine::display::DisplayObject& caption, double time) {
  // Scale swings between 0.97 and 1.03, one cycle every 2π / 5 ≈ 1.26 s.
  const double scale = 1 + 0.03 * std::sin(5 * time);
  caption.setScaleX(scale);
  caption.setScaleY(scale);
}

std::shared_ptr<ZuLabel2> Utils::CreateTapCaption(const std::string& textId) {
  // Made twice as wide as the stage so that no text wraps: a long one stays one line and shrinks.
  auto caption = std::make_shared<ZuLabel2>(ZuStringManager::getInstance().getString(textId), Fonts::TAP_TO, "center",
                                            2 * TAP_CAPTION_WIDTH, 2);
  caption->limitWidth(TAP_CAPTION_WIDTH);
  return caption;
}

double Utils::AbsScale(const engine::display::DisplayObject& sprite) { return sprite.scaleX(); }

std::shared_ptr<engine::textures::Texture> Utils::whiteTexture() {
  auto* host = engine::core::Engine::current();
  if (!host) return engine::textures::Texture::fromColor(kWhiteSize, kWhiteSize);  // refused: no context
  auto& values = host->contextData().values;
  auto found = values.find(kWhiteKey);
  // The value stored under kWhiteKey below is a Texture, which this static cast relies on.
  if (found != values.end()) return std::static_pointer_cast<engine::textures::Texture>(found->second);
  auto white = engine::textures::Texture::fromColor(kWhiteSize, kWhiteSize, 0xffffffff, false, 1);
  // Kept in the context's data, so later calls reuse the same texture instead of building another.
  values[kWhiteKey] = white;
  return white;
}

namespace {

std::shared_ptr<engine::textures::Texture> textureOrWhite(const std::string& name) {
  if (auto texture = FrameworkLinks::findTexture(name)) return texture;
  platform::trace("Can't create texture " + name);
  // When "white" itself was the missing name, the second lookup is skipped because it would fail
  // the same way.
  if (name != Images::WHITE) {
    if (auto white = FrameworkLinks::findTexture(Images::WHITE)) return white;
  }
  return Utils::whiteTexture();
}

}  // namespace

void Utils::ReserveChildren(engine::display::DisplayObjectContainer& layer, int count) {
  // Put in and taken out again: a container keeps the room its children took.
  const int first = layer.numChildren();
  for (int i = 0; i < count; ++i) layer.addChild(std::make_shared<ZuContainer>());
  layer.removeChildren(first);
}

std::shared_ptr<ZuImage> Utils::CreateCenteredImage(const std::string& name) {
  auto image = std::make_shared<ZuImage>(textureOrWhite(name));
  // The pivot comes from the unscaled size, so the x and y set later place the picture's centre.
  image->setPivotX(image->width() * 0.5);
  image->setPivotY(image->height() * 0.5);
  image->setAlpha(PICTURE_ALPHA);
  return image;
}

std::shared_ptr<ZuImage> Utils::CreateCenteredImageWithSize(const std::string& name, double w, double h) {
  auto image = std::make_shared<ZuImage>(textureOrWhite(name));
  // Smoothing is off, so stretched pixels keep hard edges.
  image->setSmoothing(engine::textures::TextureSmoothing::NONE);
  image->setPivotX(image->width() * 0.5);
  image->setPivotY(image->height() * 0.5);
  // The size is set after the pivot, so the pivot stays at the texture's centre and the picture
  // scales about it.
  image->setWidth(w);
  image->setHeight(h);
  image->setAlpha(PICTURE_ALPHA);
  return image;
}

std::shared_ptr<ZuContainer> Utils::CreateCenteredImageWithProxy(const std::string& name) {
  auto proxy = std::make_shared<ZuContainer>();
  proxy->addChild(CreateCenteredImage(name));
  return proxy;
}

std::shared_ptr<platform::display::BitmapData> Utils::drawObjectToBitmapData(
    const std::shared_ptr<engine::display::DisplayObject>& obj) {
  auto* host = engine::core::Engine::current();
  // Throws instead of drawing without an engine or stage; in Share the guard turns this into a
  // trace.
  if (!host || !host->stage()) throw platform::IllegalOperationError("No engine stage to draw on");
  auto* stage = host->stage();
  stage->addChild(obj);
  std::shared_ptr<platform::display::BitmapData> bitmap;
  try {
    bitmap = stage->drawToBitmapData(nullptr, true);
  } catch (...) {
    stage->removeChild(obj);
    throw;
  }
  stage->removeChild(obj);
  return bitmap;
}

std::shared_ptr<platform::display::BitmapData> Utils::generateScreenShot(int score) {
  return generateScreenShot(score, PlayState::lastSetting(), GameData::getInstance().getCurrentRagdollID());
}

std::shared_ptr<platform::display::BitmapData> Utils::generateScreenShot(int score, int setting, int characterId) {
  auto scene = std::make_shared<ZuContainer>();
  // For example, setting 2 uses "setting_2_back", "setting_2_cloud_1" and "setting_2_tile".
  const std::string prefix = "setting_" + std::to_string(setting) + "_";
  auto place = [&](const std::string& name, double x, double y) {
    auto picture = CreateCenteredImage(name);
    picture->setX(x);
    picture->setY(y);
    scene->addChild(picture);
    return picture;
  };
  // Positions are in the 700 × 800 design, whose centre is 350, 400.
  auto back = place(prefix + "back", 350, 400);
  // Scaled evenly so that the back spans the design width whatever its texture's size.
  const double backScale = Constants::ASSETS_WIDTH / back->width();
  back->setScaleX(backScale);
  back->setScaleY(backScale);
  place(prefix + "cloud_1", 250, 300);
  for (const auto& [x, y] : {std::pair{466.0, 335.0}, {408.0, 378.0}, {350.0, 444.0}, {292.0, 487.0}, {350.0, 421.0},
                             {524.0, 378.0}})
    place(prefix + "tile", x, y);
  place(Images::HERO_SHADOW, 350, 411)->setAlpha(0.7);
  // For example, character 3 uses the picture "human_3_2".
  place("human_" + std::to_string(characterId) + "_2", 350, 400);
  auto label = std::make_shared<ZuLabel2>("score: " + std::to_string(score), Fonts::TAP_TO, "center", 700, 2);
  label->setX(350);
  label->setY(150);
  scene->addChild(label);

  std::shared_ptr<platform::display::BitmapData> stagePicture;
  try {
    stagePicture = drawObjectToBitmapData(scene);
  } catch (...) {
    // The scene is disposed on failure as well, then the error goes on to the caller.
    scene->dispose();
    throw;
  }
  scene->dispose();
  // Opaque and filled white, so anything the crop does not cover stays white.
  auto result = std::make_shared<platform::display::BitmapData>(kShotSize, kShotSize, false, 0xFFFFFFFF);
  // One stage unit becomes one pixel whatever the back buffer's size: the picture's own width is the
  // stage's 700 units.
  const double scale = Constants::ASSETS_WIDTH / stagePicture->width();
  // At one pixel per unit, x offset -94 crops stage x 94 to 606, centred on 350. The y offset is
  // 256 - 400 + 60 = -84, so the crop takes y 84 to 596, centred 60 units above the hero at 400.
  platform::geom::Matrix matrix(scale, 0, 0, scale, -94, kShotSize * 0.5 - 400 + 60);
  result->draw(*stagePicture, &matrix, true);
  // Only the cropped copy is kept; the full-stage picture is released here.
  stagePicture->dispose();
  return result;
}

// Services: each call inside its own guard.

namespace {

// The fallback has the call's own return type, so each wrapper gets its default (false or 0) back
// when the call throws. A std::exception traces its message; anything else traces only the label.
template <typename F>
auto guarded(const char* what, F call, decltype(call()) fallback) -> decltype(call()) {
  try {
    return call();
  } catch (const std::exception& e) {
    platform::trace(std::string(what) + " failed: " + e.what());
  } catch (...) {
    platform::trace(std::string(what) + " failed");
  }
  return fallback;
}

platform::services::Services& services() { return platform::services::Services::instance(); }

bool isUrlScheme(const std::string& name) {
  // For example, "fb" and "my-app.2" pass, while "App", "1app", "a b" or a 33-character name fail.
  if (name.empty() || name.size() > 32 || !(name[0] >= 'a' && name[0] <= 'z')) return false;
  for (char c : name) {
    const bool ok = (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' || c == '.' || c == '-';
    if (!ok) return false;
  }
  return true;
}

}  // namespace

bool Utils::ShareAvailable() {
  return guarded(
      "Sharing",
      [] {
        auto& sharing = services().sharing();
        return sharing.isSupported() && sharing.isGenericShareAvailable();
      },
      false);
}

void Utils::Share(int score) {
  // The lambdas here return 0 only to give guarded a return type; the result is dropped.
  guarded(
      "Sharing",
      [score] {
        auto& sharing = services().sharing();
        if (!sharing.isSupported() || !sharing.isGenericShareAvailable()) return 0;
        const std::string text = ReplaceSubstring(ZuStringManager::getInstance().getString("SHARE_MESSAGE"), score);
        // generateScreenShot throws when there is no stage. The guard then skips both the share
        // and the analytics event.
        auto image = generateScreenShot(score);
        sharing.share("Drifton", text, false, image, 0, 0);
        // Sent only after share returns, so a failed share logs no event.
        LogAnalytics("share score", platform::VariantMap{{"score", score}});
        return 0;
      },
      0);
}

void Utils::Rate() {
  guarded(
      "Rating",
      [] {
        services().linkOpener().navigateToURL(Constants::IOS_RATE_URL);
        return 0;
      },
      0);
}

void Utils::Like() {
  guarded(
      "Social page",
      [] {
        services().sharing().presentSocialPage(Constants::FACEBOOK_ID);
        return 0;
      },
      0);
}

bool Utils::OpenLink(const std::string& url) {
  // Checked before the guard, so a refused link returns false without touching any service.
  if (!platform::services::LinkOpener::acceptable(url)) return false;
  return guarded(
      "Link",
      [&url] {
        services().linkOpener().navigateToURL(url);
        return true;
      },
      false);
}

bool Utils::HasApp(const std::string& name) {
  if (!isUrlScheme(name)) return false;
  return guarded("App query", [&name] { return services().appQuery().canOpenURL(name + "://"); }, false);
}

bool Utils::isIPad() {
  const int height = platform::system::Capabilities::screenResolutionY();
  return height == 1024 || height == 2048;
}

void Utils::LogAnalytics(const std::string& str, const platform::VariantMap& obj) {
  guarded(
      "Analytics",
      [&] {
        services().analytics().logEvent(str, obj);
        return 0;
      },
      0);
}

void Utils::showDebug() {
  auto top = ZuStateManager::getInstance()->getTopState();
  if (!top) return;
  for (std::size_t i = 0; i < debugData.size(); ++i) {
    auto line = std::make_shared<ZuLabel>(debugData[i], Fonts::DEBUG_TEXT, "left", 630);
    line->setX(10);
    line->setY(100 + 35 * static_cast<double>(i));
    top->addChild(line);
  }
}

std::string Utils::getAndroidAchievementID(const std::string& id) {
  // Only ACHIEVEMENT_SCORE_50 maps to a different id; every other id comes back unchanged.
  return id == Constants::ACHIEVEMENT_SCORE_50 ? Constants::ACHIEVEMENT_SCORE_50_ANDROID_ID : id;
}

void Utils::exitApplication(int code) { platform::desktop::NativeApplication::nativeApplication().exit(code); }

}  // namespace game
