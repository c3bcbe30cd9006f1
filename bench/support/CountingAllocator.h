#pragma once
#include <cstddef>
#include <cstdint>

// Global operator new/delete replacement that counts every allocation in the process, so benchmarks
// can prove that a steady frame allocates nothing.
namespace bench {

std::uint64_t allocationCount();
std::uint64_t allocatedBytes();

// Called on each counted allocation while set (not for allocations made inside the hook itself), to
// find where a frame allocates. Null turns it off.
using AllocationHook = void (*)(std::size_t size);
void setAllocationHook(AllocationHook hook);

// Counts allocations between construction and `count()`.
class AllocationScope {
 public:
  AllocationScope() : mStart(allocationCount()) {}
  std::uint64_t count() const { return allocationCount() - mStart; }

 private:
  std::uint64_t mStart;
};

}  // namespace bench
