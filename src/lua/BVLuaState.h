#pragma once
#include "BVLuaOverloads.h"
#include <cstddef>
#include <initializer_list>
#include <string>
#include <typeinfo>
#include <vector>

class BVLuaMemoryPool;

// Owns one Lua state and the budget of its memory: every allocation of the state goes through
// this object's allocator, which refuses to grow past the limit, or past what a shared pool has
// left, so Lua raises "not enough memory". Errors outside protected calls throw BVLuaError (the
// panic function). Not thread-safe: one thread at a time, the one running its scripts.
// Globals and script classes can be declared lazily: a lazy global is made the first time it is
// read (or the global table is walked), a lazy class's members are installed the first time its
// record is made. Those live in BVLuaStateLazy.cpp.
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
    // The same for a caller that pushed the handler (PushMessageHandler) before the function
    // itself: nothing on the stack moves, and the handler stays where it is.
    void PushMessageHandler();
    int ProtectedCallWithHandler(int handlerIndex, int argumentCount, int resultCount);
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

    // Lazy globals and classes
    // Pushes the value of the global name (on GetState()); data is what was declared with it.
    using GlobalMaker = void (*)(BVLuaState& lua, const char* name, const void* data);
    // Declares a global that make pushes on first read. Reading it gives what it would have
    // given had it been set now; assigning it first drops the declaration. The name and data
    // must outlive the state. Walking the global table (next, pairs, table.foreach) makes every
    // declared global first, in the order declared.
    void SetLazyGlobal(const char* name, GlobalMaker make, const void* data = nullptr);
    // A global C function (*function, which must outlive the state).
    void SetLazyGlobal(const char* name, const lua_CFunction* function);
    // Globals that bind sets together (with lua_setfield on the global table): all of them are
    // made when the first is read. Names must outlive the state.
    void SetLazyGlobals(std::initializer_list<const char*> names, void (*bind)(BVLuaState& lua));
    // Members of a script class that install registers (with BVLuaUsertype and Global::NONE),
    // run when the class's record is first made: by an object pushed, or its global read.
    void SetLazyType(const std::type_info& type, void (*install)(BVLuaState& lua));
    // Makes every global still declared, in the order declared.
    void MakeLazyGlobals();
    // Runs the installer declared for the type on the state's owner, if any (once).
    static void InstallLazyType(lua_State* state, const std::type_info& type);

private:
    struct LazyGlobal
    {
        const char* name;
        std::size_t length;
        GlobalMaker make;
        const void* data;
        // Index of the globals set together (into lazyBinds), or -1.
        int group;
        bool pending;
    };
    struct LazyType
    {
        const std::type_info* type;
        void (*install)(BVLuaState& lua);
    };
    // Sets GetState() to the calling thread while a lazy global or class is made there.
    class ThreadScope;

    void PrepareLazyGlobals();
    // False when the global table has a metatable of its own: then globals are set at once.
    bool PrepareGlobalsMetatable();
    void AddLazyGlobal(const char* name, GlobalMaker make, const void* data, int group);
    void MakeLazyGlobalsOn(lua_State* caller);
    void DropGlobalsMetatable(lua_State* caller);
    LazyGlobal* FindLazyGlobal(lua_State* caller, int key);
    void MakeLazyGlobal(lua_State* caller, std::size_t index);
    static BVLuaState* Owner(lua_State* state);
    static int IndexGlobals(lua_State* state);
    static int NewIndexGlobals(lua_State* state);
    static int Next(lua_State* state);
    static int Pairs(lua_State* state);
    static int ForEach(lua_State* state);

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
    std::vector<LazyGlobal> lazyGlobals;
    std::vector<void (*)(BVLuaState&)> lazyBinds;
    std::size_t lazyPending = 0;
    int lazyBinding = -1;
    bool lazyMetatable = false;
    bool lazyWalkers = false;
    std::vector<LazyType> lazyTypes;
};
