// The pending-event queue alone: items raised on bound events and delivered in one round, as the
// main loop does each frame. One event with many items is a socket under load; several events
// taking turns is a frame of typing (keys, text, shortcuts and pointers landing together).
#include "AllocationCount.h"

#include "z_Event.h"

#include <benchmark/benchmark.h>

#include <array>
#include <string>

namespace
{

class Sink
{
public:
    bool OnInt(const void*, const int& value)
    {
        sum += value;
        return true;
    }

    bool OnText(const void*, const std::string& text)
    {
        sum += static_cast<long>(text.size());
        return true;
    }

    long sum = 0;
};

void EventQueueOneEvent(benchmark::State& state)
{
    const int items = static_cast<int>(state.range(0));
    z::EventQueue queue;
    z::Event<int> event;
    event.SetQueue(&queue);
    Sink sink;
    event.AddHandler(z::EventHandler<Sink, int>(&sink, &Sink::OnInt));
    quorbel::bench::allocationCount = 0;
    quorbel::bench::countAllocations = true;
    for (auto _ : state)
    {
        for (int i = 0; i < items; ++i)
            event.Notify(nullptr, i);
        queue.DispatchAll();
    }
    quorbel::bench::countAllocations = false;
    benchmark::DoNotOptimize(sink.sum);
    state.SetItemsProcessed(state.iterations() * items);
    state.counters["allocs_per_item"] =
        static_cast<double>(quorbel::bench::allocationCount) / static_cast<double>(state.iterations() * items);
}

// Three events raised in turn, one item each, as a display's key, text and pointer events are when
// the user types fast.
void EventQueueInterleaved(benchmark::State& state)
{
    const int rounds = static_cast<int>(state.range(0));
    z::EventQueue queue;
    std::array<z::Event<int>, 2> ints;
    z::Event<std::string> text;
    Sink sink;
    for (z::Event<int>& event : ints)
    {
        event.SetQueue(&queue);
        event.AddHandler(z::EventHandler<Sink, int>(&sink, &Sink::OnInt));
    }
    text.SetQueue(&queue);
    text.AddHandler(z::EventHandler<Sink, std::string>(&sink, &Sink::OnText));
    const std::string typed = "a";
    quorbel::bench::allocationCount = 0;
    quorbel::bench::countAllocations = true;
    for (auto _ : state)
    {
        for (int i = 0; i < rounds; ++i)
        {
            ints[0].Notify(nullptr, i);
            text.Notify(nullptr, typed);
            ints[1].Notify(nullptr, i);
        }
        queue.DispatchAll();
    }
    quorbel::bench::countAllocations = false;
    benchmark::DoNotOptimize(sink.sum);
    state.SetItemsProcessed(state.iterations() * rounds * 3);
    state.counters["allocs_per_item"] =
        static_cast<double>(quorbel::bench::allocationCount) / static_cast<double>(state.iterations() * rounds * 3);
}

}

BENCHMARK(EventQueueOneEvent)->Arg(1)->Arg(256);
BENCHMARK(EventQueueInterleaved)->Arg(1)->Arg(16);
