/*
 * Tests notify between control scripts: how arguments arrive, that tables are copied, and how
 * controls and value objects are rebuilt. It also checks that rings stop, that a receiver's errors
 * stay with it, and that cyclic or deep tables are refused by the sender. SetUp gives
 * FakeAppServices a document whose root holds faders a, b and c with the editor off, and Script
 * finds a control's script by name. Output from every script collects in one ScriptOutput, so line
 * order shows the order of delivery.
 */
#include "BVScriptNotify.h"

#include "BVControl.h"
#include "BVLua.h"
#include "BVScript.h"
#include "FakeAppServices.h"
#include "ScriptOutput.h"
#include "z_Color.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

using Node = Poco::AutoPtr<BVControl>;

// A document whose root holds controls named a, b and c; scripts reach each other by name.
class BVScriptNotifyTest : public ::testing::Test
{
protected:
    // First: the controls reach it until they are gone.
    quorbel::test::FakeAppServices services;
    // The editor flag is turned off before the document and controls are set up, and TearDown
    // restores it after clearing the document.
    void SetUp() override
    {
        services.editorActive = false;
        services.document = new BVDocument;
        root = services.document->root;
        for (const char* name : {"a", "b", "c"})
        {
            Node control = new BVControl(BVControlType::FADER, z::Rectangle<float>(0, 0, 50, 50), z::ColorRGBA(1, 1, 1, 1));
            control->SetProperty("name", std::string(name));
            root->AddChild(control);
        }
    }
    void TearDown() override
    {
        services.document = nullptr;
        services.editorActive = true;
    }

    // Looks the control up by name on each call, so a test can reach a script again after it has
    // been rerun.
    BVScript& Script(const char* name)
    {
        return root->FindByName(name, false)->GetScriptObject();
    }

    Node root;
    ScriptOutput output;
};

TEST_F(BVScriptNotifyTest, ArgumentsByForm)
{
    // select('#', ...) counts the arguments that arrive, including trailing nils.
    RunScriptText(Script("b"), "function onReceiveNotify(...) print(select('#', ...), ...) end");
    RunScriptText(Script("a"), "local b = root.children.b\n"
                               "function init() b:notify('k') b:notify('k', nil) b:notify() b:notify('n', 4.5)\n"
                               "  self:notify('self') end");
    Script("a").Call(BVScriptCallback::INIT);
    // A trailing nil arrives as one argument, the same as the key alone. A bare notify() also
    // delivers one argument, which prints as empty. self:notify adds no line.
    EXPECT_EQ(output.lines, (std::vector<std::string>{"1 k ", "1 k ", "1  ", "2 n 4.5 "}));
}

TEST_F(BVScriptNotifyTest, TablesArriveAsIndependentCopies)
{
    // The receiver changes t.sub.x after printing, to show that the sender's table is unaffected.
    RunScriptText(Script("b"), "function onReceiveNotify(key, t)\n"
                               "  print(t.n, t.sub.x, t.f, t.shared == t.also, t[true], t.sub.self, #t.list)\n"
                               "  t.sub.x = 99 received = t\nend");
    RunScriptText(Script("a"), "local shared = {1}\nlocal t = {n = 1, sub = {x = 2}, f = print, shared = shared, also = shared,\n"
                               "  [true] = 'yes', [print] = 'dropped', list = {1, 2, 3}}\n"
                               "function init() root.children.b:notify('t', t) print(t.sub.x) end");
    Script("a").Call(BVScriptCallback::INIT);
    // The receiver's line comes first, so delivery finishes inside notify. Functions and function
    // keys are dropped, a boolean key survives, and one table referenced twice stays one table in
    // the copy.
    EXPECT_EQ(output.lines, (std::vector<std::string>{"1 2 nil true yes nil 3 ", "2 "}));
}

TEST_F(BVScriptNotifyTest, ControlsAndValueObjectsAreRebuiltInTheReceiver)
{
    // Controls arrive as the receiver's own control objects: c compares unequal to root, while the
    // sender's root arrives equal to the receiver's root.
    RunScriptText(Script("b"), "function onReceiveNotify(key, v) print(key, v.name, tostring(v == root)) end");
    RunScriptText(Script("a"), "function init() local b = root.children.b\n"
                               "  b:notify('control', root.children.c) b:notify('root', root) end");
    Script("a").Call(BVScriptCallback::INIT);
    EXPECT_EQ(output.lines, (std::vector<std::string>{"control c false ", "root " + root->GetName() + " true "}));

    // A colour made by the sender arrives as a new colour; other objects have no copy.
    output.lines.clear();
    RunScriptText(Script("c"), "function onReceiveNotify(key, v) print(key, v) end");
    BVLuaState& sender = *Script("a").GetLuaState();
    // Color is registered only in the sender, with a constructor giving fixed channels. json.null
    // arrives as nil.
    BVLuaUsertype<z::ColorRGBA>(sender, "Color").Constructors([] { return z::ColorRGBA(0.25f, 0.5f, 0.75f, 1); });
    ASSERT_EQ(sender.RunText("colour = Color() root.children.c:notify('null', json.null)", "=t"), 0);
    EXPECT_EQ(output.lines, (std::vector<std::string>{"null nil "}));

    lua_State* receiver = Script("c").GetLuaState()->GetState();
    lua_getfield(sender.GetState(), LUA_GLOBALSINDEX, "colour");
    // Copies the colour straight into the receiver's state and checks that it has the same
    // channels at a different address.
    BVLuaRef copy = BVScriptNotify::CopyLuaValue(receiver, sender.GetState(), -1);
    lua_pop(sender.GetState(), 1);
    copy.Push(receiver);
    const z::ColorRGBA* copied = BVLuaUserdata::Find<z::ColorRGBA>(receiver, -1);
    ASSERT_NE(copied, nullptr);
    EXPECT_EQ(*copied, z::ColorRGBA(0.25f, 0.5f, 0.75f, 1));
    EXPECT_NE(static_cast<const void*>(copied), BVLuaUserdata::Find<z::ColorRGBA>(sender.GetState(), LUA_GLOBALSINDEX));
    lua_pop(receiver, 1);
}

TEST_F(BVScriptNotifyTest, RingsStopAndErrorsStayWithTheReceiver)
{
    // a and b resend to each other with n + 1, yet only a 1 and b 2 appear. The chain stops after
    // b, and c then carries on.
    RunScriptText(Script("a"), "function onReceiveNotify(key, n) print('a', n) root.children.b:notify('x', n + 1) end");
    RunScriptText(Script("b"), "function onReceiveNotify(key, n) print('b', n) root.children.a:notify('x', n + 1) end");
    RunScriptText(Script("c"), "function init() root.children.a:notify('x', 1) print('sender goes on') end");
    Script("c").Call(BVScriptCallback::INIT);
    EXPECT_EQ(output.lines, (std::vector<std::string>{"a 1 ", "b 2 ", "sender goes on "}));

    output.lines.clear();
    RunScriptText(Script("b"), "function onReceiveNotify() error('broken') end");
    // c is recompiled after b's script was replaced.
    Script("c").Recompile(true);
    ASSERT_EQ(Script("c").GetLuaState()->RunText("root.children.b:notify('x', {1, {2}}) print('after')", "=t"), 0);
    EXPECT_EQ(Script("b").GetErrorMessage(), "RUNTIME ERROR: 1: broken");
    // After b's error, b's state is closed and the error is recorded on b, while c's status stays
    // -1 and c goes on to print "after".
    EXPECT_EQ(Script("b").GetLuaState(), nullptr) << "stopped by its error, the receiver is closed";
    EXPECT_EQ(Script("c").GetErrorStatus(), -1);
    EXPECT_EQ(output.lines.back(), "after ");

    // A syntax error: nothing is delivered.
    RunScriptText(Script("b"), "function onReceiveNotify() print('never') end x = = 1");
    output.lines.clear();
    ASSERT_EQ(Script("c").GetLuaState()->RunText("root.children.b:notify('x')", "=t"), 0);
    EXPECT_TRUE(output.lines.empty());
}

TEST_F(BVScriptNotifyTest, CyclicAndDeepTablesAreRefusedInTheSender)
{
    RunScriptText(Script("b"), "function onReceiveNotify() print('received') end");
    // A table is refused even when it contains itself only through a key, as in t[{t}]. Each error
    // is raised in the sender with the "notify:" prefix.
    const std::pair<const char*, const char*> cases[] = {
        {"local t = {} t.me = t root.children.b:notify('x', t)", "a table that contains itself can not be copied"},
        {"local t = {} t[{t}] = 1 root.children.b:notify('x', t)", "a table that contains itself can not be copied"},
        {"local t = {} for i = 1, 200 do t = {t} end root.children.b:notify('x', t)", "tables nested too deeply"},
    };
    for (const auto& [text, message] : cases)
    {
        RunScriptText(Script("a"), text);
        EXPECT_EQ(Script("a").GetErrorMessage(), std::string("RUNTIME ERROR: notify: ") + message) << text;
    }
    // Exactly three lines are printed, the first an error, and b's handler never runs.
    EXPECT_TRUE(output.lines.size() == 3 && output.lines[0].find("RUNTIME ERROR") == 0);
}

}
