#pragma once
#include <cstddef>
#include <new>

namespace engine::motion {

// Memory for the library's short-lived objects (tweens with their shared_ptr blocks, tweened-property
// records): a freed block goes on a per-thread free list and the next object of that size takes it, so
// a game that makes tweens every frame stops allocating once its busiest moment has passed. Only the
// memory is kept: every object is still constructed and destroyed as usual. Sanitizer builds pass
// straight through, so that a use after free is still caught.
#if defined(__SANITIZE_ADDRESS__)
#define DRIFTON_BLOCK_POOL_PASS_THROUGH 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define DRIFTON_BLOCK_POOL_PASS_THROUGH 1
#endif
#endif

template <std::size_t Size, std::size_t Align>
class BlockPool {
 public:
  static void* take() {
#if defined(DRIFTON_BLOCK_POOL_PASS_THROUGH)
    return ::operator new(Size, std::align_val_t(Align));
#else
    if (Node* n = sFree) {
      sFree = n->next;
      return n;
    }
    return ::operator new(Size < sizeof(Node) ? sizeof(Node) : Size, std::align_val_t(Align));
#endif
  }
  static void give(void* p) noexcept {
#if defined(DRIFTON_BLOCK_POOL_PASS_THROUGH)
    ::operator delete(p, std::align_val_t(Align));
#else
    auto* n = static_cast<Node*>(p);
    n->next = sFree;
    sFree = n;
#endif
  }

 private:
  struct Node {
    Node* next;
  };
  static inline thread_local Node* sFree = nullptr;
};

// An allocator over BlockPool for allocate_shared and single-object containers; arrays go to the heap.
template <typename T>
struct BlockAllocator {
  using value_type = T;
  BlockAllocator() = default;
  template <typename U>
  BlockAllocator(const BlockAllocator<U>&) noexcept {}

  T* allocate(std::size_t n) {
    if (n == 1) return static_cast<T*>(BlockPool<sizeof(T), alignof(T)>::take());
    return static_cast<T*>(::operator new(n * sizeof(T), std::align_val_t(alignof(T))));
  }
  void deallocate(T* p, std::size_t n) noexcept {
    if (n == 1) {
      BlockPool<sizeof(T), alignof(T)>::give(p);
    } else {
      ::operator delete(p, std::align_val_t(alignof(T)));
    }
  }
  template <typename U>
  bool operator==(const BlockAllocator<U>&) const noexcept {
    return true;
  }
};

}  // namespace engine::motion
