/*
 * Collects quads and images into one vertex array with a single texture, smoothing, tint and blend
 * state, so that they can be drawn with one call. Filling appends transformed double-precision
 * vertices, which are converted to floats in quad order for upload. Per-quad setters edit vertices
 * in place and set mSyncRequired so the GPU copy is refreshed. Buffers are created lazily against
 * the current context and again when the surface reports a new context, and drawing uses a program
 * chosen and cached by state. The static flattening helpers walk a display tree and start a new
 * batch wherever the state changes.
 */
#include "engine/gpu/QuadBatch.h"

#include <cstdio>
#include <map>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "engine/scene/MissingContextError.h"
#include "engine/gpu/Engine.h"
#include "engine/gpu/FragmentFilter.h"
#include "engine/gpu/Image.h"
#include "engine/gpu/Quad.h"
#include "engine/gpu/RenderSupport.h"
#include "engine/gpu/Sprite3D.h"
#include "engine/gpu/Texture.h"
#include "engine/scene/DisplayObjectContainer.h"
#include "platform/Errors.h"
#include "platform/Number.h"
#include "platform/display3D/Context3D.h"
#include "platform/display3D/IndexBuffer3D.h"
#include "platform/display3D/Program3D.h"
#include "platform/display3D/Stage3D.h"
#include "platform/display3D/textures/TextureBase.h"
#include "platform/display3D/VertexBuffer3D.h"

namespace engine::display {

using core::Engine;
using core::RenderSupport;
using platform::geom::Matrix;
using platform::geom::Matrix3D;
using platform::geom::Rectangle;
using utils::VertexData;

namespace {
Matrix sHelperMatrix;
// The vc0 alpha constant of renderCustom, shared by every batch and rewritten before each draw.
std::array<double, 4> sRenderAlpha{1.0, 1.0, 1.0, 1.0};
// Program names keyed by state bits; std::map nodes never move, so getImageProgramNameRef can
// return references that stay valid.
std::map<uint32_t, std::string>& programNameCache() {
  static std::map<uint32_t, std::string> sProgramNameCache;
  return sProgramNameCache;
}

const char* QUAD_VERTEX_SHADER = "m44 op, va0, vc1 \nmul v0, va1, vc0 \n";
const char* QUAD_FRAGMENT_SHADER = "mov oc, v0       \n";
const char* TINTED_VERTEX_SHADER = "m44 op, va0, vc1 \nmul v0, va1, vc0 \nmov v1, va2      \n";
// The split literal keeps the five-character placeholder from being read as a trigraph; getProgram
// replaces it with the texture lookup flags.
const char* TINTED_FRAGMENT_SHADER = "tex ft1,  v1, fs0 <???" "> \nmul  oc, ft1,  v0       \n";
const char* PLAIN_VERTEX_SHADER = "m44 op, va0, vc1 \nmov v1, va2      \n";
const char* PLAIN_FRAGMENT_SHADER = "tex  oc,  v1, fs0 <???" "> \n";
}  // namespace

// Without a current engine the batch never subscribes, so its buffers are not rebuilt on a new
// context.
QuadBatch::QuadBatch() {
  // Buffers are rebuilt from the CPU-side data whenever the surface reports a new context.
  if (Engine* engine = Engine::current())
    mContextSubscription.subscribe(engine->stage3D(),
                                   platform::events::NativeListener::member(this, &QuadBatch::onContextEvent));
}

QuadBatch::~QuadBatch() = default;

void QuadBatch::onContextEvent(platform::events::NativeEvent&) { onContextCreated(); }

// Cancelling first keeps a later context event from recreating buffers for a disposed batch.
void QuadBatch::dispose() {
  mContextSubscription.cancel();
  destroyBuffers();
  mVertexData.numVertices(0);
  mIndexData.clear();
  mFloatData.clear();
  mNumQuads = 0;
  mFloatQuads = 0;
  DisplayObject::dispose();
}

void QuadBatch::onContextCreated() { createBuffers(); }

// Copies only the quads in use: the clone's vertices are emptied and refilled with mNumQuads*4
// vertices. mSyncRequired makes it upload before its first draw.
std::shared_ptr<QuadBatch> QuadBatch::clone() const {
  auto clone = std::make_shared<QuadBatch>();
  clone->mVertexData.numVertices(0);
  clone->mVertexData.setPremultipliedAlpha(mVertexData.premultipliedAlpha(), false);
  auto copy = mVertexData.clone(0, mNumQuads * 4);
  clone->mVertexData.append(*copy);
  // For example, 3 quads in use copy 12 vertices and 18 indices.
  clone->mIndexData.assign(mIndexData.begin(), mIndexData.begin() + mNumQuads * 6);
  clone->mNumQuads = mNumQuads;
  clone->mTinted = mTinted;
  clone->mTexture = mTexture;
  clone->mSmoothingId = mSmoothingId;
  clone->mSyncRequired = true;
  clone->setBlendMode(blendMode());
  clone->setAlpha(alpha());
  return clone;
}

// Filling

void QuadBatch::reset() {
  // Keeps the capacity, the vertices and the buffers; only the count and the state are cleared, so
  // the next quad added sets the state again.
  mNumQuads = 0;
  mFloatQuads = 0;
  mTexture.reset();
  mSmoothingId = core::InternedNames::EMPTY;
  mSyncRequired = true;
}

void QuadBatch::addImage(Image& image, double parentAlpha, const Matrix* modelViewMatrix,
                         const std::string& blendMode) {
  addQuad(image, parentAlpha, image.texture(), image.smoothing(), modelViewMatrix, blendMode);
}

void QuadBatch::addQuad(Quad& quad, double parentAlpha, const std::shared_ptr<textures::Texture>& texture,
                        const std::string& smoothing, const Matrix* modelViewMatrix, const std::string& blendMode) {
  // Without a matrix, the quad's own transformation places it.
  if (!modelViewMatrix) modelViewMatrix = &quad.transformationMatrix();
  // The names are only read for the first quad.
  const bool first = mNumQuads == 0;
  // Later quads reuse the batch's own ids, since a batch has one smoothing and one blend mode;
  // interning a name not seen before gives it a new number.
  addQuadById(quad, parentAlpha, texture, first ? core::InternedNames::idOf(smoothing) : mSmoothingId,
              *modelViewMatrix, first ? core::InternedNames::idOf(blendMode) : blendModeId());
}

// Sets the batch's state from its first quad. An EMPTY blend id means the caller gave none, so the
// quad's own blend mode applies.
void QuadBatch::takeState(Quad& quad, double parentAlpha, const std::shared_ptr<textures::Texture>& texture,
                          int32_t smoothingId, int32_t blendModeId) {
  setBlendModeId(blendModeId != core::InternedNames::EMPTY ? blendModeId : quad.blendModeId());
  mTexture = texture;
  // An untextured batch is never marked tinted: its program reads the vertex colour anyway, and
  // renderCustom binds colours whenever there is no texture.
  mTinted = texture ? (quad.tinted() || parentAlpha != 1.0) : false;
  mSmoothingId = smoothingId;
  mVertexData.setPremultipliedAlpha(quad.premultipliedAlpha());
}

void QuadBatch::addQuadBatch(QuadBatch& quadBatch, double parentAlpha, const Matrix* modelViewMatrix,
                             const std::string& blendMode) {
  // Without a matrix, the added batch's own transformation places its vertices.
  if (!modelViewMatrix) modelViewMatrix = &quadBatch.transformationMatrix();
  const bool tinted = quadBatch.mTinted || parentAlpha != 1.0;
  // For example, parentAlpha 0.5 with a batch alpha of 0.8 scales the copied vertex alphas by 0.4.
  const double alpha = parentAlpha * quadBatch.alpha();
  const int32_t vertexID = mNumQuads * 4;
  const int32_t numQuads = quadBatch.numQuads();

  // Copying past the largest batch would overrun the vertex data: refuse before anything changes.
  if (mNumQuads + numQuads > MAX_NUM_QUADS) throw platform::RangeError("Exceeded maximum number of quads!");
  // Grows to exactly the count needed: 100 quads in use plus 50, with capacity 120, gives capacity
  // 150.
  if (mNumQuads + numQuads > capacity()) capacity(mNumQuads + numQuads);
  // The first content decides the state; compileObject and optimize check isStateChange before
  // adding more.
  if (mNumQuads == 0) {
    setBlendMode(!blendMode.empty() ? blendMode : quadBatch.blendMode());
    mTexture = quadBatch.mTexture;
    mTinted = tinted;
    mSmoothingId = quadBatch.mSmoothingId;
    mVertexData.setPremultipliedAlpha(quadBatch.mVertexData.premultipliedAlpha(), false);
  }

  quadBatch.mVertexData.copyTransformedTo(mVertexData, vertexID, modelViewMatrix, 0, numQuads * 4);
  if (alpha != 1.0) mVertexData.scaleAlpha(vertexID, alpha, numQuads * 4);

  mSyncRequired = true;
  mNumQuads += numQuads;
  // Converts only the new quads, and only when the floats of the earlier quads are current.
  appendFloats(mNumQuads - numQuads);
}

void QuadBatch::appendFloats(int32_t firstQuad) {
  // Floats are converted in quad order. Unless those of the quads before firstQuad are current,
  // nothing is converted here, and a later vertexFloats call continues from mFloatQuads.
  if (mFloatQuads != firstQuad) return;
  constexpr size_t kPerQuad = 4 * VertexData::ELEMENTS_PER_VERTEX;
  // A clone gets its vertices without a capacity change.
  if (mFloatData.size() < static_cast<size_t>(mNumQuads) * kPerQuad)
    mFloatData.resize(static_cast<size_t>(mVertexData.numVertices()) * VertexData::ELEMENTS_PER_VERTEX);
  const double* source = mVertexData.rawData().data() + firstQuad * kPerQuad;
  float* target = mFloatData.data() + firstQuad * kPerQuad;
  // The count is a multiple of four because each quad has four vertices of ELEMENTS_PER_VERTEX
  // values, so the four-at-a-time loop ends exactly at the last used quad.
  const size_t count = static_cast<size_t>(mNumQuads - firstQuad) * kPerQuad;
#if defined(__SSE2__)
  // Four values at a time; the conversion rounds as a single one does.
  for (size_t i = 0; i < count; i += 4) {
    const __m128 low = _mm_cvtpd_ps(_mm_loadu_pd(source + i));
    const __m128 high = _mm_cvtpd_ps(_mm_loadu_pd(source + i + 2));
    _mm_storeu_ps(target + i, _mm_movelh_ps(low, high));
  }
#else
  for (size_t i = 0; i < count; ++i) target[i] = static_cast<float>(source[i]);
#endif
  mFloatQuads = mNumQuads;
}

// Converts any quads not yet in float form, then returns floats for the quads in use only, not for
// the whole capacity.
std::span<const float> QuadBatch::vertexFloats() {
  appendFloats(mFloatQuads);
  return {mFloatData.data(), static_cast<size_t>(mNumQuads) * 4 * VertexData::ELEMENTS_PER_VERTEX};
}

bool QuadBatch::isStateChange(bool tinted, double parentAlpha, const textures::Texture* texture,
                              const std::string& smoothing, const std::string& blendMode, int32_t numQuads) const {
  // An empty batch accepts any state, since its first quad sets it.
  if (mNumQuads == 0) return false;
  // A full batch counts as a change, so callers start a new batch.
  if (mNumQuads + numQuads > MAX_NUM_QUADS) return true;
  // Two untextured batches differ only by blend mode; tint and smoothing do not matter without a
  // texture.
  if (!mTexture && !texture) return this->blendMode() != blendMode;
  if (!mTexture || !texture) return true;
  // One texture has one base and one repeat flag: only different textures need comparing.
  if (mTexture.get() != texture) {
    if (mTexture->base() != texture->base()) return true;
    if (mTexture->repeat() != texture->repeat()) return true;
  }
  if (this->smoothing() != smoothing) return true;
  // For example, an untinted batch and a quad drawn at parentAlpha 0.5 differ, because the
  // untinted textured program ignores the vertex colour and alpha.
  if (mTinted != (tinted || parentAlpha != 1.0)) return true;
  return this->blendMode() != blendMode;
}

// Compares only base and repeat, and expects this batch to hold a texture.
bool QuadBatch::isTextureStateChange(const textures::Texture& texture) const {
  return mTexture->base() != texture.base() || mTexture->repeat() != texture.repeat();
}

// Writes a quad's vertices right after those in use, transformed and scaled by alpha; this method
// itself does not advance mNumQuads.
void QuadBatch::addQuadDoubles(Quad& quad, double alpha, const Matrix& modelViewMatrix) {
  constexpr size_t kPerQuad = QuadVertices::NUM_FLOATS;
  // The floats are written with the doubles when those of the quads before are current.
  float* floats = mFloatQuads == mNumQuads ? mFloatData.data() + static_cast<size_t>(mNumQuads) * kPerQuad : nullptr;
  quad.batchVertexData().copyTransformedScaledTo(mVertexData, mNumQuads * 4, modelViewMatrix, alpha, floats, 0, 4,
                                                 !mFloatsOnly);
}

// Per-quad access

void QuadBatch::checkQuad(int32_t quadID) const {
  // Checks against capacity, not mNumQuads, so quads past the ones in use can be read and edited.
  if (quadID < 0 || quadID >= capacity()) throw platform::RangeError("Invalid quad index");
}

namespace {
void checkVertex(int32_t vertexID) {
  // Vertices within a quad are numbered 0 to 3.
  if (vertexID < 0 || vertexID > 3) throw platform::RangeError("Invalid vertex index");
}
}  // namespace

void QuadBatch::transformQuad(int32_t quadID, const Matrix& matrix) {
  checkQuad(quadID);
  // Transforms the quad's four vertices in place.
  mVertexData.transformVertex(quadID * 4, matrix, 4);
  invalidateFloats(quadID);
  mSyncRequired = true;
}

uint32_t QuadBatch::getVertexColor(int32_t quadID, int32_t vertexID) const {
  checkQuad(quadID);
  checkVertex(vertexID);
  return mVertexData.getColor(quadID * 4 + vertexID);
}

void QuadBatch::setVertexColor(int32_t quadID, int32_t vertexID, uint32_t color) {
  checkQuad(quadID);
  checkVertex(vertexID);
  mVertexData.setColor(quadID * 4 + vertexID, color);
  invalidateFloats(quadID);
  mSyncRequired = true;
}

double QuadBatch::getVertexAlpha(int32_t quadID, int32_t vertexID) const {
  checkQuad(quadID);
  checkVertex(vertexID);
  return mVertexData.getAlpha(quadID * 4 + vertexID);
}

void QuadBatch::setVertexAlpha(int32_t quadID, int32_t vertexID, double alpha) {
  checkQuad(quadID);
  checkVertex(vertexID);
  mVertexData.setAlpha(quadID * 4 + vertexID, alpha);
  invalidateFloats(quadID);
  mSyncRequired = true;
}

uint32_t QuadBatch::getQuadColor(int32_t quadID) const {
  checkQuad(quadID);
  return mVertexData.getColor(quadID * 4);
}

void QuadBatch::setQuadColor(int32_t quadID, uint32_t color) {
  checkQuad(quadID);
  // Writes all four vertices, while getQuadColor reads only vertex 0.
  for (int i = 0; i < 4; ++i) mVertexData.setColor(quadID * 4 + i, color);
  invalidateFloats(quadID);
  mSyncRequired = true;
}

double QuadBatch::getQuadAlpha(int32_t quadID) const {
  checkQuad(quadID);
  return mVertexData.getAlpha(quadID * 4);
}

void QuadBatch::setQuadAlpha(int32_t quadID, double alpha) {
  checkQuad(quadID);
  for (int i = 0; i < 4; ++i) mVertexData.setAlpha(quadID * 4 + i, alpha);
  invalidateFloats(quadID);
  mSyncRequired = true;
}

// The id arrives as a double and is converted with toInt32 before the range check.
void QuadBatch::setQuad(double quadID, Quad& quad) {
  const int32_t id = platform::toInt32(quadID);
  checkQuad(id);
  const int32_t vertexID = id * 4;
  // The quad's vertices go in with its own transformation and alpha, and mNumQuads is not changed.
  quad.copyVertexDataTransformedTo(mVertexData, vertexID, &quad.transformationMatrix());
  if (quad.alpha() != 1.0) mVertexData.scaleAlpha(vertexID, quad.alpha(), 4);
  invalidateFloats(id);
  mSyncRequired = true;
}

Rectangle QuadBatch::getQuadBounds(int32_t quadID, const Matrix* transformationMatrix) const {
  checkQuad(quadID);
  // A null matrix gives the bounds in the batch's own space.
  return mVertexData.getBounds(transformationMatrix, quadID * 4, 4);
}

// Capacity and buffers

void QuadBatch::capacity(int32_t value) {
  const int32_t oldCapacity = capacity();
  // An unchanged value returns before the checks.
  if (value == oldCapacity) return;
  if (value <= 0) throw platform::Error("Capacity must be > 0");
  // Values above the maximum are clamped rather than refused.
  if (value > MAX_NUM_QUADS) value = MAX_NUM_QUADS;
  // Shrinking below the quads in use drops quads from the end.
  if (mNumQuads > value) mNumQuads = value;
  invalidateFloats(mNumQuads);

  mVertexData.numVertices(value * 4);
  mFloatData.resize(static_cast<size_t>(value) * 4 * VertexData::ELEMENTS_PER_VERTEX);
  mIndexData.resize(static_cast<size_t>(value) * 6);
  // Only the new quads get indices, two triangles each; quad 2, for example, uses vertices 8 to 11
  // as 8, 9, 10 and 9, 11, 10.
  for (int32_t i = oldCapacity; i < value; ++i) {
    const uint32_t v = static_cast<uint32_t>(i) * 4;
    uint32_t* idx = mIndexData.data() + i * 6;
    idx[0] = v;
    idx[1] = v + 1;
    idx[2] = v + 2;
    idx[3] = v + 1;
    idx[4] = v + 3;
    idx[5] = v + 2;
  }
  // Buffers sized for the old capacity are dropped, and the next sync creates new ones.
  destroyBuffers();
  mSyncRequired = true;
}

void QuadBatch::expand() {
  const int32_t oldCapacity = capacity();
  if (oldCapacity >= MAX_NUM_QUADS) throw platform::Error("Exceeded maximum number of quads!");
  // Small batches jump to 16 quads and larger ones double, for example 16 to 32; the capacity
  // setter clamps the result to MAX_NUM_QUADS.
  capacity(oldCapacity < 8 ? 16 : oldCapacity * 2);
}

void QuadBatch::createBuffers() {
  destroyBuffers();
  const int32_t numVertices = mVertexData.numVertices();
  // An empty batch gets no buffers and keeps mSyncRequired as it was.
  if (numVertices == 0) return;
  auto* context = Engine::currentContext();
  if (!context) throw errors::MissingContextError();

  // The vertex buffer covers the whole capacity, so later syncs can upload the used part into it
  // in place.
  mVertexBuffer = context->createVertexBuffer(numVertices, VertexData::ELEMENTS_PER_VERTEX, "staticDraw");
  if (mFloatsOnly) {
    // Its doubles are not current: the floats of the quads in use are, and only those are drawn.
    vertexFloats();
    mVertexBuffer->uploadFromFloats(mFloatData, 0, numVertices);
  } else {
    mVertexBuffer->uploadFromVector(mVertexData.rawData(), 0, numVertices);
  }
  // The index buffer holds indices for every quad of the capacity; drawing chooses how many
  // triangles to use.
  mIndexBuffer = context->createIndexBuffer(static_cast<int32_t>(mIndexData.size()), "staticDraw");
  mIndexBuffer->uploadFromVector(mIndexData, 0, static_cast<int32_t>(mIndexData.size()));
  mSyncRequired = false;
}

void QuadBatch::destroyBuffers() {
  if (mVertexBuffer) {
    mVertexBuffer->dispose();
    mVertexBuffer.reset();
  }
  if (mIndexBuffer) {
    mIndexBuffer->dispose();
    mIndexBuffer.reset();
  }
}

// Creates buffers on first use or after destroyBuffers, and otherwise uploads into the existing
// vertex buffer. Indices are not uploaded again, since they change only with capacity, and a
// capacity change destroys the buffers.
void QuadBatch::syncBuffers() {
  if (!mVertexBuffer) {
    createBuffers();
  } else {
    // Only the quads in use are drawn, so only they need to reach the GPU; most are converted already.
    mVertexBuffer->uploadFromFloats(vertexFloats(), 0, mNumQuads * 4);
    mSyncRequired = false;
  }
}

void QuadBatch::prepareBuffers() {
  // Nothing happens when the batch is empty, already current or without a valid context; the
  // upload then waits for a later call or for renderCustom.
  if (mNumQuads == 0 || !mSyncRequired) return;
  if (Engine* engine = Engine::current(); !engine || !engine->contextValid()) return;
  syncBuffers();
}

// Drawing

void QuadBatch::render(RenderSupport& support, double parentAlpha) {
  if (mNumQuads == 0) return;
  // A batchable batch joins the support's current batch. Otherwise the pending batch is flushed
  // first to keep the draw order, and this batch draws itself with one draw call.
  if (mBatchable) {
    support.batchQuadBatch(*this, parentAlpha);
  } else {
    support.finishQuadBatch();
    support.raiseDrawCount(1);
    renderCustom(support.mvpMatrix3D(), alpha() * parentAlpha, support.blendMode());
  }
}

void QuadBatch::renderCustom(const Matrix3D& mvpMatrix, double parentAlpha, const std::string& blendMode) {
  if (mNumQuads == 0) return;
  // Makes the GPU copy current before it is bound.
  if (mSyncRequired) syncBuffers();

  const bool pma = mVertexData.premultipliedAlpha();
  auto* context = Engine::currentContext();
  if (!context) throw errors::MissingContextError();
  // Drawing at less than full alpha needs the tinted program, which multiplies by the vertex
  // colour and vc0.
  const bool tinted = mTinted || parentAlpha != 1.0;

  // With premultiplied alpha the colour channels scale with alpha too: parentAlpha 0.5 gives {0.5,
  // 0.5, 0.5, 0.5}, and otherwise {1, 1, 1, 0.5}.
  sRenderAlpha[0] = sRenderAlpha[1] = sRenderAlpha[2] = pma ? parentAlpha : 1.0;
  sRenderAlpha[3] = parentAlpha;

  // An empty blend mode argument falls back to the batch's own.
  RenderSupport::setBlendFactors(pma, !blendMode.empty() ? blendMode : this->blendMode());

  context->setProgram(getProgram(tinted));
  // vc0 holds the alpha and the registers from vc1 on hold the transposed matrix, as the shaders
  // read them.
  context->setProgramConstantsFromVector("vertex", 0, sRenderAlpha, 1);
  context->setProgramConstantsFromMatrix("vertex", 1, mvpMatrix, true);
  context->setVertexBufferAt(0, mVertexBuffer, VertexData::POSITION_OFFSET, "float2");

  // Colours are bound only for the programs that read va1: the untextured program and the tinted
  // ones.
  if (!mTexture || tinted)
    context->setVertexBufferAt(1, mVertexBuffer, VertexData::COLOR_OFFSET, "float4");

  if (mTexture) {
    context->setTextureAt(0, mTexture->base());
    context->setVertexBufferAt(2, mVertexBuffer, VertexData::TEXCOORD_OFFSET, "float2");
  }

  // Two triangles are drawn for each quad in use.
  context->drawTriangles(mIndexBuffer, 0, mNumQuads * 2);

  // Unbinding afterwards keeps this batch's texture and attributes out of the next draw.
  if (mTexture) {
    context->setTextureAt(0, nullptr);
    context->setVertexBufferAt(2, nullptr);
  }
  context->setVertexBufferAt(1, nullptr);
  context->setVertexBufferAt(0, nullptr);
}

Rectangle QuadBatch::getBounds(const DisplayObject* targetSpace, Rectangle* resultRect) const {
  Rectangle local;
  Rectangle& result = resultRect ? *resultRect : local;
  const Matrix* matrix = nullptr;
  // The batch's own space needs no matrix.
  if (targetSpace != this) {
    getTransformationMatrix(targetSpace, &sHelperMatrix);
    matrix = &sHelperMatrix;
  }
  // Only the vertices in use count.
  mVertexData.getBounds(result, matrix, 0, mNumQuads * 4);
  return result;
}

// Programs

std::shared_ptr<platform::display3D::Program3D> QuadBatch::getProgram(bool tinted) {
  // Looks the program up by name first, and assembles and registers it only when the engine has
  // none under that name.
  Engine* engine = Engine::current();
  if (!engine) throw errors::MissingContextError();
  const std::string* name;
  std::string imageName;
  if (!mTexture) {
    static const std::string quadName = QUAD_PROGRAM_NAME;
    name = &quadName;
  } else {
    // name points into the static name cache, which outlives this call.
    name = &getImageProgramNameRef(tinted, mTexture->mipMapping(), mTexture->repeat(), mTexture->format(),
                                   smoothing());
  }
  if (auto program = engine->getProgram(*name)) return program;

  std::string vertexShader, fragmentShader;
  if (!mTexture) {
    vertexShader = QUAD_VERTEX_SHADER;
    fragmentShader = QUAD_FRAGMENT_SHADER;
  } else {
    vertexShader = tinted ? TINTED_VERTEX_SHADER : PLAIN_VERTEX_SHADER;
    fragmentShader = tinted ? TINTED_FRAGMENT_SHADER : PLAIN_FRAGMENT_SHADER;
    const std::string flags = RenderSupport::getTextureLookupFlags(mTexture->format(), mTexture->mipMapping(),
                                                                   mTexture->repeat(), smoothing());
    // Replaces the five placeholder characters with the lookup flags for this texture and
    // smoothing.
    fragmentShader.replace(fragmentShader.find("<???" ">"), 5, flags);
  }
  return engine->registerProgramFromSource(*name, vertexShader, fragmentShader);
}

// Packs the state into bits that name the program. For example, tinted with mipmaps, "none"
// smoothing and "bgra" format gives 1|2|8 = 0xb, so the name is "QB_i.b".
const std::string& QuadBatch::getImageProgramNameRef(bool tinted, bool mipMap, bool repeat, const std::string& format,
                                                     const std::string& smoothing) {
  uint32_t bits = 0;
  if (tinted) bits |= 1;
  if (mipMap) bits |= 1 << 1;
  if (repeat) bits |= 1 << 2;
  // Classified exactly as the texture lookup flags are, so a name never stands for two samplers: anything
  // but "none" and "bilinear" (a null smoothing too) samples trilinear.
  if (smoothing == "none")
    bits |= 1 << 3;
  else if (smoothing != "bilinear")
    bits |= 1 << 4;
  if (format == "compressed")
    bits |= 1 << 5;
  else if (format == "compressedAlpha")
    bits |= 1 << 6;

  // Each bit pattern is formatted once, and later calls return the cached string.
  auto& cache = programNameCache();
  auto it = cache.find(bits);
  if (it == cache.end()) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "QB_i.%x", bits);
    it = cache.emplace(bits, buf).first;
  }
  return it->second;
}

std::string QuadBatch::getImageProgramName(bool tinted, bool mipMap, bool repeat, const std::string& format,
                                           const std::string& smoothing) {
  // Returns a copy of the cached name.
  return getImageProgramNameRef(tinted, mipMap, repeat, format, smoothing);
}

// Flattening

void QuadBatch::compile(DisplayObject& object, std::vector<std::shared_ptr<QuadBatch>>& quadBatches) {
  // The -1 marks the root call of compileObject.
  compileObject(object, quadBatches, -1, Matrix(), 1.0, {}, false);
}

// Merges each batch with every later batch whose state it matches, then removes the merged ones. j
// stays put after an erase, since the next batch has moved into its slot.
void QuadBatch::optimize(std::vector<std::shared_ptr<QuadBatch>>& quadBatches) {
  for (size_t i = 0; i < quadBatches.size(); ++i) {
    QuadBatch& a = *quadBatches[i];
    for (size_t j = i + 1; j < quadBatches.size();) {
      QuadBatch& b = *quadBatches[j];
      if (!a.isStateChange(b.tinted(), 1.0, b.texture().get(), b.smoothing(), b.blendMode(), b.numQuads())) {
        a.addQuadBatch(b);
        b.dispose();
        quadBatches.erase(quadBatches.begin() + static_cast<std::ptrdiff_t>(j));
      } else {
        ++j;
      }
    }
  }
}

int32_t QuadBatch::compileObject(DisplayObject& object, std::vector<std::shared_ptr<QuadBatch>>& quadBatches,
                                 int32_t quadBatchID, const Matrix& transformationMatrix, double alpha,
                                 const std::string& blendModeIn, bool ignoreCurrentFilter) {
  // Sprite3D objects are refused before anything is added.
  if (dynamic_cast<Sprite3D*>(&object))
    throw platform::IllegalOperationError("Sprite3D objects cannot be flattened");

  bool isRootObject = false;
  double objectAlpha = object.alpha();
  std::string blendMode = blendModeIn;
  auto* container = dynamic_cast<DisplayObjectContainer*>(&object);
  auto* quad = dynamic_cast<Quad*>(&object);
  auto* batch = dynamic_cast<QuadBatch*>(&object);
  auto filter = object.filter();

  // In the root call, the root's own alpha and filter are not applied, its blend mode becomes the
  // starting one, and the first batch is created or reused.
  if (quadBatchID == -1) {
    isRootObject = true;
    quadBatchID = 0;
    objectAlpha = 1.0;
    blendMode = object.blendMode();
    ignoreCurrentFilter = true;
    if (quadBatches.empty())
      quadBatches.push_back(std::make_shared<QuadBatch>());
    else
      quadBatches[0]->reset();
  }

  // With a filter, ABOVE compiles the object first so the filter output lands on top, BELOW
  // compiles it afterwards, and REPLACE uses only the output. The object is compiled again with
  // its filter ignored so the filter is not applied twice.
  if (filter && !ignoreCurrentFilter) {
    if (filter->mode() == filters::FragmentFilterMode::ABOVE)
      quadBatchID = compileObject(object, quadBatches, quadBatchID, transformationMatrix, alpha, blendMode, true);
    auto output = filter->compile(object);
    quadBatchID = compileObject(*output, quadBatches, quadBatchID, transformationMatrix, alpha, blendMode);
    if (filter->mode() == filters::FragmentFilterMode::BELOW)
      quadBatchID = compileObject(object, quadBatches, quadBatchID, transformationMatrix, alpha, blendMode, true);
  } else if (container) {
    Matrix childMatrix;
    const int32_t numChildren = container->numChildren();
    for (int32_t i = 0; i < numChildren; ++i) {
      auto child = container->getChildAt(i);
      // Children without a visible area add nothing, and an "auto" blend mode inherits the
      // parent's.
      if (!child->hasVisibleArea()) continue;
      const std::string& childBlendMode =
          child->blendMode() == "auto" ? blendMode : child->blendMode();
      // Each child's matrix is the parent's matrix combined with the child's own transformation.
      childMatrix.copyFrom(transformationMatrix);
      RenderSupport::transformMatrixForObject(childMatrix, *child);
      // Alpha accumulates down the tree: a container at 0.5 passes 0.5 to its children.
      quadBatchID = compileObject(*child, quadBatches, quadBatchID, childMatrix, alpha * objectAlpha,
                                  childBlendMode);
    }
  } else if (quad || batch) {
    std::shared_ptr<textures::Texture> texture;
    std::string smoothing;
    bool tinted;
    int32_t numQuads;
    if (quad) {
      // Plain quads keep no texture and an empty smoothing.
      if (auto* image = dynamic_cast<Image*>(quad)) {
        texture = image->texture();
        smoothing = image->smoothing();
      }
      tinted = quad->tinted();
      numQuads = 1;
    } else {
      texture = batch->mTexture;
      smoothing = batch->smoothing();
      tinted = batch->mTinted;
      numQuads = batch->mNumQuads;
    }

    QuadBatch* current = quadBatches[quadBatchID].get();
    // A state change moves on to the next batch, either one left from an earlier compile, which is
    // reset, or a newly appended one.
    if (current->isStateChange(tinted, alpha * objectAlpha, texture.get(), smoothing, blendMode, numQuads)) {
      ++quadBatchID;
      if (static_cast<int32_t>(quadBatches.size()) <= quadBatchID) quadBatches.push_back(std::make_shared<QuadBatch>());
      current = quadBatches[quadBatchID].get();
      current->reset();
    }
    if (quad)
      current->addQuad(*quad, alpha, texture, smoothing, &transformationMatrix, blendMode);
    else
      current->addQuadBatch(*batch, alpha, &transformationMatrix, blendMode);
  } else {
    throw platform::Error("Unsupported display object: " + object.className());
  }

  // After the root call, batches past the last one used are left over from an earlier, larger
  // compile and are disposed.
  if (isRootObject) {
    for (int32_t i = static_cast<int32_t>(quadBatches.size()) - 1; i > quadBatchID; --i) {
      quadBatches[i]->dispose();
      quadBatches.pop_back();
    }
  }
  // Returns the index of the batch in use, so that siblings keep filling it.
  return quadBatchID;
}

}  // namespace engine::display
