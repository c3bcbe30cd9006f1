/*
 * Tests texture coordinate arithmetic and the display classes built on it. The first tests use
 * textures with no GPU side, made by plain, and check the numbers alone. The fixture tests create
 * an engine in SetUp before each test, so they can render a frame and read back pixels.
 * TexturesWithRestore creates its engine with lost-context restore turned on, which the
 * restore-registration test needs.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/gpu/ConcreteTexture.h"
#include "engine/gpu/Image.h"
#include "engine/gpu/Quad.h"
#include "engine/gpu/Sprite3D.h"
#include "engine/gpu/SubTexture.h"
#include "engine/gpu/Texture.h"
#include "engine/gpu/TextureOptions.h"
#include "engine/gpu/TouchMarker.h"
#include "engine/gpu/VertexData.h"
#include "platform/ByteArray.h"
#include "platform/Errors.h"
#include "tests/engine/gpu/EngineFixture.h"

using engine::textures::ConcreteTexture;
using engine::textures::SubTexture;
using engine::textures::Texture;
using platform::geom::Point;
using platform::geom::Rectangle;

namespace {
// A texture of the given size in points with no GPU side, for the coordinate arithmetic.
std::shared_ptr<ConcreteTexture> plain(int width, int height, double scale = 1) {
  // The native texture is null, so only sizes and scale are usable; the width and height act as
  // the root's pixel size, which scale divides into points (see the nested test below).
  return std::make_shared<ConcreteTexture>(nullptr, "bgra", width, height, false, true, false, scale);
}
}  // namespace

TEST(SubTexture, MapsCoordinatesIntoItsParent) {
  Rectangle region(64, 0, 32, 16);
  SubTexture sub(plain(256, 256), &region);
  EXPECT_EQ(sub.width(), 32);
  EXPECT_EQ(sub.height(), 16);
  std::vector<double> coords = {0, 0, 1, 1};
  sub.adjustTexCoords(coords);
  // The region's x of 64 in a 256-wide parent gives 64/256 = 0.25; its right edge gives (64 +
  // 32)/256 = 0.375, and its bottom gives 16/256.
  EXPECT_DOUBLE_EQ(coords[0], 0.25);
  EXPECT_DOUBLE_EQ(coords[1], 0);
  EXPECT_DOUBLE_EQ(coords[2], 0.375);
  EXPECT_DOUBLE_EQ(coords[3], 1.0 / 16);
  EXPECT_TRUE(sub.clipping().equals(Rectangle(0.25, 0, 0.125, 1.0 / 16)));

  // Rotating swaps width and height. The rotated top-left corner (0,0) samples the parent at
  // (0.375, 0), the region's top-right, and (0,1) samples (0.25, 0).
  SubTexture rotated(plain(256, 256), &region, false, nullptr, true);
  EXPECT_EQ(rotated.width(), 16);
  EXPECT_EQ(rotated.height(), 32);
  std::vector<double> corners = {0, 0, 1, 0, 0, 1};
  rotated.adjustTexCoords(corners);
  EXPECT_NEAR(corners[0], 0.375, 1e-12);
  EXPECT_NEAR(corners[1], 0, 1e-12);
  EXPECT_NEAR(corners[2], 0.375, 1e-12);
  EXPECT_NEAR(corners[3], 1.0 / 16, 1e-12);
  EXPECT_NEAR(corners[4], 0.25, 1e-12);
  EXPECT_NEAR(corners[5], 0, 1e-12);
}

TEST(SubTexture, NestedRegionsAndNativeSize) {
  auto root = plain(256, 256, 2);
  Rectangle outer(0, 0, 64, 64), inner(32, 32, 32, 32);
  auto parent = std::make_shared<SubTexture>(root, &outer);
  SubTexture child(parent, &inner);
  std::vector<double> coords = {0, 0};
  child.adjustTexCoords(coords);
  // With scale 2, the 256-pixel root is 128 points wide. The outer region spans 0 to 0.5 of it,
  // and the inner x of 32 is half of that, so 32/128. The inner 32 points are 64 native pixels.
  EXPECT_DOUBLE_EQ(coords[0], 32.0 / 128);
  EXPECT_EQ(child.nativeWidth(), 64);
  EXPECT_EQ(child.root(), root.get());
}

// A frame with anything but a quad is refused before the texture coordinates are touched.
TEST(SubTexture, FrameErrorLeavesVerticesUnchanged) {
  Rectangle region(0, 0, 100, 50), frame(-10, -5, 120, 60);
  SubTexture sub(plain(256, 256), &region, false, &frame);
  engine::utils::VertexData data(4);
  data.setTexCoords(0, 0.5, 0.5);
  // Three vertices are not a quad, so adjustVertexData throws, and the texture coordinates set
  // above must survive.
  EXPECT_THROW(sub.adjustVertexData(data, 0, 3), platform::ArgumentError);
  Point p;
  data.getTexCoords(0, p);
  EXPECT_EQ(p.x, 0.5);
  EXPECT_EQ(p.y, 0.5);

  // The four corners are placed at the frame's 120 x 60 size. The frame's offset of (-10, -5) then
  // moves corner 0 to (10, 5), and corner 3 moves to 10 + 100, 5 + 50.
  for (int i = 0; i < 4; ++i) data.setPosition(i, (i % 2) * 120, (i / 2) * 60);
  sub.adjustVertexData(data, 0, 4);
  data.getPosition(0, p);
  EXPECT_EQ(p.x, 10);
  EXPECT_EQ(p.y, 5);
  data.getPosition(3, p);
  EXPECT_EQ(p.x, 110);
  EXPECT_EQ(p.y, 55);
}

TEST(TextureOptions, ScaleAndClone) {
  // The getter returns the stored -1. Setting -1 through the setter resolves to the content scale,
  // which is 1 when there is no host.
  engine::textures::TextureOptions options(-1);
  EXPECT_EQ(options.scale(), -1);
  options.scale(-1);
  EXPECT_EQ(options.scale(), 1.0) << "no host: content scale 1";
  options.onReady([](engine::textures::Texture*) {});
  auto copy = options.clone();
  EXPECT_EQ(copy->onReady().key(), options.onReady().key());
}

TEST(Image, ANullTextureIsRefusedInConstructionAndLater) {
  // Case 0 passes null to the constructor, and case 1 passes it to setTexture on a valid image.
  // Each must throw ArgumentError with this message, and falling through to ADD_FAILURE means no
  // error was thrown.
  for (int i = 0; i < 2; ++i) {
    try {
      if (i == 0) engine::display::Image image(nullptr);
      else engine::display::Image(plain(8, 4)).setTexture(nullptr);
      ADD_FAILURE() << "no error, case " << i;
    } catch (const platform::ArgumentError& e) {
      EXPECT_EQ(e.message(), "Texture cannot be null");
    }
  }
  EXPECT_EQ(engine::display::Image(plain(8, 4)).width(), 8);
}

TEST(Sprite3D, FlatnessAndProperties) {
  engine::display::Sprite3D sprite;
  sprite.setX(3);
  // The switch to a 3D matrix falls between z of 9e-6 and 1e-5. Once in 3D, the 2D matrix is
  // identity.
  sprite.setZ(9e-6);
  EXPECT_DOUBLE_EQ(sprite.transformationMatrix().tx, 3) << "practically flat: a 2D matrix";
  sprite.setZ(1e-5);
  EXPECT_DOUBLE_EQ(sprite.transformationMatrix().tx, 0) << "in 3D: the 2D matrix is identity";
  sprite.setRotationX(3 * M_PI / 2);
  // The rotation is wrapped into range, so 3π/2 comes back as -π/2.
  EXPECT_NEAR(sprite.rotationX(), -M_PI / 2, 1e-12);
  sprite.setRotationZ(1);
  EXPECT_EQ(sprite.rotation(), 1);
  EXPECT_THROW(sprite.setSkewX(0), platform::Error);
  sprite.setRotationX(0);
  sprite.setRotationZ(0);
  sprite.setZ(0);
  sprite.setX(10);
  sprite.setPivotX(5);
  // The pivot is subtracted from x: 10 - 5 = 5.
  EXPECT_DOUBLE_EQ(sprite.transformationMatrix().tx, 5);
  sprite.setScaleX(0);
  EXPECT_DOUBLE_EQ(sprite.transformationMatrix3D().rawData()[0], engine::display::Sprite3D::E);
  sprite.setScaleZ(3);
  sprite.setRotationY(0.5);
  // Setting a 2D matrix clears rotationY but leaves scaleZ as it was.
  sprite.setTransformationMatrix(platform::geom::Matrix());
  EXPECT_EQ(sprite.rotationY(), 0);
  EXPECT_EQ(sprite.scaleZ(), 3);
}

namespace {
class Textures : public enginetest::EngineFixture {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    createEngine();
  }
};
}  // namespace

TEST_F(Textures, EmptyTexturesArePowersOfTwo) {
  // A 100 x 50 request is rounded up to a 128 x 64 parent, which the returned SubTexture owns. An
  // exact power-of-two size gets a ConcreteTexture with no wrapper.
  auto texture = Texture::empty(100, 50, true, false, false, 1);
  auto* sub = dynamic_cast<SubTexture*>(texture.get());
  ASSERT_NE(sub, nullptr);
  EXPECT_TRUE(sub->ownsParent());
  EXPECT_EQ(texture->width(), 100);
  EXPECT_EQ(texture->root()->nativeWidth(), 128);
  EXPECT_EQ(texture->root()->nativeHeight(), 64);
  EXPECT_NE(dynamic_cast<ConcreteTexture*>(Texture::empty(128, 64, true, false, false, 1).get()), nullptr);

  // Compressed formats take no clearing; an empty one is still made, as a power of two.
  auto compressed = Texture::empty(100, 50, false, false, false, 1, "compressedAlpha");
  EXPECT_EQ(compressed->root()->nativeWidth(), 128);
  EXPECT_EQ(compressed->format(), "compressedAlpha");

  // At scale 2, 100 points are 200 pixels, which rounds up to 256 native pixels; that is 128
  // points for the root.
  auto scaled = Texture::empty(100, 50, true, false, false, 2);
  EXPECT_EQ(scaled->root()->nativeWidth(), 256);
  EXPECT_EQ(scaled->root()->width(), 128);
  EXPECT_EQ(scaled->width(), 100);
}

TEST_F(Textures, UnsupportedDataAndRestoreActions) {
  platform::geom::Point notTextureData;
  try {
    // A Point is not texture data, so the error message names its type.
    Texture::fromData(notTextureData);
    FAIL();
  } catch (const platform::ArgumentError& e) {
    EXPECT_EQ(e.message(), "Unsupported 'data' type: platform.geom::Point");
  }
  auto texture = Texture::fromColor(4, 4, 0x80ff0000);
  EXPECT_FALSE(texture->root()->onRestore()) << "lost-context handling is off: no restore action";
}

TEST_F(Textures, TouchMarkerMirrorsThroughItsCentre) {
  engine::events::TouchMarker marker;
  EXPECT_EQ(marker.texture()->width(), 32);
  // The mock point mirrors the marker through the centre: 2 × 350 - 100 = 600 and 2 × 500 - 100 =
  // 900.
  marker.moveCenter(350, 500);
  marker.moveMarker(100, 100);
  EXPECT_EQ(marker.mockX(), 600);
  EXPECT_EQ(marker.mockY(), 900);
  // With true, the centre moves by the same (20, 10) step, so the mock point moves by it too.
  // After moveCenter(0, 0), the mock point is the negated real point.
  marker.moveMarker(120, 110, true);
  EXPECT_EQ(marker.mockX(), 620);
  EXPECT_EQ(marker.mockY(), 910);
  marker.moveCenter(0, 0);
  EXPECT_EQ(marker.mockX(), -120);
  EXPECT_EQ(marker.realX(), 120);
}

namespace {
class TexturesWithRestore : public enginetest::EngineFixture {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    createEngine(platform::Variant("baselineConstrained"), true);
  }
};
}  // namespace

// A texture keeps its restore registration with the host it registered on and leaves it there, also
// when that host is gone.
TEST_F(TexturesWithRestore, RegistrationOutlivesItsHost) {
  auto texture = Texture::fromColor(4, 4, 0xff00ff00);
  EXPECT_TRUE(texture->root()->onRestore());
  // The engine is gone once current() returns null. Disposing must still not throw, even though
  // the registration stays with the host it was made on.
  engine.reset();
  EXPECT_EQ(engine::core::Engine::current(), nullptr);
  EXPECT_NO_THROW(texture->dispose());
}

TEST_F(Textures, EmptyTexturesStartTransparent) {
  auto texture = Texture::empty(64, 64, true, false, true, 1);
  auto image = std::make_shared<engine::display::Image>(texture);
  // The green quad is drawn under the empty texture's image, so pixel (32, 32) stays green only if
  // the image adds no colour.
  root().addChild(std::make_shared<engine::display::Quad>(64, 64, 0x00ff00));
  root().addChild(image);
  renderFrame();
  EXPECT_TRUE(enginetest::near(pixel(32, 32), 0xFF00FF00));
}

// A compressed container goes from its header to a native texture of its size and format.
TEST_F(Textures, AtfTextureDraws) {
  // Older layout, format 3 (colour blocks), 4 x 4 pixels, one level: an S3TC block of solid red and
  // empty sections for the other block families.
  std::vector<uint8_t> bytes = {'A', 'T', 'F', 0, 0, 0, 3, 2, 2, 1};
  const std::vector<uint8_t> block = {0x00, 0xF8, 0x00, 0xF8, 0, 0, 0, 0};
  bytes.insert(bytes.end(), {0, 0, 8});
  bytes.insert(bytes.end(), block.begin(), block.end());
  bytes.insert(bytes.end(), {0, 0, 0, 0, 0, 0});
  std::shared_ptr<Texture> texture;
  // A GPU that refuses these blocks throws, and the test is skipped instead of failed.
  try {
    texture = Texture::fromAtfData(std::make_shared<platform::ByteArray>(bytes), 1, false);
  } catch (const platform::Error& e) {
    GTEST_SKIP() << "this GPU takes no S3TC blocks: " << e.message();
  }
  // The width of 4 comes from the header. Scaled by 8, the image covers 32 × 32 pixels, so pixel
  // (16, 16) lies inside it.
  EXPECT_EQ(texture->format(), "compressed");
  EXPECT_FALSE(texture->premultipliedAlpha());
  EXPECT_EQ(texture->width(), 4);
  auto image = std::make_shared<engine::display::Image>(texture);
  image->setScaleX(8);
  image->setScaleY(8);
  root().addChild(image);
  renderFrame();
  EXPECT_TRUE(enginetest::near(pixel(16, 16), 0xFFFF0000, 8));
}
