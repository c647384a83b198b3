#pragma once
#include "BVLuaOverloads.h"
#include <cstddef>
#include <string>

class BVLuaMemoryPool;

// Owns one Lua state and the budget of its memory: every allocation of the state goes through
// this object's allocator, which refuses to grow past the limit, or past what a shared pool has
// left, so Lua raises "not enough memory". Errors outside protected calls throw BVLuaError (the
// panic function). Not thread-safe: one thread at a time, the one running its scripts.
class BVLuaState
{
public:
    static constexpr std::size_t kDefaultMemoryLimit = 64 * 1024 * 1024;

    // Throws Poco::OutOfMemoryException when the state can not be created within the limit. The
    // pool, when given, is shared with other states and must outlive this one.
    explicit BVLuaState(std::size_t memoryLimit = kDefaultMemoryLimit, BVLuaMemoryPool* pool = nullptr);
    ~BVLuaState();
    BVLuaState(const BVLuaState&) = delete;
    BVLuaState& operator=(const BVLuaState&) = delete;

    lua_State* GetState() const;

    // Libraries: base, string, table, math and bit32, in that order, each loaded the way a
    // require-style loader does (registered in the loaded modules and set as a global of its
    // name; base's global is the global table).
    void OpenLibraries();

    // Globals (a usertype object given by value is copied; see BVLuaPush).
    template <class V>
    void SetGlobal(const std::string& name, V&& value)
    {
        BVLuaPush(state, std::forward<V>(value));
        lua_setfield(state, LUA_GLOBALSINDEX, name.c_str());
    }
    // A global function made of the given forms, tried in order.
    template <class... F>
    void SetGlobalFunction(const std::string& name, F&&... functions)
    {
        BVLuaPushFunction(state, std::forward<F>(functions)...);
        lua_setfield(state, LUA_GLOBALSINDEX, name.c_str());
    }

    // Chunks and calls
    // Loads source text as a chunk: pushes the function and returns 0, or pushes the message and
    // returns the Lua status (LUA_ERRSYNTAX, LUA_ERRMEM). Text that starts with the escape byte
    // (precompiled Lua) is refused as a syntax error.
    int LoadText(const std::string& text, const std::string& chunkName);
    // lua_pcall with the traceback message handler below the function. On failure the message
    // is left as the single result. After a memory error the garbage is collected, so what the
    // failed call built does not keep the state at its limit.
    int ProtectedCall(int argumentCount, int resultCount);
    // Loads and runs text, keeping no results; returns the status and, on failure, the message.
    int RunText(const std::string& text, const std::string& chunkName, std::string* message = nullptr);

    // Memory
    // While it lives, the state's allocations pass its limits (and are still counted): for the
    // few that must not fail, such as releasing references before the state is closed.
    class Unbounded
    {
    public:
        explicit Unbounded(BVLuaState& lua);
        ~Unbounded();
        Unbounded(const Unbounded&) = delete;
        Unbounded& operator=(const Unbounded&) = delete;

    private:
        BVLuaState& lua;
        bool previous;
    };

    std::size_t GetMemoryUsed() const;
    std::size_t GetMemoryLimit() const;
    // What the state may still grow by: its own limit, or less when its pool has less left.
    std::size_t GetMemoryAvailable() const;

private:
    struct Budget
    {
        std::size_t used;
        std::size_t limit;
        BVLuaMemoryPool* pool;
        // Set while collecting after a memory error and while closing: both may need a little
        // memory (finalizer calls, a smaller string table) when the state stands at its limit.
        bool unlimited;
    };

    static void* Allocate(void* budget, void* block, std::size_t oldSize, std::size_t newSize);

    Budget budget;
    lua_State* state;
    // Registry references made at creation, so that pushing them later needs no memory.
    int messageHandler;
    int binaryChunkMessage;
};
