#include "BVScriptSandbox.h"
#include "BVLuaState.h"
#include "BVScriptStringLibrary.h"

#include <lua.hpp>

#include <cstring>
#include <string>

const char* const BVScriptSandbox::kPrintPrelude = R"(
table.unpack = table.unpack or unpack
function table.pack(...)
    return { n = select("#", ...), ... }
end
function print(...)
    local arguments = table.pack(...)
    local text = ""
    for i = 1, arguments.n do
        text = text .. tostring(arguments[i]) .. " "
    end
    onPrint(text)
end
)";

const char* const BVScriptSandbox::kSandboxPrelude = R"(
assert = nil
collectgarbage = nil
dofile = nil
getfenv = nil
getmetatable = nil
load = nil
loadfile = nil
loadstring = nil
module = nil
pcall = nil
rawequal = nil
rawget = nil
rawset = nil
require = nil
setfenv = nil
setmetatable = nil
xpcall = nil
gcinfo = nil
newproxy = nil
_G = nil
)";

void BVScriptSandbox::OpenLibraries(BVLuaState& lua)
{
    lua.OpenLibraries();
    BVScriptStringLibrary::Install(lua.GetState(), lua.GetMemoryLimit());
}

namespace
{

int Collect(lua_State*, const void* block, size_t size, void* code)
{
    static_cast<std::string*>(code)->append(static_cast<const char*>(block), size);
    return 0;
}

// The prelude compiled once per process: every state loads the same byte code instead of parsing
// the text again. The byte code keeps the chunk name and the lines, so nothing else differs.
std::string Compile(const char* text, const char* chunkName)
{
    std::string code;
    lua_State* state = luaL_newstate();
    if (state && luaL_loadbuffer(state, text, std::strlen(text), chunkName) == 0)
        lua_dump(state, &Collect, &code);
    if (state)
        lua_close(state);
    return code;
}

// Our own byte code, so it bypasses the loader's refusal of precompiled chunks; falls back to the
// text should compiling it have failed.
void Run(BVLuaState& lua, const std::string& code, const char* text, const char* chunkName)
{
    if (code.empty())
    {
        lua.RunText(text, chunkName);
        return;
    }
    lua_State* state = lua.GetState();
    const int top = lua_gettop(state);
    if (luaL_loadbuffer(state, code.data(), code.size(), chunkName) == 0)
        lua.ProtectedCall(0, 0);
    lua_settop(state, top);
}

}

void BVScriptSandbox::RunPreludes(BVLuaState& lua)
{
    static const std::string printCode = Compile(kPrintPrelude, "=print prelude");
    static const std::string sandboxCode = Compile(kSandboxPrelude, "=sandbox prelude");
    Run(lua, printCode, kPrintPrelude, "=print prelude");
    Run(lua, sandboxCode, kSandboxPrelude, "=sandbox prelude");
}
