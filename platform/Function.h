#pragma once
#include <array>
#include <cstring>
#include <functional>
#include <memory>
#include <vector>

namespace platform {

class Variant;

// Identity of a callable, so that "the same method of the same object" can be found again
// (removing a listener, killing a delayed call). Two keys are equal when they name the same object
// and member, or the same shared callable.
struct FunctionKey {
  const void* object = nullptr;
  std::array<unsigned char, 16> member{};

  bool operator==(const FunctionKey& o) const {
    return object == o.object && std::memcmp(member.data(), o.member.data(), member.size()) == 0;
  }
  bool empty() const { return object == nullptr; }
};

// A callable that keeps its identity. Made from a member of an object, from a shared lambda
// (identity is the shared state), or with an explicit key.
template <typename Signature>
class Function;

template <typename R, typename... Args>
class Function<R(Args...)> {
 public:
  Function() = default;
  Function(std::nullptr_t) {}

  // Each call of this constructor makes a new identity; copies of the Function keep it.
  // The same-type test comes first so that copying never asks whether R is constructible: R may
  // still be incomplete where a Function is copied (a Variant holding a Function of Variants).
  template <typename F, typename = std::enable_if_t<std::conjunction_v<
                            std::negation<std::is_same<std::decay_t<F>, Function>>, std::is_invocable_r<R, F&, Args...>>>>
  Function(F f) : mCall(std::make_shared<std::function<R(Args...)>>(std::move(f))) {
    mKey.object = mCall.get();
  }

  template <typename T, typename M>
  static Function member(T* object, M method) {
    static_assert(sizeof(M) <= 16, "member pointer too large for a key");
    Function fn;
    fn.mCall = std::make_shared<std::function<R(Args...)>>(
        [object, method](Args... args) -> R { return (object->*method)(std::forward<Args>(args)...); });
    fn.mKey.object = object;
    std::memcpy(fn.mKey.member.data(), &method, sizeof(M));
    return fn;
  }

  static Function withKey(FunctionKey key, std::function<R(Args...)> f) {
    Function fn;
    fn.mCall = std::make_shared<std::function<R(Args...)>>(std::move(f));
    fn.mKey = key;
    return fn;
  }

  R operator()(Args... args) const { return (*mCall)(std::forward<Args>(args)...); }
  explicit operator bool() const { return mCall && *mCall; }
  const FunctionKey& key() const { return mKey; }
  bool operator==(const Function& o) const { return mKey == o.mKey; }

 private:
  std::shared_ptr<std::function<R(Args...)>> mCall;
  FunctionKey mKey;
};

}  // namespace platform
