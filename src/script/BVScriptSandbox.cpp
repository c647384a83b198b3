#include "BVScriptSandbox.h"
#include "BVLuaState.h"
#include "BVScriptStringLibrary.h"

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

void BVScriptSandbox::RunPreludes(BVLuaState& lua)
{
    lua.RunText(kPrintPrelude, "=print prelude");
    lua.RunText(kSandboxPrelude, "=sandbox prelude");
}
