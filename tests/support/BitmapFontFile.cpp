/*
 * Reads a bitmap-font XML into plain string maps: load parses the file with pugixml, copies the
 * attributes of info, common and every page, char and kerning element, and sets ok only once
 * parsing succeeded; hasChar then searches the collected char entries.
 */
#include "tests/support/BitmapFontFile.h"

#include <pugixml.hpp>

namespace test_support {

namespace {

// A missing element gives an empty map, since pugixml's null node has no attributes.
BitmapFontFile::Attributes attributesOf(const pugi::xml_node& node) {
    BitmapFontFile::Attributes out;
    for (const auto& a : node.attributes()) {
        out[a.name()] = a.value();
    }
    return out;
}

} // namespace

// Linear search by exact string match against the decimal form of id, so an attribute written as
// "065" does not match 65.
bool BitmapFontFile::hasChar(int id) const {
    const std::string key = std::to_string(id);
    for (const auto& c : chars) {
        auto it = c.find("id");
        if (it != c.end() && it->second == key) {
            return true;
        }
    }
    return false;
}

BitmapFontFile BitmapFontFile::load(const std::string& path) {
    BitmapFontFile font;
    pugi::xml_document doc;
    // No DTD processing: pugixml never reads external entities.
    pugi::xml_parse_result result = doc.load_file(path.c_str(), pugi::parse_default);
    // On a parse failure only error is set, holding the path and pugixml's description; ok stays
    // false and every other field stays empty.
    if (!result) {
        font.error = path + ": " + result.description();
        return font;
    }
    pugi::xml_node root = doc.document_element();
    // The root element's name is stored unchecked, and any missing section leaves its map or
    // vector empty.
    font.root = root.name();
    font.info = attributesOf(root.child("info"));
    font.common = attributesOf(root.child("common"));
    for (const auto& n : root.child("pages").children("page")) font.pages.push_back(attributesOf(n));
    for (const auto& n : root.child("chars").children("char")) font.chars.push_back(attributesOf(n));
    for (const auto& n : root.child("kernings").children("kerning")) font.kernings.push_back(attributesOf(n));
    font.ok = true;
    return font;
}

} // namespace test_support
