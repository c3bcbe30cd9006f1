#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/Function.h"
#include "platform/Object.h"
#include "platform/geom/Rectangle.h"

namespace platform {
class ByteArray;
}
namespace platform::display {
class Bitmap;
class BitmapData;
}  // namespace platform::display
namespace platform::display3D::textures {
class TextureBase;
}
namespace engine::utils {
class VertexData;
}

namespace engine::textures {

class ConcreteTexture;
class TextureOptions;

// What an embedded asset type yields when instantiated: a decoded bitmap or ATF bytes (or neither,
// which the factories refuse by the class name).
struct EmbeddedAsset {
  std::shared_ptr<platform::display::Bitmap> bitmap;
  std::shared_ptr<platform::ByteArray> bytes;
  std::string className;
};
// A type to instantiate: builds a fresh instance on every call.
using AssetClass = std::function<EmbeddedAsset()>;
// Called when an asynchronous compressed upload has finished; receives the texture.
using ReadyCallback = platform::Function<void(ConcreteTexture*)>;

// A picture in GPU memory, or a region of one. The static factories are the only way textures are made.
class Texture : public platform::Object {
 public:
  ~Texture() override = default;

  virtual void dispose() {}
  virtual void adjustVertexData(utils::VertexData& vertexData, int32_t vertexID, int32_t count) {}
  virtual void adjustTexCoords(std::vector<double>& texCoords, int32_t startIndex = 0, int32_t stride = 0,
                               int32_t count = -1) {}
  virtual const platform::geom::Rectangle* frame() const { return nullptr; }
  virtual bool repeat() const { return false; }
  virtual double width() const { return 0; }
  virtual double height() const { return 0; }
  virtual double nativeWidth() const { return 0; }
  virtual double nativeHeight() const { return 0; }
  virtual double scale() const { return 1.0; }
  virtual const std::shared_ptr<platform::display3D::textures::TextureBase>& base() const;
  virtual ConcreteTexture* root() const { return nullptr; }
  virtual const std::string& format() const;
  virtual bool mipMapping() const { return false; }
  virtual bool premultipliedAlpha() const { return false; }

  std::string className() const override { return "engine.textures::Texture"; }

  // Factories. Each needs a GPU context (MissingContextError without one) except fromTexture.
  static std::shared_ptr<Texture> empty(double width, double height, bool premultipliedAlpha = true,
                                        bool mipMapping = true, bool optimizeForRenderToTexture = false,
                                        double scale = -1, const std::string& format = "bgra", bool repeat = false);
  static std::shared_ptr<Texture> fromBitmapData(std::shared_ptr<platform::display::BitmapData> data,
                                                 bool generateMipMaps = true, bool optimizeForRenderToTexture = false,
                                                 double scale = 1, const std::string& format = "bgra",
                                                 bool repeat = false);
  static std::shared_ptr<Texture> fromBitmap(const platform::display::Bitmap& bitmap, bool generateMipMaps = true,
                                             bool optimizeForRenderToTexture = false, double scale = 1,
                                             const std::string& format = "bgra", bool repeat = false);
  static std::shared_ptr<Texture> fromAtfData(std::shared_ptr<platform::ByteArray> data, double scale = 1,
                                              bool useMipMaps = true, ReadyCallback async = nullptr,
                                              bool repeat = false);
  static std::shared_ptr<Texture> fromColor(double width, double height, uint32_t color = 0xffffffff,
                                            bool optimizeForRenderToTexture = false, double scale = -1,
                                            const std::string& format = "bgra");
  static std::shared_ptr<Texture> fromEmbeddedAsset(const AssetClass& assetClass, bool mipMapping = true,
                                                    bool optimizeForRenderToTexture = false, double scale = 1,
                                                    const std::string& format = "bgra", bool repeat = false);
  static std::shared_ptr<Texture> fromTexture(std::shared_ptr<Texture> texture,
                                              const platform::geom::Rectangle* region = nullptr,
                                              const platform::geom::Rectangle* frame = nullptr, bool rotated = false);
  // The asset loader's entry, one overload per kind of data.
  static std::shared_ptr<Texture> fromData(std::shared_ptr<platform::display::BitmapData> data,
                                           const TextureOptions* options = nullptr);
  static std::shared_ptr<Texture> fromData(const platform::display::Bitmap& data,
                                           const TextureOptions* options = nullptr);
  static std::shared_ptr<Texture> fromData(std::shared_ptr<platform::ByteArray> data,
                                           const TextureOptions* options = nullptr);
  static std::shared_ptr<Texture> fromData(const AssetClass& data, const TextureOptions* options = nullptr);
  // Anything else: ArgumentError "Unsupported 'data' type: <class name>".
  static std::shared_ptr<Texture> fromData(const platform::Object& data, const TextureOptions* options = nullptr);

  // A bare texture, as constructing the abstract class directly gives: refused with AbstractClassError
  // on a debugging runtime, else a texture that answers the base values.
  static std::shared_ptr<Texture> instantiate();

 protected:
  Texture() = default;
};

}  // namespace engine::textures
