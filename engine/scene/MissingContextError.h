#pragma once
#include "platform/Errors.h"

namespace engine::errors {

// An operation needed the GPU context while the engine host had none.
class MissingContextError : public platform::Error {
 public:
  explicit MissingContextError(std::string message = "Engine context is missing", std::int32_t id = 0)
      : platform::Error(std::move(message), id) {}
  std::string name() const override { return "MissingContextError"; }
};

}  // namespace engine::errors
