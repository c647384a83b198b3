// Sorting the rows of a list: 10,000 rows whose label reads "item" or "Item" and a number, in
// natural order through the list's text sorter, beside std::sort of the same texts with strcmp.
// The goal is at most 4 times the strcmp sort, with no allocation during the sort (the
// "allocations" counter counts those of the timed sorts).
#include "z_GUILabel.h"
#include "z_GUIListModelSorterText.h"
#include "z_GUIView.h"

#include <benchmark/benchmark.h>

#include <Poco/AutoPtr.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>
#include <random>
#include <string>
#include <vector>

// The replacements below pair malloc with free; GCC cannot see that through inlined new
// expressions.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#endif

namespace quorbel::bench
{

thread_local bool countAllocations = false;
thread_local long allocationCount = 0;
std::atomic<bool> countAllThreads{false};
std::atomic<long> allThreadsAllocationCount{0};

}

namespace
{

using quorbel::bench::allocationCount;
using quorbel::bench::countAllocations;

}

void* operator new(std::size_t size)
{
    if (countAllocations)
        ++allocationCount;
    if (quorbel::bench::countAllThreads.load(std::memory_order_relaxed))
        quorbel::bench::allThreadsAllocationCount.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size == 0 ? 1 : size))
        return p;
    throw std::bad_alloc();
}

void operator delete(void* p) noexcept
{
    std::free(p);
}

void operator delete(void* p, std::size_t) noexcept
{
    std::free(p);
}

namespace
{

constexpr int kRows = 10000;

// The same shuffled texts for both benchmarks.
std::vector<std::string> MakeTexts()
{
    std::mt19937 random(7);
    std::vector<std::string> texts;
    texts.reserve(kRows);
    for (int i = 0; i < kRows; ++i)
        texts.push_back(std::string(random() % 2 == 0 ? "item" : "Item") + std::to_string(random() % 100000));
    return texts;
}

void ListRowsNaturalSort(benchmark::State& state)
{
    std::vector<Poco::AutoPtr<z::GUIView>> owned;
    std::vector<z::GUIView*> unsorted;
    for (const std::string& text : MakeTexts())
    {
        Poco::AutoPtr<z::GUIView> row(new z::GUIView());
        auto* label = new z::GUILabel(text);
        row->AddView(label);
        label->release();
        unsorted.push_back(row.get());
        owned.push_back(row);
    }
    z::GUIListModelSorterText<z::GUILabel> sorter;
    std::vector<z::GUIView*> rows;
    rows.reserve(unsorted.size());
    long counted = 0;
    for (auto _ : state)
    {
        rows.assign(unsorted.begin(), unsorted.end());
        allocationCount = 0;
        countAllocations = true;
        sorter.Sort(rows, 0, true);
        countAllocations = false;
        counted += allocationCount;
        benchmark::DoNotOptimize(rows.data());
    }
    state.counters["allocations"] = double(counted);
    state.SetItemsProcessed(state.iterations() * kRows);
}

void SameTextsStrcmpSort(benchmark::State& state)
{
    const std::vector<std::string> texts = MakeTexts();
    std::vector<const char*> unsorted;
    for (const std::string& text : texts)
        unsorted.push_back(text.c_str());
    std::vector<const char*> rows;
    rows.reserve(unsorted.size());
    for (auto _ : state)
    {
        rows.assign(unsorted.begin(), unsorted.end());
        std::sort(rows.begin(), rows.end(), [](const char* a, const char* b) { return std::strcmp(a, b) < 0; });
        benchmark::DoNotOptimize(rows.data());
    }
    state.SetItemsProcessed(state.iterations() * kRows);
}

}

BENCHMARK(ListRowsNaturalSort)->Unit(benchmark::kMicrosecond);
BENCHMARK(SameTextsStrcmpSort)->Unit(benchmark::kMicrosecond);
