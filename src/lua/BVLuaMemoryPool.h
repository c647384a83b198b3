#pragma once
#include <atomic>
#include <cstddef>

// Memory that several Lua states draw on besides each state's own limit: a state's allocator
// takes what a block grows by before it allocates and gives back what it frees, so the states
// together stay within the pool's limit. Thread-safe (atomic counters); it must outlive every
// state that draws on it.
class BVLuaMemoryPool
{
public:
    explicit BVLuaMemoryPool(std::size_t limit);
    BVLuaMemoryPool(const BVLuaMemoryPool&) = delete;
    BVLuaMemoryPool& operator=(const BVLuaMemoryPool&) = delete;

    // Takes the bytes unless the pool would pass its limit; false takes nothing.
    bool Take(std::size_t bytes);
    // Takes the bytes whatever the limit: a collection after a memory error may need a little.
    void Force(std::size_t bytes);
    void Give(std::size_t bytes);

    std::size_t GetUsed() const;
    std::size_t GetLimit() const;
    // A limit below what is in use refuses growth until enough is given back.
    void SetLimit(std::size_t bytes);

private:
    std::atomic<std::size_t> used{0};
    std::atomic<std::size_t> limit;
};
