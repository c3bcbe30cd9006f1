#pragma once
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "platform/display3D/ShaderTranslator.h"

namespace platform {
class ByteArray;
}

namespace platform::display3D {

class ContextLink;

// A vertex and a fragment program, uploaded as shader byte code and translated to GLSL.
class Program3D {
 public:
  // Translates, compiles and links both programs. Malformed byte code and GLSL compile or link
  // failures throw (ArgumentError and Error); the program then stays without code.
  void upload(const ByteArray& vertexProgram, const ByteArray& fragmentProgram);
  void upload(std::span<const std::uint8_t> vertexProgram, std::span<const std::uint8_t> fragmentProgram);
  void dispose();
  // Frees what dispose would; nothing for an object of a lost context.
  ~Program3D();

 private:
  friend class Context3D;
  explicit Program3D(std::shared_ptr<ContextLink> link);
  void release();

  std::shared_ptr<ContextLink> mLink;
  unsigned mName = 0;
  bool mDisposed = false;
  TranslatedShader mVertex;
  TranslatedShader mFragment;
  int mVertexConstantsLocation = -1;
  int mFragmentConstantsLocation = -1;
  // Serial of the constants last given to this program, per bank.
  std::uint64_t mVertexSerial = 0;
  std::uint64_t mFragmentSerial = 0;
};

}  // namespace platform::display3D
