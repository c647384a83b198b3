/*
 * Checks how BVLuaState exposes C++ vectors and bitsets to Lua as containers. A vector given by
 * pointer is live: reads, writes, inserts, erasures and clears from Lua change the C++ vector.
 * Indices start at 1, reads outside the range give nil, and writes outside it raise errors. A
 * vector given by value is a copy whose elements are still shared references. The fixture
 * registers Item with a constructor and a read-only value property, and gives items three
 * ref-counted elements before each test.
 */
#include "LuaScript.h"
#include "z_RefCounted.h"
#include <gtest/gtest.h>

namespace
{

struct Item : z::RefCounted
{
    explicit Item(int v) : value(v)
    {
    }
    int value;
};

class BVLuaContainerTest : public testing::Test
{
protected:
    void SetUp() override
    {
        lua.OpenLibraries();
        // value has only a getter, so Lua can read it but writing it raises the readonly-property
        // error seen in the copy test.
        BVLuaUsertype<Item>(lua, "Item")
            .Constructors([](int v) { return Poco::AutoPtr<Item>(new Item(v)); })
            .Property("value", [](const Item& i) { return i.value; });
        // Each raw pointer is adopted by an AutoPtr, and the vector holds one reference to each
        // element.
        items = {new Item(1), new Item(2), new Item(3)};
    }
    BVLuaState lua;
    std::vector<Poco::AutoPtr<Item>> items;
};

TEST_F(BVLuaContainerTest, ALiveListChangesTheCppList)
{
    // Passing the address binds the live vector, so it must outlive every script that uses list.
    lua.SetGlobal("list", &items);
    // list[0] and list[4] are nil, not errors. index_of compares identity, so a new Item(2) with
    // the same value is not found, and a non-Item argument also gives nil.
    const std::pair<const char*, std::string> reads[] = {
        {"#list", "3"},
        {"list:size()", "3"},
        {"list:empty()", "false"},
        {"list[2].value", "2"},
        {"list:get(3).value", "3"},
        {"list:at(1).value", "1"},
        {"list[0]", "nil"},
        {"list[4]", "nil"},
        {"list.nothing", "nil"},
        {"list:index_of(list[3])", "3"},
        {"list:find(list[2]).value", "2"},
        {"list:index_of(Item(2))", "nil"},
        {"list:index_of('x')", "nil"},
    };
    for (const auto& [expression, expected] : reads)
        EXPECT_EQ(Eval(lua, expression), expected) << expression;

    // Traced from 1,2,3: add gives 1,2,3,4; insert at 1 gives 0,1,2,3,4; erase(3) removes 2,
    // giving 0,1,3,4; list[2] = Item(10) replaces 1; assigning at #list + 1 appends 5.
    ASSERT_EQ(RunScript(lua, "list:add(Item(4)) list:insert(1, Item(0)) list:erase(3) list[2] = Item(10) list[#list + 1] = Item(5)"), "");
    std::vector<int> values;
    for (const auto& item : items)
        values.push_back(item->value);
    EXPECT_EQ(values, (std::vector<int>{0, 10, 3, 4, 5}));

    EXPECT_EQ(Eval(lua, "(function() local s = '' for i, v in list:pairs() do s = s .. i .. '=' .. v.value .. ' ' end return s end)()"),
              "1=0 2=10 3=3 4=4 5=5 ");
    // Assigning nil removes the element instead of storing a null.
    ASSERT_EQ(RunScript(lua, "list[1] = nil"), "");
    EXPECT_EQ(items.size(), 4u);
    ASSERT_EQ(RunScript(lua, "list:clear()"), "");
    EXPECT_TRUE(items.empty());
}

TEST_F(BVLuaContainerTest, ListErrors)
{
    lua.SetGlobal("list", &items);
    // For a list of three only index 4, one past the end, may be written, so 0 and 5 are out of
    // range. A non-Item value or a non-integer index finds no matching form, and list.size()
    // without the colon passes no self.
    const std::pair<const char*, std::string> cases[] = {
        {"list[0] = Item(1)", "sol: out of bounds (too small) for set on 'std::vector<Poco::AutoPtr<(anonymous namespace)::Item>, std::allocator<Poco::AutoPtr<(anonymous namespace)::Item> > >'"},
        {"list[5] = Item(1)", "sol: out of bounds (too big) for set on 'std::vector<Poco::AutoPtr<(anonymous namespace)::Item>, std::allocator<Poco::AutoPtr<(anonymous namespace)::Item> > >'"},
        {"list[1] = 5", "sol: no matching function call takes this number of arguments and the specified types"},
        {"list:add('x')", "sol: no matching function call takes this number of arguments and the specified types"},
        {"list.size()", BVLuaErrors::kNilSelf},
        {"list[1.5] = Item(1)", "sol: no matching function call takes this number of arguments and the specified types"},
    };
    for (const auto& [script, expected] : cases)
        EXPECT_EQ(RunScript(lua, script), expected) << script;
    // No failed write changed the vector.
    EXPECT_EQ(items.size(), 3u);
}

TEST_F(BVLuaContainerTest, AListGivenByValueIsACopy)
{
    lua.SetGlobal("copy", items);
    // erase(1) runs on the copy, then the readonly write stops the script. The erase has already
    // happened, so the copy holds two elements and the C++ vector still three.
    ASSERT_EQ(RunScript(lua, "copy:erase(1) copy[1].value = nil"), "sol: cannot write to a readonly property");
    EXPECT_EQ(items.size(), 3u);
    EXPECT_EQ(Eval(lua, "#copy"), "2");
    // The elements are shared: the copy holds references, not copies, of them.
    EXPECT_EQ(items[1]->GetReferenceCount(), 3);
}

// A fixed-size set of switches, like the connection selections of a message.
TEST(BVLuaContainer, FixedSizeBooleanSetsTakeTruthAndRefuseToGrow)
{
    BVLuaState lua;
    lua.OpenLibraries();
    using Switches = std::bitset<5>;
    // Global::NONE registers the type without a global table, so Switches reads nil.
    BVLuaUsertype<Switches>(lua, "Switches", BVLuaUsertype<Switches>::Global::NONE);
    EXPECT_EQ(Eval(lua, "Switches"), "nil");
    Switches switches;
    lua.SetGlobal("switches", &switches);
    // Any truthy Lua value sets a bit and nil clears it. Index i maps to bit i-1, so bits 0 and 2
    // end up set, and to_string, which prints the highest bit first, reads 10100.
    ASSERT_EQ(RunScript(lua, "switches[1] = true switches[3] = 1 switches[5] = 'yes' switches[1] = nil"), "");
    EXPECT_EQ(switches.to_string(), "10100");
    EXPECT_EQ(Eval(lua, "#switches .. tostring(switches[3]) .. tostring(switches[2])"), "5truefalse");
    EXPECT_EQ(RunScript(lua, "switches[0] = true"), "sol: out of bounds (too small) for set on 'Switches'");
    // Index 6, one past the end, tries to append, which a bitset cannot do; 7 and beyond are out
    // of range. Neither case, nor the refused clear, changes the bits.
    EXPECT_EQ(RunScript(lua, "switches[6] = true"),
              "cannot call 'add' on type 'Switches': no suitable insert/push_back C++ functions");
    EXPECT_EQ(RunScript(lua, "switches[7] = true"), "sol: out of bounds (too big) for set on 'Switches'");
    EXPECT_EQ(RunScript(lua, "switches:clear()"),
              "cannot call 'clear' on type 'Switches': no suitable clear C++ functions");
    EXPECT_EQ(switches.to_string(), "10100");
}

}
