#pragma once
#include "platform/Errors.h"

namespace engine::errors {

// A class that must not be built as itself (static holders, abstract bases).
class AbstractClassError : public platform::Error {
 public:
  explicit AbstractClassError(std::string message = "Cannot instantiate abstract class", std::int32_t id = 0)
      : platform::Error(std::move(message), id) {}
  std::string name() const override { return "AbstractClassError"; }
};

}  // namespace engine::errors
