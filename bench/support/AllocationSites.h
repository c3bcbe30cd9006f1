#pragma once
#include <cstddef>

// Records the call stack of each allocation between `start` and `stop` and prints the stacks that
// allocate most (symbols through addr2line), to find where frames allocate. Benchmarks turn it on with
// the environment variable DRIFTON_ALLOCATION_SITES (its number, when above 30, is how many stacks to print);
// it slows them down, so their timings then mean nothing.
namespace bench::AllocationSites {

bool wanted();
void start(std::size_t capacity = 500000);
void stop();
// Between start and stop: leave frames out of the record, and take them in again.
void pause();
void resume();
// The record so far, and forgetting what came after it: to keep only frames that turn out to count.
std::size_t mark();
void forgetSince(std::size_t mark);
void print(int top = 30);

}  // namespace bench::AllocationSites
