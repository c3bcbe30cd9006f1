#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Errors.h"
#include "platform/Object.h"

namespace platform::xml {

class XMLDocument;

// Broken XML text, with the parser's description and offset.
class XMLParseError : public Error {
 public:
  using Error::Error;
  std::string name() const override { return "XMLParseError"; }
};

// One element of a parsed document. Keeps its document alive; an empty node answers every query
// with nothing (empty texts, no children).
class XMLNode {
 public:
  XMLNode() = default;

  // False for an empty node and for every node of a disposed document.
  bool valid() const;
  // The element's name with any namespace prefix.
  std::string name() const;
  // The name without its prefix ("atlas:TextureAtlas" gives "TextureAtlas").
  std::string localName() const;
  bool hasAttribute(std::string_view name) const;
  // The attribute's text; empty when absent.
  std::string attribute(std::string_view name) const;
  // The first child element of that name, or an empty node.
  XMLNode child(std::string_view name) const;
  // The child elements in document order; all of them when `name` is empty.
  std::vector<XMLNode> children(std::string_view name = {}) const;
  // The text content of the element.
  std::string text() const;

 private:
  friend class XMLDocument;
  XMLNode(std::shared_ptr<const XMLDocument> document, void* node) : mDocument(std::move(document)), mNode(node) {}

  std::shared_ptr<const XMLDocument> mDocument;
  void* mNode = nullptr;
};

// A parsed XML document. Parsing refuses document type declarations, so no entity can be defined or
// fetched from outside; the encoding follows the byte-order mark (UTF-8 without one).
class XMLDocument : public Object, public std::enable_shared_from_this<XMLDocument> {
 public:
  ~XMLDocument() override;

  // Throws XMLParseError for text that is not well-formed XML or that declares a document type.
  static std::shared_ptr<XMLDocument> parse(std::string_view text);
  static std::shared_ptr<XMLDocument> parse(const std::uint8_t* bytes, std::size_t count);

  // The root element (empty after dispose).
  XMLNode root() const;
  // Frees the parsed tree at once (the runtime's disposeXML); the document is empty afterwards.
  void dispose();
  bool disposed() const;

  std::string className() const override { return "XML"; }

 private:
  XMLDocument();
  struct Impl;
  std::unique_ptr<Impl> mImpl;
};

}  // namespace platform::xml
