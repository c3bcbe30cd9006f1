#pragma once
#include <stdexcept>
#include <string>

namespace engine::shaders {

// Thrown by the assembler's strict entry point, carrying the assembler's error text.
class ShaderAssemblyError : public std::runtime_error {
 public:
  explicit ShaderAssemblyError(const std::string& message) : std::runtime_error(message) {}
};

}  // namespace engine::shaders
