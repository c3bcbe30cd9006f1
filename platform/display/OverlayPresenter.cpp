/*
 * Draws the stage's native objects over the window's GPU output. They are composed on the CPU into
 * a canvas of the drawable's size, copied into a GL texture and drawn as one blended full-screen
 * quad. The GL objects belong to one surface generation: when it changes, the old names are
 * forgotten without deletion and made again. draw recomposes when invalidated, on a size change,
 * or every kRecomposeFrames draws. It saves every piece of GL state it touches and puts it back
 * afterwards.
 */
#include "platform/display/OverlayPresenter.h"

#include <GLES3/gl3.h>

#include <vector>

#include "platform/Errors.h"
#include "platform/GLSurface.h"
#include "platform/display/BitmapData.h"
#include "platform/display/Stage.h"

namespace platform::display {

namespace {
// Maps the quad's clip-space corners to texture coordinates with y flipped: corner (-1, 1), the
// top left, gets uv (0, 0), the canvas's first row.
const char* VERTEX = R"(#version 300 es
in vec2 position;
out vec2 uv;
void main() {
  uv = vec2(position.x * 0.5 + 0.5, 0.5 - position.y * 0.5);
  gl_Position = vec4(position, 0.0, 1.0);
})";
// Samples the canvas as it is; the mixing with the frame below is done by the blend state set in
// draw().
const char* FRAGMENT = R"(#version 300 es
precision mediump float;
in vec2 uv;
uniform sampler2D picture;
out vec4 color;
void main() { color = texture(picture, uv); })";

// Throws Error when compiling fails; the caller deletes the shader once it is attached and linked.
unsigned compile(GLenum type, const char* source) {
  unsigned shader = glCreateShader(type);
  glShaderSource(shader, 1, &source, nullptr);
  glCompileShader(shader);
  GLint ok = 0;
  glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
  if (!ok) throw Error("Overlay shader does not compile");
  return shader;
}

// Recompose at least this often, so changes of the native objects show.
constexpr int kRecomposeFrames = 15;
}  // namespace

OverlayPresenter::OverlayPresenter(GLSurface& surface, Stage& stage) : mSurface(surface), mStage(stage) {}

OverlayPresenter::~OverlayPresenter() { release(); }

void OverlayPresenter::release() {
  if (mGeneration != mSurface.generation()) {
    // The GL objects belonged to a context that is gone.
    mTexture = mProgram = mVertexArray = mBuffer = 0;
    return;
  }
  // GL deletions act on the current context, so the surface's context is made current first.
  mSurface.makeCurrent();
  if (mTexture) glDeleteTextures(1, &mTexture);
  if (mBuffer) glDeleteBuffers(1, &mBuffer);
  if (mVertexArray) glDeleteVertexArrays(1, &mVertexArray);
  if (mProgram) glDeleteProgram(mProgram);
  mTexture = mProgram = mVertexArray = mBuffer = 0;
}

void OverlayPresenter::compose() {
  const int width = mSurface.drawableWidth(), height = mSurface.drawableHeight();
  // A drawable of zero size, such as a minimised window, leaves the canvas as it was.
  if (width <= 0 || height <= 0) return;
  // A canvas of the right size is reused and cleared to 0, so pixels of objects that have moved or
  // gone do not stay.
  if (!mCanvas || mCanvas->width() != width || mCanvas->height() != height)
    mCanvas = std::make_unique<BitmapData>(width, height, true, 0);
  else
    mCanvas->fillRect(mCanvas->rect(), 0);
  mStage.drawOverlay(*mCanvas);
}

void OverlayPresenter::composeOnto(BitmapData& picture) const { mStage.drawOverlay(picture); }

void OverlayPresenter::draw() {
  if (!mStage.hasOverlay()) return;
  // mGeneration starts at ~0ull, so the first draw also takes this path; release() then only
  // zeroes the names.
  if (mGeneration != mSurface.generation()) {
    release();
    mGeneration = mSurface.generation();
    mDirty = true;
  }
  // ++mFramesSinceCompose runs only when mDirty is false. After a compose the counter is 0; draws
  // 1 to 14 raise it to 14, and the 15th reaches kRecomposeFrames and composes again.
  if (mDirty || ++mFramesSinceCompose >= kRecomposeFrames || !mCanvas ||
      mCanvas->width() != mSurface.drawableWidth() || mCanvas->height() != mSurface.drawableHeight()) {
    compose();
    mDirty = false;
    mFramesSinceCompose = 0;
    // compose() leaves no canvas when the drawable has never had a size.
    if (!mCanvas) return;
    if (!mTexture) glGenTextures(1, &mTexture);
    GLint previousTexture = 0;
    // The engine's texture binding is read here and restored at the end of the upload, so the
    // binding it cached stays true.
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &previousTexture);
    glBindTexture(GL_TEXTURE_2D, mTexture);
    // ARGB words are BGRA bytes; GLES has no BGRA upload, so swap red and blue here.
    std::vector<uint32_t> rgba(static_cast<size_t>(mCanvas->width()) * mCanvas->height());
    const uint32_t* src = mCanvas->pixels();
    for (size_t i = 0; i < rgba.size(); ++i) {
      const uint32_t p = src[i];
      // For example, 0x80FF2010 becomes 0x801020FF, whose bytes in memory are FF 20 10 80: red,
      // green, blue, alpha.
      rgba[i] = (p & 0xff00ff00u) | ((p >> 16) & 0xffu) | ((p & 0xffu) << 16);
    }
    // Rows of 4-byte pixels are always 4-aligned, so this holds for any width.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, mCanvas->width(), mCanvas->height(), 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 rgba.data());
    // The minifying filter must be set: its default needs mipmaps, and without them the texture
    // would not sample. The canvas matches the drawable pixel for pixel, so no smoothing is
    // needed.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(previousTexture));
  }
  // Nothing has been uploaded yet, so there is nothing to draw.
  if (!mTexture) return;
  // The window may hold the GPU context's back buffer: it moves out before the overlay covers it.
  mSurface.releaseWindow();

  // The program, vertex array and buffer are made once per surface generation, on the first draw
  // that has a texture.
  if (!mProgram) {
    unsigned vertex = compile(GL_VERTEX_SHADER, VERTEX), fragment = compile(GL_FRAGMENT_SHADER, FRAGMENT);
    mProgram = glCreateProgram();
    glAttachShader(mProgram, vertex);
    glAttachShader(mProgram, fragment);
    // This must come before linking so that "position" is at location 0, the attribute the vertex
    // array feeds.
    glBindAttribLocation(mProgram, 0, "position");
    glLinkProgram(mProgram);
    glDeleteShader(vertex);
    glDeleteShader(fragment);
    // As a triangle strip, these four corners make two triangles covering the whole viewport.
    const float corners[] = {-1, -1, 1, -1, -1, 1, 1, 1};
    glGenVertexArrays(1, &mVertexArray);
    glGenBuffers(1, &mBuffer);
    GLint previousArray = 0, previousBuffer = 0;
    // The engine's vertex array and array buffer bindings are saved here and put back at the end
    // of this block.
    glGetIntegerv(GL_VERTEX_ARRAY_BINDING, &previousArray);
    glGetIntegerv(GL_ARRAY_BUFFER_BINDING, &previousBuffer);
    glBindVertexArray(mVertexArray);
    glBindBuffer(GL_ARRAY_BUFFER, mBuffer);
    glBufferData(GL_ARRAY_BUFFER, sizeof corners, corners, GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, nullptr);
    glBindVertexArray(static_cast<GLuint>(previousArray));
    glBindBuffer(GL_ARRAY_BUFFER, static_cast<GLuint>(previousBuffer));
  }

  // Keep the engine context's state: it caches what it bound.
  GLint program = 0, vertexArray = 0, texture = 0, activeTexture = 0, viewport[4] = {}, sampler = 0;
  GLint blendSrc = 0, blendDst = 0, blendSrcA = 0, blendDstA = 0;
  glGetIntegerv(GL_CURRENT_PROGRAM, &program);
  glGetIntegerv(GL_VERTEX_ARRAY_BINDING, &vertexArray);
  // The active unit is saved before switching to unit 0, so the binding read next is unit 0's, the
  // one overwritten below.
  glGetIntegerv(GL_ACTIVE_TEXTURE, &activeTexture);
  glActiveTexture(GL_TEXTURE0);
  glGetIntegerv(GL_TEXTURE_BINDING_2D, &texture);
  glGetIntegerv(GL_SAMPLER_BINDING, &sampler);
  glGetIntegerv(GL_VIEWPORT, viewport);
  glGetIntegerv(GL_BLEND_SRC_RGB, &blendSrc);
  glGetIntegerv(GL_BLEND_DST_RGB, &blendDst);
  glGetIntegerv(GL_BLEND_SRC_ALPHA, &blendSrcA);
  glGetIntegerv(GL_BLEND_DST_ALPHA, &blendDstA);
  const GLboolean blend = glIsEnabled(GL_BLEND), scissor = glIsEnabled(GL_SCISSOR_TEST),
                  depth = glIsEnabled(GL_DEPTH_TEST), cull = glIsEnabled(GL_CULL_FACE);

  glDisable(GL_SCISSOR_TEST);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glEnable(GL_BLEND);
  // Weights the texture colour by its own alpha, the blend for straight colours.
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  glViewport(0, 0, mSurface.drawableWidth(), mSurface.drawableHeight());
  glUseProgram(mProgram);
  // Unbinding any sampler from unit 0 lets the texture's own NEAREST filters apply.
  glBindSampler(0, 0);
  glBindTexture(GL_TEXTURE_2D, mTexture);
  glUniform1i(glGetUniformLocation(mProgram, "picture"), 0);
  glBindVertexArray(mVertexArray);
  glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);

  glBindVertexArray(static_cast<GLuint>(vertexArray));
  glUseProgram(static_cast<GLuint>(program));
  glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(texture));
  glBindSampler(0, static_cast<GLuint>(sampler));
  glActiveTexture(static_cast<GLenum>(activeTexture));
  glViewport(viewport[0], viewport[1], viewport[2], viewport[3]);
  // The RGB and alpha factors were read separately, so they are restored separately.
  glBlendFuncSeparate(static_cast<GLenum>(blendSrc), static_cast<GLenum>(blendDst), static_cast<GLenum>(blendSrcA),
                      static_cast<GLenum>(blendDstA));
  // Only the four switches changed above are put back, each to what it was.
  if (!blend) glDisable(GL_BLEND);
  if (scissor) glEnable(GL_SCISSOR_TEST);
  if (depth) glEnable(GL_DEPTH_TEST);
  if (cull) glEnable(GL_CULL_FACE);
}

}  // namespace platform::display
