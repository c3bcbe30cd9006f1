#pragma once
#include <array>
#include <cstring>
#include <functional>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/BlockPool.h"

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
// The callable lives in one shared block taken from the block pool, so making one while frames run
// (a tween's completion, a listener) stops reaching the heap once the pool is warm.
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
  Function(F f) : mCall(make(std::move(f))) {
    mKey.object = mCall.get();
  }

  template <typename T, typename M>
  static Function member(T* object, M method) {
    static_assert(sizeof(M) <= 16, "member pointer too large for a key");
    Function fn;
    fn.mCall = make([object, method](Args... args) -> R { return (object->*method)(std::forward<Args>(args)...); });
    fn.mKey.object = object;
    std::memcpy(fn.mKey.member.data(), &method, sizeof(M));
    return fn;
  }

  template <typename F>
  static Function withKey(FunctionKey key, F f) {
    Function fn;
    fn.mCall = make(std::move(f));
    fn.mKey = key;
    return fn;
  }

  R operator()(Args... args) const {
    if (!mCall || mCall->empty) throw std::bad_function_call();
    return mCall->call(std::forward<Args>(args)...);
  }
  explicit operator bool() const { return mCall && !mCall->empty; }
  const FunctionKey& key() const { return mKey; }
  bool operator==(const Function& o) const { return mKey == o.mKey; }

 private:
  struct Callable {
    virtual ~Callable() = default;
    virtual R call(Args... args) = 0;
    // Made from an empty std::function or a null pointer: calling it throws, as std::function does.
    bool empty = false;
  };

  template <typename F>
  struct Stored final : Callable {
    explicit Stored(F f) : fn(std::move(f)) {
      if constexpr (std::is_pointer_v<F> || std::is_member_pointer_v<F> || std::is_constructible_v<bool, const F&>)
        this->empty = !static_cast<bool>(fn);
    }
    R call(Args... args) override {
      if constexpr (std::is_void_v<R>) {
        std::invoke(fn, std::forward<Args>(args)...);
      } else {
        return std::invoke(fn, std::forward<Args>(args)...);
      }
    }
    F fn;
  };

  template <typename F>
  static std::shared_ptr<Callable> make(F f) {
    return std::allocate_shared<Stored<F>>(BlockAllocator<Stored<F>>(), std::move(f));
  }

  std::shared_ptr<Callable> mCall;
  FunctionKey mKey;
};

}  // namespace platform
