#pragma once
#include <cstddef>

class BVLuaMemoryPool;

namespace z
{
class Config;
}

// Bounds that keep a script from taking the program with it, besides the time limit: the memory
// of each script's Lua state, the memory of all scripts' states together, how deeply calls into
// scripts may nest, and how deeply tables may nest where they are copied or converted in C++.
// Process-wide; main thread only, except the shared pool, which counts atomically.
struct BVScriptLimits
{
    static constexpr std::size_t kDefaultMemoryLimit = 64 * 1024 * 1024;
    // All script states together, in MiB: scripts of documents from the network must not
    // exhaust the program's memory between them.
    static constexpr const char* kTotalMemoryKey = "script.memory.total";
    static constexpr int kDefaultTotalMemoryMiB = 512;
    // Each nested call stacks a protected call and the C++ between them on the one C stack.
    static constexpr int kMaxNesting = 64;
    // Tables copied between scripts or written as JSON; also the JSON parser's depth.
    static constexpr int kMaxTableDepth = 128;

    // Applies to states created after the change.
    static std::size_t GetMemoryLimit();
    static void SetMemoryLimit(std::size_t bytes);

    // The pool every script state draws on. Never destroyed: states closed while the program
    // exits still give their memory back to it.
    static BVLuaMemoryPool& GetMemoryPool();
    // Sets the pool's limit from kTotalMemoryKey (a whole number of MiB, at least 1); a value
    // that is not one is logged and the default holds. Called before a script state is created.
    static void ReadTotalMemoryLimit(const z::Config& config);

private:
    static std::size_t memoryLimit;
};
