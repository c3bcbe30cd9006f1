/*
 * Wraps one native texture with its size, format and flags, and fills it from bitmaps, ATF bytes
 * or a colour. Every upload and clear sets mDataUploaded; createBase resets it. After a context
 * loss, onContextCreated runs through the listener that onRestore registers. It re-creates the
 * base, runs the restore action, and clears the texture when that action uploaded nothing. The
 * listener is tied to the host that was current at registration, and unregister removes it from
 * that host.
 */
#include "engine/gpu/ConcreteTexture.h"

#include <algorithm>

#include "engine/scene/MissingContextError.h"
#include "engine/gpu/Engine.h"
#include "engine/gpu/RenderSupport.h"
#include "engine/scene/Color.h"
#include "platform/ByteArray.h"
#include "platform/Errors.h"
#include "platform/Log.h"
#include "platform/Number.h"
#include "platform/display/Bitmap.h"
#include "platform/display/BitmapData.h"
#include "platform/display3D/Context3D.h"
#include "platform/display3D/textures/RectangleTexture.h"
#include "platform/display3D/textures/Texture.h"
#include "platform/display3D/textures/TextureBase.h"

namespace engine::textures {

using platform::display::BitmapData;
namespace d3 = platform::display3D::textures;

ConcreteTexture::ConcreteTexture(std::shared_ptr<d3::TextureBase> base, const std::string& format, int32_t width,
                                 int32_t height, bool mipMapping, bool premultipliedAlpha,
                                 bool optimizedForRenderTexture, double scale, bool repeat)
    : mBase(std::move(base)),
      mFormat(format),
      mWidth(width),
      mHeight(height),
      mMipMapping(mipMapping),
      mPremultipliedAlpha(premultipliedAlpha),
      mOptimizedForRenderTexture(optimizedForRenderTexture),
      mScale(scale <= 0 ? 1.0 : scale),
      mRepeat(repeat) {
  // Built once and kept, so the same listener object can be both added to and removed from a host.
  mContextListener = events::EventListener::member(this, &ConcreteTexture::onContextCreated);
}

// Removes the restore listener from its host, so that host no longer calls into this object after
// it is destroyed.
ConcreteTexture::~ConcreteTexture() { unregister(); }

void ConcreteTexture::dispose() {
  // The native texture is disposed first; onRestore(nullptr) then unregisters the listener and
  // drops the restore action before the base class disposes.
  if (mBase) mBase->dispose();
  onRestore(nullptr);
  Texture::dispose();
}

// The base kind is told only by its type: a power-of-two texture casts to d3::Texture, a rectangle
// texture does not.
bool ConcreteTexture::isPowerOfTwoBase() const { return dynamic_cast<d3::Texture*>(mBase.get()) != nullptr; }

void ConcreteTexture::uploadBitmap(const platform::display::Bitmap& bitmap) { uploadBitmapData(*bitmap.bitmapData()); }

void ConcreteTexture::uploadBitmapData(const BitmapData& data) {
  const BitmapData* source = &data;
  std::unique_ptr<BitmapData> potData;
  // A source of another size is copied to the top left of a transparent canvas of the texture's
  // size. For example, 100 x 60 goes into 128 x 64 and the rest stays transparent.
  if (data.width() != mWidth || data.height() != mHeight) {
    potData = std::make_unique<BitmapData>(mWidth, mHeight, true, 0);
    potData->copyPixels(data, data.rect(), platform::geom::Point(0, 0));
    source = potData.get();
  }

  if (auto* texture = dynamic_cast<d3::Texture*>(mBase.get())) {
    texture->uploadFromBitmapData(*source, 0);
    // Mip levels are built only for power-of-two bases with mipmapping on, and only from a source
    // wider and taller than one pixel.
    if (mMipMapping && source->width() > 1 && source->height() > 1) {
      int32_t currentWidth = source->width() >> 1;
      int32_t currentHeight = source->height() >> 1;
      int32_t level = 1;
      BitmapData canvas(currentWidth, currentHeight, true, 0);
      platform::geom::Matrix transform(0.5, 0, 0, 0.5, 0, 0);
      platform::geom::Rectangle bounds;
      // Every level is drawn from the full-size picture; only the top-left w x h of the canvas is used.
      while (currentWidth > 0 || currentHeight > 0) {
        bounds.setTo(0, 0, currentWidth, currentHeight);
        canvas.fillRect(bounds, 0);
        canvas.draw(*source, &transform, true);
        texture->uploadFromBitmapData(canvas, level++);
        transform.scale(0.5, 0.5);
        currentWidth >>= 1;
        currentHeight >>= 1;
      }
      canvas.dispose();
    }
  } else if (auto* rectangle = dynamic_cast<d3::RectangleTexture*>(mBase.get())) {
    rectangle->uploadFromBitmapData(*source);
  }
  // The resized copy is disposed only after every level has been uploaded from it.
  if (potData) potData->dispose();
  mDataUploaded = true;
}

void ConcreteTexture::uploadAtfData(const platform::ByteArray& data, int32_t offset, bool async,
                                    ReadyCallback onReady) {
  // Giving a callback makes the upload asynchronous even when async is false.
  const bool isAsync = async || static_cast<bool>(onReady);
  auto* texture = dynamic_cast<d3::Texture*>(mBase.get());
  // Checked before any listener is added, so a rectangle texture is left untouched.
  if (!texture) throw platform::Error("This texture type does not support ATF data");

  if (onReady) {
    mReadyCallback = std::move(onReady);
    // Removes itself from the base first. The callback is copied and the member cleared before the
    // call, so the callback may start another upload with a new callback without it being wiped.
    mReadyListener = platform::events::NativeListener([this](platform::events::NativeEvent&) {
      if (mBase) mBase->removeEventListener("textureReady", mReadyListener);
      auto callback = mReadyCallback;
      mReadyCallback = nullptr;
      if (callback) callback(this);
    });
    texture->addEventListener("textureReady", mReadyListener);
  }
  // A negative offset is passed as 0.
  texture->uploadCompressedTextureFromByteArray(data, static_cast<uint32_t>(std::max(offset, 0)), isAsync);
  mDataUploaded = true;
}

void ConcreteTexture::clear(uint32_t color, double alpha) {
  auto* context = core::Engine::currentContext();
  if (!context) throw errors::MissingContextError();

  // Premultiplied textures get channels scaled by alpha. For example, 0x804020 at alpha 0.5
  // becomes red 64, green 32 and blue 16.
  if (mPremultipliedAlpha && alpha < 1.0)
    color = utils::Color::rgb(platform::toInt32(utils::Color::getRed(color) * alpha),
                              platform::toInt32(utils::Color::getGreen(color) * alpha),
                              platform::toInt32(utils::Color::getBlue(color) * alpha));

  // Compressed textures cannot be drawn to: their clearing fails like any other and is skipped.
  try {
    // The texture is made the render target and then cleared through the context.
    context->setRenderToTexture(mBase, false, 0, 0, 0);
    core::RenderSupport::clearContext(color, alpha);
  } catch (const std::exception& e) {
    // The texture keeps what it held; the back buffer is still made the target below.
    platform::trace(std::string("[Engine] Clearing a texture failed: ") + e.what());
  }
  context->setRenderToBackBuffer();
  // Set even when clearing failed, so onContextCreated does not clear again.
  mDataUploaded = true;
}

void ConcreteTexture::unregister() {
  // A host already disposed is not touched; isAlive checks that it is still listed.
  if (mRestoreHost && core::Engine::isAlive(mRestoreHost))
    mRestoreHost->removeEventListener("context3DCreate", mContextListener);
  mRestoreHost = nullptr;
}

void ConcreteTexture::onRestore(RestoreAction value) {
  unregister();
  core::Engine* host = core::Engine::current();
  // Registers only when lost-context handling is on, an action is given and a host is current.
  // Otherwise the action is dropped and onRestore() returns an empty function.
  if (core::Engine::handleLostContext() && value && host) {
    mOnRestore = std::move(value);
    mRestoreHost = host;
    host->addEventListener("context3DCreate", mContextListener);
  } else {
    mOnRestore = nullptr;
  }
}

void ConcreteTexture::createBase() {
  auto* context = core::Engine::currentContext();
  if (!context) throw errors::MissingContextError();
  // Keeps the base kind. A power-of-two base, or no base at all, gets a new power-of-two texture;
  // a rectangle base gets a new rectangle texture. The kind is read from the old base, so this
  // must run before mBase is replaced.
  if (isPowerOfTwoBase() || !mBase)
    mBase = context->createTexture(mWidth, mHeight, mFormat, mOptimizedForRenderTexture, 0);
  else
    mBase = context->createRectangleTexture(mWidth, mHeight, mFormat, mOptimizedForRenderTexture);
  // Reset so that onContextCreated can tell whether the restore action uploaded anything.
  mDataUploaded = false;
}

void ConcreteTexture::onContextCreated(events::Event&) {
  createBase();
  if (mOnRestore) mOnRestore();
  // If the restore action uploaded nothing, the texture is cleared to transparent black (the
  // defaults 0 and 0.0) so it holds defined contents.
  if (!mDataUploaded) clear();
}

}  // namespace engine::textures
