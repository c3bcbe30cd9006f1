#pragma once
#include <cstdint>
#include <string>

namespace engine::shaders {

// One sampler option word: it puts `mask` into the 4-bit field of the sampler word at bit `flag`.
class Sampler {
 public:
  Sampler(std::string name, std::uint32_t flag, std::uint32_t mask) : mName(std::move(name)), mFlag(flag), mMask(mask) {}
  virtual ~Sampler() = default;

  virtual std::uint32_t flag() const { return mFlag; }
  virtual std::uint32_t mask() const { return mMask; }
  virtual const std::string& name() const { return mName; }
  virtual std::string toString() const;

 private:
  std::string mName;
  std::uint32_t mFlag;
  std::uint32_t mMask;
};

}  // namespace engine::shaders
