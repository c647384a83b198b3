#pragma once
// The benchmark program replaces operator new (GUIListSortBench.cpp) to count the allocations
// made on a thread while counting is on there, and on every thread (receive threads too) while
// countAllThreads is on.
#include <atomic>

namespace quorbel::bench
{

extern thread_local bool countAllocations;
extern thread_local long allocationCount;
extern std::atomic<bool> countAllThreads;
extern std::atomic<long> allThreadsAllocationCount;

}
