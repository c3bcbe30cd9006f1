/*
 * Wraps a pugixml tree behind opaque node handles. parse loads the bytes with encoding detection,
 * rejects any top-level doctype node and any document without a root element, and hands the
 * document out only through a shared_ptr, which root() needs for shared_from_this. Each XMLNode
 * carries a shared_ptr to its document plus a raw pugixml node pointer, and every query checks
 * valid() first, so after dispose() frees the tree old handles return empty results instead of
 * touching it.
 */
#include "platform/xml/XMLDocument.h"

#include <pugixml.hpp>

namespace platform::xml {

struct XMLDocument::Impl {
  pugi::xml_document document;
  bool disposed = false;
};

namespace {
// Rebuilds a pugixml handle from the raw pointer stored in an XMLNode.
pugi::xml_node nodeOf(void* node) { return pugi::xml_node(static_cast<pugi::xml_node_struct*>(node)); }
}  // namespace

XMLDocument::XMLDocument() : mImpl(std::make_unique<Impl>()) {}
XMLDocument::~XMLDocument() = default;

std::shared_ptr<XMLDocument> XMLDocument::parse(std::string_view text) {
  return parse(reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
}

std::shared_ptr<XMLDocument> XMLDocument::parse(const std::uint8_t* bytes, std::size_t count) {
  std::shared_ptr<XMLDocument> doc(new XMLDocument());
  // Doctype nodes are kept only to be refused: entities are never expanded beyond the five built-in ones.
  unsigned options = pugi::parse_default | pugi::parse_doctype;
  pugi::xml_parse_result result = doc->mImpl->document.load_buffer(bytes, count, options, pugi::encoding_auto);
  if (!result) {
    throw XMLParseError(std::string(result.description()) + " at offset " + std::to_string(result.offset));
  }
  for (pugi::xml_node node : doc->mImpl->document.children()) {
    if (node.type() == pugi::node_doctype) throw XMLParseError("Document type declarations are not allowed");
  }
  if (!doc->mImpl->document.document_element()) throw XMLParseError("No root element");
  return doc;
}

XMLNode XMLDocument::root() const {
  if (mImpl->disposed) return {};
  pugi::xml_node element = mImpl->document.document_element();
  return XMLNode(shared_from_this(), element.internal_object());
}

void XMLDocument::dispose() {
  // Nodes keep only raw pointers into this tree, so the flag set next is what stops them reading
  // freed memory.
  mImpl->document.reset();
  mImpl->disposed = true;
}

bool XMLDocument::disposed() const { return mImpl->disposed; }

bool XMLNode::valid() const { return mNode != nullptr && mDocument && !mDocument->disposed(); }

std::string XMLNode::name() const { return valid() ? nodeOf(mNode).name() : std::string(); }

std::string XMLNode::localName() const {
  std::string n = name();
  auto colon = n.rfind(':');
  // For "a:b:c" rfind picks the last colon and gives "c"; a name without a colon comes back whole.
  return colon == std::string::npos ? n : n.substr(colon + 1);
}

bool XMLNode::hasAttribute(std::string_view name) const {
  // The string copy supplies the terminating null that pugixml's C-string lookup needs.
  return valid() && nodeOf(mNode).attribute(std::string(name).c_str());
}

std::string XMLNode::attribute(std::string_view name) const {
  if (!valid()) return {};
  return nodeOf(mNode).attribute(std::string(name).c_str()).value();
}

XMLNode XMLNode::child(std::string_view name) const {
  if (!valid()) return {};
  pugi::xml_node c = nodeOf(mNode).child(std::string(name).c_str());
  return c ? XMLNode(mDocument, c.internal_object()) : XMLNode();
}

std::vector<XMLNode> XMLNode::children(std::string_view name) const {
  std::vector<XMLNode> result;
  if (!valid()) return result;
  for (pugi::xml_node c : nodeOf(mNode).children()) {
    if (c.type() != pugi::node_element) continue;
    // An empty name keeps every element child.
    if (!name.empty() && name != c.name()) continue;
    result.push_back(XMLNode(mDocument, c.internal_object()));
  }
  return result;
}

std::string XMLNode::text() const { return valid() ? nodeOf(mNode).child_value() : std::string(); }

}  // namespace platform::xml
