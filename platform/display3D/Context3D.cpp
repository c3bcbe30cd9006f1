/*
 * Drives a GPU drawing context over an OpenGL ES 3 surface. It owns an off-screen back buffer,
 * optionally a multisampled draw buffer resolved into a single-sample one, and maps the runtime's
 * string enums to GL values. It keeps shadow constant banks, vertex attribute slots and texture
 * slots, which drawTriangles validates and binds, and it copies each frame to the window on
 * present. When the back buffer matches the window exactly it draws straight into the window with
 * a flipped clip origin, moving in or out at a colour clear, at present, or when the surface takes
 * the window away. A link shared with every buffer, texture and program it creates carries
 * liveness, error checking, statistics and scratch bytes. configureBackBuffer must run before
 * clear, drawTriangles, present or drawToBitmapData succeed on the back buffer.
 */
#include "platform/display3D/Context3D.h"

#include <GLES3/gl3.h>
#include <GLES2/gl2ext.h>
#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/Errors.h"
#include "platform/GLSurface.h"
#include "platform/display/BitmapData.h"
#include "platform/display3D/ContextLink.h"
#include "platform/display3D/IndexBuffer3D.h"
#include "platform/display3D/Program3D.h"
#include "platform/display3D/Stage3D.h"
#include "platform/display3D/VertexBuffer3D.h"
#include "platform/display3D/textures/RectangleTexture.h"
#include "platform/display3D/textures/Texture.h"
#include "platform/geom/Matrix3D.h"
#include "platform/geom/Rectangle.h"

namespace platform::display3D {
namespace {

// Pairs a runtime string with its GL value for the lookup tables below.
struct Name {
  std::string_view name;
  GLenum value;
};

// Linear search of a small table, where the first match wins. An unknown name throws ArgumentError
// quoting at most 40 characters of it, so oversized input cannot bloat the message.
template <std::size_t N>
GLenum lookup(const Name (&table)[N], std::string_view name, const char* what) {
  for (const Name& n : table) {
    if (n.name == name) return n.value;
  }
  throw ArgumentError(std::string(what) + ": unknown value \"" + std::string(name.substr(0, 40)) + "\"", 2008);
}

// The same names serve both the source and the destination factor.
const Name kBlendFactors[] = {
    {"zero", GL_ZERO},
    {"one", GL_ONE},
    {"sourceColor", GL_SRC_COLOR},
    {"oneMinusSourceColor", GL_ONE_MINUS_SRC_COLOR},
    {"sourceAlpha", GL_SRC_ALPHA},
    {"oneMinusSourceAlpha", GL_ONE_MINUS_SRC_ALPHA},
    {"destinationColor", GL_DST_COLOR},
    {"oneMinusDestinationColor", GL_ONE_MINUS_DST_COLOR},
    {"destinationAlpha", GL_DST_ALPHA},
    {"oneMinusDestinationAlpha", GL_ONE_MINUS_DST_ALPHA},
};

const Name kCompareModes[] = {
    {"always", GL_ALWAYS}, {"equal", GL_EQUAL}, {"greater", GL_GREATER}, {"greaterEqual", GL_GEQUAL},
    {"less", GL_LESS},     {"lessEqual", GL_LEQUAL}, {"never", GL_NEVER}, {"notEqual", GL_NOTEQUAL},
};

// "none" maps to GL_NONE, which setCulling reads as culling off.
const Name kFaces[] = {{"none", GL_NONE}, {"front", GL_FRONT}, {"back", GL_BACK}, {"frontAndBack", GL_FRONT_AND_BACK}};

// Buffers only learn whether the usage is dynamic.
const Name kUsages[] = {{"staticDraw", GL_STATIC_DRAW}, {"dynamicDraw", GL_DYNAMIC_DRAW}};

// Uncompressed names all share 8 bits per channel here.
const Name kFormats[] = {{"bgra", GL_RGBA8},           {"bgraPacked4444", GL_RGBA8}, {"bgrPacked565", GL_RGBA8},
                         {"rgbaHalfFloat", GL_RGBA8},  {"compressed", 1},            {"compressedAlpha", 2}};

// True only for positive values with a single bit set. 256 & 255 is 0, so 256 passes; 96 & 95 is
// 64, so 96 fails, and 0 and negatives fail.
bool isPowerOfTwo(int v) { return v > 0 && (v & (v - 1)) == 0; }

// A pixel coordinate from a double: rounded, kept in a sane range, NaN as 0.
int pixelCoordinate(double v) {
  if (std::isnan(v)) return 0;
  // Clamping before the cast keeps infinities and huge values inside int range. floor(x + 0.5)
  // rounds halves upward, so 2.5 gives 3 and -2.5 gives -2.
  return int(std::floor(std::clamp(v, -65536.0, 65536.0) + 0.5));
}

bool hasExtension(const char* name) {
  GLint count = 0;
  // ES 3 lists extensions by index rather than in one string. The exact strcmp means a longer name
  // that merely starts with the wanted one does not match.
  glGetIntegerv(GL_NUM_EXTENSIONS, &count);
  for (GLint i = 0; i < count; ++i) {
    const char* e = reinterpret_cast<const char*>(glGetStringi(GL_EXTENSIONS, GLuint(i)));
    if (e && std::strcmp(e, name) == 0) return true;
  }
  return false;
}

// Whether the window's default framebuffer has exactly the back buffer's format: 8 bits per channel,
// alpha included, and no depth or stencil that would take part in drawing.
bool windowHasBackBufferFormat() {
  // The attachment queries read the bound framebuffer, so the default one is bound first. The
  // previous binding is not restored.
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  // An attachment reporting no object counts as 0 bits, so a missing depth or stencil buffer
  // passes and a missing colour channel fails.
  auto bits = [](GLenum attachment, GLenum size) {
    GLint type = GL_NONE, value = 0;
    glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, attachment, GL_FRAMEBUFFER_ATTACHMENT_OBJECT_TYPE, &type);
    if (type != GL_NONE) glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, attachment, size, &value);
    return value;
  };
  const bool fits = bits(GL_BACK, GL_FRAMEBUFFER_ATTACHMENT_RED_SIZE) == 8 &&
                    bits(GL_BACK, GL_FRAMEBUFFER_ATTACHMENT_GREEN_SIZE) == 8 &&
                    bits(GL_BACK, GL_FRAMEBUFFER_ATTACHMENT_BLUE_SIZE) == 8 &&
                    bits(GL_BACK, GL_FRAMEBUFFER_ATTACHMENT_ALPHA_SIZE) == 8 &&
                    bits(GL_DEPTH, GL_FRAMEBUFFER_ATTACHMENT_DEPTH_SIZE) == 0 &&
                    bits(GL_STENCIL, GL_FRAMEBUFFER_ATTACHMENT_STENCIL_SIZE) == 0;
  // Any GL errors raised by the queries are drained so a later check does not report them against
  // another call.
  while (glGetError() != GL_NO_ERROR) {
  }
  return fits;
}

std::string glString(GLenum which) {
  const GLubyte* s = glGetString(which);
  // A null result becomes an empty string rather than a null pointer dereference.
  return s ? reinterpret_cast<const char*>(s) : "";
}

// Returns true for "fragment" and false for "vertex"; any other string throws.
bool isProgramType(std::string_view type, const char* what) {
  if (type == "vertex") return false;
  if (type == "fragment") return true;
  throw ArgumentError(std::string(what) + ": unknown program type", 2008);
}

}  // namespace

// The context is built with new and owned by a shared pointer from the start.
std::shared_ptr<Context3D> Context3D::create(GLSurface& surface, std::string profile) {
  return std::shared_ptr<Context3D>(new Context3D(surface, std::move(profile)));
}

Context3D::Context3D(GLSurface& surface, std::string profile)
    : mSurface(&surface), mLink(std::make_shared<ContextLink>(surface)), mProfile(std::move(profile)) {
  // Every GL query and setting below acts on the current context, so the surface's context is made
  // current first.
  surface.makeCurrent();
  GLint value = 0;
  glGetIntegerv(GL_MAX_TEXTURE_SIZE, &value);
  // The texture limit is the smaller of the GPU's maximum and the profile's cap. A GPU reporting
  // 16384 gives 2048 under either baseline profile and 4096 under any other profile name.
  int profileLimit = (mProfile == "baselineConstrained" || mProfile == "baseline") ? 2048 : 4096;
  mMaxTextureSize = std::min(int(value), profileLimit);
  glGetIntegerv(GL_MAX_SAMPLES, &value);
  mMaxSamples = value;
  // The back buffer is ours to size: the window's size decides, not the profile's texture limit.
  GLint dims[2] = {0, 0};
  // The back buffer limit is the smallest of the renderbuffer maximum and both viewport
  // dimensions. For example, 16384 with viewport limits 8192 by 8192 gives 8192.
  glGetIntegerv(GL_MAX_RENDERBUFFER_SIZE, &value);
  glGetIntegerv(GL_MAX_VIEWPORT_DIMS, dims);
  mMaxBackBufferSize = std::min({int(value), int(dims[0]), int(dims[1])});
  mHasS3TC = hasExtension("GL_EXT_texture_compression_s3tc");
  // mHasS3TC records what the hardware offers, while the link's flag is what setUsesS3TC may later
  // turn off.
  mLink->s3tc = mHasS3TC;
  mLink->anisotropic = hasExtension("GL_EXT_texture_filter_anisotropic");
  // maxAnisotropy is read only when the extension is present; otherwise the link's own value
  // stands.
  if (mLink->anisotropic) glGetFloatv(GL_MAX_TEXTURE_MAX_ANISOTROPY_EXT, &mLink->maxAnisotropy);
  // Drawing into the window needs its rows flipped on the GPU, as the shaders mirror them for
  // framebuffers whose top row is row 0.
  if (hasExtension("GL_EXT_clip_control")) {
    // The entry point may still come back null. Every later use checks mClipControl, so a null
    // pointer just means no direct drawing into the window.
    mClipControl = reinterpret_cast<void (*)(unsigned, unsigned)>(SDL_GL_GetProcAddress("glClipControlEXT"));
    // A context made before this one on the same GL context may have left it flipped.
    if (mClipControl) mClipControl(GL_LOWER_LEFT_EXT, GL_NEGATIVE_ONE_TO_ONE_EXT);
  }
  // Direct window drawing needs all three conditions. Without them every frame is drawn off-screen
  // and blitted to the window in present.
  mWindowUsable = mClipControl && surface.keepsFrameAfterSwap() && windowHasBackBufferFormat();

  std::string renderer = glString(GL_RENDERER);
  // A renderer name containing any of these substrings gets the "Software " prefix in driverInfo.
  bool software = renderer.find("llvmpipe") != std::string::npos || renderer.find("softpipe") != std::string::npos ||
                  renderer.find("SwiftShader") != std::string::npos || renderer.find("Software") != std::string::npos;
  std::string description = "OpenGL ES (" + glString(GL_VENDOR) + ", " + renderer + ", " + glString(GL_VERSION) + ")";
  mDriverInfo = software ? "Software " + description : description;

  // One vertex array object stays bound for the context's life, and the attribute pointers that
  // drawTriangles sets live in it.
  glGenVertexArrays(1, &mVertexArray);
  glBindVertexArray(mVertexArray);
  // Rows are drawn mirrored (top row first), which turns screen-clockwise triangles counter-clockwise.
  glFrontFace(GL_CCW);
  // Blending stays enabled with ONE, ZERO, which writes the source unchanged, so setBlendFactors
  // alone changes the blend.
  glEnable(GL_BLEND);
  glBlendFunc(GL_ONE, GL_ZERO);
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LESS);
  glDepthMask(GL_TRUE);
  glDisable(GL_CULL_FACE);
  // An alignment of 1 lets reads and uploads use tightly packed rows of any width, such as
  // drawToBitmapData's rows of w * 4 bytes.
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  // Only a context able to use the window registers as its holder, with leaveWindow as the
  // callback for when the window is taken back.
  if (mWindowUsable) surface.setWindowHolder(this, [this] { leaveWindow(); });
}

Context3D::~Context3D() {
  // A lost context let go of the surface already, which may be gone by now.
  if (mLink->alive) {
    // The window is given up first so its callback cannot reach this object during or after
    // destruction.
    mSurface->dropWindowHolder(this);
    mSurface->makeCurrent();
    // Cleanup runs with the context current. Putting the clip origin back to lower-left leaves the
    // GL context as other users expect it.
    releaseBackBuffer();
    setClipOrigin(false);
    glDeleteVertexArrays(1, &mVertexArray);
    // Only created sampler objects are deleted; unused cache slots hold 0.
    for (unsigned& s : mSamplers) {
      if (s) glDeleteSamplers(1, &s);
    }
    // The link is shared with every resource made here, so all of them see the context as dead
    // from now on.
    mLink->alive = false;
  }
}

const std::string& Context3D::driverInfo() const {
  // Asked every frame by the engine: hand out stored strings, never a fresh copy.
  static const std::string disposed = "Disposed";
  return mLink->alive ? mDriverInfo : disposed;
}

bool Context3D::enableErrorChecking() const { return mLink->errorChecking; }

void Context3D::setEnableErrorChecking(bool value) { mLink->errorChecking = value; }

const RenderStatistics& Context3D::statistics() const { return mLink->frame; }

// The link decides what a dead context throws.
void Context3D::requireLive(const char* what) const {
  mLink->use(what);
}

void Context3D::requireTarget(const char* what) const {
  // With a texture target, only its disposal matters. With the back buffer, a zero draw
  // framebuffer means it was never configured, was released, or was lost.
  if (mRenderTarget ? mRenderTarget->mDisposed : !mDrawFramebuffer) {
    throw Error(std::string(what) + (mRenderTarget ? ": the render target was disposed" : ": the back buffer is not configured"), 3694);
  }
}

bool Context3D::usesS3TC() const { return mLink->s3tc; }

// Asking for S3TC without the hardware extension leaves the flag false.
void Context3D::setUsesS3TC(bool value) { mLink->s3tc = value && mHasS3TC; }

void Context3D::releaseBackBuffer() {
  // Without multisampling the draw and resolve framebuffers are one object, so it is deleted only
  // once.
  if (mDrawFramebuffer && mDrawFramebuffer != mResolveFramebuffer) glDeleteFramebuffers(1, &mDrawFramebuffer);
  if (mResolveFramebuffer) glDeleteFramebuffers(1, &mResolveFramebuffer);
  // Slot 0 holds the resolve colour, slot 1 the multisampled colour and slot 2 the depth-stencil.
  // Each is zeroed so a repeated release skips it.
  for (unsigned& rb : mRenderbuffers) {
    if (rb) glDeleteRenderbuffers(1, &rb);
    rb = 0;
  }
  mDrawFramebuffer = mResolveFramebuffer = 0;
  mBackBufferWidth = mBackBufferHeight = 0;
  // With no back buffer, nothing is in the window.
  mInWindow = false;
}

void Context3D::configureBackBuffer(int width, int height, int antiAlias, bool enableDepthAndStencil,
                                    bool wantsBestResolution) {
  requireLive("Context3D.configureBackBuffer");
  // The size is checked before anything is released, so a bad size leaves the existing back buffer
  // intact.
  if (width < 1 || height < 1 || width > mMaxBackBufferSize || height > mMaxBackBufferSize) {
    throw ArgumentError("Context3D.configureBackBuffer: bad size", 3669);
  }
  releaseBackBuffer();
  int samples = 0;
  // The sample count is a power of two starting at 2, doubled while below antiAlias and within the
  // GPU maximum. antiAlias 1 gives 2, antiAlias 3 with a maximum of 8 gives 4, and antiAlias 16
  // with a maximum of 4 gives 4. antiAlias 0, or a GPU with fewer than 2 samples, means no
  // multisampling.
  if (antiAlias > 0 && mMaxSamples >= 2) {
    samples = 2;
    while (samples < antiAlias && samples * 2 <= mMaxSamples) samples *= 2;
  }
  // Allocates storage at the back buffer size into the given slot; a sample count of 0 gives
  // single-sampled storage.
  auto renderbuffer = [&](int slot, int sampleCount, GLenum format) {
    glGenRenderbuffers(1, &mRenderbuffers[std::size_t(slot)]);
    glBindRenderbuffer(GL_RENDERBUFFER, mRenderbuffers[std::size_t(slot)]);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, sampleCount, format, width, height);
    return mRenderbuffers[std::size_t(slot)];
  };
  glGenFramebuffers(1, &mResolveFramebuffer);
  glBindFramebuffer(GL_FRAMEBUFFER, mResolveFramebuffer);
  // The resolve framebuffer always has single-sampled colour. It is what present blits from and
  // what drawToBitmapData reads.
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, renderbuffer(0, 0, GL_RGBA8));
  if (samples == 0) {
    mDrawFramebuffer = mResolveFramebuffer;
  } else {
    glGenFramebuffers(1, &mDrawFramebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, mDrawFramebuffer);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, renderbuffer(1, samples, GL_RGBA8));
  }
  // Depth-stencil attaches to whichever framebuffer is bound now, which is the draw one, with the
  // same sample count as its colour buffer.
  if (enableDepthAndStencil) {
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER,
                              renderbuffer(2, samples, GL_DEPTH24_STENCIL8));
  }
  // The check covers the draw framebuffer. On failure everything already allocated is released,
  // leaving the context unconfigured.
  if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
    releaseBackBuffer();
    throw Error("Context3D.configureBackBuffer: the GPU refused the back buffer");
  }
  mSamples = samples;
  // A new buffer has nothing to resolve until something draws into it.
  mResolved = false;
  mDepthAndStencil = enableDepthAndStencil;
  mBackBufferWidth = width;
  mBackBufferHeight = height;
  // The window is chosen here already, so the first frame can go straight into it.
  mInWindow = windowFits();
  // If a texture target is still set it stays bound; otherwise the new back buffer is bound.
  bindTarget();
  mLink->check("Context3D.configureBackBuffer");
}

bool Context3D::windowFits() const {
  // Direct drawing is ruled out by multisampling, by depth-stencil, or while another holder has
  // the window. A set stage must be visible at pixel 0,0, and the back buffer must be exactly the
  // drawable's size.
  if (!mWindowUsable || mSamples != 0 || mDepthAndStencil || !mSurface->holdsWindow(this)) return false;
  if (mStage3D && (!mStage3D->visible || pixelCoordinate(mStage3D->x) != 0 || pixelCoordinate(mStage3D->y) != 0)) {
    return false;
  }
  return mBackBufferWidth == mSurface->drawableWidth() && mBackBufferHeight == mSurface->drawableHeight();
}

void Context3D::setClipOrigin(bool upperLeft) {
  // Does nothing when the origin is unchanged or clip control is missing, in which case
  // mClipUpperLeft stays false.
  if (upperLeft == mClipUpperLeft || !mClipControl) return;
  mClipControl(upperLeft ? GL_UPPER_LEFT_EXT : GL_LOWER_LEFT_EXT, GL_NEGATIVE_ONE_TO_ONE_EXT);
  mClipUpperLeft = upperLeft;
}

// Runs when the surface takes the window away. The window's pixels are copied into the resolve
// buffer with destination y running from the height down to 0. That turns the rows over, so the
// off-screen buffer holds the frame top row first.
void Context3D::leaveWindow() {
  if (!mInWindow || !mLink->alive) return;
  mSurface->makeCurrent();
  // The bindings and scissor state are saved because this may run in the middle of other drawing
  // on the same GL context.
  GLint read = 0, draw = 0;
  glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &read);
  glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &draw);
  const GLboolean scissor = glIsEnabled(GL_SCISSOR_TEST);
  // A scissor would clip the blit.
  glDisable(GL_SCISSOR_TEST);
  glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, mResolveFramebuffer);
  glBlitFramebuffer(0, 0, mBackBufferWidth, mBackBufferHeight, 0, mBackBufferHeight, mBackBufferWidth, 0,
                    GL_COLOR_BUFFER_BIT, GL_NEAREST);
  mInWindow = false;
  // When the window was this context's bound target and no present is running, bindTarget moves
  // drawing off-screen and restores this context's scissor and clip origin. During a present, or
  // when something else was bound, the saved bindings are put back, which keeps the window bound
  // for the swap's hooks.
  if (draw == 0 && !mPresenting) {
    // The window was bound as this context's target: drawing goes on in the off-screen buffer.
    bindTarget();
    return;
  }
  glBindFramebuffer(GL_READ_FRAMEBUFFER, GLuint(read));
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, GLuint(draw));
  if (scissor) glEnable(GL_SCISSOR_TEST);
}

// Every change of target, window state or back buffer ends here: bind the framebuffer, set the
// viewport, then fix the clip origin and scissor to match.
void Context3D::bindTarget() {
  if (mRenderTarget) {
    glBindFramebuffer(GL_FRAMEBUFFER, mRenderTarget->mFramebuffer);
    glViewport(0, 0, mRenderTarget->width(), mRenderTarget->height());
  } else {
    // Framebuffer 0 is the window.
    glBindFramebuffer(GL_FRAMEBUFFER, mInWindow ? 0 : mDrawFramebuffer);
    glViewport(0, 0, mBackBufferWidth, mBackBufferHeight);
  }
  // The upper-left origin applies only while drawing into the window with no texture target.
  // Texture targets and the off-screen buffer already have their top row at row 0.
  setClipOrigin(!mRenderTarget && mInWindow);
  // The scissor's rows depend on the target, so the scissor is reapplied after each rebind.
  applyScissor();
}

void Context3D::applyScissor() {
  if (!mScissorOn) {
    glDisable(GL_SCISSOR_TEST);
    return;
  }
  // Edges are rounded and clamped at 0 one by one, and a negative extent becomes 0, so the scissor
  // may be empty but never negative. For x -3.4 and width 10, x0 is 0 and x1 is 7, giving a width
  // of 7.
  auto edge = [](double v) { return std::max(0, pixelCoordinate(v)); };
  int x0 = edge(mScissor[0]), y0 = edge(mScissor[1]);
  int x1 = edge(mScissor[0] + mScissor[2]), y1 = edge(mScissor[1] + mScissor[3]);
  const int height = std::max(0, y1 - y0);
  // The window counts its rows from the bottom.
  const int bottom = !mRenderTarget && mInWindow ? mBackBufferHeight - y0 - height : y0;
  // In the window y is flipped: with a back buffer 600 high, a scissor at y 100 and 50 high starts
  // at row 450.
  glEnable(GL_SCISSOR_TEST);
  glScissor(x0, bottom, std::max(0, x1 - x0), height);
}

void Context3D::clear(double red, double green, double blue, double alpha, double depth, std::uint32_t stencil,
                      std::uint32_t mask) {
  requireLive("Context3D.clear");
  requireTarget("Context3D.clear");
  // A frame starts with a clear of its colours: nothing of the last frame is left to move, so this is
  // where the back buffer goes into the window or out of it.
  if (!mRenderTarget && (mask & 1) && windowFits() != mInWindow) {
    // windowFits is asked again at each colour clear of the back buffer, so a moved, hidden or
    // resized stage or window takes effect from that frame on.
    mInWindow = !mInWindow;
    bindTarget();
  }
  GLbitfield bits = 0;
  if (mask & 1) bits |= GL_COLOR_BUFFER_BIT;
  if (mask & 2) bits |= GL_DEPTH_BUFFER_BIT;
  if (mask & 4) bits |= GL_STENCIL_BUFFER_BIT;
  // Each value is clamped to 0..1, and NaN becomes 0. Only the low 8 bits of the stencil value are
  // used.
  auto unit = [](double v) { return GLfloat(std::isnan(v) ? 0.0 : std::clamp(v, 0.0, 1.0)); };
  glClearColor(unit(red), unit(green), unit(blue), unit(alpha));
  glClearDepthf(unit(depth));
  glClearStencil(GLint(stencil & 0xff));
  // The whole target is cleared, whatever the scissor and write masks say.
  GLboolean colorMask[4];
  // The colour and depth write masks are read so they can be put back after the clear.
  GLboolean depthMask;
  glGetBooleanv(GL_COLOR_WRITEMASK, colorMask);
  glGetBooleanv(GL_DEPTH_WRITEMASK, &depthMask);
  glDisable(GL_SCISSOR_TEST);
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  glDepthMask(GL_TRUE);
  glStencilMask(0xff);
  glClear(bits);
  // A clear of the back buffer leaves the resolve copy stale.
  if (!mRenderTarget) mResolved = false;
  glColorMask(colorMask[0], colorMask[1], colorMask[2], colorMask[3]);
  glDepthMask(depthMask);
  applyScissor();
  mLink->check("Context3D.clear");
}

void Context3D::resolveBackBuffer() {
  // A read-back after present finds the frame resolved already.
  if (mSamples == 0 || mResolved) return;
  // The scissor is turned off so the whole buffer resolves. The framebuffer bindings left behind
  // are rebound by callers through bindTarget.
  mResolved = true;
  glDisable(GL_SCISSOR_TEST);
  glBindFramebuffer(GL_READ_FRAMEBUFFER, mDrawFramebuffer);
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, mResolveFramebuffer);
  glBlitFramebuffer(0, 0, mBackBufferWidth, mBackBufferHeight, 0, 0, mBackBufferWidth, mBackBufferHeight,
                    GL_COLOR_BUFFER_BIT, GL_NEAREST);
}

void Context3D::present() {
  requireLive("Context3D.present");
  // Unlike requireTarget, a texture target being set does not block present; only the back buffer
  // matters.
  if (!mDrawFramebuffer) throw Error("Context3D.present: the back buffer is not configured", 3694);
  // Set while the swap's hooks run: the window stays bound for them if the back buffer moves out.
  struct Presenting {
    // The destructor clears the flag on every exit, including an exception thrown by the swap.
    bool& flag;
    explicit Presenting(bool& f) : flag(f) { flag = true; }
    ~Presenting() { flag = false; }
  } presenting(mPresenting);
  // No scissor may clip the clear or blit to the window.
  glDisable(GL_SCISSOR_TEST);
  // Moved or resized since the frame's clear: the window no longer shows the back buffer as it is.
  if (mInWindow && !windowFits()) leaveWindow();
  // When still in the window, the frame is already in place and only the swap is left.
  if (mInWindow) {
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    // Others drawing into the window before the swap expect the usual clip origin.
    setClipOrigin(false);
    // A swap of the offscreen driver's window waits for nothing: without this the software rasteriser
    // queues every frame's work and buffers, and the heap grows by most of a megabyte a frame.
    glFinish();
    mSurface->swap();
    // endFrame rebinds the target, which switches the clip origin back for the next frame.
    endFrame();
    return;
  }
  // Off the window, a multisampled frame must be resolved before it can be blitted.
  resolveBackBuffer();
  int windowWidth = mSurface->drawableWidth(), windowHeight = mSurface->drawableHeight();
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  // The back buffer's top row goes to the top of the surface, placed at the stage's position.
  int left = mStage3D ? pixelCoordinate(mStage3D->x) : 0;
  int top = mStage3D ? pixelCoordinate(mStage3D->y) : 0;
  // A hidden stage still swaps, so the window shows only the black clear.
  const bool shown = !mStage3D || mStage3D->visible;
  // A copy that covers the whole window overwrites every pixel: clearing first would only cost a pass.
  const bool covered = shown && left <= 0 && top <= 0 && left + mBackBufferWidth >= windowWidth &&
                       top + mBackBufferHeight >= windowHeight;
  // Anything else is cleared to opaque black first, so areas outside the back buffer do not keep
  // earlier content.
  if (!covered) {
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
  }
  if (shown) {
    glBindFramebuffer(GL_READ_FRAMEBUFFER, mResolveFramebuffer);
    // Destination y runs from windowHeight - top down to windowHeight - top - height, which flips
    // the rows. For a window 600 high, top 100 and a back buffer 400 high, the rows run from 500
    // down to 100.
    glBlitFramebuffer(0, 0, mBackBufferWidth, mBackBufferHeight, left, windowHeight - top, left + mBackBufferWidth,
                      windowHeight - top - mBackBufferHeight, GL_COLOR_BUFFER_BIT, GL_NEAREST);
  }
  mSurface->swap();
  endFrame();
}

// The target is rebound after the swap, then the frame's statistics move to mLastFrame and start
// again from zero.
void Context3D::endFrame() {
  bindTarget();
  mLink->check("Context3D.present");
  mLastFrame = mLink->frame;
  mLink->frame = {};
}

void Context3D::setBlendFactors(std::string_view sourceFactor, std::string_view destinationFactor) {
  // Both names are looked up before the liveness check, so a bad name throws ArgumentError even on
  // a lost context.
  GLenum source = lookup(kBlendFactors, sourceFactor, "Context3D.setBlendFactors");
  GLenum destination = lookup(kBlendFactors, destinationFactor, "Context3D.setBlendFactors");
  requireLive("Context3D.setBlendFactors");
  glBlendFunc(source, destination);
}

void Context3D::setColorMask(bool red, bool green, bool blue, bool alpha) {
  requireLive("Context3D.setColorMask");
  // clear overrides the mask only for its own duration and then puts it back.
  glColorMask(red, green, blue, alpha);
}

void Context3D::setDepthTest(bool depthMask, std::string_view passCompareMode) {
  GLenum compare = lookup(kCompareModes, passCompareMode, "Context3D.setDepthTest");
  requireLive("Context3D.setDepthTest");
  glDepthMask(depthMask);
  // GL writes no depth with the test off, so the test stays on whenever depth is written.
  if (compare == GL_ALWAYS && !depthMask) {
    glDisable(GL_DEPTH_TEST);
  } else {
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(compare);
  }
}

void Context3D::setCulling(std::string_view triangleFaceToCull) {
  // GL_NONE turns culling off; any other face enables culling of it.
  GLenum face = lookup(kFaces, triangleFaceToCull, "Context3D.setCulling");
  requireLive("Context3D.setCulling");
  if (face == GL_NONE) {
    glDisable(GL_CULL_FACE);
  } else {
    glEnable(GL_CULL_FACE);
    glCullFace(face);
  }
}

void Context3D::setScissorRectangle(const geom::Rectangle* rectangle) {
  requireLive("Context3D.setScissorRectangle");
  // Null turns the scissor off but keeps the last rectangle stored.
  mScissorOn = rectangle != nullptr;
  // The rectangle is kept as doubles; applyScissor rounds it on each rebind.
  if (rectangle) mScissor = {rectangle->x, rectangle->y, rectangle->width, rectangle->height};
  applyScissor();
}

void Context3D::setRenderToTexture(const std::shared_ptr<textures::TextureBase>& texture, bool enableDepthAndStencil,
                                   int antiAlias, int surfaceSelector, int colorOutputIndex) {
  requireLive("Context3D.setRenderToTexture");
  if (!texture) throw ArgumentError("Context3D.setRenderToTexture: texture must not be null", 2007);
  // A texture from another context's link, or one already disposed, is refused.
  if (texture->mLink != mLink || texture->mDisposed) throw Error("Context3D.setRenderToTexture: stale texture", 3694);
  if (texture->mCompressed) throw ArgumentError("Context3D.setRenderToTexture: compressed textures cannot be drawn to", 3673);
  if (surfaceSelector != 0 || colorOutputIndex != 0) throw RangeError("Context3D.setRenderToTexture: bad surface", 3773);
  // The framebuffer is made on the texture's first use as a target and is kept with the texture.
  if (!texture->mFramebuffer) {
    glGenFramebuffers(1, &texture->mFramebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, texture->mFramebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture->mName, 0);
  }
  glBindFramebuffer(GL_FRAMEBUFFER, texture->mFramebuffer);
  // The depth-stencil buffer, at the texture's size, is made on the first request and kept. A
  // later call without depth attaches 0 but does not delete it.
  if (enableDepthAndStencil && !texture->mDepthStencil) {
    glGenRenderbuffers(1, &texture->mDepthStencil);
    glBindRenderbuffer(GL_RENDERBUFFER, texture->mDepthStencil);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, texture->width(), texture->height());
  }
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER,
                            enableDepthAndStencil ? texture->mDepthStencil : 0);
  // On failure the previous target is bound again, and mRenderTarget keeps its old value.
  if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
    bindTarget();
    throw Error("Context3D.setRenderToTexture: the GPU cannot draw to this texture");
  }
  (void)antiAlias;  // texture targets are drawn without multisampling
  // bindTarget gives the texture's size as the viewport and leaves the window's flipped clip
  // origin.
  mRenderTarget = texture;
  bindTarget();
}

void Context3D::setRenderToBackBuffer() {
  requireLive("Context3D.setRenderToBackBuffer");
  // The back buffer becomes the target again, in the window or off-screen as mInWindow says.
  mRenderTarget.reset();
  bindTarget();
}

std::shared_ptr<VertexBuffer3D> Context3D::createVertexBuffer(int numVertices, int data32PerVertex,
                                                              std::string_view bufferUsage) {
  GLenum usage = lookup(kUsages, bufferUsage, "Context3D.createVertexBuffer");
  requireLive("Context3D.createVertexBuffer");
  // Allowed sizes are 1 to 65536 vertices, each of 1 to 64 32-bit values.
  if (numVertices < 1 || numVertices > 65536 || data32PerVertex < 1 || data32PerVertex > 64) {
    throw ArgumentError("Context3D.createVertexBuffer: bad size", 3670);
  }
  return std::shared_ptr<VertexBuffer3D>(new VertexBuffer3D(mLink, numVertices, data32PerVertex, usage == GL_DYNAMIC_DRAW));
}

std::shared_ptr<IndexBuffer3D> Context3D::createIndexBuffer(int numIndices, std::string_view bufferUsage) {
  GLenum usage = lookup(kUsages, bufferUsage, "Context3D.createIndexBuffer");
  requireLive("Context3D.createIndexBuffer");
  // Allowed sizes are 1 to 524287 indices.
  if (numIndices < 1 || numIndices > 524287) throw ArgumentError("Context3D.createIndexBuffer: bad size", 3671);
  return std::shared_ptr<IndexBuffer3D>(new IndexBuffer3D(mLink, numIndices, usage == GL_DYNAMIC_DRAW));
}

std::shared_ptr<Program3D> Context3D::createProgram() {
  requireLive("Context3D.createProgram");
  return std::shared_ptr<Program3D>(new Program3D(mLink));
}

std::shared_ptr<textures::Texture> Context3D::createTexture(int width, int height, std::string_view format,
                                                            bool optimizeForRenderToTexture, int streamingLevels) {
  GLenum kind = lookup(kFormats, format, "Context3D.createTexture");
  requireLive("Context3D.createTexture");
  // Both sides must be powers of two and within mMaxTextureSize. 512 by 256 passes; 300 by 256
  // fails.
  if (!isPowerOfTwo(width) || !isPowerOfTwo(height) || width > mMaxTextureSize || height > mMaxTextureSize) {
    throw ArgumentError("Context3D.createTexture: the size must be a power of two up to " +
                            std::to_string(mMaxTextureSize), 3683);
  }
  // The values 1 and 2 from kFormats mark compressed formats. They are replaced by a real GL
  // format: S3TC when the link allows it, ETC2 otherwise.
  bool compressed = kind == 1 || kind == 2;
  GLenum internal = kind;
  if (kind == 1) internal = mLink->s3tc ? GL_COMPRESSED_RGB_S3TC_DXT1_EXT : GL_COMPRESSED_RGB8_ETC2;
  if (kind == 2) internal = mLink->s3tc ? GL_COMPRESSED_RGBA_S3TC_DXT5_EXT : GL_COMPRESSED_RGBA8_ETC2_EAC;
  // Counts the full mip chain down to 1 pixel on the longer side: 256 by 64 gives 9 levels, from
  // 256 through 1.
  int levels = 1;
  while ((std::max(width, height) >> levels) > 0) ++levels;
  (void)optimizeForRenderToTexture;
  (void)streamingLevels;
  auto texture = std::shared_ptr<textures::Texture>(
      new textures::Texture(mLink, width, height, format, levels, compressed, internal));
  return texture;
}

std::shared_ptr<textures::RectangleTexture> Context3D::createRectangleTexture(int width, int height,
                                                                              std::string_view format,
                                                                              bool optimizeForRenderToTexture) {
  GLenum kind = lookup(kFormats, format, "Context3D.createRectangleTexture");
  requireLive("Context3D.createRectangleTexture");
  // Rectangle textures take any size from 1, always have a single level, and never use
  // compression.
  if (kind == 1 || kind == 2) throw ArgumentError("Context3D.createRectangleTexture: compressed formats need createTexture", 3683);
  if (width < 1 || height < 1 || width > mMaxTextureSize || height > mMaxTextureSize) {
    throw ArgumentError("Context3D.createRectangleTexture: bad size", 3683);
  }
  (void)optimizeForRenderToTexture;
  // The looked-up value is passed on as the internal format.
  return std::shared_ptr<textures::RectangleTexture>(
      new textures::RectangleTexture(mLink, width, height, format, 1, false, kind));
}

void Context3D::setProgram(const std::shared_ptr<Program3D>& program) {
  requireLive("Context3D.setProgram");
  // Null is accepted and clears the program, and drawTriangles then refuses to draw.
  if (program && (program->mLink != mLink || program->mDisposed)) throw Error("Context3D.setProgram: stale program", 3694);
  mProgram = program;
}

void Context3D::setProgramConstantsFromVector(std::string_view programType, int firstRegister,
                                              std::span<const double> data, int numRegisters) {
  bool fragment = isProgramType(programType, "Context3D.setProgramConstantsFromVector");
  // -1 takes as many whole registers as the data holds: 12 values give 3 registers, while 10
  // values throw.
  if (numRegisters == -1) {
    if (data.size() % 4 != 0) throw RangeError("Context3D.setProgramConstantsFromVector: data is not whole registers", 3770);
    numRegisters = int(data.size() / 4);
  }
  int limit = fragment ? MAX_FRAGMENT_CONSTANTS : MAX_VERTEX_CONSTANTS;
  // The range test compares against limit - firstRegister so the sum cannot overflow;
  // firstRegister = limit - 2 with 3 registers fails. The data must hold at least 4 values per
  // register, and any extra values are ignored.
  if (firstRegister < 0 || numRegisters < 0 || firstRegister > limit || numRegisters > limit - firstRegister ||
      data.size() < std::size_t(numRegisters) * 4) {
    throw RangeError("Context3D.setProgramConstantsFromVector: registers out of range", 3770);
  }
  float* bank = fragment ? mFragmentConstants.data() : mVertexConstants.data();
  // Values go into the shadow bank as floats, and the GL upload waits for the next draw.
  for (int i = 0; i < numRegisters * 4; ++i) bank[firstRegister * 4 + i] = float(data[std::size_t(i)]);
  // A new serial marks the bank changed; uploadConstants compares it against each program's last
  // seen serial.
  ++(fragment ? mFragmentSerial : mVertexSerial);
}

void Context3D::setProgramConstantsFromMatrix(std::string_view programType, int firstRegister,
                                              const geom::Matrix3D& matrix, bool transposedMatrix) {
  bool fragment = isProgramType(programType, "Context3D.setProgramConstantsFromMatrix");
  int limit = fragment ? MAX_FRAGMENT_CONSTANTS : MAX_VERTEX_CONSTANTS;
  // A matrix always fills four registers, so the first one may be at most limit - 4.
  if (firstRegister < 0 || firstRegister > limit - 4) {
    throw RangeError("Context3D.setProgramConstantsFromMatrix: registers out of range", 3770);
  }
  const geom::Matrix3D::RawData& raw = matrix.rawData();
  float* bank = (fragment ? mFragmentConstants.data() : mVertexConstants.data()) + firstRegister * 4;
  for (int r = 0; r < 4; ++r) {
    for (int c = 0; c < 4; ++c) {
      // Untransposed, raw element r * 4 + c becomes component c of register r; transposed, element
      // c * 4 + r does.
      bank[r * 4 + c] = float(transposedMatrix ? raw[std::size_t(c * 4 + r)] : raw[std::size_t(r * 4 + c)]);
    }
  }
  ++(fragment ? mFragmentSerial : mVertexSerial);
}

void Context3D::setVertexBufferAt(int index, const std::shared_ptr<VertexBuffer3D>& buffer, int bufferOffset,
                                  std::string_view format) {
  // The index is checked even when clearing, so a bad index throws with a null buffer too.
  if (index < 0 || index >= MAX_ATTRIBUTES) throw RangeError("Context3D.setVertexBufferAt: bad index", 3650);
  Attribute& a = mAttributes[std::size_t(index)];
  if (!buffer) {
    // A null buffer clears the slot without needing a live context.
    a = {};
    return;
  }
  int components = 0;
  bool bytes = false;
  if (format == "float1") components = 1;
  else if (format == "float2") components = 2;
  else if (format == "float3") components = 3;
  else if (format == "float4") components = 4;
  else if (format == "bytes4") components = 4, bytes = true;
  else throw ArgumentError("Context3D.setVertexBufferAt: unknown format", 2008);
  requireLive("Context3D.setVertexBufferAt");
  if (buffer->mLink != mLink || buffer->mDisposed) throw Error("Context3D.setVertexBufferAt: stale buffer", 3694);
  // The offset plus the values read must fit in one vertex, and bytes4 needs one 32-bit value. For
  // example, float3 at offset 2 in a vertex of 4 values fails, since 2 + 3 > 4.
  if (bufferOffset < 0 || bufferOffset + (bytes ? 1 : components) > buffer->data32PerVertex()) {
    throw RangeError("Context3D.setVertexBufferAt: offset out of range", 3650);
  }
  a.buffer = buffer;
  a.offset = bufferOffset;
  a.components = components;
  a.bytes = bytes;
}

void Context3D::setTextureAt(int sampler, const std::shared_ptr<textures::TextureBase>& texture) {
  if (sampler < 0 || sampler >= MAX_SAMPLERS) throw RangeError("Context3D.setTextureAt: bad sampler", 3651);
  // A null texture clears the slot.
  if (texture && (texture->mLink != mLink || texture->mDisposed)) throw Error("Context3D.setTextureAt: stale texture", 3694);
  mTextures[std::size_t(sampler)] = texture;
}

unsigned Context3D::samplerObject(int filter, int mipmap, int wrap) {
  // One cached sampler object exists per combination, at index (filter * 3 + mipmap) * 4 + wrap,
  // so mipmap ranges 0..2 and wrap 0..3. Filter 1, mipmap 2, wrap 3 uses slot 23.
  unsigned& s = mSamplers[std::size_t((filter * 3 + mipmap) * 4 + wrap)];
  if (s) return s;
  glGenSamplers(1, &s);
  // Any filter above 0 samples linearly, and filters of 2 and up also ask for anisotropy.
  bool linear = filter > 0;
  static const GLenum kMin[2][3] = {{GL_NEAREST, GL_NEAREST_MIPMAP_NEAREST, GL_NEAREST_MIPMAP_LINEAR},
                                    {GL_LINEAR, GL_LINEAR_MIPMAP_NEAREST, GL_LINEAR_MIPMAP_LINEAR}};
  glSamplerParameteri(s, GL_TEXTURE_MIN_FILTER, GLint(kMin[linear][mipmap]));
  glSamplerParameteri(s, GL_TEXTURE_MAG_FILTER, linear ? GL_LINEAR : GL_NEAREST);
  // Wrap 0 clamps both axes, 1 repeats both, 2 repeats only V and 3 repeats only U.
  bool repeatU = wrap == 1 || wrap == 3, repeatV = wrap == 1 || wrap == 2;
  glSamplerParameteri(s, GL_TEXTURE_WRAP_S, repeatU ? GL_REPEAT : GL_CLAMP_TO_EDGE);
  glSamplerParameteri(s, GL_TEXTURE_WRAP_T, repeatV ? GL_REPEAT : GL_CLAMP_TO_EDGE);
  if (filter >= 2 && mLink->anisotropic) {
    // Filter n asks for 2^(n-1), capped at the GPU maximum; filter 3 gives 4.
    glSamplerParameterf(s, GL_TEXTURE_MAX_ANISOTROPY_EXT, std::min(float(1 << (filter - 1)), mLink->maxAnisotropy));
  }
  return s;
}

void Context3D::uploadConstants(Program3D& program) {
  // A bank is sent only when the program reads it (location 0 or above) and has not seen its
  // current serial. Switching programs therefore resends only what changed since each one last
  // took it. The first constantRegisters registers of the bank are sent, starting at register 0.
  if (program.mVertexConstantsLocation >= 0 && program.mVertexSerial != mVertexSerial) {
    glUniform4fv(program.mVertexConstantsLocation, program.mVertex.constantRegisters, mVertexConstants.data());
    program.mVertexSerial = mVertexSerial;
  }
  if (program.mFragmentConstantsLocation >= 0 && program.mFragmentSerial != mFragmentSerial) {
    glUniform4fv(program.mFragmentConstantsLocation, program.mFragment.constantRegisters, mFragmentConstants.data());
    program.mFragmentSerial = mFragmentSerial;
  }
}

void Context3D::drawTriangles(const std::shared_ptr<IndexBuffer3D>& indexBuffer, int firstIndex, int numTriangles) {
  requireLive("Context3D.drawTriangles");
  requireTarget("Context3D.drawTriangles");
  if (!indexBuffer) throw ArgumentError("Context3D.drawTriangles: index buffer must not be null", 2007);
  if (indexBuffer->mLink != mLink || indexBuffer->mDisposed) throw Error("Context3D.drawTriangles: stale index buffer", 3694);
  if (!mProgram || !mProgram->mName) throw Error("Context3D.drawTriangles: no program with code is set", 3700);
  int total = indexBuffer->numIndices();
  if (firstIndex < 0 || firstIndex > total) throw RangeError("Context3D.drawTriangles: first index out of range", 3669);
  // A negative triangle count draws every whole triangle from firstIndex: 10 indices from index 1
  // give 9. The count is computed in long so a large numTriangles cannot overflow.
  long count = numTriangles < 0 ? (total - firstIndex) / 3 * 3L : numTriangles * 3L;
  if (count > total - firstIndex) throw RangeError("Context3D.drawTriangles: too many triangles", 3669);
  if (count == 0) return;

  Program3D& program = *mProgram;
  // Starts at the most vertices a buffer can hold and takes the smallest count among the
  // attributes the program reads.
  int minVertices = 65536;
  for (int i = 0; i < MAX_ATTRIBUTES; ++i) {
    if (!(program.mVertex.attributeMask & (1u << i))) continue;
    const Attribute& a = mAttributes[std::size_t(i)];
    if (!a.buffer || a.buffer->mDisposed) {
      throw Error("Context3D.drawTriangles: vertex attribute " + std::to_string(i) + " is not set", 3701);
    }
    minVertices = std::min(minVertices, a.buffer->numVertices());
  }
  // The whole buffer's maximum index is tested first, and the drawn range is scanned only when
  // that maximum is too large.
  if (indexBuffer->maxIndex() >= minVertices && indexBuffer->maxIndex(firstIndex, int(count)) >= minVertices) {
    throw RangeError("Context3D.drawTriangles: an index lies beyond the vertex buffers", 3669);
  }
  // Every sampler the fragment program reads needs a live 2D texture that is not the current
  // render target.
  for (const SamplerUse& use : program.mFragment.samplers) {
    const auto& texture = mTextures[std::size_t(use.slot)];
    if (!texture || texture->mDisposed) {
      throw Error("Context3D.drawTriangles: sampler " + std::to_string(use.slot) + " has no texture", 3702);
    }
    if (use.dimension != 0) throw Error("Context3D.drawTriangles: cube textures are not supported", 3702);
    if (texture == mRenderTarget) {
      throw Error("Context3D.drawTriangles: sampler " + std::to_string(use.slot) + " reads the render target", 3604);
    }
  }

  glUseProgram(program.mName);
  uploadConstants(program);
  std::uint32_t used = program.mVertex.attributeMask;
  // Attributes the program reads are pointed into their buffers. Arrays enabled for an earlier
  // draw but unused now are disabled, and mEnabledAttributes spares repeated enables.
  for (int i = 0; i < MAX_ATTRIBUTES; ++i) {
    std::uint32_t bit = 1u << i;
    if (used & bit) {
      const Attribute& a = mAttributes[std::size_t(i)];
      glBindBuffer(GL_ARRAY_BUFFER, a.buffer->mName);
      // Offsets and strides count 32-bit values, so both are multiplied by 4 to get bytes. bytes4
      // is read as four normalised unsigned bytes.
      const void* offset = reinterpret_cast<const void*>(std::uintptr_t(a.offset) * 4);
      GLsizei stride = a.buffer->data32PerVertex() * 4;
      if (a.bytes) glVertexAttribPointer(GLuint(i), 4, GL_UNSIGNED_BYTE, GL_TRUE, stride, offset);
      else glVertexAttribPointer(GLuint(i), a.components, GL_FLOAT, GL_FALSE, stride, offset);
      if (!(mEnabledAttributes & bit)) glEnableVertexAttribArray(GLuint(i));
    } else if (mEnabledAttributes & bit) {
      glDisableVertexAttribArray(GLuint(i));
    }
  }
  mEnabledAttributes = used;
  // Texture units follow the program's sampler order, not the slot numbers, and each gets its
  // sampler object from the cache.
  for (std::size_t unit = 0; unit < program.mFragment.samplers.size(); ++unit) {
    const SamplerUse& use = program.mFragment.samplers[unit];
    glActiveTexture(GLenum(GL_TEXTURE0 + unit));
    glBindTexture(GL_TEXTURE_2D, mTextures[std::size_t(use.slot)]->mName);
    glBindSampler(GLuint(unit), samplerObject(use.filter, use.mipmap, use.wrap));
  }
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer->mName);
  // Indices are 16-bit, so the byte offset is firstIndex * 2.
  glDrawElements(GL_TRIANGLES, GLsizei(count), GL_UNSIGNED_SHORT,
                 reinterpret_cast<const void*>(std::uintptr_t(firstIndex) * 2));
  if (!mRenderTarget) mResolved = false;
  ++mLink->frame.drawCalls;
  mLink->check("Context3D.drawTriangles");
}

void Context3D::drawToBitmapData(display::BitmapData& destination) {
  requireLive("Context3D.drawToBitmapData");
  if (!mDrawFramebuffer) throw Error("Context3D.drawToBitmapData: the back buffer is not configured", 3694);
  // Only the overlapping top-left area is copied; destination pixels beyond the back buffer are
  // left as they were.
  int w = std::min(destination.width(), mBackBufferWidth), h = std::min(destination.height(), mBackBufferHeight);
  if (w <= 0 || h <= 0) return;
  // The link's scratch vector is reused across calls.
  std::vector<std::uint8_t>& bytes = mLink->bytes;
  bytes.resize(std::size_t(w) * h * 4);
  if (mInWindow) {
    // The window's rows count from the bottom: the back buffer's top row is its last.
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    // With a back buffer 600 high and h 400, the back buffer's top rows are window rows 200 to
    // 599. They are read bottom-up, so the loop below takes them in reverse.
    glReadPixels(0, mBackBufferHeight - h, w, h, GL_RGBA, GL_UNSIGNED_BYTE, bytes.data());
  } else {
    resolveBackBuffer();
    glBindFramebuffer(GL_READ_FRAMEBUFFER, mResolveFramebuffer);
    glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, bytes.data());
  }
  // Reading changed the framebuffer bindings, so the target is bound again.
  bindTarget();
  bool transparent = destination.transparent();
  std::uint32_t* pixels = destination.pixels();
  for (int y = 0; y < h; ++y) {
    // Bytes read from the window come bottom row first, so row y of the destination takes row h -
    // 1 - y.
    const std::uint8_t* in = bytes.data() + std::size_t(mInWindow ? h - 1 - y : y) * w * 4;
    std::uint32_t* out = pixels + std::size_t(y) * destination.width();
    for (int x = 0; x < w; ++x) {
      std::uint32_t r = in[4 * x], g = in[4 * x + 1], b = in[4 * x + 2], a = in[4 * x + 3];
      // Opaque destinations drop alpha and keep the stored colours as they are.
      if (!transparent) {
        out[x] = 0xFF000000u | r << 16 | g << 8 | b;
      } else if (a == 0) {
        out[x] = 0;
      } else {
        // The back buffer holds premultiplied colours.
        auto straight = [a](std::uint32_t c) { return std::min(255u, (c * 255 + a / 2) / a); };
        // Rounded division undoes the premultiplication, with results above 255 capped. For r 64
        // at a 128, (16320 + 64) / 128 gives 128.
        out[x] = a << 24 | straight(r) << 16 | straight(g) << 8 | straight(b);
      }
    }
  }
  mLink->check("Context3D.drawToBitmapData");
}

void Context3D::markLost() {
  // Only a flipped clip origin needs putting back.
  if (mLink->alive && mClipUpperLeft) {
    // The GL context may stay (the stage went, not the surface): leave it as others expect it.
    try {
      mSurface->makeCurrent();
      setClipOrigin(false);
    } catch (const Error&) {
      // No GL context to leave anything in.
    }
  }
  mLink->alive = false;
  mProgram.reset();
  mRenderTarget.reset();
  for (Attribute& a : mAttributes) a = {};
  for (auto& t : mTextures) t.reset();
  // GL names are dropped without deleting them, since the objects may no longer exist. With alive
  // false, the destructor then skips its GL cleanup.
  mDrawFramebuffer = mResolveFramebuffer = 0;
  mInWindow = false;
  mClipUpperLeft = false;
  // Giving up the window means leaveWindow is no longer called for this context.
  mSurface->dropWindowHolder(this);
  mRenderbuffers = {};
  mSamplers = {};
  mVertexArray = 0;
  mBackBufferWidth = mBackBufferHeight = 0;
}

void Context3D::dispose(bool recreate) {
  // A second dispose does nothing.
  if (!mLink->alive) return;
  markLost();
  // Replacing the GL context frees everything the old one held, objects of ours included.
  mSurface->recreateContext();
  // The stage hears of the disposal only after the new GL context exists, and recreate is passed
  // on to it.
  if (mStage3D) mStage3D->contextDisposed(this, recreate);
}

}  // namespace platform::display3D
