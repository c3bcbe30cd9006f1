/*
 * Replaces every global operator new and delete, so each allocation in the process passes through
 * one function. That function bumps a relaxed atomic count and byte total, optionally calls the
 * hook, and then takes memory from malloc or aligned_alloc. Every delete goes to free, which pairs
 * with both. A thread-local flag guards the hook: allocations the hook makes are still counted but
 * are not reported back to it, which prevents endless recursion.
 */
#include "bench/support/CountingAllocator.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {
std::atomic<std::uint64_t> gCount{0};
std::atomic<std::uint64_t> gBytes{0};
std::atomic<bench::AllocationHook> gHook{nullptr};
// Per thread, so one thread inside its hook does not silence the hook for allocations on other
// threads.
thread_local bool tInHook = false;

void* allocate(std::size_t size, std::size_t alignment) {
  gCount.fetch_add(1, std::memory_order_relaxed);
  gBytes.fetch_add(size, std::memory_order_relaxed);
  // The hook sees the requested size, before the zero-size adjustment below.
  if (auto hook = gHook.load(std::memory_order_relaxed); hook && !tInHook) {
    tInHook = true;
    hook(size);
    tInHook = false;
  }
  // A zero-byte malloc may return null, which the check below would treat as failure; one byte
  // avoids that.
  if (size == 0) size = 1;
  void* p = nullptr;
  if (alignment > alignof(std::max_align_t)) {
    // aligned_alloc needs a size that is a multiple of the alignment; for example, 40 bytes at
    // alignment 64 rounds to 64.
    std::size_t rounded = (size + alignment - 1) / alignment * alignment;
    p = std::aligned_alloc(alignment, rounded);
  } else {
    p = std::malloc(size);
  }
  if (!p) throw std::bad_alloc();
  return p;
}
}  // namespace

namespace bench {
std::uint64_t allocationCount() { return gCount.load(std::memory_order_relaxed); }
std::uint64_t allocatedBytes() { return gBytes.load(std::memory_order_relaxed); }
void setAllocationHook(AllocationHook hook) { gHook.store(hook, std::memory_order_relaxed); }
}  // namespace bench

void* operator new(std::size_t size) { return allocate(size, alignof(std::max_align_t)); }
void* operator new[](std::size_t size) { return allocate(size, alignof(std::max_align_t)); }
void* operator new(std::size_t size, std::align_val_t al) { return allocate(size, static_cast<std::size_t>(al)); }
void* operator new[](std::size_t size, std::align_val_t al) { return allocate(size, static_cast<std::size_t>(al)); }
// The nothrow forms reuse the throwing path and turn std::bad_alloc into a null return.
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  try { return allocate(size, alignof(std::max_align_t)); } catch (...) { return nullptr; }
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
  try { return allocate(size, alignof(std::max_align_t)); } catch (...) { return nullptr; }
}
// free releases memory from both malloc and aligned_alloc, so the sized and aligned deletes need
// no separate handling.
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
