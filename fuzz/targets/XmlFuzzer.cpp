#include <string>

#include "fuzz/FuzzTarget.h"
#include "platform/xml/XMLDocument.h"

namespace {

std::size_t walk(const platform::xml::XMLNode& node, int depth) {
  std::size_t total = node.name().size() + node.localName().size() + node.text().size() + node.attribute("name").size();
  if (depth > 64) return total;
  for (const auto& child : node.children()) total += walk(child, depth + 1);
  return total;
}

}  // namespace

// Any XML document, walked the way the atlas, font and asset code reads them.
DRIFTON_FUZZ_TARGET(Xml) {
  try {
    auto document = platform::xml::XMLDocument::parse(data, size);
    walk(document->root(), 0);
    document->dispose();
    walk(document->root(), 0);
  } catch (const platform::Error&) {
  }
  return 0;
}
