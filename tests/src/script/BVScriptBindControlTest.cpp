// The Control class, its views and the message description classes, driven from a control's
// own script the way scripts reach them.
#include "BVControl.h"
#include "BVDocument.h"
#include "BVGamePadMessageDesc.h"
#include "BVLocalMessageDesc.h"
#include "BVMIDIMessageDesc.h"
#include "BVOSCMessageDesc.h"
#include "BVScript.h"
#include "BVScriptInvalidAccess.h"
#include "BVScriptScope.h"
#include "FakeAppServices.h"
#include "LuaScript.h"
#include "ScriptOutput.h"

#include "z_MIDIMessage.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace
{

using Node = Poco::AutoPtr<BVControl>;
using ControlCases = std::vector<std::pair<std::string, std::string>>;

// These are the exact error texts that sol gives. Exec results are compared with them verbatim,
// while ExpectAll matches them as substrings through Error.
const char* const kSolNoMatch = "sol: no matching function call takes this number of arguments and the specified types";
const char* const kSolReadOnly = "sol: cannot write to a readonly property";
const char* const kSolNoNewIndex =
    "sol: cannot set (new_index) into this object: no defined new_index operation on usertype";
const char* const kSolNilSelf =
    "sol: received nil for 'self' argument (use ':' for accessing member functions, make sure "
    "member variables are preceeded by the actual object with '.' syntax)";

// root (GROUP): a (FADER), g (GROUP: x (BUTTON), f (FADER)), b (LABEL); the script runs on a.
class BVScriptBindControlTest : public ::testing::Test
{
protected:
    // First: the controls reach it until they are gone.
    quorbel::test::FakeAppServices services;
    // The document is created before any control, and the controls are reached through its root.
    // Setting x twice leaves CURRENT 0.75 and LAST 0.25. Both writes happen before the script is
    // loaded, so its onValueChanged counter starts at 0. The script then adds one message
    // description of each of the four kinds to a. An error status of -1 means the script loaded
    // cleanly.
    void SetUp() override
    {
        services.editorActive = false;
        services.document = new BVDocument;
        root = services.document->root;
        a = Add(root, BVControlType::FADER, "a");
        g = Add(root, BVControlType::GROUP, "g");
        x = Add(g, BVControlType::BUTTON, "x");
        f = Add(g, BVControlType::FADER, "f");
        b = Add(root, BVControlType::LABEL, "b", z::Rectangle<float>(10, 20, 30, 40));
        x->SetProperty("orientation", 2);
        f->SetProperty("color", z::ColorRGBA(1, 0, 0, 1));
        a->SetValue("x", 0.25f, BVValueSource::SCRIPT);
        a->SetValue("x", 0.75f, BVValueSource::SCRIPT);
        a->GetMIDIMessages().push_back(new BVMIDIMessageDesc(z::MIDIMessageType::NOTE_ON));
        a->GetOSCMessages().push_back(new BVOSCMessageDesc);
        a->GetLocalMessages().push_back(new BVLocalMessageDesc);
        a->GetGamePadMessages().push_back(new BVGamePadMessageDesc);
        RunScriptText(Script(), "changes = 0 function onValueChanged(key, source) changes = changes + 1 end");
        ASSERT_EQ(Script().GetErrorStatus(), -1) << Script().GetErrorMessage();
    }

    // The invalid-access mode is set through a static call and would carry over into later tests,
    // so it is put back to WARN here. The document and the editor flag are restored as well.
    void TearDown() override
    {
        BVScriptInvalidAccess::Set(BVScriptInvalidAccess::WARN);
        services.document = nullptr;
        services.editorActive = true;
    }

    // Builds a white control with the given frame (0,0,50,50 unless given), names it and appends
    // it to parent. The fixture holds the returned counted reference, which keeps the control
    // alive on the C++ side.
    static Node Add(Node parent, BVControlType::Type type, const std::string& name,
                    const z::Rectangle<float>& frame = z::Rectangle<float>(0, 0, 50, 50))
    {
        Node control = new BVControl(type, frame, z::ColorRGBA(1, 1, 1, 1));
        control->SetProperty("name", name);
        parent->AddChild(control);
        return control;
    }

    BVScript& Script()
    {
        return a->GetScriptObject();
    }

    // tostring of the expression, evaluated by a's script while it is the running script.
    std::string Run(const std::string& expression)
    {
        // The scope marks a's script as the running one for the duration of the evaluation. The
        // warnings checked below depend on that.
        BVScriptScope scope(Script());
        return Eval(*Script().GetLuaState(), expression);
    }

    std::string Exec(const std::string& statements)
    {
        BVScriptScope scope(Script());
        // Returns an empty string on success, or the error text otherwise.
        return RunScript(*Script().GetLuaState(), statements);
    }

    void Collect()
    {
        // A full collection finalizes every userdata that no script still references. The lifetime
        // tests depend on this.
        lua_gc(Script().GetLuaState()->GetState(), LUA_GCCOLLECT, 0);
    }

    void ExpectAll(const ControlCases& cases)
    {
        for (const auto& [expression, expected] : cases)
        {
            const std::string result = Run(expression);
            // An expected value that starts with "error: " only has to appear inside the result,
            // after its 7-character prefix is removed. Any other expected value must match
            // exactly.
            if (expected.rfind("error: ", 0) == 0)
                EXPECT_NE(result.find(expected.substr(7)), std::string::npos) << expression << " gave " << result;
            else
                EXPECT_EQ(result, expected) << expression;
        }
    }

    // These references keep the tree alive. Output gathers the lines that scripts print or warn,
    // and tests read them from output.lines.
    Node root, a, g, x, f, b;
    ScriptOutput output;
};

std::string Error(const std::string& text)
{
    return "error: " + text;
}

TEST_F(BVScriptBindControlTest, ControlMembersReadTheTree)
{
    // Root has no parent and index 0; its children count from 1, so a is 1 and g is 2. Orientation
    // reads 0 by default, as "+ 1" giving 1 shows. self[1] indexes the properties in the order of
    // their keys.
    ExpectAll({
        {"self", "Control"},
        {"self.ID == '" + a->GetID() + "'", "true"},
        {"self.type", "4"},
        {"root.type", "100"},
        {"root.parent", "nil"},
        {"root.index", "0"},
        {"self.index", "1"},
        {"root.children.g.index", "2"},
        {"self.parent == root", "true"},
        {"root.children.g.children.x.parent.name", "g"},
        {"self.name", "a"},
        {"self['name']", "a"},
        {"self[1] == self.properties[self.properties.keys[1]]", "true"},
        {"self.orientation + 1", "1"},
        {"self.cornerRadius", "1"},
        {"self.color", "(1.000000,1.000000,1.000000,1.000000)"},
        {"root.children.b.frame", "(10.000000,20.000000,30.000000,40.000000)"},
        {"type(self.pointers) .. #self.pointers", "table0"},
        {"type(self.notify)", "function"},
    });
    EXPECT_TRUE(output.lines.empty());
}

TEST_F(BVScriptBindControlTest, FindMethodsChooseTheirFormByArgumentTypes)
{
    // Without a true third argument only direct children are searched, so x, which sits inside g,
    // is found only with true. A numeric flag, or a '.' call without self, matches no overload.
    // FADER finds a and f when searching recursively, in tree order, but only a among root's
    // direct children. The root itself is not searched, so its own ID finds nothing. A property
    // value of 2.0 matches the integer 2. Colors and rectangles match by value. locked=false
    // matches all five descendants.
    ExpectAll({
        {"root:findByName('x')", "nil"},
        {"root:findByName('x', true).name", "x"},
        {"root:findByName('x', false)", "nil"},
        {"root:findByName('f', true) == root.children.g.children.f", "true"},
        {"root:findByName('x', 1)", Error(kSolNoMatch)},
        {"root.findByName('x')", Error(kSolNoMatch)},
        {"#root:findAllByName('f', true)", "1"},
        {"#root:findAllByName('nothing', true)", "0"},
        {"#root:findAllByType(ControlType.FADER, true)", "2"},
        {"#root:findAllByType(ControlType.FADER)", "1"},
        {"root:findAllByType(ControlType.FADER, true)[2].name", "f"},
        {"#root:findAllByType(ControlType.RADAR, true)", "0"},
        {"root:findByType(ControlType.BUTTON)", "nil"},
        {"root:findByType(ControlType.BUTTON, true).name", "x"},
        // A control type that is not whole reads as BOX.
        {"root:findByType(100.5, true)", "nil"},
        {"root:findByType('GROUP')", Error(kSolNoMatch)},
        {"root:findByID(root.children.g.children.x.ID)", "nil"},
        {"root:findByID(root.children.g.children.x.ID, true).name", "x"},
        {"root:findByID(root.ID, true)", "nil"},
        {"root:findByProperty('orientation', 2)", "nil"},
        {"root:findByProperty('orientation', 2, true).name", "x"},
        {"root:findByProperty('orientation', 2.0, true).name", "x"},
        {"root:findByProperty('locked', false).name", "a"},
        {"#root:findAllByProperty('locked', false, true)", "5"},
        {"#root:findAllByProperty('locked', true, true)", "0"},
        {"root:findByProperty('name', 'b').name", "b"},
        {"root:findByProperty('color', Color(1, 0, 0, 1), true).name", "f"},
        {"root:findByProperty('color', Colors.red, true).name", "f"},
        {"root:findByProperty('frame', Rectangle(10, 20, 30, 40)).name", "b"},
        {"root:findByProperty('name', nil)", Error(kSolNoMatch)},
        {"root:findByProperty('name', 'b', 1)", Error(kSolNoMatch)},
    });
}

TEST_F(BVScriptBindControlTest, ValueFieldsAndSettings)
{
    // A field index outside the enumeration (3 or -1) and an unknown key give nil, while a
    // fractional index matches no overload. The text DEFAULT of b is compared with what C++ reads
    // for the same field.
    ExpectAll({
        {"self:getValueField('x', ValueField.CURRENT)", "0.75"},
        {"self:getValueField('x', ValueField.LAST)", "0.25"},
        {"self:getValueField('x', 3)", "nil"},
        {"self:getValueField('x', -1)", "nil"},
        {"self:getValueField('missing', ValueField.CURRENT)", "nil"},
        {"self:getValueField('touch', ValueField.CURRENT)", "false"},
        {"self:getValueField('x', 0.5)", Error(kSolNoMatch)},
        {"root.children.b:getValueField('text', ValueField.DEFAULT)",
         b->GetValueMap().at("text").GetText(BVValue::DEFAULT)},
        {"self:getValueProperty('x', ValueProperty.TYPE)", "2"},
        {"self:getValueProperty('touch', ValueProperty.TYPE)", "0"},
        {"self:getValueProperty('x', ValueProperty.LOCKED)", "false"},
        {"root.children.b:getValueProperty('text', ValueProperty.LOCKED_DEFAULT_CURRENT)", "true"},
        {"self:getValueProperty('x', ValueProperty.DEFAULT_PULL)", "0"},
        {"self:getValueProperty('x', 4)", "nil"},
        {"self:getValueProperty('missing', ValueProperty.TYPE)", "nil"},
    });
    EXPECT_TRUE(output.lines.empty()) << "reading absent keys reports nothing";

    // DEFAULT is written directly: no callback follows. CURRENT goes through the setter.
    ASSERT_EQ(Exec("self:setValueField('x', ValueField.DEFAULT, 0.5)"), "");
    EXPECT_EQ(a->GetValueMap().at("x").GetFloat(BVValue::DEFAULT), 0.5f);
    EXPECT_EQ(a->GetValueFloat("x"), 0.75f);
    EXPECT_EQ(Run("self:getValueField('x', ValueField.DEFAULT)"), "0.5");
    EXPECT_EQ(Run("changes"), "0");
    // Setting CURRENT moves 0.75 into LAST and calls onValueChanged once. The LAST written
    // afterwards does not take: LAST still holds 0.75.
    ASSERT_EQ(Exec("self:setValueField('x', ValueField.CURRENT, 0.125) self:setValueField('x', ValueField.LAST, 0.9)"), "");
    EXPECT_EQ(a->GetValueFloat("x"), 0.125f);
    EXPECT_EQ(a->GetValueMap().at("x").GetFloat(BVValue::LAST), 0.75f);
    EXPECT_EQ(Run("changes"), "1");
    // The warning carries the line number within the executed chunk, here 1.
    ASSERT_EQ(Exec("self:setValueField('missing', ValueField.DEFAULT, 1)"), "");
    ASSERT_EQ(output.lines.size(), 1u);
    EXPECT_EQ(output.lines[0], "WARNING: 1: No such value: 'missing'");

    // The pull is rounded and clamped to 0..100, so 250 gives 100 and 33.5 gives 34. A string or
    // NaN gives 0.
    const std::pair<const char*, int> pulls[] = {{"250", 100}, {"-5", 0}, {"33.5", 34}, {"'x'", 0}, {"0/0", 0}};
    for (const auto& [value, expected] : pulls)
    {
        ASSERT_EQ(Exec(std::string("self:setValueProperty('x', ValueProperty.DEFAULT_PULL, ") + value + ")"), "");
        EXPECT_EQ(a->GetValueMap().at("x").defaultPull, expected) << value;
    }
    // LOCKED takes Lua truthiness, so 1 gives true and nil gives false. The TYPE request leaves
    // CURRENT a FLOAT.
    ASSERT_EQ(Exec("self:setValueProperty('x', ValueProperty.LOCKED, 1) "
                   "self:setValueProperty('x', ValueProperty.LOCKED_DEFAULT_CURRENT, nil) "
                   "self:setValueProperty('x', ValueProperty.TYPE, ValueType.STRING)"),
              "");
    EXPECT_TRUE(a->GetValueMap().at("x").locked);
    EXPECT_FALSE(a->GetValueMap().at("x").lockedDefaultCurrent);
    EXPECT_EQ(a->GetValueMap().at("x").GetField(BVValue::CURRENT).GetType(), BVProperty::FLOAT);
    ASSERT_EQ(Exec("self:setValueProperty('missing', ValueProperty.LOCKED, true)"), "");
    EXPECT_EQ(output.lines.back(), "WARNING: 1: No such value: 'missing'");
}

TEST_F(BVScriptBindControlTest, PropertiesAreAssignedThroughTypedForms)
{
    // Each assigned number keeps the type the property already has, so the orientation of x stays
    // INTEGER even though 1.5 is assigned.
    ASSERT_EQ(Exec("self.cornerRadius = 2 root.children.g.children.x.orientation = 1.5 self.tag = 'T' "
                   "self.color = Color(0, 1, 0, 1) self.locked = true"),
              "");
    EXPECT_EQ(a->GetProperties().at("cornerRadius").GetType(), BVProperty::FLOAT);
    EXPECT_EQ(a->GetPropertyFloat("cornerRadius", 0.0f), 2.0f);
    EXPECT_EQ(x->GetProperties().at("orientation").GetType(), BVProperty::INTEGER);
    EXPECT_EQ(a->GetPropertyString("tag", ""), "T");
    EXPECT_TRUE(a->GetPropertyBool("locked", false));
    EXPECT_EQ(Run("self.color"), "(0.000000,1.000000,0.000000,1.000000)");

    // Structural members are read-only. A nil or table name, and a write through a numeric index,
    // match no setter.
    const ControlCases errors = {
        {"self.children = 1", kSolReadOnly}, {"self.ID = 'x'", kSolReadOnly}, {"self.index = 3", kSolReadOnly},
        {"self.name = nil", kSolNoMatch},    {"self[1] = 'x'", kSolNoMatch},  {"self.name = {}", kSolNoMatch},
    };
    for (const auto& [statement, expected] : errors)
        EXPECT_EQ(Exec(statement), expected) << statement;

    // Assigning an unknown property only warns and creates nothing. Reading an unknown name, index
    // 0 or the index one past the last property warns and continues.
    ASSERT_EQ(Exec("self.label = 1\nlocal v = self.missing\nlocal w = self[0]\nlocal z = self[#self.properties + 1]"), "");
    const std::string count = std::to_string(a->GetProperties().size() + 1);
    EXPECT_EQ(output.lines, (std::vector<std::string>{"WARNING: 1: No such property or function: 'label'",
                                                      "WARNING: 2: No such property or function: 'missing'",
                                                      "WARNING: 3: No such property or function at index: '0'",
                                                      "WARNING: 4: No such property or function at index: '" + count + "'"}));
    EXPECT_EQ(a->GetProperties().count("label"), 0u);

    // ERROR stops the script; IGNORE stays silent.
    BVScriptInvalidAccess::Set(BVScriptInvalidAccess::ERROR);
    // In ERROR mode the same read fails the chunk, and its error text names the member.
    EXPECT_NE(Exec("local v = self.missing").find("No such property or function: 'missing'"), std::string::npos);
    BVScriptInvalidAccess::Set(BVScriptInvalidAccess::IGNORE);
    output.lines.clear();
    EXPECT_EQ(Run("self.missing"), "nil");
    EXPECT_TRUE(output.lines.empty());
}

TEST_F(BVScriptBindControlTest, NotifyDeliversKeysAndCopiedValues)
{
    // Print output is collected with a space after each field, so " nil nil " is an empty key
    // followed by a nil value.
    RunScriptText(b->GetScriptObject(), "function onReceiveNotify(key, value) print(key, type(value), value) end");
    // Calling notify with no key delivers an empty key; without a value, or with nil, the value
    // delivered is nil. A numeric key is refused.
    ASSERT_EQ(Exec("root.children.b:notify() root.children.b:notify('k') root.children.b:notify('k', nil) "
                   "root.children.b:notify('v', 5)"),
              "");
    EXPECT_EQ(output.lines, (std::vector<std::string>{" nil nil ", "k nil nil ", "k nil nil ", "v number 5 "}));
    EXPECT_EQ(Exec("root.children.b:notify(1)"), kSolNoMatch);
}

TEST_F(BVScriptBindControlTest, ViewsReadAndAssign)
{
    // A COLOR value is added to a; as the cases below show, it reads as nil without a warning.
    a->GetValueMap().insert_or_assign("c", BVValue(BVProperty::COLOR));
    // Each view prints as its class name. A view's length matches its keys list. values.keys ends
    // with "touch". messages holds four lists, with OSC second. A fractional index, or a table
    // used as a key, matches no overload.
    ExpectAll({
        {"self.properties", "Properties"},
        {"self.values", "Values"},
        {"self.children", "Children"},
        {"self.messages", "Messages"},
        {"#self.children", "0"},
        {"#root.children", "3"},
        {"root.children[3].name", "b"},
        {"root.children.g.name", "g"},
        {"#self.properties == #self.properties.keys", "true"},
        {"self.properties.name", "a"},
        {"self.properties[1] == self[1]", "true"},
        {"self.values.keys[#self.values.keys]", "touch"},
        {"self.values[#self.values]", "false"},
        {"self.values.x", "0.75"},
        {"self.values[1]", "nil"},
        {"self.values.c", "nil"},
        {"#self.messages", "4"},
        {"self.messages[2] == self.messages.OSC", "true"},
        {"#self.messages.MIDI", "1"},
        {"self.messages[1.5]", Error(kSolNoMatch)},
        {"root.children[1.5]", Error(kSolNoMatch)},
        {"self.values[{}]", Error(kSolNoMatch)},
    });
    EXPECT_TRUE(output.lines.empty()) << output.lines.front();

    // Each bad read produces a warning and lets the chunk continue. Message keys are
    // case-sensitive, so "osc" is not "OSC".
    ASSERT_EQ(Exec("local v = root.children[0]\nv = root.children[4]\nv = root.children.x\nv = self.values.missing\n"
                   "v = self.values[0]\nv = self.messages[5]\nv = self.messages.osc\nv = self.properties[0]"),
              "");
    EXPECT_EQ(output.lines, (std::vector<std::string>{
                                "WARNING: 1: No child at index: '0'", "WARNING: 2: No child at index: '4'",
                                "WARNING: 3: No such child: 'x'", "WARNING: 4: No such value: 'missing'",
                                "WARNING: 5: No value at index: '0'", "WARNING: 6: No messages at index: '5'",
                                "WARNING: 7: No messages at key: 'osc'",
                                "WARNING: 8: No such property or function at index: '0'"}));

    output.lines.clear();
    ASSERT_EQ(Exec("self.values.x = 1"), "");
    EXPECT_EQ(a->GetValueFloat("x"), 1.0f);
    // Assigning nil or a table to a value is ignored without a warning. Together with the writes
    // of 1 and 0.25, three assignments call onValueChanged, as the count checked below shows.
    ASSERT_EQ(Exec("self.values.x = 0.5 self.values.x = nil self.values.x = {} self.properties.tag = 'p'"), "");
    EXPECT_EQ(a->GetValueFloat("x"), 0.5f);
    EXPECT_EQ(a->GetPropertyString("tag", ""), "p");
    // The index of x depends on where "c" sits in the order of the keys, so it is looked up rather
    // than fixed.
    ASSERT_EQ(Exec("self.values[self.values.keys[1] == 'c' and 2 or 1] = 0.25"), "");
    EXPECT_EQ(a->GetValueFloat("x"), 0.25f);
    EXPECT_EQ(Run("changes"), "3");
    EXPECT_TRUE(output.lines.empty());
    // An unknown value name warns and creates no entry.
    ASSERT_EQ(Exec("self.values.missing = 1"), "");
    EXPECT_EQ(output.lines, (std::vector<std::string>{"WARNING: 1: No such value: 'missing'"}));
    EXPECT_EQ(a->GetOwnValueMap().count("missing"), 0u);

    // Children and message lists take no new entries. Keys lists are read-only. Fractional indices
    // and numeric property indices match no setter.
    const ControlCases errors = {
        {"self.children.c = 1", kSolNoNewIndex},  {"self.children[1] = 1", kSolNoNewIndex},
        {"self.messages[1] = 1", kSolNoNewIndex}, {"self.properties.keys = 1", kSolReadOnly},
        {"self.values.keys = 1", kSolReadOnly},   {"self.values[1.5] = 1", kSolNoMatch},
        {"self.properties[1] = 1", kSolNoMatch},
    };
    for (const auto& [statement, expected] : errors)
        EXPECT_EQ(Exec(statement), expected) << statement;
}

TEST_F(BVScriptBindControlTest, MessageListsAreTheControlsOwn)
{
    // Each list is a view onto one of a's own vectors. add appends, clear empties, and erase takes
    // a 1-based position.
    ASSERT_EQ(Exec("held = self.messages.MIDI held:add(MIDIMessage.new()) self.messages[2]:add(OSCMessage.new()) "
                   "self.messages.LOCAL:clear() self.messages.GAMEPAD:erase(1)"),
              "");
    EXPECT_EQ(a->GetMIDIMessages().size(), 2u);
    EXPECT_EQ(a->GetOSCMessages().size(), 2u);
    EXPECT_TRUE(a->GetLocalMessages().empty());
    EXPECT_TRUE(a->GetGamePadMessages().empty());
    // A list held from before sees changes made through the control, and the other way round.
    a->GetMIDIMessages().pop_back();
    EXPECT_EQ(Run("#held"), "1");
    ASSERT_EQ(Exec("held[1].enabled = false"), "");
    EXPECT_FALSE(a->GetMIDIMessages()[0]->enabled);
    // index_of is 1-based, and it finds the same description reached through a new view.
    EXPECT_EQ(Run("held:index_of(self.messages.MIDI[1])"), "1");

    // nil, a description of another kind and a number are all refused, so the MIDI list keeps its
    // single entry.
    EXPECT_EQ(Exec("held:add(nil)"), kSolNoMatch);
    EXPECT_EQ(Exec("held[#held + 1] = nil"), kSolNoMatch);
    EXPECT_EQ(Exec("held:add(OSCMessage.new())"), kSolNoMatch);
    EXPECT_EQ(Exec("held:add(1)"), kSolNoMatch);
    EXPECT_EQ(a->GetMIDIMessages().size(), 1u);
}

TEST_F(BVScriptBindControlTest, DescriptionSwitchesAndConnectionSets)
{
    // Connection sets have 5 entries for OSC and MIDI and 4 for GAMEPAD, each starting true and
    // indexed from 1. A local message has no send member, so it reads nil.
    ExpectAll({
        {"self.messages.MIDI[1]", "MIDIMessage"},
        {"self.messages.OSC[1]", "OSCMessage"},
        {"self.messages.LOCAL[1]", "LocalMessage"},
        {"self.messages.GAMEPAD[1]", "GamePadMessage"},
        {"MIDIMessage.new().feedback", "false"},
        {"OSCMessage.new().send", "true"},
        {"LocalMessage.new().enabled", "true"},
        {"LocalMessage.new().send", "nil"},
        {"#self.messages.OSC[1].connections", "5"},
        {"#self.messages.MIDI[1].connections", "5"},
        {"#self.messages.GAMEPAD[1].connections", "4"},
        {"self.messages.GAMEPAD[1].connections[4]", "true"},
        {"self.messages.GAMEPAD[1].connections[5]", "nil"},
    });

    // A set keeps its description alive.
    ASSERT_EQ(Exec("set = OSCMessage.new().connections"), "");
    Collect();
    EXPECT_EQ(Run("set[5]"), "true");

    // Switch assignments follow Lua truthiness: nil gives false, while 0 and 'yes' give true. Each
    // string below lists the entries from index 1 onward: for OSC, index 1 (set to nil) and index
    // 5 are off, giving "01110".
    ASSERT_EQ(Exec("local m = self.messages.MIDI[1] m.enabled = false m.send = nil m.receive = 0 m.feedback = 'yes'\n"
                   "local o = self.messages.OSC[1] o.connections[5] = false o.connections[1] = nil\n"
                   "self.messages.GAMEPAD[1].connections[2] = false self.messages.LOCAL[1].enabled = false"),
              "");
    const BVMIDIMessageDesc& midi = *a->GetMIDIMessages()[0];
    EXPECT_FALSE(midi.enabled);
    EXPECT_FALSE(midi.send);
    EXPECT_TRUE(midi.receive);
    EXPECT_TRUE(midi.feedback);
    EXPECT_EQ(a->GetOSCMessages()[0]->connections.ToString(), "01110");
    EXPECT_EQ(a->GetGamePadMessages()[0]->connections.ToString(), "1101");
    EXPECT_FALSE(a->GetLocalMessages()[0]->enabled);

    // Assigning one set to another of the same size copies its bits.
    ASSERT_EQ(Exec("self.messages.MIDI[1].connections = self.messages.OSC[1].connections"), "");
    EXPECT_EQ(a->GetMIDIMessages()[0]->connections.ToString(), "01110");
    // Index 0 is too small, and any index from size + 2 up is too big. Index size + 1 attempts an
    // append, which a fixed-size set cannot do. Sets of different sizes do not assign to each
    // other.
    const ControlCases errors = {
        {"self.messages.OSC[1].connections[0] = true",
         "sol: out of bounds (too small) for set on 'BVConnectionBits<5>'"},
        {"self.messages.OSC[1].connections[6] = true",
         "cannot call 'add' on type 'BVConnectionBits<5>': no suitable insert/push_back C++ functions"},
        {"self.messages.OSC[1].connections[7] = true", "sol: out of bounds (too big) for set on 'BVConnectionBits<5>'"},
        {"self.messages.GAMEPAD[1].connections[5] = true",
         "cannot call 'add' on type 'BVConnectionBits<4>': no suitable insert/push_back C++ functions"},
        {"self.messages.OSC[1].connections = self.messages.GAMEPAD[1].connections", kSolNoMatch},
        {"self.messages.LOCAL[1].send = true", kSolNoNewIndex},
        {"self.messages.OSC[1].address = '/x'", kSolNoNewIndex},
        {"MIDIMessage.new(1)", kSolNoMatch},
    };
    for (const auto& [statement, expected] : errors)
        EXPECT_EQ(Exec(statement), expected) << statement;
}

// Views and lists a script keeps hold their control when they came from a counted reference
// and read as gone when they came from a parent link whose control died.
TEST_F(BVScriptBindControlTest, HeldViewsNeverOutliveTheirControl)
{
    // This link does not keep g alive; it reads null once g has been destroyed.
    z::Link<BVControl> watch(g.get());
    ASSERT_EQ(Exec("list = root.children.g.messages.OSC kids = root.children.g.children "
                   "values = root.children.g.values props = root.children.g.properties"),
              "");
    const std::string valueCount = std::to_string(g->GetOwnValueMap().size());
    // After the C++ references are dropped, only the script's views still reference g.
    root->RemoveChild(g);
    g = x = f = nullptr;
    Collect();
    ASSERT_NE(watch.Get(), nullptr);
    // g had no OSC messages, kids[1] is x, and values and props still read g.
    EXPECT_EQ(Run("#list .. kids[1].name .. #values .. props.name"), "0x" + valueCount + "g");
    // Dropping the last script references and collecting destroys g.
    ASSERT_EQ(Exec("list = nil kids = nil values = nil props = nil"), "");
    Collect();
    EXPECT_EQ(watch.Get(), nullptr);

    // Through a parent link: the link does not keep the group, so its views go with it.
    g = Add(root, BVControlType::GROUP, "g2");
    g->GetMIDIMessages().push_back(new BVMIDIMessageDesc(z::MIDIMessageType::NOTE_ON));
    Add(g, BVControlType::BUTTON, "y");
    watch.Set(g.get());
    // y holds a counted reference in its parent's children, and root holds g, so the views stay
    // usable until g is removed below.
    ASSERT_EQ(Exec("parent = root.children.g2.children.y.parent list = parent.messages.MIDI "
                   "values = parent.values kids = parent.children"),
              "");
    Collect();
    EXPECT_EQ(Run("#list"), "1");
    root->RemoveChild(g);
    g = nullptr;
    Collect();
    EXPECT_EQ(watch.Get(), nullptr);
    // Once g is gone, each view and the parent itself reach their methods with a nil self.
    const ControlCases gone = {
        {"return #list", kSolNilSelf},
        {"return list[1]", kSolNilSelf},
        {"list:add(MIDIMessage.new())", kSolNilSelf},
        // Operators see no object of their class at all.
        {"return #values", kSolNoMatch},
        {"return kids[1]", kSolNilSelf},
        {"return parent.name", kSolNilSelf},
        {"return parent:findByName('y')", kSolNilSelf},
        {"return parent.messages", kSolNilSelf},
    };
    for (const auto& [statement, expected] : gone)
        EXPECT_EQ(Exec(statement), expected) << statement;
}

}
