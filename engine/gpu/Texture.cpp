/*
 * Factories that make every kind of texture. Those that need the GPU create a native texture on
 * the current context and wrap it in a ConcreteTexture. They fill it by clearing it or uploading
 * data, and register an onRestore callback that repeats that fill. When the native size had to be
 * rounded up, empty returns an owning SubTexture that shows only the requested area. The fromData
 * overloads read TextureOptions, or defaults, and forward to the matching factory. The base
 * virtuals answer neutral values, and the ones that return references use function-local statics.
 */
#include "engine/gpu/Texture.h"

#include <cmath>

#include "engine/scene/AbstractClassError.h"
#include "engine/scene/MissingContextError.h"
#include "engine/gpu/AtfData.h"
#include "engine/gpu/ConcreteTexture.h"
#include "engine/gpu/Engine.h"
#include "engine/gpu/SubTexture.h"
#include "engine/gpu/TextureOptions.h"
#include "engine/scene/Color.h"
#include "engine/scene/UtilityFunctions.h"
#include "platform/ByteArray.h"
#include "platform/Errors.h"
#include "platform/Number.h"
#include "platform/display/Bitmap.h"
#include "platform/display/BitmapData.h"
#include "platform/display3D/Context3D.h"
#include "platform/display3D/textures/RectangleTexture.h"
#include "platform/display3D/textures/Texture.h"
#include "platform/system/Capabilities.h"

namespace engine::textures {

using platform::geom::Rectangle;

namespace {
// Exists only so make_shared can build the abstract base, whose constructor is protected; it keeps
// every base default.
struct BareTexture : Texture {};
}  // namespace

const std::shared_ptr<platform::display3D::textures::TextureBase>& Texture::base() const {
  // A static object, so the returned reference stays valid after the call.
  static const std::shared_ptr<platform::display3D::textures::TextureBase> none;
  return none;
}

const std::string& Texture::format() const {
  static const std::string bgra = "bgra";
  return bgra;
}

std::shared_ptr<Texture> Texture::instantiate() {
  if (platform::system::Capabilities::isDebugger()) throw errors::AbstractClassError();
  return std::make_shared<BareTexture>();
}

std::shared_ptr<Texture> Texture::empty(double width, double height, bool premultipliedAlpha, bool mipMapping,
                                        bool optimizeForRenderToTexture, double scale, const std::string& format,
                                        bool repeat) {
  // Zero or a negative scale means the running host's content scale factor.
  if (scale <= 0) scale = core::Engine::currentContentScaleFactor();
  auto* context = core::Engine::currentContext();
  if (!context) throw errors::MissingContextError();

  const double origWidth = width * scale;
  const double origHeight = height * scale;
  core::Engine* host = core::Engine::current();
  // A rectangle texture is used only when there are no mipmaps, no repeat, a running host whose
  // profile is not "baselineConstrained", and a format without "compressed". Every other case uses
  // power-of-two sides.
  const bool useRectTexture = !mipMapping && !repeat && host && host->profile() != "baselineConstrained" &&
                              
                              format.find("compressed") == std::string::npos;

  int32_t actualWidth, actualHeight;
  std::shared_ptr<platform::display3D::textures::TextureBase> nativeTexture;
  if (useRectTexture) {
    // Subtracting 1e-9 keeps a product such as 100.0000000001 from rounding up to 101. Width 50 at
    // scale 2 gives exactly 100.
    actualWidth = platform::toInt32(std::ceil(origWidth - 1e-9));
    actualHeight = platform::toInt32(std::ceil(origHeight - 1e-9));
    nativeTexture = context->createRectangleTexture(actualWidth, actualHeight, format, optimizeForRenderToTexture);
  } else {
    // Width 100 and height 60 at scale 1 become 128x64.
    actualWidth = utils::getNextPowerOfTwo(origWidth);
    actualHeight = utils::getNextPowerOfTwo(origHeight);
    nativeTexture = context->createTexture(actualWidth, actualHeight, format, optimizeForRenderToTexture, 0);
  }

  auto concrete = std::make_shared<ConcreteTexture>(nativeTexture, format, actualWidth, actualHeight, mipMapping,
                                                    premultipliedAlpha, optimizeForRenderToTexture, scale, repeat);
  ConcreteTexture* raw = concrete.get();
  // A new native texture holds no defined content: start from transparent black. Textures are also
  // made while drawing (filter passes, text), so the target in use stays in use.
  const auto target = context->renderTarget();
  concrete->clear();
  if (target) context->setRenderToTexture(target);
  // After a context loss the restored texture is cleared again, because it again holds undefined
  // content.
  concrete->onRestore([raw] { raw->clear(); });

  // A difference below 0.001 counts as exact. A rectangle texture then comes back as it is, while
  // 100x60 padded to 128x64 gets wrapped.
  if (actualWidth - origWidth < 0.001 && actualHeight - origHeight < 0.001) return concrete;
  Rectangle region(0, 0, width, height);
  // The region is in unscaled units. ownsParent is true, so disposing the wrapper disposes the
  // native texture.
  return std::make_shared<SubTexture>(concrete, &region, true);
}

std::shared_ptr<Texture> Texture::fromBitmapData(std::shared_ptr<platform::display::BitmapData> data,
                                                 bool generateMipMaps, bool optimizeForRenderToTexture, double scale,
                                                 const std::string& format, bool repeat) {
  if (!data) throw platform::TypeError("Bitmap data must not be null");
  // The pixel size is divided by scale, so a 200-pixel-wide bitmap at scale 2 makes a texture 100
  // units wide.
  auto texture = empty(data->width() / scale, data->height() / scale, true, generateMipMaps,
                       optimizeForRenderToTexture, scale, format, repeat);
  // empty may return a wrapper, so the upload goes to root(). The restore lambda holds the bitmap
  // data's shared_ptr, which keeps the data alive for later re-uploads.
  ConcreteTexture* root = texture->root();
  root->uploadBitmapData(*data);
  root->onRestore([root, data] { root->uploadBitmapData(*data); });
  return texture;
}

std::shared_ptr<Texture> Texture::fromBitmap(const platform::display::Bitmap& bitmap, bool generateMipMaps,
                                             bool optimizeForRenderToTexture, double scale, const std::string& format,
                                             bool repeat) {
  return fromBitmapData(bitmap.bitmapData(), generateMipMaps, optimizeForRenderToTexture, scale, format, repeat);
}

std::shared_ptr<Texture> Texture::fromAtfData(std::shared_ptr<platform::ByteArray> data, double scale,
                                              bool useMipMaps, ReadyCallback async, bool repeat) {
  auto* context = core::Engine::currentContext();
  if (!context) throw errors::MissingContextError();

  AtfData atfData(data);
  // Sides and format come from the ATF header, and the result is never wrapped. Mipmaps are used
  // only when asked for and when the data holds more than one texture level. The data is treated
  // as not premultiplied.
  auto nativeTexture = context->createTexture(atfData.width(), atfData.height(), atfData.format(), false, 0);
  auto concrete = std::make_shared<ConcreteTexture>(nativeTexture, atfData.format(), atfData.width(),
                                                    atfData.height(), useMipMaps && atfData.numTextures() > 1, false,
                                                    false, scale, repeat);
  concrete->uploadAtfData(*data, 0, false, std::move(async));
  ConcreteTexture* raw = concrete.get();
  // The re-upload after a restore passes no ready callback, so the callback can only be given to
  // the first upload.
  concrete->onRestore([raw, data] { raw->uploadAtfData(*data, 0); });
  return concrete;
}

std::shared_ptr<Texture> Texture::fromColor(double width, double height, uint32_t color,
                                            bool optimizeForRenderToTexture, double scale,
                                            const std::string& format) {
  auto texture = empty(width, height, true, false, optimizeForRenderToTexture, scale, format, false);
  // The alpha comes from the top byte: 0x80ff0000 gives 128 / 255, about 0.502.
  const double alpha = utils::Color::getAlpha(color) / 255.0;
  ConcreteTexture* root = texture->root();
  root->clear(color, alpha);
  root->onRestore([root, color, alpha] { root->clear(color, alpha); });
  return texture;
}

std::shared_ptr<Texture> Texture::fromEmbeddedAsset(const AssetClass& assetClass, bool mipMapping,
                                                    bool optimizeForRenderToTexture, double scale,
                                                    const std::string& format, bool repeat) {
  // The asset type is instantiated now and again inside each restore callback. A bitmap wins when
  // both fields are set.
  EmbeddedAsset asset = assetClass();
  std::shared_ptr<Texture> texture;
  if (asset.bitmap) {
    texture = fromBitmap(*asset.bitmap, mipMapping, optimizeForRenderToTexture, scale, format, repeat);
    ConcreteTexture* root = texture->root();
    root->onRestore([root, assetClass] {
      EmbeddedAsset fresh = assetClass();
      if (fresh.bitmap) root->uploadBitmap(*fresh.bitmap);
    });
  } else if (asset.bytes) {
    texture = fromAtfData(asset.bytes, scale, mipMapping, nullptr, repeat);
    ConcreteTexture* root = texture->root();
    root->onRestore([root, assetClass] {
      EmbeddedAsset fresh = assetClass();
      if (fresh.bytes) root->uploadAtfData(*fresh.bytes, 0);
    });
  } else {
    // An asset that yields neither a bitmap nor bytes is refused, and the error names its class.
    throw platform::ArgumentError("Invalid asset type: " + asset.className);
  }
  return texture;
}

std::shared_ptr<Texture> Texture::fromTexture(std::shared_ptr<Texture> texture, const Rectangle* region,
                                              const Rectangle* frame, bool rotated) {
  // The new wrapper does not own its parent and needs no GPU context.
  return std::make_shared<SubTexture>(std::move(texture), region, false, frame, rotated);
}

namespace {
const TextureOptions& orDefault(const TextureOptions* options) {
  // These defaults differ from the direct factories: mipmaps are off here but on by default there.
  static const TextureOptions sDefault(1.0, false, "bgra", false);
  return options ? *options : sDefault;
}
}  // namespace

std::shared_ptr<Texture> Texture::fromData(std::shared_ptr<platform::display::BitmapData> data,
                                           const TextureOptions* options) {
  const TextureOptions& o = orDefault(options);
  return fromBitmapData(std::move(data), o.mipMapping(), o.optimizeForRenderToTexture(), o.scale(), o.format(),
                        o.repeat());
}

std::shared_ptr<Texture> Texture::fromData(const platform::display::Bitmap& data, const TextureOptions* options) {
  return fromData(data.bitmapData(), options);
}

std::shared_ptr<Texture> Texture::fromData(std::shared_ptr<platform::ByteArray> data, const TextureOptions* options) {
  const TextureOptions& o = orDefault(options);
  ReadyCallback onReady;
  if (o.onReady()) {
    auto callback = o.onReady();
    // Adapts the Texture* callback from the options to the ConcreteTexture* signature and keeps
    // the original callback's key.
    onReady = ReadyCallback::withKey(callback.key(), [callback](ConcreteTexture* t) { callback(t); });
  }
  return fromAtfData(std::move(data), o.scale(), o.mipMapping(), onReady, o.repeat());
}

std::shared_ptr<Texture> Texture::fromData(const AssetClass& data, const TextureOptions* options) {
  const TextureOptions& o = orDefault(options);
  return fromEmbeddedAsset(data, o.mipMapping(), o.optimizeForRenderToTexture(), o.scale(), o.format(), o.repeat());
}

std::shared_ptr<Texture> Texture::fromData(const platform::Object& data, const TextureOptions*) {
  // Chosen for any data type that has no more specific overload.
  throw platform::ArgumentError("Unsupported 'data' type: " + data.className());
}

}  // namespace engine::textures
