/*
 * Checks BVLuaMemoryPool, a shared byte budget that several BVLuaState instances draw on alongside
 * their own limits. Take succeeds only if the request fits under the limit, Give returns bytes,
 * Force adds bytes without checking, and SetLimit may lower the limit below current use. The tests
 * check that the pool's count equals the sum of the states' counts and that a state gets
 * LUA_ERRMEM at whichever limit it reaches first. They also check that memory one state frees
 * becomes available to others, and that concurrent Take and Give never let use pass the limit.
 */
#include "BVLuaMemoryPool.h"

#include "LuaScript.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace
{

constexpr std::size_t kMiB = 1024 * 1024;

// Adds up each state's own count; the pool must equal this whenever no allocation is in progress.
std::size_t Sum(const std::vector<std::unique_ptr<BVLuaState>>& states)
{
    std::size_t sum = 0;
    for (const auto& lua : states)
        sum += lua->GetMemoryUsed();
    return sum;
}

// Globals keep what a script built, so the states stand at what they grew to.
TEST(BVLuaMemoryPool, StatesTogetherStayWithinThePool)
{
    // Three states of 4 MiB each share 6 MiB, so they cannot all reach their own limits.
    BVLuaMemoryPool pool(6 * kMiB);
    std::vector<std::unique_ptr<BVLuaState>> states;
    for (int i = 0; i < 3; ++i)
    {
        states.push_back(std::make_unique<BVLuaState>(4 * kMiB, &pool));
        states.back()->OpenLibraries();
    }
    EXPECT_EQ(pool.GetUsed(), Sum(states));

    // The loop is far larger than any limit, so the script ends in a memory error, and t keeps
    // what it grew to.
    const char* const grow = "t = {} for i = 1, 1e9 do t[i] = {i} end";
    std::string message;
    EXPECT_EQ(states[0]->RunText(grow, "=grow", &message), LUA_ERRMEM);
    EXPECT_EQ(message, "not enough memory");
    // The first state runs while the pool is mostly free, so its own 4 MiB limit stops it above 3
    // MiB.
    EXPECT_GT(states[0]->GetMemoryUsed(), 3 * kMiB) << "its own limit stopped the first";
    EXPECT_EQ(pool.GetUsed(), Sum(states));

    // The second finds most of the pool taken by the first, so the pool stops it lower.
    EXPECT_EQ(states[1]->RunText(grow, "=grow", &message), LUA_ERRMEM);
    EXPECT_EQ(message, "not enough memory");
    EXPECT_LT(states[1]->GetMemoryUsed(), 3 * kMiB) << "the pool stopped the second, below its own limit";
    EXPECT_LE(pool.GetUsed(), pool.GetLimit());
    EXPECT_EQ(pool.GetUsed(), Sum(states));
    // The available amount takes the pool into account; with under 1 MiB left, a 1 MiB string
    // fails.
    EXPECT_LT(states[2]->GetMemoryAvailable(), kMiB);
    EXPECT_EQ(states[2]->RunText("s = string.rep('x', 1024 * 1024)", "=s", &message), LUA_ERRMEM);
    EXPECT_EQ(message, "not enough memory");

    // What the first frees, the others may take. (Even a chunk needs memory, and the pool has none.)
    lua_State* first = states[0]->GetState();
    // Clearing t through the C API and then collecting frees the first state's table without
    // running a chunk, which would need memory the pool lacks.
    lua_pushnil(first);
    lua_setfield(first, LUA_GLOBALSINDEX, "t");
    lua_gc(first, LUA_GCCOLLECT, 0);
    EXPECT_EQ(pool.GetUsed(), Sum(states));
    EXPECT_GT(states[2]->GetMemoryAvailable(), 2 * kMiB);
    EXPECT_EQ(states[2]->RunText("s = string.rep('x', 1024 * 1024)", "=s", &message), 0) << message;
    EXPECT_EQ(pool.GetUsed(), Sum(states));

    // Destroying the states closes them, and each gives its bytes back.
    states.clear();
    EXPECT_EQ(pool.GetUsed(), 0u) << "closing gives back every byte";
}

TEST(BVLuaMemoryPool, LowerLimitRefusesGrowthUntilEnoughIsGivenBack)
{
    // Traced: after taking 60, 41 no longer fits and 40 fills the pool. Lowering the limit to 50
    // with 100 used refuses growth. Giving back 60 leaves 40, so 10 fits and 1 more does not.
    // Force then adds 5, bringing use to 55, past the limit.
    BVLuaMemoryPool pool(100);
    EXPECT_TRUE(pool.Take(60));
    EXPECT_FALSE(pool.Take(41));
    EXPECT_TRUE(pool.Take(40));
    EXPECT_FALSE(pool.Take(1));
    pool.SetLimit(50);
    EXPECT_FALSE(pool.Take(1));
    pool.Give(60);
    EXPECT_EQ(pool.GetUsed(), 40u);
    EXPECT_TRUE(pool.Take(10));
    EXPECT_FALSE(pool.Take(1));
    pool.Force(5);
    EXPECT_EQ(pool.GetUsed(), 55u);
    EXPECT_FALSE(pool.Take(1));
    pool.Give(55);
    EXPECT_EQ(pool.GetUsed(), 0u);
    // A request of SIZE_MAX must be refused rather than make the sum wrap around to below the
    // limit.
    EXPECT_FALSE(pool.Take(static_cast<std::size_t>(-1))) << "no wrap past the limit";
}

// States on several threads draw on one pool: it never passes its limit, and once every state
// is closed nothing is left counted.
TEST(BVLuaMemoryPool, StatesOnSeveralThreadsCountExactly)
{
    BVLuaMemoryPool pool(8 * kMiB);
    // The watcher samples GetUsed in a loop and keeps the largest value seen;
    // compare_exchange_weak reloads seen on failure and retries while used is still larger.
    std::atomic<std::size_t> peak{0};
    std::atomic<bool> done{false};
    std::thread watcher(
        [&]
        {
            while (!done.load())
            {
                const std::size_t used = pool.GetUsed();
                std::size_t seen = peak.load();
                while (used > seen && !peak.compare_exchange_weak(seen, used))
                {
                }
            }
        });
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back(
            [&]
            {
                // Each thread owns its state; only the pool is shared.
                BVLuaState lua(4 * kMiB, &pool);
                lua.OpenLibraries();
                for (int round = 0; round < 40; ++round)
                {
                    // Grows, then lets go, so the states keep taking and giving back.
                    lua.RunText("local t = {} for i = 1, 20000 do t[i] = {i} end", "=grow");
                    lua_gc(lua.GetState(), LUA_GCCOLLECT, 0);
                }
            });
    for (std::thread& thread : threads)
        thread.join();
    done = true;
    watcher.join();
    EXPECT_EQ(pool.GetUsed(), 0u);
    // Collecting after a memory error may pass the limit by the little the collection needs.
    EXPECT_LE(peak.load(), pool.GetLimit() + 64 * 1024);

    std::vector<std::thread> takers;
    std::atomic<int> passed{0};
    // Four threads take 7 bytes at a time from a 1000-byte pool. Any time use is seen above the
    // limit after a successful Take counts as passed.
    BVLuaMemoryPool small(1000);
    for (int t = 0; t < 4; ++t)
        takers.emplace_back(
            [&]
            {
                for (int i = 0; i < 100000; ++i)
                {
                    if (!small.Take(7))
                        continue;
                    if (small.GetUsed() > small.GetLimit())
                        ++passed;
                    small.Give(7);
                }
            });
    for (std::thread& thread : takers)
        thread.join();
    EXPECT_EQ(passed.load(), 0);
    EXPECT_EQ(small.GetUsed(), 0u);
}

}
