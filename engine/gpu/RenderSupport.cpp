/*
 * Keeps the state of one render pass and turns the display tree into draw calls. Quads are
 * appended to the current batch of a pool, and finishQuadBatch draws that batch and moves on to
 * the next one. A flush happens whenever the batch reports a state change (tint, alpha, texture,
 * smoothing, blend mode), and on any clip, projection or render-target change, since all of these
 * go through applyClipRect. The matrix and clip stacks are vectors that only grow, each with a
 * separate size, so popped entries stay allocated for reuse. nextFrame rewinds the pool to batch
 * 0. The statics wrap the current context for blend factors, clearing and shader assembly.
 */
#include "engine/gpu/RenderSupport.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/MissingContextError.h"
#include "engine/gpu/BlendMode.h"
#include "engine/gpu/ConcreteTexture.h"
#include "engine/gpu/Engine.h"
#include "engine/gpu/Quad.h"
#include "engine/gpu/QuadBatch.h"
#include "engine/gpu/Texture.h"
#include "engine/scene/DisplayObject.h"
#include "engine/scene/Stage.h"
#include "engine/shaders/ShaderAssembler.h"
#include "engine/scene/Color.h"
#include "engine/scene/MatrixUtil.h"
#include "engine/scene/RectangleUtil.h"
#include "platform/Errors.h"
#include "platform/Number.h"
#include "platform/display3D/Context3D.h"
#include "platform/display3D/Program3D.h"

namespace engine::core {

using platform::geom::Matrix;
using platform::geom::Matrix3D;
using platform::geom::Point;
using platform::geom::Rectangle;
using platform::geom::Vector3D;
using utils::MatrixUtil;

namespace {
// Scratch objects shared by every instance and overwritten by each call that uses them, so their
// contents only hold until the next such call.
Point sPoint;
Vector3D sPoint3D;
Rectangle sClipRect;
Rectangle sBufferRect;
Rectangle sScissorRect;
Matrix3D sMatrix3D;
std::array<double, 16> sMatrixData{};

// A function-local static, so the assembler is built on first use rather than at load time.
shaders::ShaderAssembler& assembler() {
  static shaders::ShaderAssembler sAssembler;
  return sAssembler;
}
}  // namespace

namespace {
// Its batches are only drawn: the floats the upload sends are all they need.
std::shared_ptr<display::QuadBatch> makeQuadBatch() {
  auto batch = std::make_shared<display::QuadBatch>();
  batch->keepFloatsOnly(true);
  return batch;
}
}  // namespace

// The pool gets its first batch before anything else, because setProjectionMatrix reaches
// finishQuadBatch through applyClipRect, and that indexes mQuadBatches[0]. A 400×300 projection
// stands until the caller sets its own.
RenderSupport::RenderSupport() {
  mQuadBatches.push_back(makeQuadBatch());
  loadIdentity();
  setProjectionMatrix(0, 0, 400, 300);
}

RenderSupport::~RenderSupport() = default;

// Disposes every pooled batch but leaves them in the vector.
void RenderSupport::dispose() {
  for (auto& batch : mQuadBatches) batch->dispose();
}

// Projection

void RenderSupport::setProjectionMatrix(double x, double y, double width, double height, double stageWidth,
                                        double stageHeight, const Vector3D* cameraPos) {
  // A non-positive stage size falls back to the viewport size.
  if (stageWidth <= 0) stageWidth = width;
  if (stageHeight <= 0) stageHeight = height;
  if (!cameraPos) {
    // The default camera sits over the stage centre, at the distance where half the stage width
    // subtends 0.5 rad. For a stage 400 wide this gives z = 200 / tan(0.5) ≈ 366.1.
    sPoint3D.setTo(stageWidth / 2, stageHeight / 2, stageWidth / std::tan(0.5) * 0.5);
    cameraPos = &sPoint3D;
  }

  // Maps (x, y) to (-1, 1) and (x+width, y+height) to (1, -1), so y is flipped. For 0, 0, 400, 300
  // this gives a = 0.005, d = -1/150, tx = -1, ty = 1.
  mProjectionMatrix.setTo(2.0 / width, 0, 0, -2.0 / height, -(2 * x + width) / width, (2 * y + height) / height);

  // The focal length is the camera's distance from the stage plane. fabs accepts a camera on
  // either side.
  const double focalLength = std::fabs(cameraPos->z);
  const double offsetX = cameraPos->x - stageWidth / 2;
  const double offsetY = cameraPos->y - stageHeight / 2;
  // Depth is clipped between 1 and twenty focal lengths.
  const double far = focalLength * 20;
  const double near = 1;
  // These ratios are 1 when the viewport matches the stage, and differ when the viewport is scaled
  // against the stage.
  const double scaleX = stageWidth / width;
  const double scaleY = stageHeight / height;

  // Element 11 copies depth into w, so the divide by w gives perspective. Elements 10 and 14 map
  // depth near→0 and far→1: at z = far, (far² − far·near)/(far − near) / far = 1.
  sMatrixData.fill(0);
  sMatrixData[0] = 2 * focalLength / stageWidth * scaleX;
  sMatrixData[5] = -2 * focalLength / stageHeight * scaleY;
  // Off-centre terms that shift the image when the camera is not over the stage centre or the
  // viewport does not start at the origin. With x = 0, offsetX = 0 and scaleX = 1, this term is 0.
  sMatrixData[8] = scaleX - 1 - 2 * scaleX * (x - offsetX) / stageWidth;
  sMatrixData[9] = 1 - scaleY + 2 * scaleY * (y - offsetY) / stageHeight;
  sMatrixData[10] = far / (far - near);
  sMatrixData[11] = 1;
  sMatrixData[14] = -far * near / (far - near);

  mProjectionMatrix3D.copyRawDataFrom(sMatrixData.data(), sMatrixData.size());
  // The translation is (−camera.x, −camera.y, focalLength). It moves the camera to the origin and
  // puts the stage plane one focal length in front of it.
  mProjectionMatrix3D.prependTranslation(-stageWidth / 2.0 - offsetX, -stageHeight / 2.0 - offsetY, focalLength);

  // The scissor rectangle is derived from mProjectionMatrix, so it has to be recomputed whenever
  // that changes.
  applyClipRect();
}

// Uses the running stage's size and camera. Throws TypeError when no engine is running.
void RenderSupport::setOrthographicProjection(double x, double y, double width, double height) {
  Engine* engine = Engine::current();
  if (!engine) throw platform::TypeError("No engine host is running");
  auto& stage = *engine->stage();
  Vector3D camera = stage.cameraPosition();
  setProjectionMatrix(x, y, width, height, stage.stageWidth(), stage.stageHeight(), &camera);
}

// 2D model-view matrix

void RenderSupport::loadIdentity() {
  // Resets both model-views but neither stack.
  mModelViewMatrix.identity();
  mModelViewMatrix3D.identity();
}

// The prepend calls below apply their transform before the current model-view, that is, in the
// local space of whatever is drawn next.
void RenderSupport::translateMatrix(double dx, double dy) { MatrixUtil::prependTranslation(mModelViewMatrix, dx, dy); }

void RenderSupport::rotateMatrix(double angle) { MatrixUtil::prependRotation(mModelViewMatrix, angle); }

void RenderSupport::scaleMatrix(double sx, double sy) { MatrixUtil::prependScale(mModelViewMatrix, sx, sy); }

void RenderSupport::prependMatrix(const Matrix& matrix) { MatrixUtil::prependMatrix(mModelViewMatrix, matrix); }

void RenderSupport::transformMatrix(display::DisplayObject& object) {
  MatrixUtil::prependMatrix(mModelViewMatrix, object.transformationMatrix());
}

void RenderSupport::pushMatrix() {
  // The vector grows only when the stack is deeper than ever before. Otherwise the old entry is
  // overwritten, so steady frames allocate nothing.
  if (static_cast<int32_t>(mMatrixStack.size()) < mMatrixStackSize + 1) mMatrixStack.emplace_back();
  mMatrixStack[mMatrixStackSize++].copyFrom(mModelViewMatrix);
}

void RenderSupport::popMatrix() {
  // Unlike popClipRect, an unbalanced pop throws.
  if (mMatrixStackSize == 0) throw platform::RangeError("popMatrix without a matching pushMatrix");
  mModelViewMatrix.copyFrom(mMatrixStack[--mMatrixStackSize]);
}

// Empties both matrix stacks while keeping their storage. The clip stack and render target are
// left alone.
void RenderSupport::resetMatrix() {
  mMatrixStackSize = 0;
  mMatrixStack3DSize = 0;
  loadIdentity();
}

// The model-view is applied first, then the projection. The returned reference is a member that
// the next call overwrites.
const Matrix& RenderSupport::mvpMatrix() {
  mMvpMatrix.copyFrom(mModelViewMatrix);
  mMvpMatrix.concat(mProjectionMatrix);
  return mMvpMatrix;
}

// Replacing the projection moves the scissor too, so it is recomputed.
void RenderSupport::projectionMatrix(const Matrix& value) {
  mProjectionMatrix.copyFrom(value);
  applyClipRect();
}

// 3D model-view matrix

void RenderSupport::transformMatrix3D(display::DisplayObject& object) {
  // Folds the accumulated 2D model-view into the 3D one, then this object's 3D transform, so the
  // object's transform applies first. The 2D matrix is then reset, so later 2D transforms are
  // relative to the 3D object.
  mModelViewMatrix3D.prepend(MatrixUtil::convertTo3D(mModelViewMatrix, &sMatrix3D));
  mModelViewMatrix3D.prepend(object.transformationMatrix3D());
  mModelViewMatrix.identity();
}

void RenderSupport::pushMatrix3D() {
  if (static_cast<int32_t>(mMatrixStack3D.size()) < mMatrixStack3DSize + 1) mMatrixStack3D.emplace_back();
  mMatrixStack3D[mMatrixStack3DSize++].copyFrom(mModelViewMatrix3D);
}

void RenderSupport::popMatrix3D() {
  if (mMatrixStack3DSize == 0) throw platform::RangeError("popMatrix3D without a matching pushMatrix3D");
  mModelViewMatrix3D.copyFrom(mMatrixStack3D[--mMatrixStack3DSize]);
}

const Matrix3D& RenderSupport::mvpMatrix3D() {
  // Outside any pushMatrix3D, the 2D MVP is simply converted. Inside one, the result is the 3D
  // projection, then the 3D model-view, then the 2D model-view applied first.
  if (mMatrixStack3DSize == 0) {
    MatrixUtil::convertTo3D(mvpMatrix(), &mMvpMatrix3D);
  } else {
    mMvpMatrix3D.copyFrom(mProjectionMatrix3D);
    mMvpMatrix3D.prepend(mModelViewMatrix3D);
    mMvpMatrix3D.prepend(MatrixUtil::convertTo3D(mModelViewMatrix, &sMatrix3D));
  }
  return mMvpMatrix3D;
}

void RenderSupport::projectionMatrix3D(const Matrix3D& value) { mProjectionMatrix3D.copyFrom(value); }

// Blend mode and render target

void RenderSupport::applyBlendMode(bool premultipliedAlpha) { setBlendFactors(premultipliedAlpha, blendMode()); }

// Goes through setBlendModeId, so "auto" leaves the mode unchanged.
void RenderSupport::blendMode(const std::string& value) { setBlendModeId(InternedNames::idOf(value)); }

// mRenderTarget is set before applyClipRect so the scissor is sized for the new target. The flush
// inside applyClipRect happens before the context is switched below.
void RenderSupport::setRenderTarget(std::shared_ptr<textures::Texture> target, int32_t antiAliasing) {
  mRenderTarget = std::move(target);
  applyClipRect();
  auto* context = Engine::currentContext();
  if (!context) throw errors::MissingContextError();
  if (mRenderTarget)
    context->setRenderToTexture(mRenderTarget->base(), false, antiAliasing);
  else
    context->setRenderToBackBuffer();
}

// Clipping

Rectangle& RenderSupport::pushClipRect(const Rectangle& rectangle) {
  if (static_cast<int32_t>(mClipRectStack.size()) < mClipRectStackSize + 1) mClipRectStack.emplace_back();
  Rectangle& entry = mClipRectStack[mClipRectStackSize];
  entry.copyFrom(rectangle);
  if (mClipRectStackSize > 0) utils::RectangleUtil::intersect(entry, mClipRectStack[mClipRectStackSize - 1], &entry);
  ++mClipRectStackSize;
  applyClipRect();
  return entry;
}

// Popping an empty clip stack does nothing.
void RenderSupport::popClipRect() {
  if (mClipRectStackSize > 0) {
    --mClipRectStackSize;
    applyClipRect();
  }
}

// Flushes first, because the scissor set here applies to every later draw. With no context, the
// method stops after the flush.
void RenderSupport::applyClipRect() {
  finishQuadBatch();
  auto* context = Engine::currentContext();
  if (!context) return;

  if (mClipRectStackSize == 0) {
    context->setScissorRectangle(nullptr);
    return;
  }
  const Rectangle& rect = mClipRectStack[mClipRectStackSize - 1];
  int32_t width, height;
  // Pixel size comes from the target's root texture, or from the back buffer when rendering to the
  // screen.
  if (mRenderTarget) {
    auto* root = mRenderTarget->root();
    width = platform::toInt32(root->nativeWidth());
    height = platform::toInt32(root->nativeHeight());
  } else {
    Engine* engine = Engine::current();
    width = engine->backBufferWidth();
    height = engine->backBufferHeight();
  }

  // Both corners go through the 2D projection into clip space, then into pixels. With projection
  // 0, 0, 400, 300 on an 800×600 buffer, rect (100, 50, 200, 100) gives clip (−0.5, 0.667) → pixel
  // (200, 100) and (0.5, 0) → pixel (600, 300), so the result is 200, 100, 400 × 200.
  MatrixUtil::transformCoords(mProjectionMatrix, rect.x, rect.y, &sPoint);
  sClipRect.x = width * (0.5 + 0.5 * sPoint.x);
  sClipRect.y = height * (0.5 - 0.5 * sPoint.y);
  MatrixUtil::transformCoords(mProjectionMatrix, rect.right(), rect.bottom(), &sPoint);
  sClipRect.width = width * (0.5 + 0.5 * sPoint.x) - sClipRect.x;
  sClipRect.height = height * (0.5 - 0.5 * sPoint.y) - sClipRect.y;

  // The rectangle is clamped to the buffer. An empty intersection becomes 1×1 at the origin, so
  // the context always gets at least one pixel.
  sBufferRect.setTo(0, 0, width, height);
  utils::RectangleUtil::intersect(sClipRect, sBufferRect, &sScissorRect);
  if (sScissorRect.width < 1 || sScissorRect.height < 1) sScissorRect.setTo(0, 0, 1, 1);
  context->setScissorRectangle(&sScissorRect);
}

// Batching

void RenderSupport::batchQuad(display::Quad& quad, double parentAlpha,
                              const std::shared_ptr<textures::Texture>& texture, const std::string& smoothing) {
  batchQuadById(quad, parentAlpha, texture, InternedNames::idOf(smoothing));
}

// When the quad cannot join the current batch, that batch is drawn. The batch is then fetched
// again because finishQuadBatch advanced mCurrentQuadBatchID.
void RenderSupport::batchQuadById(display::Quad& quad, double parentAlpha,
                                  const std::shared_ptr<textures::Texture>& texture, int32_t smoothingId) {
  display::QuadBatch* batch = mQuadBatches[static_cast<size_t>(mCurrentQuadBatchID)].get();
  if (batch->isStateChangeById(quad.tinted(), parentAlpha, texture.get(), smoothingId, mBlendModeId)) {
    finishQuadBatch();
    batch = mQuadBatches[static_cast<size_t>(mCurrentQuadBatchID)].get();
  }
  batch->addQuadById(quad, parentAlpha, texture, smoothingId, mModelViewMatrix, mBlendModeId);
}

// Always inlined: the walk's loop over a run of quads does all the batching in one body.
[[gnu::always_inline]] inline void RenderSupport::addChildQuad(display::Quad& quad, double parentAlpha,
                                                               const Matrix& parentModelView,
                                                               int32_t parentBlendModeId) {
  // A local copy, so the support's own model-view and blend mode are never changed.
  Matrix modelView(parentModelView.a, parentModelView.b, parentModelView.c, parentModelView.d, parentModelView.tx,
                   parentModelView.ty);
  MatrixUtil::prependMatrix(modelView, quad.transformationMatrix());
  // A quad with blend mode "auto" inherits the parent's.
  const int32_t blendModeId = quad.blendModeId() != InternedNames::AUTO ? quad.blendModeId() : parentBlendModeId;
  const auto& texture = quad.batchTexture();
  display::QuadBatch* batch = mQuadBatches[static_cast<size_t>(mCurrentQuadBatchID)].get();
  if (batch->isStateChangeById(quad.tinted(), parentAlpha, texture.get(), quad.batchSmoothingId(), blendModeId)) {
    finishQuadBatch();
    batch = mQuadBatches[static_cast<size_t>(mCurrentQuadBatchID)].get();
  }
  batch->addQuadById(quad, parentAlpha, texture, quad.batchSmoothingId(), modelView, blendModeId);
}

void RenderSupport::batchChildQuad(display::Quad& quad, double parentAlpha) {
  addChildQuad(quad, parentAlpha, mModelViewMatrix, mBlendModeId);
}

size_t RenderSupport::batchChildQuads(std::span<const std::shared_ptr<display::DisplayObject>> children,
                                      double parentAlpha) {
  // Neither changes while quads are batched.
  const Matrix parentModelView(mModelViewMatrix.a, mModelViewMatrix.b, mModelViewMatrix.c, mModelViewMatrix.d,
                               mModelViewMatrix.tx, mModelViewMatrix.ty);
  const int32_t parentBlendModeId = mBlendModeId;
  size_t i = 0;
  // Stops at the first child that is not drawn as a quad and returns its index, so the caller
  // draws that child the normal way. For [quad, quad, sprite, quad] the result is 2.
  for (; i < children.size(); ++i) {
    display::DisplayObject* child = children[i].get();
    if (!child->drawnAsQuad()) break;
    // Many quads are each read once a frame, from memory rather than cache: fetching the one a few ahead
    // while this one is drawn hides most of that wait.
    if (i + display::DisplayObject::PREFETCH_AHEAD < children.size())
      children[i + display::DisplayObject::PREFETCH_AHEAD]->prefetchRenderState();
    // drawnAsQuad being true is taken to mean the child is a Quad.
    auto* quad = static_cast<display::Quad*>(child);
    // Quads with no visible area are skipped but still counted in the returned index.
    if (quad->hasVisibleArea()) addChildQuad(*quad, parentAlpha, parentModelView, parentBlendModeId);
  }
  return i;
}

void RenderSupport::batchQuadBatch(display::QuadBatch& quadBatch, double parentAlpha) {
  // The quad count is part of the check, so a large incoming batch can force a flush on its own.
  // The vector is re-indexed afterwards, so the advanced ID is picked up.
  if (mQuadBatches[mCurrentQuadBatchID]->isStateChangeById(quadBatch.tinted(), parentAlpha,
                                                           quadBatch.texture().get(), quadBatch.smoothingId(),
                                                           mBlendModeId, quadBatch.numQuads()))
    finishQuadBatch();
  mQuadBatches[mCurrentQuadBatchID]->addQuadBatch(quadBatch, parentAlpha, &mModelViewMatrix, blendMode());
}

// Nothing happens for an empty batch, so repeated flushes from applyClipRect cost nothing and do
// not raise the draw count.
void RenderSupport::finishQuadBatch() {
  auto& current = mQuadBatches[mCurrentQuadBatchID];
  if (current->numQuads() == 0) return;

  // Inside a pushMatrix3D, the batch is drawn with the 3D projection and the 3D model-view.
  // Otherwise the 3D projection alone is used, since quads were added with their 2D model-view
  // already applied.
  if (mMatrixStack3DSize != 0) {
    mMvpMatrix3D.copyFrom(mProjectionMatrix3D);
    mMvpMatrix3D.prepend(mModelViewMatrix3D);
    current->renderCustom(mMvpMatrix3D);
  } else {
    current->renderCustom(mProjectionMatrix3D);
  }
  current->reset();
  // Advances to the next batch and grows the pool when needed, so the current index always names
  // an existing batch.
  ++mCurrentQuadBatchID;
  ++mDrawCount;
  if (static_cast<int32_t>(mQuadBatches.size()) <= mCurrentQuadBatchID)
    mQuadBatches.push_back(makeQuadBatch());
}

// trimQuadBatches reads mCurrentQuadBatchID, so it must run before that is rewound to 0.
void RenderSupport::nextFrame() {
  resetMatrix();
  trimQuadBatches();
  mCurrentQuadBatchID = 0;
  mBlendModeId = InternedNames::NORMAL;
  mDrawCount = 0;
}

void RenderSupport::trimQuadBatches() {
  const int32_t numUsedBatches = mCurrentQuadBatchID + 1;
  const int32_t numTotalBatches = static_cast<int32_t>(mQuadBatches.size());
  // The pool is trimmed only when it has at least 16 batches and more than twice the number used.
  // For example, with 40 batches and ID 9 reached, batches 10–39 are disposed. A pool of 15 is
  // never trimmed.
  if (numTotalBatches >= 16 && numTotalBatches > 2 * numUsedBatches) {
    for (int32_t i = numUsedBatches; i < numTotalBatches; ++i) mQuadBatches[i]->dispose();
    mQuadBatches.resize(numUsedBatches);
  }
}

void RenderSupport::clear(uint32_t rgb, double alpha) { clearContext(rgb, alpha); }

// Statics

void RenderSupport::transformMatrixForObject(Matrix& matrix, display::DisplayObject& object) {
  MatrixUtil::prependMatrix(matrix, object.transformationMatrix());
}

void RenderSupport::setDefaultBlendFactors(bool premultipliedAlpha) { setBlendFactors(premultipliedAlpha, "normal"); }

void RenderSupport::setBlendFactors(bool premultipliedAlpha, const std::string& blendMode) {
  // The first two entries of the table are handed to the context in that order. Throws without a
  // context.
  const auto& factors = display::BlendMode::getBlendFactors(blendMode, premultipliedAlpha);
  auto* context = Engine::currentContext();
  if (!context) throw errors::MissingContextError();
  context->setBlendFactors(factors[0], factors[1]);
}

void RenderSupport::clearContext(uint32_t rgb, double alpha) {
  auto* context = Engine::currentContext();
  if (!context) throw errors::MissingContextError();
  // Each 8-bit channel becomes 0..1, so 0xff8000 gives (1, 0.502, 0). Depth clears to 1 and
  // stencil to 0, with every mask bit set.
  context->clear(utils::Color::getRed(rgb) / 255.0, utils::Color::getGreen(rgb) / 255.0,
                 utils::Color::getBlue(rgb) / 255.0, alpha, 1.0, 0, 0xffffffff);
}

std::shared_ptr<platform::display3D::Program3D> RenderSupport::assembleShader(
    const std::string& vertexShader, const std::string& fragmentShader,
    std::shared_ptr<platform::display3D::Program3D> resultProgram) {
  // A context is needed only when no program is passed in. A given program is reused and uploaded
  // again.
  if (!resultProgram) {
    auto* context = Engine::currentContext();
    if (!context) throw errors::MissingContextError();
    resultProgram = context->createProgram();
  }
  auto& sAssembler = assembler();
  auto vertexCode = sAssembler.assemble("vertex", vertexShader);
  auto fragmentCode = sAssembler.assemble("fragment", fragmentShader);
  resultProgram->upload(*vertexCode, *fragmentCode);
  return resultProgram;
}

std::string RenderSupport::getTextureLookupFlags(const std::string& format, bool mipMapping, bool repeat,
                                                 const std::string& smoothing) {
  // Builds the sampler options. Any smoothing other than "none" or "bilinear" gets the last
  // branch. For example, "compressedAlpha" with mipmapping, no repeat and "trilinear" gives
  // "<2d,clamp,dxt5,linear,miplinear>", and the defaults without mipmapping give
  // "<2d,clamp,linear,mipnone>".
  std::string options = "<2d,";
  options += repeat ? "repeat" : "clamp";
  if (format == "compressed")
    options += ",dxt1";
  else if (format == "compressedAlpha")
    options += ",dxt5";
  if (smoothing == "none")
    options += mipMapping ? ",nearest,mipnearest" : ",nearest,mipnone";
  else if (smoothing == "bilinear")
    options += mipMapping ? ",linear,mipnearest" : ",linear,mipnone";
  else
    options += mipMapping ? ",linear,miplinear" : ",linear,mipnone";
  options += ">";
  return options;
}

}  // namespace engine::core
