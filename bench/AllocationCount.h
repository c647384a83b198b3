#pragma once
// The benchmark program replaces operator new (GUIListSortBench.cpp) to count the allocations
// made on a thread while counting is on there.
namespace quorbel::bench
{

extern thread_local bool countAllocations;
extern thread_local long allocationCount;

}
