/*
 * Checks how TextureAtlas turns an XML description into named regions over one base texture. The
 * tests cover how coordinates, frames and rotation flags are parsed, how values are scaled by the
 * base texture, how names are ordered and looked up, and what dispose does. Each test runs with an
 * engine that SetUp creates through the content fixture.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/content/TextureAtlas.h"
#include "engine/gpu/SubTexture.h"
#include "engine/gpu/Texture.h"
#include "platform/xml/XMLDocument.h"
#include "tests/engine/content/ContentFixture.h"

using engine::textures::TextureAtlas;
using platform::xml::XMLDocument;

namespace {

class TextureAtlasTest : public contenttest::ContentFixture {
 protected:
  // Calls the fixture's own SetUp first, so its state exists before createEngine builds the host.
  void SetUp() override {
    ContentFixture::SetUp();
    createEngine();
  }
};

TEST_F(TextureAtlasTest, ParsesRegionsFramesAndRotationInPointsAtScaleTwo) {
  auto doc = XMLDocument::parse(R"(<TextureAtlas imagePath="atlas.png">
      <SubTexture name="tile" x="10" y="20" width="64" height="32px" frameX="-2" frameY="-4" frameWidth="68" frameHeight="40" rotated="TRUE"/>
      <SubTexture name="flat" x="0" y="0" width="8" height="8" frameWidth="0" frameHeight="8" rotated="yes"/>
      <SubTexture name="plain" x="0x10" y=" 4" width="2" height="2" rotated="True"/>
      <Other name="ignored" x="0" y="0" width="1" height="1"/>
    </TextureAtlas>)");
  // With the base texture at scale two, pixel values are halved into points: x 10, y 20, width 64
  // and height "32px" become 5, 10, 32 and 16, so a number with a trailing unit is still read.
  auto base = texture(64, 64, 2);
  TextureAtlas atlas(base, doc.get());

  const auto* region = atlas.getRegion("tile");
  ASSERT_NE(region, nullptr);
  EXPECT_TRUE(region->equals({5, 10, 32, 16})) << region->toString();
  ASSERT_NE(atlas.getFrame("tile"), nullptr);
  // The frame is halved the same way: -2, -4, 68 and 40 become -1, -2, 34 and 20.
  EXPECT_TRUE(atlas.getFrame("tile")->equals({-1, -2, 34, 20})) << atlas.getFrame("tile")->toString();
  // "TRUE" here and "True" for plain both count as rotated, while "yes" for flat does not.
  EXPECT_TRUE(atlas.getRotation("tile"));

  EXPECT_EQ(atlas.getFrame("flat"), nullptr);  // a zero frame width means no frame
  EXPECT_FALSE(atlas.getRotation("flat"));
  EXPECT_TRUE(atlas.getRotation("plain"));
  EXPECT_EQ(atlas.getRegion("plain")->x, 0);  // hexadecimal is not read
  // Only leading decimal digits are read, after any leading space: " 4" gives 4, halved to 2.
  EXPECT_EQ(atlas.getRegion("plain")->y, 2);
  // Elements other than SubTexture add nothing.
  EXPECT_EQ(atlas.getTexture("ignored"), nullptr);

  auto sub = std::dynamic_pointer_cast<engine::textures::SubTexture>(atlas.getTexture("tile"));
  ASSERT_NE(sub, nullptr);
  EXPECT_EQ(sub->parent(), base);
  // The subtexture refers to the atlas texture but does not own it.
  EXPECT_FALSE(sub->ownsParent());
  EXPECT_EQ(atlas.getTexture("Tile"), nullptr);  // lookups keep letter case
}

TEST_F(TextureAtlasTest, NamesAreSortedWithoutCaseAndFollowChanges) {
  auto doc = XMLDocument::parse(R"(<TextureAtlas>
      <SubTexture name="b" x="0" y="0" width="1" height="1"/>
      <SubTexture name="A" x="1" y="0" width="1" height="1"/>
      <SubTexture name="c" x="2" y="0" width="1" height="1"/>
      <SubTexture name="b" x="3" y="0" width="1" height="1"/>
    </TextureAtlas>)");
  TextureAtlas atlas(texture(8, 8), doc.get());
  // "b" appears twice but is listed once, and "A" sorts before "b" although it is uppercase.
  EXPECT_EQ(atlas.getNames(), (std::vector<std::string>{"A", "b", "c"}));
  EXPECT_EQ(atlas.getRegion("b")->x, 3);  // the later element wins
  EXPECT_EQ(atlas.getNames("b"), (std::vector<std::string>{"b"}));

  std::vector<std::string> result{"y"};
  // This overload appends to the caller's vector and returns it; with no name starting with "x"
  // yet, the "y" already there is kept unchanged.
  EXPECT_EQ(&atlas.getNames("x", result), &result);
  atlas.addRegion("xa", platform::geom::Rectangle(0, 0, 1, 1));
  atlas.getNames("x", result);
  // Regions added later are found by prefix and appended after the entries already in the vector.
  EXPECT_EQ(result, (std::vector<std::string>{"y", "xa"}));

  atlas.removeRegion("A");
  // Removing an unknown name does nothing.
  atlas.removeRegion("missing");
  EXPECT_EQ(atlas.getNames(), (std::vector<std::string>{"b", "c", "xa"}));
  // An empty prefix matches every name, and textures come back in name order, so index 1 is "c".
  auto textures = atlas.getTextures("");
  ASSERT_EQ(textures.size(), 3u);
  EXPECT_EQ(textures[1], atlas.getTexture("c"));
}

TEST_F(TextureAtlasTest, AnEmptyDescriptionGivesAnEmptyAtlasAndDisposeIsSafeTwice) {
  auto doc = XMLDocument::parse("<TextureAtlas imagePath='x.png'/>");
  TextureAtlas atlas(texture(4, 4), doc.get());
  EXPECT_TRUE(atlas.getNames().empty());
  atlas.dispose();
  // A second dispose must not throw.
  atlas.dispose();
  EXPECT_TRUE(atlas.disposed());
}

}  // namespace
