/*
 * Maps render-state names to numbers through one table created on first use, whose first six
 * entries are fixed in the order of the header's constants.
 */
#include "engine/gpu/InternedNames.h"

#include <deque>
#include <map>

#include "engine/scene/AbstractClassError.h"
#include "platform/Errors.h"

namespace engine::core {

namespace {
struct Table {
  // A deque keeps the texts where they are while it grows.
  std::deque<std::string> names{"", "auto", "none", "normal", "bilinear", "trilinear"};
  // The transparent comparator lets idOf search with a string_view without building a string.
  std::map<std::string, int32_t, std::less<>> ids;
  Table() {
    for (size_t i = 0; i < names.size(); ++i) ids.emplace(names[i], static_cast<int32_t>(i));
  }
};

Table& table() {
  static Table sTable;
  return sTable;
}
}  // namespace

InternedNames::InternedNames() { throw errors::AbstractClassError(); }

int32_t InternedNames::idOf(std::string_view name) {
  Table& t = table();
  auto it = t.ids.find(name);
  if (it != t.ids.end()) return it->second;
  // A new name gets the next index, so the first name not in the preset list gets 6.
  const auto id = static_cast<int32_t>(t.names.size());
  t.names.emplace_back(name);
  t.ids.emplace(t.names.back(), id);
  return id;
}

const std::string& InternedNames::nameOf(int32_t id) {
  Table& t = table();
  // Negative numbers and numbers past the end of the table are refused.
  if (id < 0 || static_cast<size_t>(id) >= t.names.size()) throw platform::RangeError("Unknown name number");
  return t.names[static_cast<size_t>(id)];
}

}  // namespace engine::core
