/*
 * Tests the XML and JSON readers and the memory figure reported by System. XMLDocument parses text
 * or bytes and returns element handles that become invalid once System::disposeXML frees the
 * document. Json parses into Variant maps and arrays that keep key order. Each reader throws its
 * own parse error on malformed input.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/Json.h"
#include "platform/system/System.h"
#include "platform/xml/XMLDocument.h"

using platform::Json;
using platform::xml::XMLDocument;
using platform::xml::XMLParseError;

TEST(XMLDocumentTest, ReadsElementsAndAttributesAndFreesOnDispose) {
  auto doc = XMLDocument::parse("<a:TextureAtlas xmlns:a='x' imagePath='t.png'><SubTexture name='n'/><Other/>"
                                "<SubTexture name='m'/></a:TextureAtlas>");
  auto root = doc->root();
  EXPECT_EQ(root.localName(), "TextureAtlas");
  EXPECT_EQ(root.attribute("imagePath"), "t.png");
  EXPECT_EQ(root.attribute("missing"), "");
  // Given a name, children filters to that name in document order; without one it returns all
  // three children, Other included.
  auto subs = root.children("SubTexture");
  ASSERT_EQ(subs.size(), 2u);
  EXPECT_EQ(subs[1].attribute("name"), "m");
  EXPECT_EQ(root.children().size(), 3u);
  platform::system::System::disposeXML(doc.get());
  // Handles outlive the document but turn invalid, and an attribute read through one gives an
  // empty string.
  EXPECT_FALSE(root.valid());
  EXPECT_EQ(subs[0].attribute("name"), "");
}

TEST(XMLDocumentTest, RefusesBrokenTextAndDocumentTypes) {
  EXPECT_THROW(XMLDocument::parse("<a><b></a>"), XMLParseError);
  EXPECT_THROW(XMLDocument::parse(""), XMLParseError);
  // A document type declaration with an entity is refused, whether the entity is external or
  // internal.
  EXPECT_THROW(XMLDocument::parse("<!DOCTYPE a [<!ENTITY e SYSTEM 'file:///etc/passwd'>]><a>&e;</a>"), XMLParseError);
  EXPECT_THROW(XMLDocument::parse("<!DOCTYPE a [<!ENTITY e 'x'>]><a/>"), XMLParseError);
}

TEST(XMLDocumentTest, FollowsTheByteOrderMark) {
  // UTF-16 little-endian text after the FF FE mark; the code unit 0xE9 comes back as its two-byte
  // UTF-8 form.
  std::vector<std::uint8_t> utf16 = {0xFF, 0xFE, '<', 0, 'a', 0, ' ', 0, 'v', 0, '=', 0, '"', 0, 0xE9, 0, '"', 0, '/', 0, '>', 0};
  auto doc = XMLDocument::parse(utf16.data(), utf16.size());
  EXPECT_EQ(doc->root().attribute("v"), "\xC3\xA9");
}

TEST(JsonTest, KeepsKeyOrderAndRefusesDeepNesting) {
  auto v = Json::parse(R"({"b": 1, "a": [true, null, "x"]})");
  ASSERT_TRUE(v.isMap());
  auto it = v.mapPtr()->begin();
  EXPECT_EQ(it->first, "b");
  EXPECT_EQ((++it)->first, "a");
  EXPECT_THROW(Json::parse("{\"a\": }"), platform::JSONParseError);
  // One level past MAX_DEPTH is refused while 50 levels parse, so the limit lies at 50 or above.
  std::string deep(Json::MAX_DEPTH + 1, '[');
  deep += std::string(Json::MAX_DEPTH + 1, ']');
  EXPECT_THROW(Json::parse(deep), platform::JSONParseError);
  std::string fine(50, '[');
  fine += std::string(50, ']');
  EXPECT_NO_THROW(Json::parse(fine));
}

TEST(JsonTest, ARepeatedKeyKeepsItsFirstPlaceAndTakesTheLastValue) {
  // The repeated key "a" stays first but holds the later object, and stringify writes that order
  // back with no spaces.
  auto v = Json::parse(R"({"a": 1, "b": 2, "a": {"c": 3}})");
  ASSERT_EQ(v.mapPtr()->size(), 2u);
  EXPECT_EQ(v.mapPtr()->begin()->first, "a");
  EXPECT_EQ(v.mapPtr()->get("a").mapPtr()->get("c").toNumber(), 3);
  EXPECT_EQ(Json::stringify(v), R"({"a":{"c":3},"b":2})");
}

TEST(JsonTest, ObjectsOfManyKeysKeepTheirOrderThroughParseAndStringify) {
  std::string text = "{";
  // Appended piece by piece: `"\"" + std::to_string(i)` makes GCC 12 at -O3 warn falsely (-Wrestrict).
  for (int i = 40000; i > 0; --i) {
    const std::string n = std::to_string(i);
    text.append("\"").append(n).append("\":").append(n).append(i > 1 ? "," : "}");
  }
  auto v = Json::parse(text);
  ASSERT_EQ(v.mapPtr()->size(), 40000u);
  EXPECT_EQ(v.mapPtr()->begin()->first, "40000");
  EXPECT_EQ(v.mapPtr()->get("17").toNumber(), 17);
  EXPECT_EQ(Json::stringify(v), text);
}

TEST(JsonTest, DecodesByTheByteOrderMark) {
  struct Case {
    std::vector<std::uint8_t> bytes;
  };
  // Marks for UTF-8, UTF-16 big and little endian, and UTF-32 big and little endian, plus unmarked
  // UTF-16 little endian, which must still decode.
  std::vector<Case> cases = {
      {{0xEF, 0xBB, 0xBF, '[', '1', ']'}},
      {{0xFE, 0xFF, 0, '[', 0, '1', 0, ']'}},
      {{0xFF, 0xFE, '[', 0, '1', 0, ']', 0}},
      {{0, 0, 0xFE, 0xFF, 0, 0, 0, '[', 0, 0, 0, '1', 0, 0, 0, ']'}},
      {{0xFF, 0xFE, 0, 0, '[', 0, 0, 0, '1', 0, 0, 0, ']', 0, 0, 0}},
      {{'[', 0, '1', 0, ']', 0}},  // UTF-16 without a mark
  };
  for (const auto& c : cases) {
    auto v = Json::parseBytes(c.bytes.data(), c.bytes.size());
    ASSERT_TRUE(v.isArray());
    EXPECT_EQ(v.arrayPtr()->at(0).toNumber(), 1);
  }
}

TEST(SystemTest, TotalMemoryIsTheResidentSize) {
  double before = platform::system::System::totalMemory();
  EXPECT_GT(before, 1e6);
  // Filling 64 MiB with ones makes the pages resident, so the figure must rise by at least 32 MB;
  // the read afterwards keeps the block in use.
  std::vector<char> block(64 << 20, 1);
  EXPECT_GT(platform::system::System::totalMemory(), before + 32e6);
  EXPECT_EQ(block[12345], 1);
}
