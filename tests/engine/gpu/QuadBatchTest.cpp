/*
 * Exercises QuadBatch, RenderSupport and Quad on the CPU side. The tests cover capacity growth and
 * its limits, the checks that decide when a new batch is needed, index checking, and program and
 * lookup names. They also compile a display tree into batches, exercise the matrix and clip
 * stacks, and check that the float copy of the vertex data always equals the doubles it is made
 * from.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/gpu/Image.h"
#include "engine/gpu/Quad.h"
#include "engine/gpu/QuadBatch.h"
#include "engine/gpu/RenderSupport.h"
#include "engine/gpu/Sprite3D.h"
#include "engine/scene/Sprite.h"
#include "platform/Errors.h"

using engine::core::RenderSupport;
using engine::display::Quad;
using engine::display::QuadBatch;
using platform::geom::Matrix;
using platform::geom::Point;
using platform::geom::Rectangle;

// Without a running host these run on the CPU side only: nothing is drawn.

TEST(QuadBatch, CapacityGrowsAndIsBounded) {
  QuadBatch batch;
  Quad quad(10, 10);
  batch.addQuad(quad);
  // The first quad gives an initial capacity of 16.
  EXPECT_EQ(batch.capacity(), 16);
  for (int i = 0; i < 16; ++i) batch.addQuad(quad);
  // The seventeenth quad doubles the capacity to 32.
  EXPECT_EQ(batch.capacity(), 32);
  batch.capacity(20000);
  // Requests above the limit are clamped to MAX_NUM_QUADS.
  EXPECT_EQ(batch.capacity(), QuadBatch::MAX_NUM_QUADS);
  try {
    // A capacity of zero is refused with an Error.
    batch.capacity(0);
    FAIL();
  } catch (const platform::Error& e) {
    EXPECT_EQ(e.message(), "Capacity must be > 0");
  }
}

TEST(QuadBatch, StateChanges) {
  QuadBatch batch;
  Quad white(10, 10);
  EXPECT_FALSE(batch.isStateChange(true, 0.5, nullptr, "none", "add")) << "an empty batch takes anything";
  batch.addQuad(white, 1.0, nullptr, {}, nullptr, "normal");
  EXPECT_FALSE(batch.isStateChange(false, 1.0, nullptr, {}, "normal"));
  // A different blend mode counts as a state change.
  EXPECT_TRUE(batch.isStateChange(false, 1.0, nullptr, {}, "add"));
  // Passing MAX_NUM_QUADS as the last argument also reports a change while the batch holds one
  // quad.
  EXPECT_TRUE(batch.isStateChange(false, 1.0, nullptr, {}, "normal", QuadBatch::MAX_NUM_QUADS));
}

// Adding a batch that would not fit is refused before anything is copied.
TEST(QuadBatch, AddingPastTheLimitThrowsFirst) {
  QuadBatch big;
  Quad quad(1, 1);
  big.capacity(QuadBatch::MAX_NUM_QUADS);
  for (int i = 0; i < QuadBatch::MAX_NUM_QUADS; ++i) big.addQuad(quad);
  QuadBatch small;
  small.addQuad(quad);
  small.addQuad(quad);
  // Adding the full batch to one that holds two would pass the limit; the throw comes before any
  // quad is copied, so the count stays 2.
  EXPECT_THROW(small.addQuadBatch(big), platform::RangeError);
  EXPECT_EQ(small.numQuads(), 2);
  try {
    // A full batch refuses one more quad and keeps its count.
    big.addQuad(quad);
    FAIL();
  } catch (const platform::Error& e) {
    EXPECT_EQ(e.message(), "Exceeded maximum number of quads!");
  }
  EXPECT_EQ(big.numQuads(), QuadBatch::MAX_NUM_QUADS);
}

TEST(QuadBatch, AccessorsCheckTheirIndices) {
  QuadBatch batch;
  Quad quad(10, 10, 0x123456);
  batch.addQuad(quad);
  EXPECT_EQ(batch.getQuadColor(0), 0x123456u);
  // Vertex index 3 is the last corner of a quad.
  batch.setVertexAlpha(0, 3, 0.5);
  EXPECT_DOUBLE_EQ(batch.getVertexAlpha(0, 3), 0.5);
  // Negative indices, index 16 while one quad is held, vertex index 4 and out-of-range quad
  // indices all throw RangeError.
  EXPECT_THROW(batch.getQuadColor(16), platform::RangeError);
  EXPECT_THROW(batch.getQuadColor(-1), platform::RangeError);
  EXPECT_THROW(batch.setVertexColor(0, 4, 0), platform::RangeError);
  EXPECT_THROW(batch.setQuad(99, quad), platform::RangeError);
  EXPECT_THROW(batch.transformQuad(16, Matrix()), platform::RangeError);
}

TEST(QuadBatch, ProgramNames) {
  // Each combination of flags, format and smoothing maps to its own numbered name after the
  // "QB_i." prefix.
  EXPECT_EQ(QuadBatch::getImageProgramName(true, true, false, "bgra", "bilinear"), "QB_i.3");
  EXPECT_EQ(QuadBatch::getImageProgramName(false, false, false, "bgra", "bilinear"), "QB_i.0");
  EXPECT_EQ(QuadBatch::getImageProgramName(true, true, true, "compressedAlpha", "trilinear"), "QB_i.57");
  EXPECT_EQ(QuadBatch::getImageProgramName(false, false, false, "bgra", "none"), "QB_i.8");
  // A null smoothing samples trilinear, so it must share the trilinear program, never the bilinear one.
  EXPECT_EQ(engine::core::RenderSupport::getTextureLookupFlags("bgra", true, false, ""),
            engine::core::RenderSupport::getTextureLookupFlags("bgra", true, false, "trilinear"));
  // The program name for the empty smoothing matches the trilinear one as well.
  EXPECT_EQ(QuadBatch::getImageProgramName(false, true, false, "bgra", ""),
            QuadBatch::getImageProgramName(false, true, false, "bgra", "trilinear"));
}

TEST(QuadBatch, CloneAndBounds) {
  QuadBatch batch;
  Quad quad(10, 20, 0xff0000);
  quad.setX(5);
  for (int i = 0; i < 3; ++i) batch.addQuad(quad);
  batch.setBlendMode("add");
  auto clone = batch.clone();
  // The clone's capacity equals its three quads, not the 16 the original grew to.
  EXPECT_EQ(clone->capacity(), 3);
  EXPECT_EQ(clone->numQuads(), 3);
  EXPECT_EQ(clone->blendMode(), "add");
  // Three quads at x 5, each 10 by 20, overlap into the single rectangle 5, 0, 10, 20.
  EXPECT_TRUE(clone->getBounds(clone.get()).equals(Rectangle(5, 0, 10, 20)));
  QuadBatch empty;
  // An empty batch has empty bounds.
  EXPECT_TRUE(empty.getBounds(&empty).isEmpty());
}

TEST(QuadBatch, CompileAndOptimize) {
  engine::display::Sprite sprite;
  sprite.setAlpha(0.5);
  auto a = std::make_shared<Quad>(10, 10, 0xff0000);
  auto b = std::make_shared<Quad>(10, 10, 0xff0000);
  b->setBlendMode("add");
  auto c = std::make_shared<Quad>(10, 10, 0xff0000);
  auto hidden = std::make_shared<Quad>(10, 10, 0xff0000);
  hidden->setVisible(false);
  sprite.addChild(a);
  sprite.addChild(b);
  sprite.addChild(c);
  sprite.addChild(hidden);
  std::vector<std::shared_ptr<QuadBatch>> batches;
  // Compiling gives three batches: a, then b because its blend mode differs, then c; the hidden
  // quad is skipped.
  QuadBatch::compile(sprite, batches);
  ASSERT_EQ(batches.size(), 3u);
  // The sprite's alpha of 0.5 is not applied to the quads, so the alpha reads 1.0.
  EXPECT_DOUBLE_EQ(batches[0]->getQuadAlpha(0), 1.0) << "the root's alpha is not baked in";
  auto* first = batches[0].get();
  QuadBatch::compile(sprite, batches);
  EXPECT_EQ(batches.size(), 3u);
  // Compiling again into the same vector refills the batches already there.
  EXPECT_EQ(batches[0].get(), first) << "batches are reused";
  // optimize merges a and c, which share state, into one batch of two quads, and leaves b's add
  // batch second.
  QuadBatch::optimize(batches);
  ASSERT_EQ(batches.size(), 2u);
  EXPECT_EQ(batches[0]->numQuads(), 2);
  EXPECT_EQ(batches[1]->blendMode(), "add");

  auto with3D = std::make_shared<engine::display::Sprite>();
  with3D->addChild(std::make_shared<engine::display::Sprite3D>());
  // A Sprite3D child cannot be compiled into quad batches.
  EXPECT_THROW(QuadBatch::compile(*with3D, batches), platform::IllegalOperationError);
}

TEST(RenderSupport, ProjectionAndMatrixStack) {
  RenderSupport support;
  // The projection maps stage (0, 0) to clip space (-1, 1) and (400, 300) to (1, -1), so y points
  // down on the stage and up in clip space.
  support.setProjectionMatrix(0, 0, 400, 300);
  const Matrix& p = support.projectionMatrix();
  EXPECT_DOUBLE_EQ(p.a * 0 + p.tx, -1);
  EXPECT_DOUBLE_EQ(p.d * 0 + p.ty, 1);
  EXPECT_DOUBLE_EQ(p.a * 400 + p.tx, 1);
  EXPECT_DOUBLE_EQ(p.d * 300 + p.ty, -1);

  support.translateMatrix(10, 0);
  // pushMatrix saves the translated matrix, so popping undoes the scale and leaves tx at 10 with a
  // scale of 1.
  support.pushMatrix();
  support.scaleMatrix(2, 2);
  support.popMatrix();
  EXPECT_DOUBLE_EQ(support.modelViewMatrix().a, 1);
  EXPECT_DOUBLE_EQ(support.modelViewMatrix().tx, 10);
  // Popping more than was pushed throws, on the 2D stack and on the 3D stack alike.
  EXPECT_THROW(support.popMatrix(), platform::RangeError);
  EXPECT_THROW(support.popMatrix3D(), platform::RangeError);
}

TEST(RenderSupport, ClipStackIntersectsAndPops) {
  RenderSupport support;
  support.pushClipRect(Rectangle(0, 0, 100, 100));
  const Rectangle& top = support.pushClipRect(Rectangle(50, 50, 100, 100));
  // The new rectangle is intersected with the one below it: 50 to 150 clipped to 0 to 100 leaves
  // 50 by 50 at (50, 50).
  EXPECT_TRUE(top.equals(Rectangle(50, 50, 50, 50)));
  support.popClipRect();
  support.popClipRect();
  // A third pop with only two rectangles pushed is tolerated and leaves the stack empty.
  support.popClipRect();
  EXPECT_EQ(support.clipRectStackSize(), 0);
}

TEST(RenderSupport, BlendModeAndLookupFlags) {
  RenderSupport support;
  support.blendMode("add");
  // "auto" keeps the current mode.
  support.blendMode("auto");
  EXPECT_EQ(support.blendMode(), "add");
  support.nextFrame();
  // A new frame resets the blend mode to normal.
  EXPECT_EQ(support.blendMode(), "normal");
  EXPECT_EQ(RenderSupport::getTextureLookupFlags("bgra", true, false, "bilinear"), "<2d,clamp,linear,mipnearest>");
  EXPECT_EQ(RenderSupport::getTextureLookupFlags("compressedAlpha", false, true, "none"),
            "<2d,repeat,dxt5,nearest,mipnone>");
  EXPECT_EQ(RenderSupport::getTextureLookupFlags("bgra", true, false, "trilinear"), "<2d,clamp,linear,miplinear>");
}

TEST(Quad, SizeTintAndBounds) {
  // A width of zero is refused.
  EXPECT_THROW(Quad(0, 10), platform::ArgumentError);
  // White at full alpha is not tinted, while any other colour is.
  EXPECT_FALSE(Quad(10, 10).tinted());
  EXPECT_TRUE(Quad(10, 10, 0xff0000).tinted());
  Quad quad(10, 10);
  // Lowering the alpha tints even white; back at 1.0, the quad is untinted again.
  quad.setAlpha(0.5);
  quad.setColor(0xffffff);
  EXPECT_TRUE(quad.tinted());
  quad.setAlpha(1.0);
  EXPECT_FALSE(quad.tinted());

  engine::display::Sprite parent;
  auto wide = std::make_shared<Quad>(100, 50);
  parent.addChild(wide);
  // With x 10, pivot 20 and scale -2, local x 0 maps to (0 - 20) * -2 + 10 = 50 and local x 100
  // maps to -150, so the rectangle starts at -150 and is 200 wide.
  wide->setX(10);
  wide->setPivotX(20);
  wide->setScaleX(-2);
  EXPECT_TRUE(wide->getBounds(&parent).equals(Rectangle(-150, 0, 200, 50)));
  // In its own space, the quad keeps its unscaled size.
  EXPECT_TRUE(wide->getBounds(wide.get()).equals(Rectangle(0, 0, 100, 50)));
}

// The floats the vertex buffer receives follow every change of the vertex data, however it was made.
TEST(QuadBatch, UploadFloatsFollowEveryChange) {
  QuadBatch batch;
  Quad red(10, 20, 0xff0000), green(5, 5, 0x00ff00);
  green.setAlpha(0.5);
  auto expectCurrent = [&batch](const char* step) {
    // Each quad gives 32 floats, and each float must equal its double cast to float.
    const auto floats = batch.vertexFloats();
    const auto& raw = batch.vertexData().rawData();
    ASSERT_EQ(floats.size(), static_cast<size_t>(batch.numQuads()) * 32) << step;
    for (size_t i = 0; i < floats.size(); ++i) ASSERT_EQ(floats[i], static_cast<float>(raw[i])) << step << " " << i;
  };
  // A rotation combined with a translation, so the positions change by more than a plain offset.
  Matrix moved(0.8, 0.6, -0.6, 0.8, 100, 200);
  batch.addQuad(red, 1.0, nullptr, {}, &moved);
  batch.addQuad(green, 0.7, nullptr, {}, &moved);
  expectCurrent("added");
  batch.setQuadColor(0, 0x123456);
  batch.setVertexAlpha(1, 2, 0.25);
  expectCurrent("colours");
  batch.transformQuad(0, moved);
  batch.setQuad(1, red);
  expectCurrent("moved");
  QuadBatch other;
  other.addQuad(green);
  batch.addQuadBatch(other, 0.5);
  expectCurrent("batch added");
  // Cutting the capacity to 2 drops the third quad, and the floats must shrink with it.
  batch.capacity(2);
  expectCurrent("capacity cut");
  auto copy = batch.clone();
  // The clone holds two quads, which is 64 floats.
  ASSERT_EQ(copy->vertexFloats().size(), 64u);
  EXPECT_EQ(copy->vertexFloats()[2], static_cast<float>(batch.vertexData().rawData()[2]));
  // reset empties the batch, and the floats are checked again after one new quad.
  batch.reset();
  batch.addQuad(green);
  expectCurrent("after reset");
}

// A batch that keeps floats only (the render support's) sends the same floats as one that keeps doubles,
// whether quads come one at a time (scaled by alpha or not) or as a batch, and after a reset.
TEST(QuadBatch, FloatsOnlyBatchSendsTheSameFloats) {
  QuadBatch full, floatsOnly;
  // This batch keeps only floats.
  floatsOnly.keepFloatsOnly(true);
  // The render support's current batch also works in this floats-only mode.
  EXPECT_TRUE(RenderSupport().currentQuadBatch().keepsFloatsOnly());
  Quad red(10, 20, 0xff0000), green(5, 5, 0x40ff80);
  green.setAlpha(0.6);
  // Corners of their own colours and alphas, and colours kept without alpha (read back otherwise).
  Quad mixed(7, 3, 0x123456), straight(4, 9, 0x9abcde, false);
  mixed.setVertexColor(1, 0xfedcba);
  mixed.setVertexAlpha(2, 0.3);
  straight.setVertexAlpha(3, 0.45);
  QuadBatch other;
  other.addQuad(red);
  // The translation has fractional parts, so the positions are not whole numbers.
  Matrix moved(0.8, 0.6, -0.6, 0.8, 100.3, 200.7);
  for (int round = 0; round < 2; ++round) {
    for (QuadBatch* batch : {&full, &floatsOnly}) {
      // Each round starts from empty batches.
      batch->reset();
      batch->addQuad(red, 1.0, nullptr, {}, &moved);
      batch->addQuad(green, 0.7, nullptr, {}, &moved);
      // Adds the other batch with alpha 0.5 and the same matrix.
      batch->addQuadBatch(other, 0.5, &moved);
      batch->addQuad(green, 1.0, nullptr, {}, &moved);
      // Each of the last two quads is added once at full alpha and once at 0.35.
      for (double alpha : {1.0, 0.35}) {
        batch->addQuad(mixed, alpha, nullptr, {}, &moved);
        batch->addQuad(straight, alpha, nullptr, {}, &moved);
      }
    }
    // The quads drawn a second time come from their cache: a change must reach it.
    mixed.setVertexColor(0, 0x00ff00 + static_cast<uint32_t>(round));
    // Eight quads in all: red, green, the other batch's red, green again, then mixed and straight
    // at both alphas.
    const auto expected = full.vertexFloats(), actual = floatsOnly.vertexFloats();
    ASSERT_EQ(actual.size(), 8u * 32);
    for (size_t i = 0; i < expected.size(); ++i) ASSERT_EQ(actual[i], expected[i]) << round << " " << i;
  }
}
