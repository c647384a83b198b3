/*
 * Checks the views a control gives to Lua: values, properties and children are bound as global
 * functions in a standalone Lua state, and the messages list is read from the fader's own script
 * state. The fixture builds group "g" holding the fader "f", the button "b" and the group "inner",
 * which holds "deep". Every run happens inside a BVScriptScope on the fader's script object. The
 * tests pin key versus index lookup, conversion on set, the source recorded for script writes, and
 * how the invalid-access setting (ERROR, WARN, IGNORE) turns bad lookups into errors, warning
 * lines or silent nils.
 */
#include "BVControl.h"
#include "ScriptOutput.h"

#include "BVChildrenProxy.h"
#include "BVLua.h"
#include "BVMIDIMessageDesc.h"
#include "BVOSCMessageDesc.h"
#include "BVPropertiesProxy.h"
#include "BVScript.h"
#include "BVScriptAccess.h"
#include "BVValuesProxy.h"
#include "FakeAppServices.h"

#include "LuaScript.h"

#include <gtest/gtest.h>

namespace
{

using Node = Poco::AutoPtr<BVControl>;

// The frame (1, 2, 30, 40) and the opaque red color are arbitrary, and the name is set through
// SetName.
Node MakeAccessControl(BVControlType::Type type, const std::string& name)
{
    Node control = new BVControl(type, z::Rectangle<float>(1, 2, 30, 40), z::ColorRGBA(1, 0, 0, 1));
    control->SetName(name);
    return control;
}

// Exposes a fader's views to Lua as the globals values, props and children, the way the script
// binding calls them; every call runs with the fader's script as the running one. The messages
// view is what the fader's own script sees.
class BVControlScriptAccessTest : public ::testing::Test
{
protected:
    // First: the controls reach it until they are gone.
    quorbel::test::FakeAppServices services;
    void SetUp() override
    {
        services.editorActive = true;
        // The base libraries are needed because the script texts here call assert, which is not
        // available otherwise.
        lua.OpenLibraries();
        // Reports of invalid accesses go through the running script's own state.
        RunScriptText(fader->GetScriptObject(), "-- fader");
        // The order of insertion fixes the child indexes: 1 is "f", 2 is "b" and 3 is "inner".
        // "deep" sits one level lower, so child('deep') must fail.
        group->AddChild(fader);
        group->AddChild(MakeAccessControl(BVControlType::BUTTON, "b"));
        Node inner = MakeAccessControl(BVControlType::GROUP, "inner");
        inner->AddChild(MakeAccessControl(BVControlType::BUTTON, "deep"));
        group->AddChild(inner);
        // The lambdas capture raw pointers to proxies that are members of fader and group, which
        // live as long as the fixture.
        BVValuesProxy* values = &fader->valuesProxy;
        BVPropertiesProxy* props = &fader->propertiesProxy;
        BVChildrenProxy* children = &group->childrenProxy;
        // Each getter is registered with an int and a string overload, so the Lua argument type
        // chooses between index and key. A fractional number matches neither overload.
        lua.SetGlobalFunction(
            "getv", [values](lua_State* s, int i) { return values->Get(s, i); },
            [values](lua_State* s, const std::string& k) { return values->Get(s, k); });
        lua.SetGlobalFunction(
            "setv", [values](lua_State* s, int i, BVLuaAny v) { values->Set(s, i, v); },
            [values](lua_State* s, const std::string& k, BVLuaAny v) { values->Set(s, k, v); });
        lua.SetGlobalFunction(
            "getp", [props](lua_State* s, int i) { return props->Get(s, i); },
            [props](lua_State* s, const std::string& k) { return props->Get(s, k); });
        // A Lua integer picks the int overload and a fraction picks the float one. nil matches no
        // overload, which is checked in PropertiesByKeyAndIndex.
        lua.SetGlobalFunction(
            "setp", [props](lua_State* s, const std::string& k, bool v) { props->Set(s, k, v); },
            [props](lua_State* s, const std::string& k, int v) { props->Set(s, k, v); },
            [props](lua_State* s, const std::string& k, float v) { props->Set(s, k, v); },
            [props](lua_State* s, const std::string& k, const std::string& v) { props->Set(s, k, v); });
        lua.SetGlobalFunction("keys", [values](lua_State* s) { return values->Keys(s); });
        lua.SetGlobalFunction("pkeys", [props](lua_State* s) { return props->Keys(s); });
        lua.SetGlobalFunction(
            "child", [children](lua_State* s, int i) { return children->Get(s, i); },
            [children](lua_State* s, const std::string& k) { return children->Get(s, k); });
        // Takes a BVControl reference so that the result of child() can be handed straight back
        // from Lua.
        lua.SetGlobalFunction("name", [](BVControl& c) { return c.GetName(); });
    }

    void TearDown() override
    {
        // BVScriptInvalidAccess::Set is a static setting that the tests change, so it is put back
        // to ERROR after each test.
        BVScriptInvalidAccess::Set(BVScriptInvalidAccess::ERROR);
    }

    // Runs the text as the fader's script would.
    std::string Run(const std::string& text)
    {
        BVScriptScope running(fader->GetScriptObject());
        return RunScript(lua, text);
    }

    // Runs the text in the fader's own script state, where the sandbox took assert away.
    std::string RunAsScript(const std::string& text)
    {
        BVScriptScope running(fader->GetScriptObject());
        // The local assert raises at level 2, so the error is reported at the line that called
        // assert and not inside the helper.
        return RunScript(*fader->GetScriptObject().GetLuaState(),
                         "local function assert(ok) if not ok then error('assertion failed!', 2) end end " + text);
    }

    BVLuaState lua;
    Node group = MakeAccessControl(BVControlType::GROUP, "g");
    Node fader = MakeAccessControl(BVControlType::FADER, "f");
};

TEST_F(BVControlScriptAccessTest, ValuesByKeyAndIndex)
{
    fader->SetValue("x", 0.25f, BVValueSource::TOUCH);
    // Index 2 is "touch", which still holds false because only x was set.
    EXPECT_EQ(Run("assert(getv('x') == 0.25 and getv(1) == 0.25 and getv(2) == false)"), "");
    // "touch" comes last even though it sorts before "x" alphabetically.
    EXPECT_EQ(Run("local k = keys() assert(#k == 2 and k[1] == 'x' and k[2] == 'touch')"), "");

    EXPECT_EQ(Run("setv('x', 1)"), "");
    EXPECT_EQ(fader->GetValueFloat("x"), 1.0f) << "an integral number takes the int setter";
    EXPECT_EQ(Run("setv(1, 0.5)"), "");
    EXPECT_EQ(fader->GetValueFloat("x"), 0.5f);
    // A numeric string is parsed before it is stored, so '0.75' lands as 0.75.
    EXPECT_EQ(Run("setv('x', '0.75')"), "");
    EXPECT_EQ(fader->GetValueFloat("x"), 0.75f);
    // nil and an empty table return no error and leave x as it was. 1e300 then clamps to the top
    // of the range, 1.0.
    EXPECT_EQ(Run("setv('touch', true) setv('x', nil) setv('x', {}) setv('x', 1e300)"), "");
    EXPECT_TRUE(fader->GetValueBool("touch"));
    EXPECT_EQ(fader->GetValueFloat("x"), 1.0f) << "a huge number is clamped, not converted to int";
    // 0/0 is NaN in Lua, and the checks below only require that the stored value stays inside
    // 0..1.
    EXPECT_EQ(Run("setv('x', 0/0)"), "");
    EXPECT_GE(fader->GetValueFloat("x"), 0.0f);
    EXPECT_LE(fader->GetValueFloat("x"), 1.0f);

    // A COLOR value inserted by hand is not readable from Lua; getv gives nil without an error.
    BVValue color(BVProperty::COLOR);
    fader->GetValueMap().insert_or_assign("c", color);
    EXPECT_EQ(Run("assert(getv('c') == nil)"), "");
}

TEST_F(BVControlScriptAccessTest, ValueChangesComeFromTheScript)
{
    std::vector<int> sources;
    struct Recorder
    {
        std::vector<int>& sources;
        // Returning false appears to leave the event free for other handlers; only the source is
        // recorded.
        bool On(const void*, const BVValueEventData& data)
        {
            sources.push_back(data.source);
            return false;
        }
    } recorder{sources};
    fader->valueEvent.AddHandler(z::EventHandler<Recorder, BVValueEventData>(&recorder, &Recorder::On));
    EXPECT_EQ(Run("setv('x', 0.5) setv(2, true)"), "");
    // Writes by key and by index both record the source as -1.
    EXPECT_EQ(sources, (std::vector<int>{-1, -1}));
}

TEST_F(BVControlScriptAccessTest, InvalidAccessesAreReportedByTheSetting)
{
    // Set explicitly, so the first half does not depend on the default value of the setting.
    BVScriptInvalidAccess::Set(BVScriptInvalidAccess::ERROR);
    // Indexes 0, -1 and 3 lie outside the two values. 'frame.x' is a dotted path, which the
    // properties view does not resolve. child(4) exceeds the three children.
    const std::pair<const char*, const char*> cases[] = {
        {"getv('nope')", "No such value: 'nope'"},
        {"getv(0)", "No value at index: '0'"},
        {"setv(-1, 1)", "No value at index: '-1'"},
        {"getv(3)", "No value at index: '3'"},
        {"setv('nope', 1)", "No such value: 'nope'"},
        {"getp('frame.x')", "No such property or function: 'frame.x'"},
        {"getp(1000)", "No such property or function at index: '1000'"},
        {"setp('nope', true)", "No such property or function: 'nope'"},
        {"child('deep')", "No such child: 'deep'"},
        {"child(4)", "No child at index: '4'"},
    };
    for (const auto& [text, report] : cases)
        EXPECT_NE(Run(text).find(report), std::string::npos) << text;
    // Message keys are case sensitive: 'midi' fails while 'MIDI' works in ChildrenAndMessages.
    EXPECT_NE(RunAsScript("local m = self.messages.midi").find("No messages at key: 'midi'"), std::string::npos);
    EXPECT_NE(RunAsScript("local m = self.messages[5]").find("No messages at index: '5'"), std::string::npos);

    // output collects the warning lines that are printed while it exists.
    ScriptOutput output;
    BVScriptInvalidAccess::Set(BVScriptInvalidAccess::WARN);
    // Under WARN a bad read returns nil and a bad write is skipped; each one prints a warning line
    // instead of stopping the script.
    EXPECT_EQ(Run("assert(getv('nope') == nil) setp('nope', 1)"), "");
    EXPECT_EQ(output.lines,
              (std::vector<std::string>{"WARNING: -1: No such value: 'nope'",
                                        "WARNING: -1: No such property or function: 'nope'"}));
    EXPECT_EQ(fader->GetProperties().count("nope"), 0u) << "scripts never create properties";

    // Under IGNORE the bad lookup still yields nil but adds no line, so the count stays at 2.
    BVScriptInvalidAccess::Set(BVScriptInvalidAccess::IGNORE);
    EXPECT_EQ(Run("assert(child(9) == nil)"), "");
    EXPECT_EQ(output.lines.size(), 2u);

    // Overload matching fails before any lookup happens, so this error appears whatever the
    // invalid-access setting is.
    EXPECT_NE(Run("getv(1.5)").find(BVLuaErrors::kNoMatchingFunction), std::string::npos) << "a fraction is no index";
}

TEST_F(BVControlScriptAccessTest, PropertiesByKeyAndIndex)
{
    // These helpers take a rectangle and a color, which shows that getp hands back typed objects
    // and not text.
    lua.SetGlobalFunction("frameW", [](const z::Rectangle<float>& r) { return r.w; });
    lua.SetGlobalFunction("red", [](const z::ColorRGBA& c) { return c.r; });
    EXPECT_EQ(Run("assert(frameW(getp('frame')) == 30 and red(getp('color')) == 1)"), "");
    EXPECT_EQ(Run("assert(getp('name') == 'f' and getp('bar') == true and getp('gridSteps') == 13)"), "");
    const std::string first = fader->GetProperties().begin()->first;
    // Index 1 addresses the first property in the map's iteration order.
    EXPECT_EQ(Run("assert(getp(1) == getp('" + first + "'))"), "");
    // pkeys lists every property of the fader, so its length matches the map's size.
    EXPECT_EQ(Run("local k = pkeys() assert(#k == " + std::to_string(fader->GetProperties().size()) + ")"), "");

    EXPECT_EQ(Run("setp('name', 5)"), "");
    EXPECT_EQ(fader->GetName(), "5") << "the int overload, stored as text";
    EXPECT_EQ(Run("setp('cornerRadius', 2.5) setp('bar', false)"), "");
    EXPECT_EQ(fader->GetPropertyFloat("cornerRadius", 0), 2.5f);
    EXPECT_FALSE(fader->GetPropertyBool("bar", true));
    EXPECT_NE(Run("setp('name', nil)").find(BVLuaErrors::kNoMatchingFunction), std::string::npos);
}

TEST_F(BVControlScriptAccessTest, ChildrenAndMessages)
{
    EXPECT_EQ(Run("assert(name(child('b')) == 'b' and name(child(1)) == 'f' and name(child(3)) == 'inner')"), "");

    // The midi pointer is kept so the same description can be pushed again at the end.
    Poco::AutoPtr<BVMIDIMessageDesc> midi = new BVMIDIMessageDesc(0xB0);
    fader->GetMIDIMessages().push_back(midi);
    EXPECT_EQ(RunAsScript("held = self.messages.MIDI assert(#held == 1 and self.messages[1] == held)"), "");
    // Reads the script global "held" straight from the fader's Lua state to find the object it
    // wraps.
    lua_State* L = fader->GetScriptObject().GetLuaState()->GetState();
    lua_getfield(L, LUA_GLOBALSINDEX, "held");
    EXPECT_EQ(BVLuaUserdata::Find<BVControl::MessageList<BVMIDIMessageDesc>>(L, -1), &fader->GetMIDIMessages())
        << "the control's own list, not a copy";
    // Pops the value that lua_getfield pushed, which keeps the stack balanced for later runs.
    lua_pop(L, 1);
    // Clearing from Lua empties the control's own list because held wraps that list.
    EXPECT_EQ(RunAsScript("held:clear()"), "");
    EXPECT_TRUE(fader->GetMIDIMessages().empty());
    fader->GetOSCMessages().push_back(new BVOSCMessageDesc);
    // OSC messages are at index 2 and MIDI messages at index 1.
    EXPECT_EQ(RunAsScript("assert(#self.messages.OSC == 1 and #self.messages[2] == 1 and #held == 0)"), "");
    fader->GetMIDIMessages().push_back(midi);
    EXPECT_EQ(RunAsScript("assert(#held == 1)"), "") << "a list held by the script sees later changes";
}

TEST(ScriptPointerState, MapsPlayerPhases)
{
    // Phase 0 maps to 1 and phase 1 maps to 0, phase 2 stays 2, and any other phase, including -1
    // and 9, maps to 3.
    const std::pair<int, int> cases[] = {{0, 1}, {1, 0}, {2, 2}, {3, 3}, {-1, 3}, {9, 3}};
    for (const auto& [phase, state] : cases)
        EXPECT_EQ(ScriptPointerState(phase), state) << phase;
}

}
