#pragma once
#include <cstddef>
#include <new>
#include <vector>

namespace platform {

// Memory for short-lived objects made while frames run (tweens with their shared_ptr blocks, tweened-
// property records, callables, sound channels): a freed block goes on a per-thread free list and the
// next object of that size takes it, so a game that makes them every frame stops allocating once its
// busiest moment has passed. Only the memory is kept: every object is still constructed and destroyed
// as usual. Sanitizer builds pass straight through, so that a use after free is still caught.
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

// Small arrays (a tween's few records, a target's few tweens, a variables object's few entries) take
// blocks of a power-of-two size class, so growing lists reuse memory too; larger arrays go to the heap.
template <std::size_t Align>
struct ArrayPool {
  static constexpr std::size_t kLargest = 4096;
  static void* take(std::size_t bytes) {
    if (bytes <= 32) return BlockPool<32, Align>::take();
    if (bytes <= 64) return BlockPool<64, Align>::take();
    if (bytes <= 128) return BlockPool<128, Align>::take();
    if (bytes <= 256) return BlockPool<256, Align>::take();
    if (bytes <= 512) return BlockPool<512, Align>::take();
    if (bytes <= 1024) return BlockPool<1024, Align>::take();
    if (bytes <= 2048) return BlockPool<2048, Align>::take();
    if (bytes <= kLargest) return BlockPool<kLargest, Align>::take();
    return ::operator new(bytes, std::align_val_t(Align));
  }
  static void give(void* p, std::size_t bytes) noexcept {
    if (bytes <= 32) {
      BlockPool<32, Align>::give(p);
    } else if (bytes <= 64) {
      BlockPool<64, Align>::give(p);
    } else if (bytes <= 128) {
      BlockPool<128, Align>::give(p);
    } else if (bytes <= 256) {
      BlockPool<256, Align>::give(p);
    } else if (bytes <= 512) {
      BlockPool<512, Align>::give(p);
    } else if (bytes <= 1024) {
      BlockPool<1024, Align>::give(p);
    } else if (bytes <= 2048) {
      BlockPool<2048, Align>::give(p);
    } else if (bytes <= kLargest) {
      BlockPool<kLargest, Align>::give(p);
    } else {
      ::operator delete(p, std::align_val_t(Align));
    }
  }
};

// An allocator over BlockPool for allocate_shared and containers.
template <typename T>
struct BlockAllocator {
  using value_type = T;
  BlockAllocator() = default;
  template <typename U>
  BlockAllocator(const BlockAllocator<U>&) noexcept {}

  T* allocate(std::size_t n) {
    if (n == 1) return static_cast<T*>(BlockPool<sizeof(T), alignof(T)>::take());
    return static_cast<T*>(ArrayPool<alignof(T)>::take(n * sizeof(T)));
  }
  void deallocate(T* p, std::size_t n) noexcept {
    if (n == 1) {
      BlockPool<sizeof(T), alignof(T)>::give(p);
    } else {
      ArrayPool<alignof(T)>::give(p, n * sizeof(T));
    }
  }
  template <typename U>
  bool operator==(const BlockAllocator<U>&) const noexcept {
    return true;
  }
};

template <typename T>
using PoolVector = std::vector<T, BlockAllocator<T>>;

}  // namespace platform
