/*
 * Counts bytes shared by several states against one limit. Take reserves bytes with a
 * compare-and-swap loop, Force adds them regardless of the limit, and Give subtracts them; relaxed
 * ordering keeps only the counters themselves consistent.
 */
#include "BVLuaMemoryPool.h"

BVLuaMemoryPool::BVLuaMemoryPool(std::size_t limit) : limit(limit)
{
}

bool BVLuaMemoryPool::Take(std::size_t bytes)
{
    const std::size_t bound = limit.load(std::memory_order_relaxed);
    std::size_t current = used.load(std::memory_order_relaxed);
    do
    {
        // Testing bytes > bound - current avoids overflowing the sum, e.g. bound 100, current 90:
        // 10 passes, 11 fails; a failed exchange reloads current and checks again.
        if (current > bound || bytes > bound - current)
            return false;
    } while (!used.compare_exchange_weak(current, current + bytes, std::memory_order_relaxed));
    return true;
}

void BVLuaMemoryPool::Force(std::size_t bytes)
{
    used.fetch_add(bytes, std::memory_order_relaxed);
}

void BVLuaMemoryPool::Give(std::size_t bytes)
{
    used.fetch_sub(bytes, std::memory_order_relaxed);
}

std::size_t BVLuaMemoryPool::GetUsed() const
{
    return used.load(std::memory_order_relaxed);
}

std::size_t BVLuaMemoryPool::GetLimit() const
{
    return limit.load(std::memory_order_relaxed);
}

void BVLuaMemoryPool::SetLimit(std::size_t bytes)
{
    limit.store(bytes, std::memory_order_relaxed);
}
