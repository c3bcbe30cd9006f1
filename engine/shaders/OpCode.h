#pragma once
#include <cstdint>
#include <string>

namespace engine::shaders {

// One mnemonic of the shader language: how many operands it takes and what it emits.
class OpCode {
 public:
  OpCode(std::string name, std::uint32_t numRegister, std::uint32_t emitCode, std::uint32_t flags)
      : mName(std::move(name)), mNumRegister(numRegister), mEmitCode(emitCode), mFlags(flags) {}
  virtual ~OpCode() = default;

  virtual std::uint32_t emitCode() const { return mEmitCode; }
  virtual std::uint32_t flags() const { return mFlags; }
  virtual const std::string& name() const { return mName; }
  virtual std::uint32_t numRegister() const { return mNumRegister; }
  virtual std::string toString() const;

 private:
  std::string mName;
  std::uint32_t mNumRegister;
  std::uint32_t mEmitCode;
  std::uint32_t mFlags;
};

}  // namespace engine::shaders
