#include "LuaScript.h"
#include <gtest/gtest.h>

namespace
{

const std::string kRefused = "error: sol: cannot modify the elements of an enumeration table";

TEST(BVLuaEnum, ReadsNamesAndRefusesEveryChange)
{
    BVLuaState lua;
    lua.OpenLibraries();
    BVLuaEnum::SetGlobal(lua, "AlignH", {{"LEFT", 1}, {"CENTER", 2}, {"RIGHT", 3}});
    EXPECT_EQ(Eval(lua, "AlignH.LEFT + AlignH.RIGHT"), "4");
    EXPECT_EQ(Eval(lua, "AlignH.NONE"), "nil");
    EXPECT_EQ(Eval(lua, "AlignH[0]"), "nil");
    EXPECT_EQ(Eval(lua, "(function() AlignH.LEFT = 5 end)()"), kRefused);
    EXPECT_EQ(Eval(lua, "(function() AlignH.NEW = 5 end)()"), kRefused);
    EXPECT_EQ(Eval(lua, "AlignH.LEFT"), "1");
    EXPECT_EQ(Eval(lua, "AlignH.NEW"), "nil");
    // Lua 5.1's pairs does not use __pairs: the proxy itself is empty.
    EXPECT_EQ(Eval(lua, "(function() local n = 0 for k in pairs(AlignH) do n = n + 1 end return n + #AlignH end)()"), "0");
    EXPECT_EQ(Eval(lua, "next(AlignH)"), "nil");
    // __pairs still offers the entries to code that asks for it.
    EXPECT_EQ(Eval(lua, "(function() local n = 0 for k, v in getmetatable(AlignH).__pairs(AlignH) do n = n + v end return n end)()"), "6");
    // The global name is an ordinary global.
    EXPECT_EQ(RunScript(lua, "AlignH = 1"), "");
}

}
