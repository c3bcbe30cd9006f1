/*
 * Renders a display object through one or more shader passes and draws the result back to the
 * previous render target, or keeps it as a cached QuadBatch. render() draws the plain object above
 * or below the filtered output according to the mode, then either draws the cache or calls
 * renderPasses(). renderPasses() sizes a quad to power-of-two bounds and renders the object into
 * the first pass texture. It then lets each pass read one texture and write the next, with the
 * last pass writing to the real target or a cache texture. Subclasses supply the programs and
 * per-pass state through createPrograms() and activate(). cache() only requests a cache, and the
 * next render() builds it.
 */
#include "engine/gpu/FragmentFilter.h"

#include <algorithm>

#include "engine/gpu/Engine.h"
#include "engine/gpu/Image.h"
#include "engine/gpu/QuadBatch.h"
#include "engine/gpu/RenderSupport.h"
#include "engine/gpu/Texture.h"
#include "engine/scene/MatrixUtil.h"
#include "engine/scene/MissingContextError.h"
#include "engine/scene/RectangleUtil.h"
#include "engine/scene/Stage.h"
#include "engine/scene/SystemUtil.h"
#include "engine/scene/UtilityFunctions.h"
#include "platform/Errors.h"
#include "platform/Number.h"
#include "platform/display3D/Context3D.h"
#include "platform/display3D/IndexBuffer3D.h"
#include "platform/display3D/Program3D.h"
#include "platform/display3D/Stage3D.h"
#include "platform/display3D/VertexBuffer3D.h"
#include "platform/display3D/textures/TextureBase.h"

namespace engine::filters {

using core::Engine;
using core::RenderSupport;
using platform::geom::Matrix;
using platform::geom::Rectangle;

namespace {
// File-level scratch objects shared by calculateBounds() and renderPasses(); their contents are
// valid only right after they are filled.
Rectangle sStageBounds;
Matrix sTransformationMatrix;
}  // namespace

FragmentFilter::FragmentFilter(int32_t numPasses, double resolution) : mNumPasses(numPasses), mResolution(resolution) {
  if (numPasses < 1) throw platform::ArgumentError("At least one pass is required.");
  // Corner texture coordinates follow the vertex order used in updateBuffers(): 0 top-left, 1
  // top-right, 2 bottom-left, 3 bottom-right.
  mVertexData.setTexCoords(0, 0, 0);
  mVertexData.setTexCoords(1, 1, 0);
  mVertexData.setTexCoords(2, 0, 1);
  mVertexData.setTexCoords(3, 1, 1);

  // Without a current engine there is no subscription, so programs are not rebuilt after a new
  // context is created.
  if (Engine* engine = Engine::current())
    mContextSubscription.subscribe(engine->stage3D(),
                                   platform::events::NativeListener::member(this, &FragmentFilter::onContextCreated));
}

FragmentFilter::~FragmentFilter() = default;

void FragmentFilter::initialize() {
  Engine* engine = Engine::current();
  // With no valid context yet, program creation waits for onContextCreated().
  if (engine && engine->contextValid()) createPrograms();
}

void FragmentFilter::dispose() {
  // The subscription is cancelled first so that a later context event cannot recreate programs for
  // a disposed filter.
  mContextSubscription.cancel();
  if (mVertexBuffer) mVertexBuffer->dispose();
  if (mIndexBuffer) mIndexBuffer->dispose();
  disposePassTextures();
  disposeCache();
}

void FragmentFilter::onContextCreated(platform::events::NativeEvent&) {
  // The old buffers and pass textures belong to the previous context, so they are dropped.
  // updateBuffers() and updatePassTextures() recreate them lazily, and an existing cache is
  // discarded and requested again.
  mVertexBuffer.reset();
  mIndexBuffer.reset();
  disposePassTextures();
  createPrograms();
  if (mCache) cache();
}

void FragmentFilter::render(display::DisplayObject& object, RenderSupport& support, double parentAlpha) {
  if (mMode == FragmentFilterMode::ABOVE) object.render(support, parentAlpha);
  // The cache is rendered at alpha 1.0 so it can later be drawn with any parentAlpha. Its pass
  // textures are freed because the cache owns its own texture.
  if (mCacheRequested) {
    mCacheRequested = false;
    mCache = renderPasses(object, support, 1.0, true);
    disposePassTextures();
  }
  if (mCache)
    mCache->render(support, parentAlpha);
  else
    renderPasses(object, support, parentAlpha, false);
  if (mMode == FragmentFilterMode::BELOW) object.render(support, parentAlpha);
}

std::shared_ptr<display::QuadBatch> FragmentFilter::renderPasses(display::DisplayObject& object,
                                                                 RenderSupport& support, double parentAlpha,
                                                                 bool intoCache) {
  auto* context = Engine::currentContext();
  Engine* engine = Engine::current();
  // Throws MissingContextError when there is no current context or engine.
  if (!context || !engine) throw errors::MissingContextError();
  display::DisplayObject* targetSpace = object.stage();
  display::Stage& stage = *engine->stage();
  const double scale = engine->contentScaleFactor();

  Rectangle& bounds = mHelperRect;
  Rectangle& boundsPot = mHelperRect2;
  // Bounds are clipped to the stage only when not caching, so a cache also holds the off-stage
  // parts of the object.
  calculateBounds(object, targetSpace, scale * mResolution, !intoCache, bounds, boundsPot);

  if (bounds.isEmpty()) {
    disposePassTextures();
    // An empty batch is still returned when caching, so mCache becomes non-null and the cache is
    // not rebuilt every frame.
    return intoCache ? std::make_shared<display::QuadBatch>() : nullptr;
  }

  updateBuffers(*context, boundsPot);
  updatePassTextures(boundsPot.width, boundsPot.height, mResolution * scale);

  support.finishQuadBatch();
  // Each pass is counted as one draw call.
  support.raiseDrawCount(static_cast<uint32_t>(mNumPasses));
  support.pushMatrix();
  support.pushMatrix3D();
  // The projections are saved here so the final pass, or the cache path, can restore them.
  mHelperMatrix.copyFrom(support.projectionMatrix());
  mHelperMatrix3D.copyFrom(support.projectionMatrix3D());
  auto previousTarget = support.renderTarget();

  if (previousTarget && !utils::SystemUtil::supportsRelaxedTargetClearRequirement())
    throw platform::IllegalOperationError("To nest filters, you need at least runtime version 15.");

  std::shared_ptr<textures::Texture> cacheTexture;
  if (intoCache)
    cacheTexture = textures::Texture::empty(boundsPot.width, boundsPot.height, true, false, true, scale * mResolution,
                                            "bgra", false);

  // The object itself goes into pass texture 0. The projection maps the bounds origin and the
  // power-of-two size onto that texture.
  support.renderTarget(mPassTextures[0]);
  support.clear();
  support.blendMode("normal");
  const auto camera = stage.cameraPosition();
  support.setProjectionMatrix(bounds.x, bounds.y, boundsPot.width, boundsPot.height, stage.stageWidth(),
                              stage.stageHeight(), &camera);
  object.render(support, parentAlpha);
  support.finishQuadBatch();

  RenderSupport::setBlendFactors(PMA, "normal");
  // The quad vertices are already in stage coordinates, so only the projection should transform
  // them.
  support.loadIdentity();
  support.pushClipRect(bounds);

  context->setVertexBufferAt(mVertexPosAtID, mVertexBuffer, utils::VertexData::POSITION_OFFSET, "float2");
  context->setVertexBufferAt(mTexCoordsAtID, mVertexBuffer, utils::VertexData::TEXCOORD_OFFSET, "float2");

  // Pass i reads getPassTexture(i) and writes pass i+1. With 3 passes, pass 0 reads T0 and writes
  // T1, pass 1 reads T1 and writes T0, and pass 2 reads T0 and writes the final target.
  for (int32_t i = 0; i < mNumPasses; ++i) {
    if (i < mNumPasses - 1) {
      support.renderTarget(getPassTexture(i + 1));
      support.clear();
    } else if (intoCache) {
      support.renderTarget(cacheTexture);
      support.clear();
    } else {
      // The final pass restores the caller's projection and target, shifts by the filter offset
      // and uses the object's blend mode.
      support.projectionMatrix(mHelperMatrix);
      support.projectionMatrix3D(mHelperMatrix3D);
      support.renderTarget(previousTarget);
      support.translateMatrix(mOffsetX, mOffsetY);
      support.blendMode(object.blendMode());
      support.applyBlendMode(PMA);
    }

    const auto& passTexture = getPassTexture(i);
    // The matrix is uploaded for every pass because the final pass uses a different projection.
    context->setProgramConstantsFromMatrix("vertex", mMvpConstantID, support.mvpMatrix3D(), true);
    context->setTextureAt(mBaseTextureID, passTexture->base());
    activate(i, *context, passTexture);
    context->drawTriangles(mIndexBuffer, 0, 2);
    deactivate(i, *context, passTexture);
  }

  // The filter's attributes and texture are unbound so later draws do not inherit them.
  context->setVertexBufferAt(mVertexPosAtID, nullptr, 0, "float4");
  context->setVertexBufferAt(mTexCoordsAtID, nullptr, 0, "float4");
  context->setTextureAt(mBaseTextureID, nullptr);

  support.popMatrix();
  support.popMatrix3D();
  support.popClipRect();

  // Without caching, the final pass has already restored the previous target.
  if (!intoCache) return nullptr;

  support.renderTarget(previousTarget);
  support.projectionMatrix(mHelperMatrix);
  support.projectionMatrix3D(mHelperMatrix3D);

  auto quadBatch = std::make_shared<display::QuadBatch>();
  auto image = std::make_shared<display::Image>(cacheTexture);
  // The inverse object-to-stage transform, combined with a translation, places the image at
  // (bounds.x + offsetX, bounds.y + offsetY) in stage space once the object's own transform is
  // applied again.
  object.getTransformationMatrix(targetSpace, &sTransformationMatrix);
  sTransformationMatrix.invert();
  utils::MatrixUtil::prependTranslation(sTransformationMatrix, bounds.x + mOffsetX, bounds.y + mOffsetY);
  quadBatch->addImage(*image, 1.0, &sTransformationMatrix);
  return quadBatch;
}

void FragmentFilter::updateBuffers(platform::display3D::Context3D& context, const Rectangle& bounds) {
  mVertexData.setPosition(0, bounds.x, bounds.y);
  mVertexData.setPosition(1, bounds.right(), bounds.y);
  mVertexData.setPosition(2, bounds.x, bounds.bottom());
  mVertexData.setPosition(3, bounds.right(), bounds.bottom());

  // Both buffers are created once per context, and the constant index data is uploaded only then.
  // The vertex positions are re-uploaded on every call.
  if (!mVertexBuffer) {
    mVertexBuffer = context.createVertexBuffer(4, utils::VertexData::ELEMENTS_PER_VERTEX, "staticDraw");
    mIndexBuffer = context.createIndexBuffer(6, "staticDraw");
    mIndexBuffer->uploadFromVector(mIndexData, 0, 6);
  }
  mVertexBuffer->uploadFromVector(mVertexData.rawData(), 0, 4);
}

void FragmentFilter::updatePassTextures(double width, double height, double scale) {
  // Two textures allow ping-pong between passes, and a single pass needs only one. The first
  // texture is read only after the size check succeeds, so it exists.
  const size_t numPassTextures = mNumPasses > 1 ? 2 : 1;
  // The textures are rebuilt when the count changes or the native size differs by more than 0.1
  // pixel. For example, width 256 at scale 2 expects a native width of 512.
  const bool needsUpdate = mPassTextures.size() != numPassTextures ||
                           std::abs(mPassTextures[0]->nativeWidth() - width * scale) > 0.1 ||
                           std::abs(mPassTextures[0]->nativeHeight() - height * scale) > 0.1;
  if (!needsUpdate) return;
  disposePassTextures();
  for (size_t i = 0; i < numPassTextures; ++i)
    mPassTextures.push_back(textures::Texture::empty(width, height, PMA, false, true, scale, "bgra", false));
}

const std::shared_ptr<textures::Texture>& FragmentFilter::getPassTexture(int32_t pass) const {
  // With a single texture, every pass maps to index 0.
  return mPassTextures[static_cast<size_t>(pass % 2) % mPassTextures.size()];
}

void FragmentFilter::calculateBounds(display::DisplayObject& object, display::DisplayObject* targetSpace, double scale,
                                     bool intersectWithStage, Rectangle& resultRect, Rectangle& resultPotRect) {
  double marginX = mMarginX, marginY = mMarginY;
  auto* stage = dynamic_cast<display::Stage*>(targetSpace);
  if (stage) {
    // The stage or the root covers the whole stage with no margins. Any other object uses its
    // bounds in stage space.
    if (&object == stage || &object == object.root()) {
      marginX = marginY = 0;
      resultRect.setTo(0, 0, stage->stageWidth(), stage->stageHeight());
    } else {
      object.getBounds(stage, &resultRect);
    }
    if (intersectWithStage) {
      sStageBounds.setTo(0, 0, stage->stageWidth(), stage->stageHeight());
      utils::RectangleUtil::intersect(resultRect, sStageBounds, &resultRect);
    }
  } else {
    object.getBounds(targetSpace, &resultRect);
  }

  if (!resultRect.isEmpty()) {
    resultRect.inflate(marginX, marginY);
    // The minimum size is converted from pixels to points and truncated. The power-of-two size is
    // computed in pixels and then converted back: 100 points at scale 2 gives 200 px, rounded up
    // to 256, which is 128 points.
    const int32_t minSize = platform::toInt32(MIN_TEXTURE_SIZE / scale);
    const double minWidth = resultRect.width > minSize ? resultRect.width : minSize;
    const double minHeight = resultRect.height > minSize ? resultRect.height : minSize;
    resultPotRect.setTo(resultRect.x, resultRect.y, utils::getNextPowerOfTwo(minWidth * scale) / scale,
                        utils::getNextPowerOfTwo(minHeight * scale) / scale);
  }
}

void FragmentFilter::disposePassTextures() {
  for (auto& texture : mPassTextures) texture->dispose();
  mPassTextures.clear();
}

void FragmentFilter::disposeCache() {
  // Both the cache's texture and the batch are disposed, and the pointer is cleared.
  if (!mCache) return;
  if (mCache->texture()) mCache->texture()->dispose();
  mCache->dispose();
  mCache.reset();
}

void FragmentFilter::cache() {
  // Only a request is made here; the next render() builds the cache.
  mCacheRequested = true;
  disposeCache();
}

void FragmentFilter::clearCache() {
  // This also cancels a pending request, so no cache is built at the next render().
  mCacheRequested = false;
  disposeCache();
}

std::shared_ptr<display::QuadBatch> FragmentFilter::compile(display::DisplayObject& object) {
  // A fresh result is not stored in mCache, so the caller owns it. It is rendered through a
  // temporary RenderSupport whose model-view is the object's transform to its stage.
  if (mCache) return mCache;
  RenderSupport support;
  object.getTransformationMatrix(object.stage(), &support.modelViewMatrix());
  auto result = renderPasses(object, support, 1.0, true);
  support.dispose();
  return result;
}

void FragmentFilter::resolution(double value) {
  // Zero or negative resolutions are rejected.
  if (value <= 0) throw platform::ArgumentError("Resolution must be > 0");
  mResolution = value;
}

// The base versions throw, so every subclass must override createPrograms() and activate().
void FragmentFilter::createPrograms() { throw platform::Error("Method has to be implemented in subclass!"); }

void FragmentFilter::activate(int32_t, platform::display3D::Context3D&, const std::shared_ptr<textures::Texture>&) {
  throw platform::Error("Method has to be implemented in subclass!");
}

// A null pointer selects the standard shader. The arguments come fragment-first but are passed to
// RenderSupport vertex-first.
std::shared_ptr<platform::display3D::Program3D> FragmentFilter::assembleShader(const std::string* fragmentShader,
                                                                               const std::string* vertexShader) {
  return RenderSupport::assembleShader(vertexShader ? *vertexShader : STD_VERTEX_SHADER,
                                       fragmentShader ? *fragmentShader : STD_FRAGMENT_SHADER);
}

}  // namespace engine::filters
