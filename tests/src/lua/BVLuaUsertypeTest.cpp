/*
 * Tests BVLuaUsertype, the builder that exposes a C++ class to Lua through constructors, static
 * functions, properties, methods, operators and index and new-index fallbacks. Each of these may
 * take several overloads, and a call picks one by argument count and type. Pair is a plain value
 * type. TreeNode is reference-counted and linkable, so it shows how object lifetimes cross into
 * Lua: counted pointers keep objects alive, links read as nil once their target dies, and
 * references to members keep their owner alive. The fixtures register the types into a fresh state
 * in SetUp, and the constants at the top are the exact texts Eval returns for the failing cases.
 */
#include "LuaScript.h"
#include "z_RefCounted.h"
#include <gtest/gtest.h>
#include <map>

namespace
{

// The text returned when no overload matches the arguments' count and types.
const std::string kUsertypeNoMatch =
    "error: sol: no matching function call takes this number of arguments and the specified types";
// The nil-self message behind the "error: " prefix that Eval adds.
const std::string kNilSelf = std::string("error: ") + BVLuaErrors::kNilSelf;
const std::string kReadOnly = "error: sol: cannot write to a readonly property";
const std::string kNoNewIndex =
    "error: sol: cannot set (new_index) into this object: no defined new_index operation on usertype";

// A small value class, registered the way the script value classes are.
struct Pair
{
    float x = 0;
    float y = 0;
};

void RegisterPair(BVLuaState& lua)
{
    // There are four constructor forms: none, one float, a copy, and two floats; Pair(...) picks
    // among them by its arguments.
    BVLuaUsertype<Pair>(lua, "Pair")
        .Constructors([] { return Pair(); }, [](float v) { return Pair{v, v}; }, [](const Pair& p) { return p; },
                      [](float a, float b) { return Pair{a, b}; })
        .Function("origin", [] { return Pair(); })
        .Property("x", &Pair::x)
        .Property("y", &Pair::y)
        .Property("u", [](const Pair& p) { return p.x; }, [](Pair& p, float v) { p.x = v; })
        .Property("sum", [](const Pair& p) { return p.x + p.y; })
        .Method("scale", [](Pair& p, float f) { p = {p.x * f, p.y * f}; },
                [](Pair& p, float fx, float fy) { p = {p.x * fx, p.y * fy}; })
        .Operator(BVLuaOperator::ADD, [](const Pair& a, const Pair& b) { return Pair{a.x + b.x, a.y + b.y}; },
                  [](const Pair& a, float n) { return Pair{a.x + n, a.y + n}; },
                  [](float n, const Pair& a) { return Pair{n + a.x, n + a.y}; })
        .Operator(BVLuaOperator::SUB, [](const Pair& a, const Pair& b) { return Pair{a.x - b.x, a.y - b.y}; })
        .Operator(BVLuaOperator::MUL, [](const Pair& a, float n) { return Pair{a.x * n, a.y * n}; })
        .Operator(BVLuaOperator::DIV, [](float n, const Pair& a) { return Pair{n / a.x, n / a.y}; })
        .Operator(BVLuaOperator::UNM, [](const Pair& a) { return Pair{-a.x, -a.y}; })
        .Operator(BVLuaOperator::EQ, [](const Pair& a, const Pair& b) { return a.x == b.x && a.y == b.y; })
        .Operator(BVLuaOperator::LT, [](const Pair& a, const Pair& b) { return a.x < b.x && a.y < b.y; })
        .Operator(BVLuaOperator::LE, [](const Pair& a, const Pair& b) { return a.x <= b.x && a.y <= b.y; })
        .Operator(BVLuaOperator::LEN, [](const Pair&) { return 2; })
        .Operator(BVLuaOperator::CONCAT, [](const Pair& a, const std::string& s) { return std::to_string(int(a.x)) + s; },
                  [](const std::string& s, const Pair& a) { return s + std::to_string(int(a.y)); })
        .Operator(BVLuaOperator::CALL, [](const Pair& a, float t) { return a.x + t * (a.y - a.x); })
        .Operator(BVLuaOperator::TOSTRING, [](const Pair& a) { return "(" + std::to_string(int(a.x)) + "," + std::to_string(int(a.y)) + ")"; });
}

class BVLuaUsertypeTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // Libraries are opened before the type is registered, on the fixture's own state.
        lua.OpenLibraries();
        RegisterPair(lua);
    }
    BVLuaState lua;
};

TEST_F(BVLuaUsertypeTest, ConstructorsFollowTheirForms)
{
    const std::pair<const char*, std::string> cases[] = {
        {"Pair()", "(0,0)"},
        {"Pair(5)", "(5,5)"},
        {"Pair(1, 2)", "(1,2)"},
        {"Pair(Pair(3, 4))", "(3,4)"},
        {"Pair.origin()", "(0,0)"},
        {"Pair(1, 2, 3)", kUsertypeNoMatch},
        {"Pair('1')", kUsertypeNoMatch},
        {"Pair(nil)", kUsertypeNoMatch},
    };
    for (const auto& [expression, expected] : cases)
        EXPECT_EQ(Eval(lua, expression), expected) << expression;
}

TEST_F(BVLuaUsertypeTest, PropertiesReadWriteAndRefuse)
{
    // x is a float, so 0.1 is stored as the nearest float and reads back as 0.10000000149012.
    EXPECT_EQ(Eval(lua, "(function() local p = Pair(1, 2) p.x = 0.1 return p.x end)()"), "0.10000000149012");
    // Writing u writes x, so the result is 5 + 5 = 10.
    EXPECT_EQ(Eval(lua, "(function() local p = Pair(1, 2) p.u = 5 return p.x + p.u end)()"), "10");
    EXPECT_EQ(Eval(lua, "Pair(1, 2).sum"), "3");
    EXPECT_EQ(Eval(lua, "Pair(1, 2).unknown"), "nil");
    // A property with only a getter is read-only, and a method name cannot be assigned either
    // (next line).
    EXPECT_EQ(Eval(lua, "(function() local p = Pair() p.sum = 1 end)()"), kReadOnly);
    EXPECT_EQ(Eval(lua, "(function() local p = Pair() p.scale = 1 end)()"), kReadOnly);
    // A key that is not registered is refused, because this type has no NewIndex.
    EXPECT_EQ(Eval(lua, "(function() local p = Pair() p.unknown = 1 end)()"), kNoNewIndex);
    EXPECT_EQ(Eval(lua, "(function() local p = Pair() p.x = 'one' end)()"), kUsertypeNoMatch);
    // nil is not accepted as a float.
    EXPECT_EQ(Eval(lua, "(function() local p = Pair() p.x = nil end)()"), kUsertypeNoMatch);
}

TEST_F(BVLuaUsertypeTest, MethodsNeedTheirObject)
{
    // Traced: (1,2) scaled by 2 is (2,4), then scaled by (1,3) is (2,12).
    EXPECT_EQ(Eval(lua, "(function() local p = Pair(1, 2) p:scale(2) p:scale(1, 3) return p end)()"), "(2,12)");
    // A dot call passes no object, so self is nil.
    EXPECT_EQ(Eval(lua, "(function() local p = Pair(1, 2) p.scale() end)()"), kNilSelf);
    // With a dot call the 2 is taken as self, so no form matches.
    EXPECT_EQ(Eval(lua, "(function() local p = Pair(1, 2) p.scale(2) end)()"), kUsertypeNoMatch);
    EXPECT_EQ(Eval(lua, "Pair.scale(nil, 2)"), kNilSelf);
    EXPECT_EQ(Eval(lua, "(function() local p = Pair(1, 2) p:scale('2') end)()"), kUsertypeNoMatch);
}

TEST_F(BVLuaUsertypeTest, OperatorsTakeTheirForms)
{
    const std::pair<const char*, std::string> cases[] = {
        {"Pair(1, 2) + Pair(3, 4)", "(4,6)"},
        {"Pair(1, 2) + 1", "(2,3)"},
        {"10 + Pair(1, 2)", "(11,12)"},
        {"Pair(5, 5) - Pair(1, 2)", "(4,3)"},
        {"Pair(1, 2) * 3", "(3,6)"},
        {"8 / Pair(2, 4)", "(4,2)"},
        {"-Pair(1, 2)", "(-1,-2)"},
        {"#Pair(7, 7)", "2"},
        {"Pair(3, 4) .. '!'", "3!"},
        {"'!' .. Pair(3, 4)", "!4"},
        {"Pair(0, 10)(0.5)", "5"},
        {"Pair(1, 2) == Pair(1, 2)", "true"},
        {"Pair(1, 2) ~= Pair(1, 3)", "true"},
        {"Pair(1, 2) < Pair(2, 3)", "true"},
        {"Pair(1, 2) <= Pair(1, 1)", "false"},
        {"Pair(2, 3) > Pair(1, 2)", "true"},
        {"Pair(1, 2) + 'x'", kUsertypeNoMatch},
        {"Pair(1, 2) * Pair(1, 2)", kUsertypeNoMatch},
    };
    for (const auto& [expression, expected] : cases)
        EXPECT_EQ(Eval(lua, expression), expected) << expression;
}

TEST_F(BVLuaUsertypeTest, AssignmentSharesTheObjectAndTheCopyConstructorDoesNot)
{
    // Assignment copies the reference, so both names change the same object.
    EXPECT_EQ(Eval(lua, "(function() local a = Pair(1, 2) local b = a b.x = 9 return a end)()"), "(9,2)");
    // The copy constructor makes a new object, so a stays (1,2).
    EXPECT_EQ(Eval(lua, "(function() local a = Pair(1, 2) local b = Pair(a) b.x = 9 return a end)()"), "(1,2)");
}

// A C++ object given by reference: a different kind from the objects scripts construct, so Lua
// never compares the two (it needs the same metamethod on both sides) but computes with both.
TEST_F(BVLuaUsertypeTest, ReferencesAndValuesCompareOnlyWithTheirOwnKind)
{
    Pair constant{1, 2};
    // std::ref hands Lua a reference to this C++ object, so script writes reach it (last two
    // lines).
    lua.SetGlobal("constant", std::ref(constant));
    // The two kinds carry different metatables, so == is false without EQ being called.
    EXPECT_EQ(Eval(lua, "constant == Pair(1, 2)"), "false");
    EXPECT_EQ(Eval(lua, "constant == constant"), "true");
    // Arithmetic still works across kinds: (1,2) + (1,1) is (2,3).
    EXPECT_EQ(Eval(lua, "constant + Pair(1, 1)"), "(2,3)");
    // Lua 5.1 compares two values only when both sides share the metamethod, so it gives up here.
    EXPECT_EQ(Eval(lua, "constant < Pair(5, 5)"), "error: test:1: attempt to compare two userdata values");
    EXPECT_EQ(RunScript(lua, "constant.y = 7"), "");
    EXPECT_EQ(constant.y, 7);
}

// A counted class with dynamic keys, like a control whose unknown keys are its properties.
struct TreeNode : z::RefCounted, z::LinkTarget<TreeNode>
{
    // deaths may be null; when it is set, it counts destructor runs, so tests can see when Lua let
    // go of an object.
    explicit TreeNode(std::string n, int* deaths = nullptr) : name(std::move(n)), deaths(deaths) {}
    ~TreeNode() override
    {
        if (deaths)
            ++*deaths;
    }
    std::string name;
    int* deaths;
    // A member that the position property hands out by reference.
    Pair position;
    std::map<std::string, std::string> properties;
    std::vector<Poco::AutoPtr<TreeNode>> children;
    // A link to another node; it does not keep its target alive and reads nil once the target is
    // gone.
    z::Link<TreeNode> parent;
};

void RegisterNode(BVLuaState& lua)
{
    // name is read-only; position returns a reference to the member; parent returns the link;
    // child returns a counted pointer.
    BVLuaUsertype<TreeNode>(lua, "Node")
        .Property("name", [](const TreeNode& n) { return n.name; })
        .Property("position", [](TreeNode& n) -> Pair& { return n.position; })
        .Property("parent", [](const TreeNode& n) { return n.parent; })
        .Method("child",
                [](TreeNode& n, int i) {
                    // Takes a 1-based index; out of range gives an empty pointer, which Lua sees
                    // as nil.
                    return i >= 1 && i <= int(n.children.size()) ? n.children[i - 1] : Poco::AutoPtr<TreeNode>();
                })
        .Index(
            [](const TreeNode& n, int position) -> std::optional<std::string> {
                // The map is ordered by key, so position 1 is "alpha" and 2 is "beta";
                // std::nullopt reads as nil.
                if (position < 1 || position > int(n.properties.size()))
                    return std::nullopt;
                return std::next(n.properties.begin(), position - 1)->second;
            },
            [](const TreeNode& n, const std::string& key) -> std::optional<std::string> {
                auto found = n.properties.find(key);
                return found == n.properties.end() ? std::nullopt : std::optional(found->second);
            })
        .NewIndex(
            [](TreeNode& n, const std::string& key, bool v) { n.properties[key] = v ? "bool:true" : "bool:false"; },
            [](TreeNode& n, const std::string& key, int v) { n.properties[key] = "int:" + std::to_string(v); },
            [](TreeNode& n, const std::string& key, double) { n.properties[key] = "float"; },
            [](TreeNode& n, const std::string& key, const std::string& v) { n.properties[key] = "text:" + v; })
        .Operator(BVLuaOperator::TOSTRING, [](const TreeNode&) { return "Node"; });
}

class BVLuaNodeTest : public BVLuaUsertypeTest
{
protected:
    void SetUp() override
    {
        BVLuaUsertypeTest::SetUp();
        RegisterNode(lua);
        // deaths belongs to the fixture; the AutoPtr keeps root alive for the whole test.
        root = new TreeNode("root", &deaths);
        root->properties = {{"alpha", "a"}, {"beta", "b"}};
        // A raw pointer gives Lua a plain reference that adds no count.
        lua.SetGlobal("root", root.get()); // a plain reference, like the script's own control
    }
    int deaths = 0;
    Poco::AutoPtr<TreeNode> root;
};

TEST_F(BVLuaNodeTest, UnknownKeysGoToTheFallbacksInFormOrder)
{
    const std::pair<const char*, std::string> reads[] = {
        {"root.name", "root"}, // a member wins
        {"root.alpha", "a"},
        {"root['beta']", "b"},
        {"root[1]", "a"},
        {"root[2]", "b"},
        {"root[3]", "nil"},
        {"root.missing", "nil"},
        {"root[1.5]", kUsertypeNoMatch},
        {"root[true]", kUsertypeNoMatch},
        {"tostring(root)", "Node"},
    };
    for (const auto& [expression, expected] : reads)
        EXPECT_EQ(Eval(lua, expression), expected) << expression;

    EXPECT_EQ(RunScript(lua, "root.a = true root.b = 2 root.c = 2.5 root.d = 'x'"), "");
    EXPECT_EQ(root->properties["a"], "bool:true");
    EXPECT_EQ(root->properties["b"], "int:2");
    EXPECT_EQ(root->properties["c"], "float");
    EXPECT_EQ(root->properties["d"], "text:x");
    // nil matches none of the four NewIndex forms.
    EXPECT_EQ(Eval(lua, "(function() root.e = nil end)()"), kUsertypeNoMatch);
    // An integer key is not a string, so no NewIndex form takes it.
    EXPECT_EQ(Eval(lua, "(function() root[1] = 'x' end)()"), kUsertypeNoMatch);
    // name has only a getter, so writing it is refused as read-only.
    EXPECT_EQ(Eval(lua, "(function() root.name = 'x' end)()"), kReadOnly);
}

TEST_F(BVLuaNodeTest, CountedReferencesKeepTheirObjectsAlive)
{
    root->children.push_back(new TreeNode("child", &deaths));
    ASSERT_EQ(RunScript(lua, "kept = root:child(1)"), "");
    // Two counts: one from children and one from the value held by Lua's kept.
    EXPECT_EQ(root->children[0]->GetReferenceCount(), 2);
    root->children.clear();
    // Clearing children leaves only Lua's reference, so the child is not destroyed yet.
    EXPECT_EQ(deaths, 0);
    EXPECT_EQ(Eval(lua, "kept.name"), "child");
    ASSERT_EQ(RunScript(lua, "kept = nil collectgarbage()"), "");
    // Collection drops the last reference, and the destructor runs.
    EXPECT_EQ(deaths, 1);
    EXPECT_EQ(Eval(lua, "root:child(1)"), "nil");
}

TEST_F(BVLuaNodeTest, LinksReadNilSelfOnceTheirObjectIsGone)
{
    Poco::AutoPtr<TreeNode> child = new TreeNode("child", &deaths);
    Poco::AutoPtr<TreeNode> other = new TreeNode("other", &deaths);
    child->parent.Set(other.get());
    lua.SetGlobal("child", child);
    ASSERT_EQ(RunScript(lua, "up = child.parent"), "");
    EXPECT_EQ(Eval(lua, "up.name"), "other");
    // The link held no count, so dropping the test's pointer destroys other.
    other = nullptr;
    EXPECT_EQ(deaths, 1);
    EXPECT_EQ(Eval(lua, "child.parent"), "nil");
    // up holds the dead link, so any member, method or fallback read finds nil self.
    EXPECT_EQ(Eval(lua, "up.name"), kNilSelf);
    EXPECT_EQ(Eval(lua, "up:child(1)"), kNilSelf);
    EXPECT_EQ(Eval(lua, "up.alpha"), kNilSelf);
}

TEST_F(BVLuaNodeTest, MemberReferencesKeepTheirOwnerAlive)
{
    lua.SetGlobal("node", Poco::AutoPtr<TreeNode>(new TreeNode("owner", &deaths)));
    // pos refers to a member of node, and it keeps node alive after the global is cleared and a
    // collection runs.
    ASSERT_EQ(RunScript(lua, "pos = node.position node = nil collectgarbage() pos.x = 3"), "");
    EXPECT_EQ(deaths, 0);
    EXPECT_EQ(Eval(lua, "pos.x"), "3");
    ASSERT_EQ(RunScript(lua, "pos = nil collectgarbage()"), "");
    // Releasing pos releases its owner as well.
    EXPECT_EQ(deaths, 1);

    // Through a link the owner may die first; the member then refers to nothing.
    Poco::AutoPtr<TreeNode> owner = new TreeNode("linked", &deaths);
    Poco::AutoPtr<TreeNode> child = new TreeNode("child", &deaths);
    child->parent.Set(owner.get());
    lua.SetGlobal("child", child);
    ASSERT_EQ(RunScript(lua, "pos = child.parent.position pos.y = 4"), "");
    EXPECT_EQ(owner->position.y, 4);
    owner = nullptr;
    // Reached through a link, the owner was not kept, so pos refers to nothing.
    EXPECT_EQ(Eval(lua, "pos.y"), kNilSelf);
}

TEST(BVLuaUsertype, ClosingTheStateReleasesItsReferences)
{
    int deaths = 0;
    Poco::AutoPtr<TreeNode> node = new TreeNode("n", &deaths);
    {
        BVLuaState lua;
        RegisterNode(lua);
        lua.SetGlobal("a", node);
        lua.SetGlobal("b", node);
        // Three counts: the test's pointer plus the globals a and b.
        EXPECT_EQ(node->GetReferenceCount(), 3);
    }
    // Destroying the state released both globals, and the test's pointer keeps the node alive.
    EXPECT_EQ(node->GetReferenceCount(), 1);
    EXPECT_EQ(deaths, 0);
}

}
