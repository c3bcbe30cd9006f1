#pragma once
#include <memory>
#include <string>

#include "platform/Function.h"

namespace engine::textures {

class Texture;

// Options of the general texture factory: scale, format, mipmaps, repeat, render-target use and the
// callback of an asynchronous compressed upload.
class TextureOptions {
 public:
  using OnReady = platform::Function<void(Texture*)>;

  explicit TextureOptions(double scale = 1.0, bool mipMapping = false, const std::string& format = "bgra",
                          bool repeat = false);
  virtual ~TextureOptions() = default;

  virtual std::shared_ptr<TextureOptions> clone() const;

  virtual double scale() const { return mScale; }
  // A value of 0 or below (or NaN) takes the running host's content scale factor.
  virtual void scale(double value);
  virtual const std::string& format() const { return mFormat; }
  virtual void format(const std::string& value) { mFormat = value; }
  virtual bool mipMapping() const { return mMipMapping; }
  virtual void mipMapping(bool value) { mMipMapping = value; }
  virtual bool optimizeForRenderToTexture() const { return mOptimizeForRenderToTexture; }
  virtual void optimizeForRenderToTexture(bool value) { mOptimizeForRenderToTexture = value; }
  virtual bool repeat() const { return mRepeat; }
  virtual void repeat(bool value) { mRepeat = value; }
  virtual const OnReady& onReady() const { return mOnReady; }
  virtual void onReady(OnReady value) { mOnReady = std::move(value); }

 private:
  double mScale;
  std::string mFormat;
  bool mMipMapping;
  bool mOptimizeForRenderToTexture = false;
  OnReady mOnReady;
  bool mRepeat;
};

}  // namespace engine::textures
