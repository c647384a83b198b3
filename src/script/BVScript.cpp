#include "BVScript.h"
#include "BVAppServices.h"
#include "BVControl.h"
#include "BVLuaCompat.h"
#include "BVLuaErrors.h"
#include "BVLuaState.h"
#include "BVScriptBindings.h"
#include "BVScriptInvalidAccess.h"
#include "BVScriptLimits.h"
#include "BVScriptOutput.h"
#include "BVScriptSandbox.h"
#include "BVScriptScope.h"
#include "BVScriptTimeLimit.h"
#include "z_Config.h"
#include "z_ExceptionGuard.h"
#include "z_Link.h"
#include "z_Log.h"
#include "z_Text.h"

#include <Poco/Format.h>
#include <Poco/Logger.h>
#include <Poco/NumberParser.h>
#include <Poco/RegularExpression.h>

#include <new>
#include <stdexcept>
#include <utility>

namespace
{

// Lua shows at most the first line of a chunk name, so a long text need not be passed whole.
constexpr std::size_t kChunkNameLength = 508;

std::string ChunkName(const std::string& text)
{
    if (text.size() <= kChunkNameLength)
        return text;
    return text.substr(0, kChunkNameLength) + "...";
}

std::string TopMessage(lua_State* state)
{
    size_t length = 0;
    const char* message = lua_tolstring(state, -1, &length);
    return message ? std::string(message, length) : std::string(BVLuaErrors::kUnknownError);
}

const char* Label(int status)
{
    switch (status)
    {
    case LUA_ERRRUN:
        return "RUNTIME ERROR";
    case LUA_ERRSYNTAX:
        return "SYNTAX ERROR";
    case LUA_ERRMEM:
        return "MEMORY ERROR";
    case LUA_ERRFILE:
        return "FILE ERROR";
    default:
        return "ERROR";
    }
}

BVControl* FindRoot(BVControl* control)
{
    while (control && control->GetParent())
        control = control->GetParent();
    return control;
}

const char* const kNestedTooDeeply = "calls between scripts nested too deeply";

}

// Marks a call of this script's Lua code: the running bit of the callback and the call depth,
// undone however the call ends.
class BVScript::RunningMark
{
public:
    RunningMark(BVScript& script, unsigned bit) : script(script), bit(bit)
    {
        script.runningSet |= bit;
        ++script.depth;
    }
    ~RunningMark()
    {
        script.runningSet &= ~bit;
        --script.depth;
    }
    RunningMark(const RunningMark&) = delete;
    RunningMark& operator=(const RunningMark&) = delete;

private:
    BVScript& script;
    unsigned bit;
};

BVScript::BVScript(BVControl* owner) : owner(owner)
{
}

BVScript::~BVScript()
{
    if (lua)
        Reset();
}

// --- text and compiling

void BVScript::SetText(const std::string& newText)
{
    if (newText == text)
        return;
    text = newText;
    compilePending = true;
    // A chunk loaded from the old text must not run for the new one.
    staged = false;
}

const std::string& BVScript::GetText() const
{
    return text;
}

bool BVScript::IsChanged() const
{
    return compilePending;
}

void BVScript::Recompile(bool run)
{
    if (depth > 0)
    {
        // Closing the state now would pull it from under the running call.
        recompileDeferred = true;
        runDeferred = runDeferred || run;
        return;
    }
    // Nothing has run in a state that only loaded the text: its chunk runs there instead of in
    // a second state built from the same text.
    if (lua && staged && run && BVScriptScope::GetDepth() < BVScriptLimits::kMaxNesting)
        return RunStagedChunk();
    if (lua)
    {
        // Room for the new state is taken while the old one still holds its own, so a replaced
        // state never comes back at the old address (callers compare states to see a new one).
        nextStateRoom = ::operator new(sizeof(BVLuaState));
        Reset();
    }
    Compile(run);
    if (nextStateRoom)
    {
        ::operator delete(nextStateRoom);
        nextStateRoom = nullptr;
    }
}

std::unique_ptr<BVLuaState> BVScript::MakeState()
{
    void* room = nextStateRoom ? std::exchange(nextStateRoom, nullptr) : ::operator new(sizeof(BVLuaState));
    try
    {
        return std::unique_ptr<BVLuaState>(new (room) BVLuaState(BVScriptLimits::GetMemoryLimit(), &BVScriptLimits::GetMemoryPool()));
    }
    catch (...)
    {
        ::operator delete(room);
        throw;
    }
}

void BVScript::Compile(bool run)
{
    if (lua)
        return;
    errorStatus = -1;
    errorLine = -1;
    errorMessage.clear();
    if (text.empty())
        return;
    if (BVScriptScope::GetDepth() >= BVScriptLimits::kMaxNesting)
    {
        ReportError(LUA_ERRRUN, kNestedTooDeeply);
        return;
    }
    try
    {
        BVScriptLimits::ReadTotalMemoryLimit(BVAppServices::Get().GetConfig());
        lua = MakeState();
        lua_State* state = lua->GetState();
        // Without running, nothing can see the environment: the state gets it when the chunk
        // is run (RunStagedChunk).
        if (run)
            PrepareState();

        RunningMark mark(*this, 0);
        BVScriptScope scope(*this);
        const int top = lua_gettop(state);
        int status = lua->LoadText(text, ChunkName(text));
        if (status != 0)
            BVScriptScope::GetCurrent()->ReportError(status, TopMessage(state));
        else if (run)
        {
            compilePending = false;
            status = lua->ProtectedCall(0, 0);
            if (status != 0 && status != LUA_YIELD)
                BVScriptScope::GetCurrent()->ReportError(status, TopMessage(state));
        }
        else
        {
            stagedChunk = BVLuaRef(state);
            staged = true;
        }
        lua_settop(state, top);
    }
    catch (const std::exception&)
    {
        ReportError(LUA_ERRMEM, z::CurrentExceptionText());
    }
    if (lua)
        CacheCallbacks();
    AfterOutermostCall();
}

void BVScript::PrepareState()
{
    lua_State* state = lua->GetState();
    BVScriptSandbox::OpenLibraries(*lua);
    BindGLM(*lua);
    BindZ(*lua);
    BindBV(*lua);
    // Both made on first read: a Control needs its class, which most scripts never touch
    // before their callbacks run.
    lua->SetLazyGlobal(
        "self", [](BVLuaState& l, const char*, const void* control)
        { BVLuaPush(l.GetState(), static_cast<BVControl*>(const_cast<void*>(control))); },
        owner);
    rootLink = std::make_unique<z::Link<BVControl>>(FindRoot(owner));
    lua->SetLazyGlobal(
        "root", [](BVLuaState& l, const char*, const void* link)
        { BVLuaUserdata::PushLink(l.GetState(), *static_cast<const z::Link<BVControl>*>(link)); },
        rootLink.get());
    lua->SetGlobalFunction("onPrint", [this](const std::string& line) { Print(line); });
    BVScriptSandbox::RunPreludes(*lua);
    BVScriptTimeLimit::Install(state);
}

void BVScript::RunStagedChunk()
{
    staged = false;
    errorStatus = -1;
    errorLine = -1;
    errorMessage.clear();
    try
    {
        lua_State* state = lua->GetState();
        const int top = lua_gettop(state);
        PrepareState();
        RunningMark mark(*this, 0);
        BVScriptScope scope(*this);
        stagedChunk.Push(state);
        stagedChunk.Reset();
        compilePending = false;
        const int status = lua->ProtectedCall(0, 0);
        if (status != 0 && status != LUA_YIELD)
            BVScriptScope::GetCurrent()->ReportError(status, TopMessage(state));
        lua_settop(state, top);
    }
    catch (const std::exception&)
    {
        ReportError(LUA_ERRMEM, z::CurrentExceptionText());
    }
    CacheCallbacks();
    AfterOutermostCall();
}

void BVScript::Reset()
{
    Close();
    if (!text.empty())
        compilePending = true;
}

void BVScript::Close()
{
    if (lua)
    {
        // Releasing a reference may allocate, and the state or the shared pool may be full.
        BVLuaState::Unbounded unbounded(*lua);
        stagedChunk.Reset();
        for (BVLuaRef& callback : callbacks)
            callback.Reset();
    }
    staged = false;
    callbackSet = 0;
    runningSet = 0;
    stopped = false;
    lua.reset();
}

void BVScript::RecompileWhenIdle()
{
    recompileDeferred = true;
    runDeferred = true;
}

void BVScript::CacheCallbacks()
{
    lua_State* state = lua->GetState();
    for (int i = 0; i < CallbackCount; ++i)
    {
        if (HasFunction(BVScriptCallback::kNames[i]))
            callbackSet |= 1u << i;
        else
            callbackSet &= ~(1u << i);
        lua_getfield(state, LUA_GLOBALSINDEX, BVScriptCallback::kNames[i]);
        callbacks[i] = BVLuaRef(state);
    }
}

// A rewrite of the text that waited for the outermost call runs once here; one made again by
// that run stays marked for compiling, so scripts that rewrite each other cannot loop.
void BVScript::AfterOutermostCall()
{
    if (depth > 0)
        return;
    if (recompileDeferred && !inDeferredRecompile)
    {
        const bool run = runDeferred;
        recompileDeferred = false;
        runDeferred = false;
        inDeferredRecompile = true;
        Recompile(run);
        if (run)
            Call(BVScriptCallback::INIT);
        inDeferredRecompile = false;
        recompileDeferred = false;
        runDeferred = false;
    }
    // A stopped script runs nothing until it is compiled again: what it built goes back to the
    // budget now, not at that compile.
    if (stopped)
        Close();
}

// --- calls

bool BVScript::HasCallback(int index) const
{
    if (index < 0 || index >= CallbackCount)
        return false;
    const unsigned bit = 1u << index;
    return lua && errorStatus < 0 && (callbackSet & bit) != 0 && (runningSet & bit) == 0;
}

bool BVScript::HasFunction(const std::string& name) const
{
    if (!lua)
        return false;
    lua_State* state = lua->GetState();
    lua_getfield(state, LUA_GLOBALSINDEX, name.c_str());
    bool callable = lua_isfunction(state, -1);
    if (!callable && (lua_istable(state, -1) || lua_type(state, -1) == LUA_TUSERDATA))
    {
        if (lua_getmetatable(state, -1))
        {
            lua_getfield(state, -1, "__call");
            callable = !lua_isnil(state, -1);
            lua_pop(state, 2);
        }
    }
    lua_pop(state, 1);
    return callable;
}

bool BVScript::Call(int index)
{
    return CallWithArguments(index, [](lua_State*) { return 0; });
}

bool BVScript::CallWithKey(int index, const std::string& key, double number)
{
    return CallWithArguments(index,
                             [&](lua_State* state)
                             {
                                 lua_pushlstring(state, key.data(), key.size());
                                 lua_pushnumber(state, number);
                                 return 2;
                             });
}

bool BVScript::CallNotify(int index, const std::string& key)
{
    return CallWithArguments(index,
                             [&](lua_State* state)
                             {
                                 lua_pushlstring(state, key.data(), key.size());
                                 return 1;
                             });
}

bool BVScript::CallWithArguments(int index, const ArgumentPusher& pushArguments)
{
    if (!HasCallback(index))
        return false;
    if (BVScriptScope::GetDepth() >= BVScriptLimits::kMaxNesting)
    {
        ReportError(LUA_ERRRUN, kNestedTooDeeply);
        return false;
    }
    bool result = false;
    {
        RunningMark mark(*this, 1u << index);
        BVScriptScope scope(*this);
        lua_State* state = lua->GetState();
        const int top = lua_gettop(state);
        try
        {
            // The handler goes first, so that the call moves nothing on the stack; the results
            // start above the function's slot.
            lua->PushMessageHandler();
            callbacks[index].Push(state);
            const int status = lua->ProtectedCallWithHandler(top + 1, pushArguments(state), LUA_MULTRET);
            if (status == 0 || status == LUA_YIELD)
                result = lua_gettop(state) > top + 1 && lua_type(state, top + 2) == LUA_TBOOLEAN &&
                         lua_toboolean(state, top + 2) != 0;
            else
                BVScriptScope::GetCurrent()->ReportError(status, TopMessage(state));
        }
        catch (const std::exception& e)
        {
            // Only a failure outside the protected call (no memory for the arguments) gets here.
            BVScriptScope::GetCurrent()->ReportError(LUA_ERRMEM, e.what());
        }
        if (lua_gettop(state) > top)
            lua_settop(state, top);
    }
    AfterOutermostCall();
    return result;
}

bool BVScript::IsRunning() const
{
    return depth > 0;
}

// --- errors and output

void BVScript::ReportError(int status, const std::string& message)
{
    errorStatus = status;
    errorMessage = z::UTF8Sanitize(message);
    // A syntax error ran nothing, so the state holds no garbage; it stays, as a compile left it.
    stopped = lua && status != LUA_ERRSYNTAX;
    const char* label = Label(status);
    if (status == LUA_ERRRUN)
        compilePending = true;
    Poco::Logger& logger = z::GetFrameworkLogger();
    z::LogDebug(logger, "BVScript[%?d]: %s(%?d): %s", GetNumber(), std::string(label), status, errorMessage);

    static const Poco::RegularExpression prefix("^(lua: error: )*\\[.+?\\]:");
    static const Poco::RegularExpression binding("(sol: )");
    static const Poco::RegularExpression rest("\\n.*$", Poco::RegularExpression::RE_MULTILINE |
                                                            Poco::RegularExpression::RE_DOTALL);
    static const Poco::RegularExpression line("^(\\d+?):");
    std::string cleaned = errorMessage;
    prefix.subst(cleaned, "");
    binding.subst(cleaned, "");
    rest.subst(cleaned, "");

    errorLine = -1;
    std::vector<std::string> groups;
    if (line.split(cleaned, groups) >= 2)
    {
        int number = 0;
        if (Poco::NumberParser::tryParse(groups[1], number, ','))
            errorLine = number - 1;
    }
    errorMessage = Poco::format("%s: %s", std::string(label), cleaned);
    BVScriptOutput::Log(owner, errorMessage);
    // Reported outside any call of this script (refused before it ran): nothing holds the state.
    if (stopped && depth == 0)
        Close();
}

void BVScript::Print(const std::string& line)
{
    Poco::Logger& logger = z::GetFrameworkLogger();
    z::LogDebug(logger, "BVScript[%?d]: %s", GetNumber(), line);
    BVScriptOutput::Log(owner, line);
}

void BVScript::ReportInvalidAccess(lua_State* caller, const std::string& message)
{
    switch (BVScriptInvalidAccess::Get())
    {
    case BVScriptInvalidAccess::ERROR:
        luaL_where(caller, 1);
        lua_pushlstring(caller, message.data(), message.size());
        lua_concat(caller, 2);
        lua_error(caller);
        break;
    case BVScriptInvalidAccess::IGNORE:
        break;
    default:
    {
        lua_Debug debug;
        int currentLine = -1;
        if (lua_getstack(caller, 1, &debug) && lua_getinfo(caller, "l", &debug))
            currentLine = debug.currentline;
        errorLine = currentLine - 1;
        errorMessage = Poco::format("WARNING: %?d: %s", currentLine, message);
        Print(errorMessage);
        break;
    }
    }
}

void BVScript::ReportInvalidAccess(const std::string& message)
{
    if (!lua)
        return;
    if (BVScriptInvalidAccess::Get() != BVScriptInvalidAccess::ERROR)
        return ReportInvalidAccess(lua->GetState(), message);
    lua_State* state = lua->GetState();
    luaL_where(state, 1);
    std::string where = lua_tostring(state, -1);
    lua_pop(state, 1);
    throw std::runtime_error(where + message);
}

// --- read access

int BVScript::GetErrorStatus() const
{
    return errorStatus;
}

int BVScript::GetErrorLine() const
{
    return errorLine;
}

const std::string& BVScript::GetErrorMessage() const
{
    return errorMessage;
}

BVControl* BVScript::GetOwner() const
{
    return owner;
}

BVLuaState* BVScript::GetLuaState() const
{
    return lua.get();
}

unsigned BVScript::GetCallbackSet() const
{
    return callbackSet;
}

std::uintptr_t BVScript::GetNumber() const
{
    return reinterpret_cast<std::uintptr_t>(this);
}
