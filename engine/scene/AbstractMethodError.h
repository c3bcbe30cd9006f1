#pragma once
#include "platform/Errors.h"

namespace engine::errors {

// An abstract operation that the subclass did not provide.
class AbstractMethodError : public platform::Error {
 public:
  explicit AbstractMethodError(std::string message = "Method needs to be implemented in subclass", std::int32_t id = 0)
      : platform::Error(std::move(message), id) {}
  std::string name() const override { return "AbstractMethodError"; }
};

}  // namespace engine::errors
