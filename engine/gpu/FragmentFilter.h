#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/gpu/ContextSubscription.h"
#include "engine/gpu/FragmentFilterMode.h"
#include "engine/gpu/VertexData.h"
#include "platform/events/NativeEventDispatcher.h"
#include "platform/geom/Matrix.h"
#include "platform/geom/Matrix3D.h"
#include "platform/geom/Rectangle.h"

namespace platform::display3D {
class Context3D;
class IndexBuffer3D;
class Program3D;
class Stage3D;
class VertexBuffer3D;
}  // namespace platform::display3D
namespace engine::core {
class RenderSupport;
}
namespace engine::display {
class DisplayObject;
class QuadBatch;
}  // namespace engine::display
namespace engine::textures {
class Texture;
}

namespace engine::filters {

// Base of GPU image filters: draws its object into an off-screen texture, runs the derived type's
// shader passes over it (alternating two pass textures) and draws the last pass where the object
// would have been, or into a cache shown instead of the object.
class FragmentFilter {
 public:
  static constexpr bool PMA = true;
  static inline const std::string STD_VERTEX_SHADER = "m44 op, va0, vc0 \nmov v0, va1      \n";
  static inline const std::string STD_FRAGMENT_SHADER = "tex oc, v0, fs0 <2d, clamp, linear, mipnone>";

  virtual ~FragmentFilter();
  FragmentFilter(const FragmentFilter&) = delete;
  FragmentFilter& operator=(const FragmentFilter&) = delete;

  virtual void dispose();
  virtual void render(display::DisplayObject& object, core::RenderSupport& support, double parentAlpha);
  virtual void cache();
  virtual void clearCache();
  virtual bool isCached() const { return mCache != nullptr || mCacheRequested; }
  // The filter output as a display object in the object's own space (for flattening).
  virtual std::shared_ptr<display::QuadBatch> compile(display::DisplayObject& object);

  virtual double resolution() const { return mResolution; }
  // Throws ArgumentError "Resolution must be > 0".
  virtual void resolution(double value);
  virtual const std::string& mode() const { return mMode; }
  virtual void mode(const std::string& value) { mMode = value; }
  virtual double offsetX() const { return mOffsetX; }
  virtual void offsetX(double value) { mOffsetX = value; }
  virtual double offsetY() const { return mOffsetY; }
  virtual void offsetY(double value) { mOffsetY = value; }
  virtual double marginX() const { return mMarginX; }
  virtual void marginX(double value) { mMarginX = value; }
  virtual double marginY() const { return mMarginY; }
  virtual void marginY(double value) { mMarginY = value; }
  virtual int32_t numPasses() const { return mNumPasses; }
  virtual void numPasses(int32_t value) { mNumPasses = value; }
  virtual int32_t vertexPosAtID() const { return mVertexPosAtID; }
  virtual void vertexPosAtID(int32_t value) { mVertexPosAtID = value; }
  virtual int32_t texCoordsAtID() const { return mTexCoordsAtID; }
  virtual void texCoordsAtID(int32_t value) { mTexCoordsAtID = value; }
  virtual int32_t baseTextureID() const { return mBaseTextureID; }
  virtual void baseTextureID(int32_t value) { mBaseTextureID = value; }
  virtual int32_t mvpConstantID() const { return mMvpConstantID; }
  virtual void mvpConstantID(int32_t value) { mMvpConstantID = value; }

  // Pass textures in use (for tests).
  const std::vector<std::shared_ptr<textures::Texture>>& passTextures() const { return mPassTextures; }

 protected:
  // Throws ArgumentError "At least one pass is required." for fewer than one pass.
  explicit FragmentFilter(int32_t numPasses = 1, double resolution = 1.0);
  // Call at the end of a derived constructor: creates the programs when a context is valid.
  void initialize();

  // For derived types: create the programs whenever a context becomes available, and set the
  // program and constants of each pass.
  virtual void createPrograms();
  virtual void activate(int32_t pass, platform::display3D::Context3D& context,
                        const std::shared_ptr<textures::Texture>& texture);
  virtual void deactivate(int32_t pass, platform::display3D::Context3D& context,
                          const std::shared_ptr<textures::Texture>& texture) {}
  std::shared_ptr<platform::display3D::Program3D> assembleShader(const std::string* fragmentShader = nullptr,
                                                                 const std::string* vertexShader = nullptr);

 private:
  static constexpr int32_t MIN_TEXTURE_SIZE = 64;

  void onContextCreated(platform::events::NativeEvent& event);
  std::shared_ptr<display::QuadBatch> renderPasses(display::DisplayObject& object, core::RenderSupport& support,
                                                   double parentAlpha, bool intoCache = false);
  void updateBuffers(platform::display3D::Context3D& context, const platform::geom::Rectangle& bounds);
  void updatePassTextures(double width, double height, double scale);
  const std::shared_ptr<textures::Texture>& getPassTexture(int32_t pass) const;
  void calculateBounds(display::DisplayObject& object, display::DisplayObject* targetSpace, double scale,
                       bool intersectWithStage, platform::geom::Rectangle& resultRect,
                       platform::geom::Rectangle& resultPotRect);
  void disposePassTextures();
  void disposeCache();

  int32_t mVertexPosAtID = 0;
  int32_t mTexCoordsAtID = 1;
  int32_t mBaseTextureID = 0;
  int32_t mMvpConstantID = 0;
  int32_t mNumPasses;
  std::vector<std::shared_ptr<textures::Texture>> mPassTextures;
  std::string mMode = FragmentFilterMode::REPLACE;
  double mResolution;
  double mMarginX = 0, mMarginY = 0;
  double mOffsetX = 0, mOffsetY = 0;
  utils::VertexData mVertexData{4, false};
  std::shared_ptr<platform::display3D::VertexBuffer3D> mVertexBuffer;
  std::array<uint32_t, 6> mIndexData{0, 1, 2, 1, 3, 2};
  std::shared_ptr<platform::display3D::IndexBuffer3D> mIndexBuffer;
  bool mCacheRequested = false;
  std::shared_ptr<display::QuadBatch> mCache;
  platform::geom::Matrix mHelperMatrix;
  platform::geom::Matrix3D mHelperMatrix3D;
  platform::geom::Rectangle mHelperRect;
  platform::geom::Rectangle mHelperRect2;

  // On the surface of the host current at creation, kept so that it unregisters from there.
  core::ContextSubscription mContextSubscription;
};

}  // namespace engine::filters
