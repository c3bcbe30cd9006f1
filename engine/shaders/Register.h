/*
 * Describes one register file of the shader language as fixed data: a short name, a long name used
 * in messages, the code written into the bytecode, the largest accepted index, and flag bits. The
 * constructor sets every field, and each virtual accessor only returns its stored field.
 */
#pragma once
#include <cstdint>
#include <string>

namespace engine::shaders {

// One register file of the shader language; `range` is the largest index accepted.
class Register {
 public:
  Register(std::string name, std::string longName, std::uint32_t emitCode, std::uint32_t range, std::uint32_t flags)
      : mName(std::move(name)), mLongName(std::move(longName)), mEmitCode(emitCode), mRange(range), mFlags(flags) {}
  virtual ~Register() = default;

  virtual std::uint32_t emitCode() const { return mEmitCode; }
  virtual const std::string& longName() const { return mLongName; }
  virtual const std::string& name() const { return mName; }
  virtual std::uint32_t flags() const { return mFlags; }
  virtual std::uint32_t range() const { return mRange; }
  virtual std::string toString() const;

 private:
  std::string mName;
  std::string mLongName;
  std::uint32_t mEmitCode;
  std::uint32_t mRange;
  std::uint32_t mFlags;
};

}  // namespace engine::shaders
