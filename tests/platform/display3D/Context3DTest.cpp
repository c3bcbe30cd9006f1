/*
 * Drives a software GL context through the 3D API and checks the rendered pixels: clears,
 * triangles, blending, scissor rectangles, textures and mip levels, constants, vertex formats,
 * draw validation, statistics, antialiasing, presenting to the window, context loss and Stage3D
 * requests. The fixture draws screen-space quads through one shared four-vertex buffer that
 * carries position, colour and texture coordinates, and reads pixels back top row first. Some
 * tests capture the window at each swap to see what present shows. The Stage3D tests pump the main
 * loop, because the outcome of a request arrives on a later pump.
 */
#include <gtest/gtest.h>

#include <GLES3/gl3.h>

#include <algorithm>
#include <cmath>

#include "engine/shaders/ShaderAssembler.h"
#include "platform/ByteArray.h"
#include "platform/Errors.h"
#include "platform/MainLoop.h"
#include "platform/display/BitmapData.h"
#include "platform/display3D/Context3DBlendFactor.h"
#include "platform/display3D/Context3DBufferUsage.h"
#include "platform/display3D/Context3DClearMask.h"
#include "platform/display3D/Context3DCompareMode.h"
#include "platform/display3D/Context3DProfile.h"
#include "platform/display3D/Context3DProgramType.h"
#include "platform/display3D/Context3DRenderMode.h"
#include "platform/display3D/Context3DTextureFormat.h"
#include "platform/display3D/Context3DTriangleFace.h"
#include "platform/display3D/Context3DVertexBufferFormat.h"
#include "platform/display3D/IndexBuffer3D.h"
#include "platform/display3D/VertexBuffer3D.h"
#include "platform/display3D/textures/RectangleTexture.h"
#include "platform/display3D/textures/Texture.h"
#include "platform/events/ErrorEvent.h"
#include "platform/geom/Matrix3D.h"
#include "platform/geom/Rectangle.h"
#include "tests/support/GLFixture.h"

using platform::display::BitmapData;
using platform::display3D::Context3D;
using platform::display3D::IndexBuffer3D;
using platform::display3D::Program3D;
using platform::display3D::VertexBuffer3D;
using platform::geom::Rectangle;
using testsupport::colorNear;

namespace {

const char* kColorVertex = "mov op, va0\nmov v0, va1\n";
const char* kColorFragment = "mov oc, v0\n";
const char* kTextureVertex = "mov op, va0\nmov v0, va2\n";

struct Color {
  double r, g, b, a;
};

class Context3DTest : public testsupport::GLFixture {
 protected:
  // A rectangle in back-buffer pixels (top-left origin), one colour, texture coordinates u0..u1, v0..v1.
  void quad(double left, double top, double right, double bottom, Color c, double u0 = 0, double v0 = 0,
            double u1 = 1, double v1 = 1) {
    // Maps pixels to clip space: x from 0..kWidth to -1..1, and y flipped so that pixel row 0
    // becomes +1. For the 64-pixel back buffer these tests use, x 16 maps to -0.5.
    auto cx = [](double x) { return x / (kWidth / 2.0) - 1; };
    auto cy = [](double y) { return 1 - y / (kHeight / 2.0); };
    // Eight values per vertex: x, y, r, g, b, a, u, v. The vertices run top-left, top-right,
    // bottom-left, bottom-right.
    std::vector<double> data = {
        cx(left),  cy(top),    c.r, c.g, c.b, c.a, u0, v0,  //
        cx(right), cy(top),    c.r, c.g, c.b, c.a, u1, v0,  //
        cx(left),  cy(bottom), c.r, c.g, c.b, c.a, u0, v1,  //
        cx(right), cy(bottom), c.r, c.g, c.b, c.a, u1, v1,
    };
    // The buffers are created by the first quad and then reused. The index order draws triangles
    // 0-1-2 and 1-3-2, both clockwise on screen, which the culling tests rely on.
    if (!vertices) {
      vertices = context->createVertexBuffer(4, 8);
      indices = context->createIndexBuffer(6);
      std::vector<std::uint32_t> order = {0, 1, 2, 1, 3, 2};
      indices->uploadFromVector(order, 0, 6);
    }
    // The vertices are uploaded again on every call. Attributes 0, 1 and 2 read the position at
    // offset 0, the colour at offset 2 and the texture coordinates at offset 6.
    vertices->uploadFromVector(data, 0, 4);
    context->setVertexBufferAt(0, vertices, 0, "float2");
    context->setVertexBufferAt(1, vertices, 2, "float4");
    context->setVertexBufferAt(2, vertices, 6, "float2");
    context->drawTriangles(indices);
  }

  void useColorProgram() {
    // The program is assembled once and cached. The lost-context test resets it so that the new
    // context gets its own.
    if (!colorProgram) colorProgram = program(kColorVertex, kColorFragment);
    context->setProgram(colorProgram);
  }

  // A 2 × 2 texture: red, green on top; blue, white below.
  std::shared_ptr<platform::display3D::textures::Texture> checker() {
    BitmapData bitmap(2, 2, true, 0);
    bitmap.setPixel32(0, 0, 0xFFFF0000);
    bitmap.setPixel32(1, 0, 0xFF00FF00);
    bitmap.setPixel32(0, 1, 0xFF0000FF);
    bitmap.setPixel32(1, 1, 0xFFFFFFFF);
    auto texture = context->createTexture(2, 2, "bgra", false);
    texture->uploadFromBitmapData(bitmap);
    return texture;
  }

  // From now on the window's pixels are read at each swap, just before it (the window is bound then).
  void captureWindowAtSwap() {
    // Four bytes per pixel, for an RGBA read of the whole window.
    windowPixels.assign(std::size_t(kWidth) * kHeight * 4, 0);
    surface->setBeforeSwap([this] {
      glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
      glReadPixels(0, 0, kWidth, kHeight, GL_RGBA, GL_UNSIGNED_BYTE, windowPixels.data());
    });
  }
  // A pixel of the window at the last swap, counted from the top left.
  std::uint32_t shown(int x, int y) const {
    // GL rows start at the bottom, so row y from the top is kHeight - 1 - y. The bytes arrive as
    // R, G, B, A and are repacked as opaque ARGB.
    const std::uint8_t* p = &windowPixels[(std::size_t(kHeight - 1 - y) * kWidth + std::size_t(x)) * 4];
    return 0xFF000000u | std::uint32_t(p[0]) << 16 | std::uint32_t(p[1]) << 8 | p[2];
  }

  // Created on first use by quad and useColorProgram, then shared by every draw in one test.
  std::shared_ptr<VertexBuffer3D> vertices;
  std::shared_ptr<IndexBuffer3D> indices;
  std::shared_ptr<Program3D> colorProgram;
  std::vector<std::uint8_t> windowPixels;
};

}  // namespace

TEST_F(Context3DTest, ClearFillsTheWholeTargetWhateverTheScissor) {
  Rectangle scissor(4, 4, 8, 8);
  context->setScissorRectangle(&scissor);
  // The checked corners lie well outside the scissor box, which spans 4..12, so the clear ignores
  // the scissor.
  context->clear(1, 0.5, 0, 1);
  EXPECT_TRUE(colorNear(pixel(0, 0), 0xFFFF8000));
  EXPECT_TRUE(colorNear(pixel(63, 63), 0xFFFF8000));
  EXPECT_NE(context->driverInfo().find("Software"), std::string::npos) << context->driverInfo();
  EXPECT_EQ(context->profile(), "baseline");
}

TEST_F(Context3DTest, TrianglesLandTopRowFirstInReadBack) {
  context->clear(0, 0, 0, 1);
  useColorProgram();
  // With factors one and zero the source colour overwrites the target, so the expected pixels are
  // exact.
  context->setBlendFactors("one", "zero");
  // Top half red, a green triangle in the bottom-left corner.
  quad(0, 0, 64, 32, {1, 0, 0, 1});
  auto tri = context->createVertexBuffer(3, 6);
  // Six values per vertex here, x, y and colour. The corners (-1, -0.2), (-0.2, -1) and (-1, -1)
  // span pixels x 0..25.6 and rows 38.4..64. At row 40 the hypotenuse is near x 1.6, so x 30 lies
  // outside the triangle.
  std::vector<double> data = {-1, -0.2, 0, 1, 0, 1, -0.2, -1, 0, 1, 0, 1, -1, -1, 0, 1, 0, 1};
  tri->uploadFromVector(data, 0, 3);
  auto triIndices = context->createIndexBuffer(3);
  std::vector<std::uint32_t> order = {0, 1, 2};
  triIndices->uploadFromVector(order, 0, 3);
  context->setVertexBufferAt(0, tri, 0, "float2");
  context->setVertexBufferAt(1, tri, 2, "float4");
  // Draws one triangle, starting at index 0.
  context->drawTriangles(triIndices, 0, 1);
  auto pixels = readBack();
  // Index 0 is the top-left pixel and 31 * 64 + 63 is the last pixel of row 31, both inside the
  // red top half.
  EXPECT_TRUE(colorNear(pixels[0], 0xFFFF0000));
  EXPECT_TRUE(colorNear(pixels[31 * 64 + 63], 0xFFFF0000));
  EXPECT_TRUE(colorNear(pixels[32 * 64 + 40], 0xFF000000));
  EXPECT_TRUE(colorNear(pixels[62 * 64 + 1], 0xFF00FF00));
  EXPECT_TRUE(colorNear(pixels[40 * 64 + 30], 0xFF000000));  // beyond the hypotenuse
  // The red quad and the triangle are the two draws; the clear is not counted.
  EXPECT_EQ(context->statistics().drawCalls, 2u);
}

TEST_F(Context3DTest, DrawToBitmapDataGivesAlphaWhenAsked) {
  context->clear(0, 0, 0, 0);
  useColorProgram();
  context->setBlendFactors("one", "zero");
  // Premultiplied red 0.5 at alpha 0.5 reads as straight red 0xFF at alpha 0x80 when read with
  // alpha, and as red 0x80 over black when read without it.
  quad(0, 0, 64, 64, {0.5, 0, 0, 0.5});  // premultiplied half-transparent red
  EXPECT_TRUE(colorNear(pixel(10, 10, true), 0x80FF0000, 3));
  EXPECT_TRUE(colorNear(pixel(10, 10, false), 0xFF800000, 2));
  // A bitmap larger than the back buffer keeps its own pixels outside it.
  BitmapData big(80, 70, true, 0x12345678);
  context->drawToBitmapData(big);
  EXPECT_EQ(big.getPixel32(70, 10), 0x12345678u);
  EXPECT_TRUE(colorNear(big.getPixel32(63, 63), 0x80FF0000, 3));
}

TEST_F(Context3DTest, TexturedQuadSamplesWithFilterAndWrap) {
  auto texture = checker();
  context->setTextureAt(0, texture);
  context->setBlendFactors("one", "zero");
  context->clear(0, 0, 0, 1);

  context->setProgram(program(kTextureVertex, "tex oc, v0, fs0 <2d, nearest, clamp>\n"));
  quad(0, 0, 64, 64, {1, 1, 1, 1});
  auto pixels = readBack();
  // With nearest filtering each quadrant of the 64x64 quad shows one texel: red top-left, green
  // top-right, blue bottom-left and white bottom-right.
  EXPECT_TRUE(colorNear(pixels[8 * 64 + 8], 0xFFFF0000));
  EXPECT_TRUE(colorNear(pixels[8 * 64 + 56], 0xFF00FF00));
  EXPECT_TRUE(colorNear(pixels[56 * 64 + 8], 0xFF0000FF));
  EXPECT_TRUE(colorNear(pixels[56 * 64 + 56], 0xFFFFFFFF));

  // Linear filtering mixes the four texels in the middle.
  context->setProgram(program(kTextureVertex, "tex oc, v0, fs0 <2d, linear, clamp>\n"));
  quad(0, 0, 64, 64, {1, 1, 1, 1});
  // At the centre u and v are 0.5, where linear filtering averages all four texels. Red, green,
  // blue and white give about 0x80 in each channel, hence the looser tolerance of 12.
  EXPECT_TRUE(colorNear(pixel(32, 32), 0xFF808080, 12));

  // u and v from 0 to 2: repeat shows the texture twice each way; clamp stretches the last texels.
  context->setProgram(program(kTextureVertex, "tex oc, v0, fs0 <2d, nearest, repeat>\n"));
  quad(0, 0, 64, 64, {1, 1, 1, 1}, 0, 0, 2, 2);
  pixels = readBack();
  // With u running from 0 to 2 across 64 pixels, x 36 has u of about 1.14 and y 4 has v of about
  // 0.14. Repeat wraps that to the red texel at the start of the second copy, and the second check
  // mirrors it.
  EXPECT_TRUE(colorNear(pixels[4 * 64 + 36], 0xFFFF0000));
  EXPECT_TRUE(colorNear(pixels[36 * 64 + 4], 0xFFFF0000));
  context->setProgram(program(kTextureVertex, "tex oc, v0, fs0 <2d, nearest, clamp>\n"));
  quad(0, 0, 64, 64, {1, 1, 1, 1}, 0, 0, 2, 2);
  pixels = readBack();
  // Clamp keeps u = 1.14 on the right-hand texel, so the top row shows green, and (60, 60) lands
  // on the white corner.
  EXPECT_TRUE(colorNear(pixels[4 * 64 + 36], 0xFF00FF00));
  EXPECT_TRUE(colorNear(pixels[60 * 64 + 60], 0xFFFFFFFF));
  // One program can read the same texture with two sets of options.
  context->setProgram(program(kTextureVertex,
                              "tex ft0, v0, fs0 <2d, nearest, repeat>\ntex ft1, v0, fs0 <2d, nearest, clamp>\n"
                              "sub oc, ft0, ft1\n"));
  quad(0, 0, 64, 64, {1, 1, 1, 1}, 0, 0, 2, 2);
  // Alpha comes out as 1 - 1 = 0, which is why this pixel is read without alpha.
  EXPECT_TRUE(colorNear(pixel(36, 4, false), 0xFFFF0000));  // red - green, clamped at 0
}

TEST_F(Context3DTest, EveryBlendFactorPair) {
  using F = platform::display3D::Context3DBlendFactor;
  // The names follow the case numbers in factor, so one index picks both the factor name and its
  // expected value.
  const char* names[] = {F::ZERO,         F::ONE,          F::SOURCE_COLOR,      F::ONE_MINUS_SOURCE_COLOR,
                         F::SOURCE_ALPHA, F::ONE_MINUS_SOURCE_ALPHA, F::DESTINATION_COLOR, F::ONE_MINUS_DESTINATION_COLOR,
                         F::DESTINATION_ALPHA, F::ONE_MINUS_DESTINATION_ALPHA};
  const Color src = {0.6, 0.2, 0.4, 0.6};
  const Color dst = {0.2, 0.8, 0.4, 0.4};
  // Colour factors use the matching channel, while alpha factors use the source or destination
  // alpha for every channel.
  auto factor = [&](int f, int channel) -> double {
    double s[4] = {src.r, src.g, src.b, src.a}, d[4] = {dst.r, dst.g, dst.b, dst.a};
    switch (f) {
      case 0: return 0;
      case 1: return 1;
      case 2: return s[channel];
      case 3: return 1 - s[channel];
      case 4: return src.a;
      case 5: return 1 - src.a;
      case 6: return d[channel];
      case 7: return 1 - d[channel];
      case 8: return dst.a;
      default: return 1 - dst.a;
    }
  };
  useColorProgram();
  for (int sf = 0; sf < 10; ++sf) {
    for (int df = 0; df < 10; ++df) {
      context->clear(dst.r, dst.g, dst.b, dst.a);
      context->setBlendFactors(names[sf], names[df]);
      quad(0, 0, 64, 64, {src.r, src.g, src.b, src.a});
      double s[4] = {src.r, src.g, src.b, src.a}, d[4] = {dst.r, dst.g, dst.b, dst.a};
      std::uint32_t expected = 0;
      for (int ch = 0; ch < 4; ++ch) {
        // This is source * srcFactor + dest * dstFactor, clamped to 0..1. For example,
        // SOURCE_ALPHA with ONE_MINUS_SOURCE_ALPHA gives red 0.6 * 0.6 + 0.2 * 0.4 = 0.44, stored
        // as 112.
        double v = std::clamp(s[ch] * factor(sf, ch) + d[ch] * factor(df, ch), 0.0, 1.0);
        // Channel 3, the alpha, goes to bits 24..31, and r, g and b go to 16, 8 and 0, which
        // builds ARGB.
        expected |= std::uint32_t(std::lround(v * 255)) << (ch == 3 ? 24 : 16 - 8 * ch);
      }
      // Reading with alpha returns colour divided by alpha, as the bitmap test above shows, so the
      // raw blended RGB comes from the read without alpha and only the alpha from the other read.
      std::uint32_t rgb = pixel(5, 5, false) & 0xFFFFFF;
      std::uint32_t alpha = pixel(5, 5, true) & 0xFF000000u;
      EXPECT_TRUE(colorNear(alpha | rgb, expected, 3)) << names[sf] << " " << names[df];
    }
  }
  EXPECT_THROW(context->setBlendFactors("one", "two"), platform::ArgumentError);
}

TEST_F(Context3DTest, ScissorCountsFromTheTopLeft) {
  useColorProgram();
  context->setBlendFactors("one", "zero");
  context->clear(1, 0, 0, 1);
  // A width of 16.4 still ends the box before x 24: pixel 23 is inside and 24 is outside, while
  // rows 4..11 are inside.
  Rectangle box(8, 4, 16.4, 8);
  context->setScissorRectangle(&box);
  quad(0, 0, 64, 64, {0, 1, 0, 1});
  auto pixels = readBack();
  EXPECT_TRUE(colorNear(pixels[4 * 64 + 8], 0xFF00FF00));
  EXPECT_TRUE(colorNear(pixels[11 * 64 + 23], 0xFF00FF00));
  EXPECT_TRUE(colorNear(pixels[12 * 64 + 8], 0xFFFF0000));
  EXPECT_TRUE(colorNear(pixels[4 * 64 + 24], 0xFFFF0000));
  // (10, 3) lies just above the box, which shows that y counts from the top.
  EXPECT_TRUE(colorNear(pixels[3 * 64 + 10], 0xFFFF0000));
  context->setScissorRectangle(nullptr);
  quad(0, 0, 64, 64, {0, 0, 1, 1});
  EXPECT_TRUE(colorNear(pixel(60, 60), 0xFF0000FF));
}

TEST_F(Context3DTest, RenderToTextureAndSampleItBack) {
  auto target = context->createTexture(32, 32, "bgra", true);
  context->setRenderToTexture(target);
  context->clear(0, 0, 1, 1);
  useColorProgram();
  context->setBlendFactors("one", "zero");
  // The scissor is in the target texture's pixels. The 64-pixel width is clipped to the 32-pixel
  // texture, and rows 0..16 are its top half.
  Rectangle topRows(0, 0, 64, 16);  // texture pixels: its top half
  context->setScissorRectangle(&topRows);
  quad(0, 0, 64, 64, {1, 0, 0, 1});
  context->setScissorRectangle(nullptr);
  // Sampling the texture while drawing into it is refused.
  context->setTextureAt(0, target);
  context->setProgram(program(kTextureVertex, "tex oc, v0, fs0 <2d, nearest, clamp>\n"));
  EXPECT_THROW(quad(0, 0, 64, 64, {1, 1, 1, 1}), platform::Error);

  context->setRenderToBackBuffer();
  context->clear(0, 0, 0, 1);
  // Back on the back buffer, the texture fills the quad with red at the top from the scissored
  // draw and blue at the bottom from the clear.
  quad(0, 0, 64, 64, {1, 1, 1, 1});
  auto pixels = readBack();
  EXPECT_TRUE(colorNear(pixels[2 * 64 + 30], 0xFFFF0000));
  EXPECT_TRUE(colorNear(pixels[60 * 64 + 30], 0xFF0000FF));
}

TEST_F(Context3DTest, MipLevelsOfANonSquareTexture) {
  // Every level from one canvas the size of level 1, as the engine's mip builder hands them over.
  auto texture = context->createTexture(256, 64, "bgra", false);
  BitmapData level0(256, 64, true, 0xFFFFFFFF);
  texture->uploadFromBitmapData(level0, 0);
  BitmapData canvas(128, 32, true, 0xFF40C040);
  // The same 128x32 canvas goes to every level from 1 on, so the levels smaller than the canvas
  // accept a larger bitmap.
  for (int level = 1; level <= 8; ++level) texture->uploadFromBitmapData(canvas, level);
  EXPECT_THROW(texture->uploadFromBitmapData(canvas, 9), platform::ArgumentError);
  // Level 0 must match the texture's 256x64, so a bitmap 100 pixels wide is refused.
  EXPECT_THROW(texture->uploadFromBitmapData(BitmapData(100, 64), 0), platform::ArgumentError);

  context->setTextureAt(0, texture);
  context->setBlendFactors("one", "zero");
  context->clear(0, 0, 0, 1);
  context->setProgram(program(kTextureVertex, "tex oc, v0, fs0 <2d, linear, miplinear, clamp>\n"));
  // The 32x8 quad shows the texture at 1/8 scale, so miplinear sampling reads levels near 3, which
  // are all green, instead of the white level 0.
  quad(0, 0, 32, 8, {1, 1, 1, 1});  // 1/8 of the texture's size
  std::uint32_t c = pixel(16, 4);
  EXPECT_TRUE(colorNear(c, 0xFF40C040, 4)) << std::hex << c;

  // A texture with level 0 only still samples through a mipmapping sampler.
  auto single = context->createTexture(64, 64, "bgra", false);
  single->uploadFromBitmapData(BitmapData(64, 64, true, 0xFFFF00FF));
  context->setTextureAt(0, single);
  // With only level 0 uploaded, a miplinear sampler still returns the magenta level.
  quad(0, 0, 8, 8, {1, 1, 1, 1});
  EXPECT_TRUE(colorNear(pixel(4, 4), 0xFFFF00FF));
  EXPECT_THROW(context->createTexture(100, 64, "bgra", false), platform::ArgumentError);
}

TEST_F(Context3DTest, RectangleTexturesAndPremultipliedUploads) {
  auto texture = context->createRectangleTexture(3, 5, "bgra", false);
  texture->uploadFromBitmapData(BitmapData(3, 5, true, 0x80FF0000));
  context->setTextureAt(0, texture);
  context->setBlendFactors("one", "zero");
  context->clear(0, 0, 0, 0);
  context->setProgram(program(kTextureVertex, "tex oc, v0, fs0 <2d, nearest, clamp>\n"));
  quad(0, 0, 64, 64, {1, 1, 1, 1});
  EXPECT_TRUE(colorNear(pixel(20, 20, false), 0xFF800000));  // stored premultiplied
  // Read with alpha, the stored premultiplied red 0x80 comes back as straight red 0xFF at alpha
  // 0x80.
  EXPECT_TRUE(colorNear(pixel(20, 20, true), 0x80FF0000, 3));
  EXPECT_THROW(context->createRectangleTexture(4, 4, "compressed", false), platform::ArgumentError);
}

TEST_F(Context3DTest, ConstantsAreSharedByProgramsAndMatricesTranspose) {
  context->setBlendFactors("one", "zero");
  context->clear(0, 0, 0, 1);
  std::vector<double> tint = {0, 1, 0, 1};
  // Fragment register 3 holds green. Both programs read fc3 without it being set again, so
  // constants stay with the context across a program change.
  context->setProgramConstantsFromVector("fragment", 3, tint);
  // A matrix that moves x by +1: transposed, its rows go to vc0..vc3 and m44 applies it.
  platform::geom::Matrix3D move;
  move.appendTranslation(1, 0, 0);
  context->setProgramConstantsFromMatrix("vertex", 0, move, true);
  auto shifted = program("m44 op, va0, vc0\n", "mov oc, fc3\n");
  auto plain = program("mov op, va0\n", "mov oc, fc3\n");
  context->setProgram(shifted);
  quad(0, 0, 32, 32, {1, 1, 1, 1});  // lands at 32..64
  context->setProgram(plain);
  quad(0, 32, 32, 64, {1, 1, 1, 1});
  auto pixels = readBack();
  // A move of 1 in clip space is half the 64-pixel width. So the shifted quad shows at (40, 10),
  // (10, 10) stays black, and the plain quad covers the lower left.
  EXPECT_TRUE(colorNear(pixels[10 * 64 + 40], 0xFF00FF00));
  EXPECT_TRUE(colorNear(pixels[10 * 64 + 10], 0xFF000000));
  EXPECT_TRUE(colorNear(pixels[40 * 64 + 10], 0xFF00FF00));
  // Two registers from 27, and a four-register matrix at 125, both run past the end of their
  // register bank.
  EXPECT_THROW(context->setProgramConstantsFromVector("fragment", 27, tint, 2), platform::RangeError);
  EXPECT_THROW(context->setProgramConstantsFromMatrix("vertex", 125, move), platform::RangeError);
  EXPECT_THROW(context->setProgramConstantsFromVector("geometry", 0, tint), platform::ArgumentError);
}

TEST_F(Context3DTest, VertexFormatsIncludingBytes4) {
  context->setBlendFactors("one", "zero");
  context->clear(0, 0, 0, 1);
  // x, y as float2 and a colour as four bytes in one 32-bit slot.
  platform::ByteArray data;
  data.setEndian(platform::Endian::LittleEndian);
  // The clip-space corners of the whole target, in the quad's vertex order.
  const float xy[4][2] = {{-1, 1}, {1, 1}, {-1, -1}, {1, -1}};
  for (auto& v : xy) {
    data.writeFloat(v[0]);
    data.writeFloat(v[1]);
    // bytes4 maps the four bytes in order to red, green, blue and alpha: 0x00, 0x80, 0xFF, 0xFF
    // gives 0xFF0080FF.
    data.writeByte(0x00);
    data.writeByte(0x80);
    data.writeByte(0xFF);
    data.writeByte(0xFF);
  }
  // Three 32-bit slots per vertex: two floats and the packed colour, 12 bytes in all.
  auto buffer = context->createVertexBuffer(4, 3);
  buffer->uploadFromByteArray(data, 0, 0, 4);
  auto ib = context->createIndexBuffer(6);
  std::vector<std::uint32_t> order = {0, 1, 2, 1, 3, 2};
  ib->uploadFromVector(order, 0, 6);
  context->setVertexBufferAt(0, buffer, 0, "float2");
  context->setVertexBufferAt(1, buffer, 2, "bytes4");
  useColorProgram();
  context->drawTriangles(ib);
  EXPECT_TRUE(colorNear(pixel(30, 30), 0xFF0080FF));
  // From offset 2 only one of the three slots is left, which is too little for float2.
  EXPECT_THROW(context->setVertexBufferAt(1, buffer, 2, "float2"), platform::RangeError);
  EXPECT_THROW(context->setVertexBufferAt(1, buffer, 0, "float5"), platform::ArgumentError);
  // Attribute slot 8 is past the last slot.
  EXPECT_THROW(context->setVertexBufferAt(8, buffer, 0, "float1"), platform::RangeError);
}

TEST_F(Context3DTest, DrawsAreCheckedBeforeTheyReachTheGPU) {
  useColorProgram();
  auto buffer = context->createVertexBuffer(3, 6);
  auto ib = context->createIndexBuffer(6);
  // Index 5 points past the three vertices, while the first triangle uses only indices 0..2.
  std::vector<std::uint32_t> order = {0, 1, 2, 0, 1, 5};
  ib->uploadFromVector(order, 0, 6);
  context->setVertexBufferAt(0, buffer, 0, "float2");
  EXPECT_THROW(context->drawTriangles(ib, 0, 1), platform::Error);  // va1 missing
  context->setVertexBufferAt(1, buffer, 2, "float4");
  // With va0 and va1 bound the first triangle passes, although no vertex data was ever uploaded.
  EXPECT_NO_THROW(context->drawTriangles(ib, 0, 1));
  EXPECT_THROW(context->drawTriangles(ib, 0, 2), platform::RangeError);  // index 5 of 3 vertices
  EXPECT_THROW(context->drawTriangles(ib, 3, 2), platform::RangeError);  // past the end
  std::vector<std::uint32_t> tooBig = {70000};
  EXPECT_THROW(ib->uploadFromVector(tooBig, 0, 1), platform::RangeError);
  std::vector<double> few = {1, 2};
  // Two values are fewer than one vertex of six, and starting at vertex 2 with 2 vertices runs
  // past the buffer's 3.
  EXPECT_THROW(buffer->uploadFromVector(few, 0, 1), platform::RangeError);
  EXPECT_THROW(buffer->uploadFromVector(few, 2, 2), platform::RangeError);
  context->setProgram(nullptr);
  EXPECT_THROW(context->drawTriangles(ib, 0, 1), platform::Error);
  auto textured = program(kTextureVertex, "tex oc, v0, fs0 <2d, nearest, clamp>\n");
  context->setProgram(textured);
  // va2 is bound so that the missing texture is the only thing left to fail.
  context->setVertexBufferAt(2, buffer, 0, "float2");
  EXPECT_THROW(context->drawTriangles(ib, 0, 1), platform::Error);  // no texture on sampler 0
}

TEST_F(Context3DTest, ProgramUploadRefusesBadCodeAndFailedLinks) {
  auto p = context->createProgram();
  platform::ByteArray empty;
  // Empty byte code is refused with an ArgumentError.
  EXPECT_THROW(p->upload(empty, empty), platform::ArgumentError);
  engine::shaders::ShaderAssembler assembler;
  auto vertex = assembler.assembleOrThrow("vertex", "mov op, va0\n");
  auto fragment = assembler.assembleOrThrow("fragment", "mov oc, v1\n");
  // Each stage assembles on its own; the failure comes only from pairing them.
  EXPECT_THROW(p->upload(*vertex, *fragment), platform::Error);  // v1 is never written
  // Swapping the two stages gives an ArgumentError, so the kind of each piece of code is checked.
  EXPECT_THROW(p->upload(*fragment, *vertex), platform::ArgumentError);
  context->setProgram(p);
  auto ib = context->createIndexBuffer(3);
  // A program whose upload failed cannot be drawn with.
  EXPECT_THROW(context->drawTriangles(ib), platform::Error);
}

TEST_F(Context3DTest, StatisticsCountDrawsAndUploadsPerFrame) {
  context->clear(0, 0, 0, 1, 1, 0, platform::display3D::Context3DClearMask::ALL);
  useColorProgram();
  std::uint64_t before = context->statistics().uploadedBytes;
  quad(0, 0, 10, 10, {1, 1, 1, 1});
  quad(0, 0, 10, 10, {1, 1, 1, 1});
  EXPECT_EQ(context->statistics().drawCalls, 2u);
  // Each quad uploads 4 vertices of 8 values at 4 bytes each, 128 bytes, so two quads give 256.
  // The 12 extra bytes match the six indices at two bytes each, uploaded once by the first quad.
  EXPECT_EQ(context->statistics().uploadedBytes - before, 2u * 4 * 8 * 4 + 12);
  context->present();
  // present moves the frame's counts to lastFrameStatistics and starts the next frame from zero.
  EXPECT_EQ(context->lastFrameStatistics().drawCalls, 2u);
  EXPECT_EQ(context->statistics().drawCalls, 0u);
  EXPECT_EQ(context->statistics().uploadedBytes, 0u);
}

TEST_F(Context3DTest, AntiAliasedBackBufferResolvesForReadBack) {
  // An antialiasing level of 4 makes every read-back resolve the multisampled buffer first.
  context->configureBackBuffer(kWidth, kHeight, 4, false);
  context->clear(0, 0, 0, 1);
  useColorProgram();
  context->setBlendFactors("one", "zero");
  quad(0, 0, 32, 64, {1, 1, 0, 1});
  EXPECT_TRUE(colorNear(pixel(10, 10), 0xFFFFFF00));
  EXPECT_TRUE(colorNear(pixel(50, 10), 0xFF000000));
  EXPECT_NO_THROW(context->present());
  // Each read-back sees what was drawn since the last one, with nothing resolved twice in between.
  EXPECT_TRUE(colorNear(pixel(10, 10), 0xFFFFFF00)) << "after present";
  context->clear(0, 0, 1, 1);
  EXPECT_TRUE(colorNear(pixel(10, 10), 0xFF0000FF)) << "after a clear";
  quad(0, 0, 32, 64, {1, 0, 0, 1});
  EXPECT_TRUE(colorNear(pixel(10, 10), 0xFFFF0000)) << "after a draw";
  EXPECT_THROW(context->configureBackBuffer(0, 10, 0, false), platform::ArgumentError);
}

// The window after present, read just before the swap (the window's framebuffer is bound then): the back
// buffer upright at the stage's position, and black wherever the copy does not reach.
TEST_F(Context3DTest, PresentShowsTheBackBufferUprightAndBlackAroundIt) {
  captureWindowAtSwap();
  auto frame = [this] {
    context->clear(0, 0, 1, 1);
    quad(0, 0, 16, 16, {1, 0, 0, 1});
    context->present();
  };
  useColorProgram();
  context->setBlendFactors("one", "zero");
  frame();
  EXPECT_TRUE(colorNear(shown(4, 4), 0xFFFF0000)) << "the top-left corner stays at the top left";
  EXPECT_TRUE(colorNear(shown(40, 40), 0xFF0000FF));

  // Moving the stage by 8 pixels shifts the copy, and the window pixels it no longer covers must
  // be black.
  stage3D->x = 8;
  stage3D->y = 8;
  frame();
  EXPECT_TRUE(colorNear(shown(2, 2), 0xFF000000)) << "uncovered pixels are cleared, not left from the last frame";
  EXPECT_TRUE(colorNear(shown(12, 12), 0xFFFF0000));
  EXPECT_TRUE(colorNear(shown(40, 40), 0xFF0000FF));

  stage3D->x = stage3D->y = 0;
  stage3D->visible = false;
  frame();
  EXPECT_TRUE(colorNear(shown(40, 40), 0xFF000000)) << "a hidden stage shows nothing";
  // Removes the hook so that later swaps no longer read the window.
  surface->setBeforeSwap(nullptr);
}

// A back buffer without depth and stencil that covers the window is drawn straight into it; one with
// them is a framebuffer of its own. Either way read-back, scissor rectangles, render-to-texture and
// culling count from the top left, the window shows the frame upright, and the frame stays readable
// after present, after a move and after someone else drew into the window.
TEST_F(Context3DTest, OneOrientationWhereverTheBackBufferLives) {
  captureWindowAtSwap();
  // Green inside the scissor box (8, 4, 16 x 8), a texture's red top and blue bottom in the bottom-right
  // quarter, a culled back-facing quad, black elsewhere.
  const std::pair<int, int> points[] = {{8, 4}, {23, 11}, {8, 12}, {24, 4}, {10, 3}, {40, 36}, {40, 60}, {4, 60}};
  const std::uint32_t expected[] = {0xFF00FF00, 0xFF00FF00, 0xFF000000, 0xFF000000,
                                    0xFF000000, 0xFFFF0000, 0xFF0000FF, 0xFF000000};
  // colorAt is either a read-back lookup or the window capture, so the same points are checked in
  // both.
  auto check = [&](auto&& colorAt, const char* when) {
    for (std::size_t i = 0; i < std::size(points); ++i) {
      EXPECT_TRUE(colorNear(colorAt(points[i].first, points[i].second), expected[i]))
          << when << " at " << points[i].first << ", " << points[i].second;
    }
  };
  for (bool depthAndStencil : {false, true}) {
    SCOPED_TRACE(depthAndStencil ? "a framebuffer of its own" : "the window");
    context->configureBackBuffer(kWidth, kHeight, 0, depthAndStencil);
    // The depth test is switched off so that a depth buffer, when there is one, cannot hide any of
    // the quads.
    context->setDepthTest(false, "always");
    useColorProgram();
    context->setBlendFactors("one", "zero");
    auto target = context->createTexture(32, 32, "bgra", true);
    context->setRenderToTexture(target);
    context->clear(0, 0, 1, 1);
    // topHalf clips in texture pixels: rows 0..16 of 32 turn red and the rest keeps the blue
    // clear.
    Rectangle topHalf(0, 0, 32, 16);
    context->setScissorRectangle(&topHalf);
    quad(0, 0, 64, 64, {1, 0, 0, 1});
    context->setRenderToBackBuffer();
    context->clear(0, 0, 0, 1);
    Rectangle box(8, 4, 16, 8);
    context->setScissorRectangle(&box);
    quad(0, 0, 64, 64, {0, 1, 0, 1});
    context->setScissorRectangle(nullptr);
    context->setCulling("front");
    quad(0, 48, 16, 64, {1, 1, 1, 1});  // clockwise on screen: front-facing, culled
    context->setCulling("none");
    context->setTextureAt(0, target);
    context->setProgram(program(kTextureVertex, "tex oc, v0, fs0 <2d, nearest, clamp>\n"));
    // v 0 is at the top of this quad, so the texture's red top rows must show above its blue rows,
    // which only holds if render-to-texture also counts from the top left.
    quad(32, 32, 64, 64, {1, 1, 1, 1});
    const auto before = readBack();
    check([&](int x, int y) { return before[std::size_t(y * kWidth + x)]; }, "read back");
    context->present();
    check([this](int x, int y) { return shown(x, y); }, "shown");
    // present must not change what a read-back sees.
    EXPECT_EQ(readBack(), before) << "read back after present";

    // The native overlay draws into the window after asking the surface to release it.
    surface->releaseWindow();
    // The binding is saved and restored, so the context's own framebuffer state stays as it was.
    GLint framebuffer = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glClearColor(1, 1, 1, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glBindFramebuffer(GL_FRAMEBUFFER, GLuint(framebuffer));
    // Drawing goes on into the back buffer, which kept the frame.
    useColorProgram();
    // A white 4x4 quad goes in the corner. Once those pixels are set back to their earlier values,
    // the rest must match, which shows the window's white clear never reached the back buffer.
    quad(0, 0, 4, 4, {1, 1, 1, 1});
    auto after = readBack();
    for (int y = 0; y < 4; ++y) {
      for (int x = 0; x < 4; ++x) {
        auto& p = after[std::size_t(y * kWidth + x)];
        EXPECT_TRUE(colorNear(p, 0xFFFFFFFF));
        p = before[std::size_t(y * kWidth + x)];
      }
    }
    EXPECT_EQ(after, before) << "read back after the window was drawn over";

    // Moved between the frame's clear and its present.
    context->clear(0, 0, 1, 1);
    quad(0, 0, 16, 16, {1, 0, 0, 1});
    // A move after the draw but before present still places the copy at (8, 8), while read-back
    // stays unshifted.
    stage3D->x = stage3D->y = 8;
    context->present();
    EXPECT_TRUE(colorNear(shown(2, 2), 0xFF000000));
    EXPECT_TRUE(colorNear(shown(12, 12), 0xFFFF0000));
    EXPECT_TRUE(colorNear(shown(40, 40), 0xFF0000FF));
    EXPECT_TRUE(colorNear(pixel(4, 4), 0xFFFF0000));
    EXPECT_TRUE(colorNear(pixel(40, 40), 0xFF0000FF));
    stage3D->x = stage3D->y = 0;
  }
  surface->setBeforeSwap(nullptr);
}

// One context at a time draws straight into a window: a newer one on the same surface takes it over,
// and the older one's frame moves into its own framebuffer.
TEST_F(Context3DTest, ANewerContextTakesTheWindowOver) {
  context->configureBackBuffer(kWidth, kHeight, 0, false);
  context->clear(1, 0, 0, 1);
  // A second context on the same surface takes the window. The fixture's context still reads its
  // red frame, and newer reads its own blue.
  auto newer = Context3D::create(*surface, "baseline");
  newer->configureBackBuffer(kWidth, kHeight, 0, false);
  newer->clear(0, 0, 1, 1);
  EXPECT_TRUE(colorNear(pixel(5, 5), 0xFFFF0000));
  BitmapData picture(kWidth, kHeight, false, 0);
  newer->drawToBitmapData(picture);
  EXPECT_TRUE(colorNear(picture.getPixel32(5, 5), 0xFF0000FF));
}

TEST_F(Context3DTest, CullingKeepsClockwiseTrianglesAsFront) {
  useColorProgram();
  context->setBlendFactors("one", "zero");
  context->clear(0, 0, 0, 1);
  context->setCulling(platform::display3D::Context3DTriangleFace::FRONT);
  quad(0, 0, 64, 64, {1, 0, 0, 1});  // both triangles run clockwise on screen
  // FRONT culls these clockwise triangles, so nothing is drawn; BACK keeps them.
  EXPECT_TRUE(colorNear(pixel(30, 30), 0xFF000000));
  context->setCulling("back");
  quad(0, 0, 64, 64, {1, 0, 0, 1});
  EXPECT_TRUE(colorNear(pixel(30, 30), 0xFFFF0000));
  EXPECT_THROW(context->setCulling("sideways"), platform::ArgumentError);
}

namespace {

// An ATF container (version 3) of one 4 × 4 level with the given block sections (S3TC, PVRTC, ETC1, ETC2).
platform::ByteArray atfContainer(int format, const std::vector<std::vector<std::uint8_t>>& sections) {
  platform::ByteArray atf;
  for (char c : std::string("ATF")) atf.writeByte(c);
  for (int b : {0, 0, 0, 0xFF, 3}) atf.writeByte(b);
  atf.writeUnsignedInt(0);  // length, not read
  for (int b : {format, 2, 2, 1}) atf.writeByte(b);
  // Each of the four sections is written as a 32-bit length followed by its bytes, and an empty
  // section is just a length of 0.
  for (const auto& section : sections) {
    atf.writeUnsignedInt(std::uint32_t(section.size()));
    if (!section.empty()) atf.writeBytes(section.data(), section.size());
  }
  return atf;
}

// Solid red blocks.
const std::vector<std::uint8_t> kDxt1 = {0x00, 0xF8, 0x00, 0x00, 0, 0, 0, 0};
const std::vector<std::uint8_t> kDxt5 = {0xFF, 0xFF, 0, 0, 0, 0, 0, 0, 0x00, 0xF8, 0x00, 0x00, 0, 0, 0, 0};
const std::vector<std::uint8_t> kEtc1 = {0xF8, 0x00, 0x00, 0x02, 0, 0, 0, 0};
const std::vector<std::uint8_t> kEtc2Eac = {0xFF, 0x00, 0, 0, 0, 0, 0, 0, 0xF8, 0x00, 0x00, 0x02, 0, 0, 0, 0};

}  // namespace

TEST_F(Context3DTest, CompressedTexturesFromAtfContainers) {
  context->setBlendFactors("one", "zero");
  context->setProgram(program(kTextureVertex, "tex oc, v0, fs0 <2d, nearest, clamp, dxt1>\n"));
  auto drawn = [&](const std::shared_ptr<platform::display3D::textures::Texture>& texture) {
    context->setTextureAt(0, texture);
    context->clear(0, 0, 0, 1);
    quad(0, 0, 64, 64, {1, 1, 1, 1});
    return pixel(30, 30);
  };
  // The colour container fills the DXT1 and ETC1 sections and the alpha container fills the DXT5
  // and ETC2 sections, so either one can be uploaded whether S3TC is used or not.
  auto colour = atfContainer(3, {kDxt1, {}, kEtc1, {}});
  auto alpha = atfContainer(5, {kDxt5, {}, {}, kEtc2Eac});
  for (bool s3tc : {true, false}) {
    // With S3TC the DXT section is used, and without it the ETC section; both decode to red.
    context->setUsesS3TC(s3tc);
    auto texture = context->createTexture(4, 4, "compressed", false);
    texture->uploadCompressedTextureFromByteArray(colour, 0);
    EXPECT_TRUE(colorNear(drawn(texture), 0xFFFF0000, 4)) << "s3tc " << s3tc;
    auto withAlpha = context->createTexture(4, 4, "compressedAlpha", false);
    withAlpha->uploadCompressedTextureFromByteArray(alpha, 0);
    EXPECT_TRUE(colorNear(drawn(withAlpha), 0xFFFF0000, 4)) << "s3tc " << s3tc;
    EXPECT_THROW(withAlpha->uploadCompressedTextureFromByteArray(colour, 0), platform::Error);  // wrong format
  }
  // ETC blocks only: usable without S3TC, refused with it.
  context->setUsesS3TC(true);
  auto etcOnly = atfContainer(3, {{}, {}, kEtc1, {}});
  auto texture = context->createTexture(4, 4, "compressed", false);
  // With S3TC on, a container without a DXT section is refused.
  EXPECT_THROW(texture->uploadCompressedTextureFromByteArray(etcOnly, 0), platform::Error);

  bool ready = false;
  texture->addEventListener("textureReady", platform::events::NativeListener([&](platform::events::NativeEvent&) { ready = true; }));
  // An asynchronous upload fires textureReady only on a later pump, not inside the call.
  texture->uploadCompressedTextureFromByteArray(colour, 0, true);
  EXPECT_FALSE(ready);
  platform::MainLoop::instance().pump();
  EXPECT_TRUE(ready);

  auto other = context->createTexture(8, 8, "compressed", false);
  EXPECT_THROW(other->uploadCompressedTextureFromByteArray(colour, 0), platform::Error);  // wrong size
  platform::ByteArray truncated;
  // 20 bytes keep the 16-byte header and the first section's length, but none of its blocks.
  truncated.writeBytes(colour, 0, 20);
  EXPECT_THROW(texture->uploadCompressedTextureFromByteArray(truncated, 0), platform::Error);
  // Reading from offset 40 lands inside the container's data instead of at its start.
  EXPECT_THROW(texture->uploadCompressedTextureFromByteArray(colour, 40), platform::Error);
  auto encoded = atfContainer(2, {kDxt1, {}, kEtc1, {}});  // the encoded variant needs a decoder
  EXPECT_THROW(texture->uploadCompressedTextureFromByteArray(encoded, 0), platform::Error);
  // A compressed texture accepts no bitmap upload and cannot be a render target.
  EXPECT_THROW(texture->uploadFromBitmapData(BitmapData(4, 4)), platform::Error);
  EXPECT_THROW(context->setRenderToTexture(texture), platform::ArgumentError);
}

TEST_F(Context3DTest, DisposedTargetsAndErrorChecking) {
  auto target = context->createTexture(8, 8, "bgra", true);
  context->setRenderToTexture(target);
  // Disposing the current render target makes the next clear fail until the back buffer is bound
  // again.
  target->dispose();
  EXPECT_THROW(context->clear(), platform::Error);
  context->setRenderToBackBuffer();
  EXPECT_NO_THROW(context->clear());
  context->setEnableErrorChecking(true);
  EXPECT_TRUE(context->enableErrorChecking());
  useColorProgram();
  // With error checking on a valid draw still passes, while binding the disposed texture then
  // fails.
  EXPECT_NO_THROW(quad(0, 0, 8, 8, {1, 1, 1, 1}));
  EXPECT_THROW(context->setTextureAt(0, target), platform::Error);
}

TEST_F(Context3DTest, LostContextComesBackAndOldObjectsGoStale) {
  int created = 0;
  stage3D->addEventListener("context3DCreate", platform::events::NativeListener([&](platform::events::NativeEvent&) { ++created; }));
  auto oldContext = context;
  auto buffer = context->createVertexBuffer(4, 8);
  auto texture = checker();
  // loseContext disposes the old context at once; objects made from it can still be disposed but
  // can no longer be used.
  stage3D->loseContext();
  EXPECT_EQ(oldContext->driverInfo(), "Disposed");
  EXPECT_NO_THROW(buffer->dispose());
  EXPECT_NO_THROW(texture->dispose());
  std::vector<double> data(32, 0.0);
  EXPECT_THROW(buffer->uploadFromVector(data, 0, 4), platform::Error);
  EXPECT_THROW(oldContext->clear(), platform::Error);
  EXPECT_EQ(created, 0);  // never inside the call
  // The new context arrives on a later pump, and after waiting the fixture's context is the new
  // one.
  waitForContext();
  ASSERT_NE(context, oldContext);
  EXPECT_EQ(created, 1);
  // The cached buffers and program came from the old context, so they are dropped and the next
  // quad recreates them.
  vertices.reset();
  indices.reset();
  colorProgram.reset();
  context->configureBackBuffer(kWidth, kHeight, 0, false);
  context->clear(0, 1, 0, 1);
  useColorProgram();
  context->setBlendFactors("one", "zero");
  quad(0, 0, 64, 32, {1, 0, 0, 1});
  EXPECT_TRUE(colorNear(pixel(5, 5), 0xFFFF0000));
  EXPECT_TRUE(colorNear(pixel(5, 50), 0xFF00FF00));

  // dispose with recreate behaves the same way; without it no context follows.
  context->dispose(true);
  waitForContext();
  EXPECT_EQ(created, 2);
  // dispose(false) leaves no context behind, and a pump creates none.
  context->dispose(false);
  platform::MainLoop::instance().pump();
  EXPECT_EQ(created, 2);
}

TEST(Stage3D, RequestsArriveLaterAndFailuresAsErrorEvents) {
  platform::MainLoop::instance().clear();
  // This Stage3D has no surface, so the request can only end in an error event.
  platform::display3D::Stage3D noGpu(nullptr);
  int errors = 0, id = 0;
  noGpu.addEventListener("error", platform::events::NativeListener([&](platform::events::NativeEvent& e) {
                           ++errors;
                           id = e.as<platform::events::ErrorEvent>()->errorID();
                         }));
  noGpu.requestContext3D("auto", "baselineConstrained");
  EXPECT_EQ(errors, 0);
  platform::MainLoop::instance().pump();
  EXPECT_EQ(errors, 1);
  EXPECT_EQ(id, 3702);
  // An unknown profile is refused at once, and so is render mode "direct" with "baseline".
  EXPECT_THROW(noGpu.requestContext3D("auto", "ultra"), platform::ArgumentError);
  EXPECT_THROW(noGpu.requestContext3D("direct", "baseline"), platform::ArgumentError);
  EXPECT_EQ(noGpu.context3D(), nullptr);
}

TEST(Stage3D, PrioritiesDecideWhoSeesARequestsOutcome) {
  platform::MainLoop::instance().clear();
  platform::display3D::Stage3D noGpu(nullptr);
  std::vector<std::string> calls;
  int attempts = 0;
  // The request's own listener runs first and hides the first failure from the host's listener.
  noGpu.addEventListener("error", platform::events::NativeListener([&](platform::events::NativeEvent& e) {
                           calls.push_back("request");
                           // Priority 100 runs before 10. On the first failure this listener stops
                           // the event before the host sees it and requests again, so the second
                           // pump delivers the second failure to both listeners.
                           if (++attempts == 1) {
                             e.stopImmediatePropagation();
                             noGpu.requestContext3D("auto", "baselineConstrained");
                           }
                         }), 100);
  noGpu.addEventListener("error", platform::events::NativeListener([&](platform::events::NativeEvent&) {
                           calls.push_back("host");
                         }), 10);
  noGpu.requestContext3D("auto", "baseline");
  platform::MainLoop::instance().pump();
  EXPECT_EQ(calls, (std::vector<std::string>{"request"}));
  platform::MainLoop::instance().pump();
  EXPECT_EQ(calls, (std::vector<std::string>{"request", "request", "host"}));
}

TEST_F(Context3DTest, RefusedProfilesEndInErrorsThenAnotherProfileWorks) {
  int errors = 0;
  stage3D->addEventListener("error", platform::events::NativeListener([&](platform::events::NativeEvent&) { ++errors; }));
  // A refused profile makes its request fail while the current context stays in place.
  stage3D->setRefusedProfiles({"standard"});
  stage3D->requestContext3D("auto", "standard");
  platform::MainLoop::instance().pump();
  EXPECT_EQ(errors, 1);
  EXPECT_EQ(stage3D->context3D(), context);  // the old context is untouched
  stage3D->requestContext3D("auto", "baselineExtended");
  auto old = context;
  waitForContext();
  EXPECT_NE(context, old);
  EXPECT_EQ(old->driverInfo(), "Disposed");
  EXPECT_EQ(context->profile(), "baselineExtended");
  EXPECT_EQ(context->maxTextureSize(), 4096);
}
