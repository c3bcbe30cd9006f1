#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "engine/scene/EventDispatcher.h"
#include "engine/gpu/Texture.h"
#include "platform/events/NativeEventDispatcher.h"

namespace engine::core {
class Engine;
}

namespace engine::textures {

// The texture that owns one native texture: fills it from bitmaps (building mipmaps itself), ATF bytes
// or a colour, and re-creates and refills it after the GPU context was lost.
class ConcreteTexture : public Texture {
 public:
  using RestoreAction = std::function<void()>;

  ConcreteTexture(std::shared_ptr<platform::display3D::textures::TextureBase> base, const std::string& format, int32_t width,
                  int32_t height, bool mipMapping, bool premultipliedAlpha, bool optimizedForRenderTexture = false,
                  double scale = 1, bool repeat = false);
  ~ConcreteTexture() override;

  void dispose() override;

  virtual void uploadBitmap(const platform::display::Bitmap& bitmap);
  virtual void uploadBitmapData(const platform::display::BitmapData& data);
  // Asynchronous when `async` is set or a callback is given; the callback runs when the platform
  // reports the texture ready. Throws Error "This texture type does not support ATF data" for a
  // rectangle texture.
  virtual void uploadAtfData(const platform::ByteArray& data, int32_t offset = 0, bool async = false,
                             ReadyCallback onReady = nullptr);
  // Fills the native texture with one colour (MissingContextError without a context).
  virtual void clear(uint32_t color = 0, double alpha = 0.0);
  virtual bool optimizedForRenderTexture() const { return mOptimizedForRenderTexture; }
  virtual const RestoreAction& onRestore() const { return mOnRestore; }
  // Stored (and the texture registered with the current host) only while lost-context handling is on.
  virtual void onRestore(RestoreAction value);
  // Re-creates the native texture of the same kind in the current context (after a loss).
  virtual void createBase();

  bool repeat() const override { return mRepeat; }
  double width() const override { return mWidth / mScale; }
  double height() const override { return mHeight / mScale; }
  double nativeWidth() const override { return mWidth; }
  double nativeHeight() const override { return mHeight; }
  double scale() const override { return mScale; }
  const std::shared_ptr<platform::display3D::textures::TextureBase>& base() const override { return mBase; }
  ConcreteTexture* root() const override { return const_cast<ConcreteTexture*>(this); }
  const std::string& format() const override { return mFormat; }
  bool mipMapping() const override { return mMipMapping; }
  bool premultipliedAlpha() const override { return mPremultipliedAlpha; }
  bool dataUploaded() const { return mDataUploaded; }

  std::string className() const override { return "engine.textures::ConcreteTexture"; }

 private:
  void onContextCreated(events::Event& event);
  void unregister();
  bool isPowerOfTwoBase() const;

  std::shared_ptr<platform::display3D::textures::TextureBase> mBase;
  std::string mFormat;
  int32_t mWidth;
  int32_t mHeight;
  bool mMipMapping;
  bool mPremultipliedAlpha;
  bool mOptimizedForRenderTexture;
  double mScale;
  bool mRepeat;
  RestoreAction mOnRestore;
  bool mDataUploaded = false;
  // Where the restore listener was registered, so that it is removed from there (also when that host
  // is no longer current).
  core::Engine* mRestoreHost = nullptr;
  events::EventListener mContextListener;
  platform::events::NativeListener mReadyListener;
  ReadyCallback mReadyCallback;
};

}  // namespace engine::textures
