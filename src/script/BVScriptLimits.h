#pragma once
#include <cstddef>

// Bounds that keep a script from taking the program with it, besides the time limit: the memory
// of each script's Lua state, how deeply calls into scripts may nest, and how deeply tables may
// nest where they are copied or converted in C++. Process-wide; main thread only.
struct BVScriptLimits
{
    static constexpr std::size_t kDefaultMemoryLimit = 64 * 1024 * 1024;
    // Each nested call stacks a protected call and the C++ between them on the one C stack.
    static constexpr int kMaxNesting = 64;
    // Tables copied between scripts or written as JSON; also the JSON parser's depth.
    static constexpr int kMaxTableDepth = 128;

    // Applies to states created after the change.
    static std::size_t GetMemoryLimit();
    static void SetMemoryLimit(std::size_t bytes);

private:
    static std::size_t memoryLimit;
};
