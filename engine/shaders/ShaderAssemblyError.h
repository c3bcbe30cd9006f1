#pragma once
#include <string>

#include "platform/Errors.h"

namespace engine::shaders {

// Thrown by the assembler's strict entry point, carrying the assembler's error text.
class ShaderAssemblyError : public platform::Error {
 public:
  explicit ShaderAssemblyError(const std::string& message) : platform::Error(message) {}
  std::string name() const override { return "ShaderAssemblyError"; }
};

}  // namespace engine::shaders
