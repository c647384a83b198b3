#pragma once
#include "BVLuaRef.h"
#include "BVScriptCallback.h"
#include "BVScriptInvalidAccess.h"
#include "BVScriptScope.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

class BVControl;
class BVLuaState;
struct lua_State;
namespace z
{
template <class T>
class Link;
}

// The Lua script of one control: its text, its own sandboxed Lua state, the callbacks found in
// it, and the error status, line and message of its last failure. Owned by its control (which
// it never outlives); every call into its Lua code runs inside a BVScriptScope under the time
// limit. Main thread only. A callback never runs while it is already running on this script,
// and no callback runs while the error status is set, until the script is compiled again.
class BVScript
{
public:
    static constexpr int CallbackCount = BVScriptCallback::COUNT;
    // Pushes the arguments of a call on the script's state and returns how many it pushed.
    using ArgumentPusher = std::function<int(lua_State* state)>;

    explicit BVScript(BVControl* owner);
    ~BVScript();
    BVScript(const BVScript&) = delete;
    BVScript& operator=(const BVScript&) = delete;

    // --- text and compiling
    // Stores a different text and marks the script for compiling; the same text changes nothing.
    void SetText(const std::string& newText);
    const std::string& GetText() const;
    // True when the script must be compiled and run before its callbacks are used.
    bool IsChanged() const;
    // Drops the state, if any, and compiles the text in a new one, running the chunk when run is
    // set. Called while the script runs, it waits until the outermost call has returned.
    void Recompile(bool run);
    // Builds the state from the text unless one exists; failures become the error status.
    void Compile(bool run);
    // Releases the callbacks and closes the state; the text stays and is marked for compiling.
    void Reset();
    // A script that replaces its own text while it runs must not lose the state it runs in: it
    // is compiled, run and given init once its outermost call has returned.
    void RecompileWhenIdle();

    // --- calls; each is true only when the callback ran and returned the boolean true
    // A state, no error status, the callback defined and not running now.
    bool HasCallback(int index) const;
    // Whether the global is callable (a function, or a table or userdata with __call).
    bool HasFunction(const std::string& name) const;
    bool Call(int index);
    bool CallWithKey(int index, const std::string& key, double number);
    bool CallNotify(int index, const std::string& key);
    // The same steps with arguments pushed by the caller (tables of received messages,
    // pointers, a copied notification value).
    bool CallWithArguments(int index, const ArgumentPusher& pushArguments);
    // True while any call into this script's Lua code runs (compiling included).
    bool IsRunning() const;

    // --- errors and output
    // Records a failure of this script: status, line and message, the debug log and the script
    // log. Status 2 (run time) also marks the script for compiling. Any failure but a syntax
    // error stops the script: its state is closed once its outermost call has returned.
    void ReportError(int status, const std::string& message);
    // One line of script output, to the debug log and the script log.
    void Print(const std::string& text);
    // A script touched a value or property that does not exist; by BVScriptInvalidAccess it
    // raises a Lua error in the calling state (a thread of this script's state), warns or does
    // nothing. Returns only when it does not raise.
    void ReportInvalidAccess(lua_State* caller, const std::string& message);
    // The same for callers without the Lua state at hand: in ERROR mode it throws a
    // std::runtime_error, which the binding turns into the Lua error of the calling thread.
    void ReportInvalidAccess(const std::string& message);

    // --- read access
    int GetErrorStatus() const;
    int GetErrorLine() const;
    const std::string& GetErrorMessage() const;
    BVControl* GetOwner() const;
    // The state, or null before the first compile of a non-empty text and once an error other
    // than a syntax error has stopped the script.
    BVLuaState* GetLuaState() const;
    // Bit i set when callback i is defined.
    unsigned GetCallbackSet() const;

private:
    class RunningMark;

    // Libraries, script API, engine globals, preludes and the time limit on the new state.
    std::unique_ptr<BVLuaState> MakeState();
    void PrepareState();
    // Runs the chunk that a compile without running left loaded in its state.
    void RunStagedChunk();
    void CacheCallbacks();
    void AfterOutermostCall();
    // Releases the callbacks and closes the state, leaving the compile mark alone.
    void Close();
    std::uintptr_t GetNumber() const;

    std::unique_ptr<BVLuaState> lua;
    BVControl* owner;
    std::string text;
    bool compilePending = false;
    int errorStatus = -1;
    int errorLine = -1;
    std::string errorMessage;
    unsigned callbackSet = 0;
    unsigned runningSet = 0;
    BVLuaRef callbacks[CallbackCount];
    // After a compile without running that loaded the text: the state holds only the loaded
    // chunk, and running it later continues in that state instead of building another one.
    BVLuaRef stagedChunk;
    bool staged = false;
    // The root of the owner's tree when the state was prepared: the global root, made on first
    // read, refers to it (and to nothing once it is gone).
    std::unique_ptr<z::Link<BVControl>> rootLink;
    // Set by Recompile for the state Compile makes next.
    void* nextStateRoom = nullptr;
    // Calls into the Lua code that have not returned, and a recompile waiting for them.
    int depth = 0;
    bool recompileDeferred = false;
    bool runDeferred = false;
    bool inDeferredRecompile = false;
    // Set by an error that stops the script, until its state is closed.
    bool stopped = false;
};
