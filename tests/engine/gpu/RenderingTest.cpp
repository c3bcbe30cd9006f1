#include <gtest/gtest.h>

#include "engine/animation/Motion.h"
#include "engine/animation/Ticker.h"
#include "engine/animation/Vars.h"
#include "engine/gpu/DrawPreparation.h"
#include "engine/gpu/FragmentFilter.h"
#include "engine/gpu/Image.h"
#include "engine/gpu/Quad.h"
#include "engine/gpu/QuadBatch.h"
#include "engine/gpu/Sprite3D.h"
#include "engine/gpu/SubTexture.h"
#include "engine/gpu/Texture.h"
#include "engine/gpu/VertexData.h"
#include "platform/display3D/Context3D.h"
#include "platform/display3D/Program3D.h"
#include "tests/engine/gpu/EngineFixture.h"

using engine::display::Image;
using engine::display::Quad;
using engine::display::QuadBatch;
using engine::display::Sprite;
using engine::textures::Texture;
using enginetest::near;
using platform::geom::Rectangle;

namespace {

// A 64 x 64 atlas of four 32 x 32 quadrants: red, green / blue, white.
std::shared_ptr<Texture> makeAtlas(bool mipMaps = false) {
  auto bitmap = enginetest::solidBitmap(64, 64, 0xFFFF0000);
  bitmap->fillRect(Rectangle(32, 0, 32, 32), 0xFF00FF00);
  bitmap->fillRect(Rectangle(0, 32, 32, 32), 0xFF0000FF);
  bitmap->fillRect(Rectangle(32, 32, 32, 32), 0xFFFFFFFF);
  return Texture::fromBitmapData(bitmap, mipMaps);
}

class Rendering : public enginetest::EngineFixture {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    createEngine();
  }
};

}  // namespace

// Images from one atlas share one draw call; a quad between them breaks the batch twice.
TEST_F(Rendering, BatchingByState) {
  auto atlas = makeAtlas();
  Rectangle region(0, 0, 32, 32);
  for (int i = 0; i < 100; ++i) {
    region.x = (i % 2) * 32;
    auto image = std::make_shared<Image>(Texture::fromTexture(atlas, &region));
    image->setX(i % 10);
    image->setY(i / 10);
    root().addChild(image);
  }
  renderFrame();
  EXPECT_EQ(drawCalls(), 1);
  EXPECT_EQ(backendDrawCalls(), 1u);

  root().addChildAt(std::make_shared<Quad>(10, 10, 0xff00ff), 50);
  renderFrame();
  EXPECT_EQ(drawCalls(), 3);
  EXPECT_EQ(backendDrawCalls(), 3u);
}

// The walk batches images straight from their cached corners: the floats are those the vertex store's
// own copy, transform and alpha scaling give under the matrix the model-view stack builds, for images
// turned, framed, of mixed corner colours, at their own and their parents' alpha, nested and not, with
// an invisible one among them.
TEST_F(Rendering, WalkSendsTheFloatsOfTheVertexStore) {
  auto atlas = makeAtlas();
  Rectangle region(32, 0, 32, 32), frame(-3, -2, 40, 37);
  auto sprite = std::make_shared<Sprite>();
  sprite->setRotation(0.3);
  sprite->setX(10.25);
  sprite->setAlpha(0.8);
  std::vector<std::shared_ptr<Image>> images;
  for (int i = 0; i < 6; ++i) {
    auto image = std::make_shared<Image>(Texture::fromTexture(atlas, &region, i % 2 ? &frame : nullptr));
    image->setColor(0x102030 * static_cast<uint32_t>(i + 1));
    image->setPivotX(13);
    image->setRotation(0.7 * i - 2);
    image->setScaleY(1.0 + i / 7.0);
    image->setX(i * 9.1);
    image->setY(3.3);
    image->setAlpha(i == 2 ? 1.0 : 0.45);
    if (i == 3) {
      image->setVertexColor(1, 0xff8000);
      image->setVertexAlpha(2, 0.2);
    }
    (i < 3 ? root() : *sprite).addChild(image);
    images.push_back(image);
    if (i == 1) {
      auto hidden = std::make_shared<Image>(Texture::fromTexture(atlas, &region));
      hidden->setVisible(false);
      root().addChild(hidden);
    }
  }
  root().addChild(sprite);

  engine::core::RenderSupport walked, stacked;
  root().render(walked, 1.0);
  ASSERT_EQ(walked.drawCount(), 0) << "one batch";
  QuadBatch expected;
  for (size_t i = 0; i < images.size(); ++i) {
    stacked.loadIdentity();
    if (i >= 3) stacked.transformMatrix(*sprite);
    stacked.transformMatrix(*images[i]);
    expected.addQuad(*images[i], i >= 3 ? 0.8 : 1.0, images[i]->texture(), "bilinear", &stacked.modelViewMatrix());
  }
  const auto actual = walked.currentQuadBatch().vertexFloats(), wanted = expected.vertexFloats();
  ASSERT_EQ(actual.size(), wanted.size());
  for (size_t i = 0; i < wanted.size(); ++i) ASSERT_EQ(actual[i], wanted[i]) << i;

  images[4]->setVertexColor(0, 0x00ff00);
  walked.currentQuadBatch().reset();
  walked.nextFrame();
  root().render(walked, 1.0);
  EXPECT_EQ(walked.currentQuadBatch().vertexFloats()[4 * 32 + 3], 1.0f * static_cast<float>(0.8 * 0.45))
      << "a changed corner reaches the batch";
}

TEST_F(Rendering, FullBatchesSplit) {
  for (int i = 0; i < 16384; ++i) root().addChild(std::make_shared<Quad>(1, 1, 0x00ff00));
  renderFrame();
  EXPECT_EQ(drawCalls(), 2);
  EXPECT_EQ(backendDrawCalls(), 2u);
}

TEST_F(Rendering, QuadColoursLandOnTheirPixels) {
  auto quad = std::make_shared<Quad>(32, 16, 0xff0000);
  quad->setX(16);
  quad->setY(8);
  root().addChild(quad);
  renderFrame();
  EXPECT_TRUE(near(pixel(16, 8), 0xFFFF0000));
  EXPECT_TRUE(near(pixel(47, 23), 0xFFFF0000));
  EXPECT_TRUE(near(pixel(15, 8), 0xFF000000));
  EXPECT_TRUE(near(pixel(16, 24), 0xFF000000));
}

// A clip rectangle limits drawing to its own pixels.
TEST_F(Rendering, ClipRectangleChangesOnlyItsPixels) {
  auto clipped = std::make_shared<Sprite>();
  clipped->addChild(std::make_shared<Quad>(64, 64, 0x00ff00));
  Rectangle clip(8, 16, 20, 10);
  clipped->setClipRect(&clip);
  root().addChild(clipped);
  renderFrame();
  auto pixels = readPixels();
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x) {
      const bool inside = x >= 8 && x < 28 && y >= 16 && y < 26;
      ASSERT_TRUE(near(pixels[y * kWidth + x], inside ? 0xFF00FF00 : 0xFF000000)) << x << "," << y;
    }
  EXPECT_EQ(engine->support().clipRectStackSize(), 0);
}

// Textures hold premultiplied colours, so filtering next to transparent pixels adds no colour of theirs.
TEST_F(Rendering, SemiTransparentEdgeShowsNoFringe) {
  auto bitmap = enginetest::solidBitmap(4, 4, 0x00FFFFFF);
  bitmap->fillRect(Rectangle(0, 0, 2, 4), 0xFFFF0000);
  auto image = std::make_shared<Image>(Texture::fromBitmapData(bitmap, false));
  image->setScaleX(16);
  image->setScaleY(16);
  root().addChild(image);
  renderFrame();
  auto pixels = readPixels();
  int partial = 0;
  for (uint32_t p : pixels) {
    ASSERT_LE((p >> 8) & 0xff, 2u);
    ASSERT_LE(p & 0xff, 2u);
    const uint32_t red = (p >> 16) & 0xff;
    if (red > 10 && red < 245) ++partial;
  }
  EXPECT_GT(partial, 0) << "the edge should be filtered";
}

TEST_F(Rendering, SubTextureRegions) {
  auto atlas = makeAtlas();
  Rectangle green(32, 0, 32, 32);
  auto image = std::make_shared<Image>(Texture::fromTexture(atlas, &green));
  root().addChild(image);
  renderFrame();
  EXPECT_TRUE(near(pixel(2, 2), 0xFF00FF00));
  EXPECT_TRUE(near(pixel(29, 29), 0xFF00FF00));
  EXPECT_TRUE(near(pixel(33, 10), 0xFF000000));
}

// An image hands out its vertices as its texture adjusts them before it is ever drawn, and again after
// a change of texture.
TEST_F(Rendering, ImageCopiesItsAdjustedVertices) {
  auto atlas = makeAtlas();
  Rectangle green(32, 0, 32, 32), blue(0, 32, 32, 16);
  auto image = std::make_shared<Image>(Texture::fromTexture(atlas, &green));
  engine::utils::VertexData copy(4);
  platform::geom::Point point;
  auto expectCorner = [&](int vertex, double x, double y, double u, double v) {
    copy.getPosition(vertex, point);
    EXPECT_EQ(point.x, x);
    EXPECT_EQ(point.y, y);
    copy.getTexCoords(vertex, point);
    EXPECT_EQ(point.x, u);
    EXPECT_EQ(point.y, v);
  };
  image->copyVertexDataTo(copy);
  expectCorner(0, 0, 0, 0.5, 0);
  expectCorner(3, 32, 32, 1, 0.5);
  image->setTexture(Texture::fromTexture(atlas, &blue));
  image->readjustSize();
  image->copyVertexDataTo(copy);
  expectCorner(0, 0, 0, 0, 0.5);
  expectCorner(3, 32, 16, 0.5, 0.75);
  EXPECT_EQ(image->cacheRebuilds(), 2);
}

// A subtree prepared ahead (an image that shows only later, a batch that draws itself) draws what it
// would have drawn, without making an image's corners again on its first frame.
TEST_F(Rendering, PreparedSubtreeDrawsTheSame) {
  auto atlas = makeAtlas();
  Rectangle red(0, 0, 32, 32), green(32, 0, 32, 32);
  auto layer = std::make_shared<Sprite>();
  auto image = std::make_shared<Image>(Texture::fromTexture(atlas, &green));
  image->setVisible(false);
  layer->addChild(image);
  auto batched = std::make_shared<Image>(Texture::fromTexture(atlas, &red));
  auto batch = std::make_shared<QuadBatch>();
  batch->addImage(*batched);
  batch->setX(40);
  layer->addChild(batch);
  engine::core::DrawPreparation::prepare(*layer);
  EXPECT_EQ(image->cacheRebuilds(), 1);

  root().addChild(layer);
  image->setVisible(true);
  renderFrame();
  EXPECT_EQ(image->cacheRebuilds(), 1);
  EXPECT_TRUE(near(pixel(16, 16), 0xFF00FF00));
  EXPECT_TRUE(near(pixel(56, 16), 0xFFFF0000));
}

// A rotated region shows its right side at the top: the top row (red, green) turns into a column.
TEST_F(Rendering, RotatedSubTexture) {
  auto atlas = makeAtlas();
  Rectangle topRow(0, 0, 64, 32);
  auto texture = Texture::fromTexture(atlas, &topRow, nullptr, true);
  EXPECT_EQ(texture->width(), 32);
  EXPECT_EQ(texture->height(), 64);
  root().addChild(std::make_shared<Image>(texture));
  renderFrame();
  EXPECT_TRUE(near(pixel(16, 8), 0xFF00FF00));
  EXPECT_TRUE(near(pixel(16, 56), 0xFFFF0000));
}

// A frame sizes the image by the untrimmed picture and moves the drawn region inside it.
TEST_F(Rendering, FramedSubTexture) {
  auto atlas = makeAtlas();
  Rectangle white(32, 32, 32, 32);
  Rectangle frame(-8, -4, 48, 40);
  auto image = std::make_shared<Image>(Texture::fromTexture(atlas, &white, &frame));
  EXPECT_EQ(image->width(), 48);
  EXPECT_EQ(image->height(), 40);
  root().addChild(image);
  renderFrame();
  EXPECT_TRUE(near(pixel(7, 10), 0xFF000000));
  EXPECT_TRUE(near(pixel(8, 4), 0xFFFFFFFF));
  EXPECT_TRUE(near(pixel(39, 35), 0xFFFFFFFF));
  EXPECT_TRUE(near(pixel(40, 20), 0xFF000000));
  EXPECT_TRUE(near(pixel(20, 36), 0xFF000000));
}

// Drawn at an eighth of its size, a mipmapped texture samples its small levels, which must be filled.
TEST_F(Rendering, MipmappedTextureAtOneEighthIsNotBlack) {
  auto texture = Texture::fromBitmapData(enginetest::solidBitmap(128, 128, 0xFF3080FF), true);
  auto image = std::make_shared<Image>(texture);
  image->setSmoothing("trilinear");
  image->setScaleX(0.125);
  image->setScaleY(0.125);
  root().addChild(image);
  renderFrame();
  EXPECT_TRUE(near(pixel(4, 4), 0xFF3080FF, 6));
}

namespace {
// Paints every covered pixel of its input with one colour.
class SolidColorFilter : public engine::filters::FragmentFilter {
 public:
  explicit SolidColorFilter(std::array<double, 4> color, int passes = 1)
      : FragmentFilter(passes), mColor(color) {
    initialize();
  }
  int activations = 0;

 protected:
  void createPrograms() override {
    static const std::string fragment =
        "tex ft0, v0, fs0 <2d, clamp, linear, mipnone>\nmul ft1, fc0, ft0.wwww\nmov oc, ft1";
    mProgram = assembleShader(&fragment);
  }
  void activate(int32_t, platform::display3D::Context3D& context,
                const std::shared_ptr<engine::textures::Texture>&) override {
    ++activations;
    context.setProgram(mProgram);
    context.setProgramConstantsFromVector("fragment", 0, mColor, 1);
  }

 private:
  std::shared_ptr<platform::display3D::Program3D> mProgram;
  std::array<double, 4> mColor;
};
}  // namespace

TEST_F(Rendering, FilterOutputReplacesTheObject) {
  auto quad = std::make_shared<Quad>(20, 20, 0xff0000);
  quad->setX(10);
  quad->setY(10);
  auto filter = std::make_shared<SolidColorFilter>(std::array<double, 4>{0, 0, 1, 1}, 2);
  quad->setFilter(filter);
  root().addChild(quad);
  renderFrame();
  EXPECT_EQ(filter->activations, 2);
  EXPECT_EQ(filter->passTextures().size(), 2u);
  EXPECT_TRUE(near(pixel(15, 15), 0xFF0000FF));
  EXPECT_TRUE(near(pixel(29, 29), 0xFF0000FF));
  EXPECT_TRUE(near(pixel(5, 5), 0xFF000000));
  EXPECT_TRUE(near(pixel(35, 15), 0xFF000000));

  filter->cache();
  renderFrame();
  EXPECT_EQ(filter->passTextures().size(), 0u);
  EXPECT_TRUE(near(pixel(15, 15), 0xFF0000FF));
  const int activations = filter->activations;
  renderFrame();
  EXPECT_EQ(filter->activations, activations) << "a cached filter draws its cache";
  EXPECT_TRUE(near(pixel(15, 15), 0xFF0000FF));
}

namespace {
// Draws its input unchanged.
class CopyFilter : public engine::filters::FragmentFilter {
 public:
  CopyFilter() { initialize(); }

 protected:
  void createPrograms() override { mProgram = assembleShader(); }
  void activate(int32_t, platform::display3D::Context3D& context,
                const std::shared_ptr<engine::textures::Texture>&) override {
    context.setProgram(mProgram);
  }

 private:
  std::shared_ptr<platform::display3D::Program3D> mProgram;
};
}  // namespace

// A filter inside another filter's pass creates its textures mid-pass; the quads collected before it
// still go into the outer pass texture, not to the screen.
TEST_F(Rendering, NestedFilterKeepsTheOuterTarget) {
  auto outer = std::make_shared<Sprite>();
  auto red = std::make_shared<Quad>(20, 20, 0xff0000);
  red->setX(10);
  red->setY(10);
  outer->addChild(red);
  auto inner = std::make_shared<Sprite>();
  auto green = std::make_shared<Quad>(10, 10, 0x00ff00);
  green->setX(40);
  green->setY(10);
  inner->addChild(green);
  inner->setFilter(std::make_shared<CopyFilter>());
  outer->addChild(inner);
  outer->setFilter(std::make_shared<CopyFilter>());
  root().addChild(outer);
  renderFrame();
  EXPECT_TRUE(near(pixel(5, 5), 0xFF000000));
  EXPECT_TRUE(near(pixel(25, 25), 0xFFFF0000));
  EXPECT_TRUE(near(pixel(45, 15), 0xFF00FF00));
}

// Display objects may be released after the window they were drawn on is gone: at program exit, or
// when the tweening library's sweep lets go of a killed tween's target. Their batches and filters
// must not reach the freed surface then.
TEST_F(Rendering, ObjectsOutlivingTheirWindowAreReleasedSafely) {
  auto flat = std::make_shared<Sprite>();
  flat->addChild(std::make_shared<Quad>(10, 10, 0xff0000));
  flat->flatten();
  flat->setFilter(std::make_shared<CopyFilter>());
  root().addChild(flat);
  auto batch = std::make_shared<QuadBatch>();
  auto tweened = std::make_shared<Sprite>();
  tweened->addChild(std::make_shared<Quad>(10, 10, 0x00ff00));
  tweened->flatten();
  tweened->setFilter(std::make_shared<CopyFilter>());
  root().addChild(tweened);
  engine::motion::Motion::to(tweened, 1, engine::motion::Vars().set("x", 30));
  renderFrame();
  engine::motion::Motion::killTweensOf(tweened);
  tweened->removeFromParent();
  std::weak_ptr<Sprite> tweenedAlive = tweened;
  tweened.reset();

  engine.reset();
  nativeStage.reset();
  surface.reset();
  flat.reset();
  batch.reset();
  for (int i = 0; i < 61; ++i) engine::motion::Ticker::tick();
  EXPECT_TRUE(tweenedAlive.expired()) << "the sweep let go of the killed tween's target";
}

// Turned about its vertical axis, a 3D sprite's content is drawn narrower, centred on its pivot.
TEST_F(Rendering, RotatedSprite3D) {
  auto sprite3D = std::make_shared<engine::display::Sprite3D>();
  auto quad = std::make_shared<Quad>(40, 40, 0xffffff);
  quad->setX(-20);
  quad->setY(-20);
  sprite3D->addChild(quad);
  sprite3D->setX(32);
  sprite3D->setY(32);
  root().addChild(sprite3D);
  renderFrame();
  EXPECT_TRUE(near(pixel(13, 32), 0xFFFFFFFF));

  sprite3D->setRotationY(1.2);
  renderFrame();
  EXPECT_EQ(drawCalls(), 1);
  EXPECT_TRUE(near(pixel(32, 32), 0xFFFFFFFF));
  EXPECT_TRUE(near(pixel(13, 32), 0xFF000000)) << "the sides moved in";
  EXPECT_TRUE(quad->is3D());
}

// Flattened batches are drawn instead of the children until the sprite is flattened again.
TEST_F(Rendering, FlattenedSpriteKeepsItsPicture) {
  auto flat = std::make_shared<Sprite>();
  auto quad = std::make_shared<Quad>(10, 10, 0xff0000);
  flat->addChild(quad);
  root().addChild(flat);
  flat->flatten();
  renderFrame();
  EXPECT_TRUE(near(pixel(5, 5), 0xFFFF0000));
  quad->setX(30);
  renderFrame();
  EXPECT_TRUE(near(pixel(5, 5), 0xFFFF0000)) << "moving a child shows only after flattening again";
  flat->flatten();
  renderFrame();
  EXPECT_TRUE(near(pixel(5, 5), 0xFF000000));
  EXPECT_TRUE(near(pixel(35, 5), 0xFFFF0000));
}

TEST_F(Rendering, ColorTextureAndTint) {
  auto texture = Texture::fromColor(8, 8, 0xFF808080);
  auto image = std::make_shared<Image>(texture);
  image->setScaleX(4);
  image->setScaleY(4);
  image->setColor(0xff0000);
  root().addChild(image);
  renderFrame();
  EXPECT_TRUE(near(pixel(10, 10), 0xFF800000, 4));
}

TEST_F(Rendering, StageDrawsIntoABitmap) {
  engine->stage()->setColor(0x336699);
  auto quad = std::make_shared<Quad>(16, 16, 0xff0000);
  root().addChild(quad);
  auto opaque = engine->stage()->drawToBitmapData(nullptr, false);
  ASSERT_EQ(opaque->width(), kWidth);
  EXPECT_TRUE(near(opaque->getPixel32(4, 4), 0xFFFF0000));
  EXPECT_TRUE(near(opaque->getPixel32(40, 40), 0xFF336699));
  auto transparent = engine->stage()->drawToBitmapData();
  EXPECT_EQ(transparent->getPixel32(40, 40) >> 24, 0u);
}

TEST_F(Rendering, StageDrawsIntoACallersBitmapOfAnotherSize) {
  auto quad = std::make_shared<Quad>(16, 16, 0xff0000);
  root().addChild(quad);
  // Smaller than the back buffer: only its own pixels are written (the sanitizer build sees any overrun).
  auto small = std::make_shared<platform::display::BitmapData>(10, 6, true, 0);
  EXPECT_EQ(engine->stage()->drawToBitmapData(small, false), small);
  EXPECT_TRUE(near(small->getPixel32(9, 5), 0xFFFF0000));
  // Larger: the part outside the back buffer keeps what it had.
  auto large = std::make_shared<platform::display::BitmapData>(kWidth + 20, kHeight + 10, true, 0x12345678);
  engine->stage()->drawToBitmapData(large, false);
  EXPECT_TRUE(near(large->getPixel32(4, 4), 0xFFFF0000));
  EXPECT_EQ(large->getPixel32(kWidth + 5, 3), 0x12345678u);
  EXPECT_EQ(large->getPixel32(3, kHeight + 5), 0x12345678u);
}
