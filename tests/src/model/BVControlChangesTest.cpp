/*
 * Checks what a BVControl does when a value or property changes. The control's script
 * onValueChanged runs first, and the valueEvent handlers run after it. A handler or script that
 * returns true stops the handlers after it. The fixture installs FakeAppServices in play mode with
 * a fresh document, so changes re-file the control's OSC and MIDI routes in that document's trees.
 * Individual tests switch to editor mode or drop the document to show where this re-filing is
 * skipped, or where it throws.
 */
#include "BVControl.h"

#include "BVMIDIMessageDesc.h"
#include "BVOSCMessageDesc.h"
#include "BVScript.h"
#include "FakeAppServices.h"
#include "ScriptOutput.h"

#include <gtest/gtest.h>

#include <Poco/Exception.h>

#include <string>
#include <vector>

namespace
{

using Node = Poco::AutoPtr<BVControl>;

// Frame and colour are fixed because these tests look only at values, properties and scripts.
Node MakeChangesControl(BVControlType::Type type)
{
    return new BVControl(type, z::Rectangle<float>(0, 0, 50, 50), z::ColorRGBA(0.2f, 0.2f, 0.2f, 1));
}

// Records value events in order; can consume them.
struct ChangesRecorder
{
    // Each entry is key, colon, and the source as a number. Returning consume as true stops the
    // handlers attached after this one.
    bool On(const void* sender, const BVValueEventData& data)
    {
        events.push_back(data.key + ":" + std::to_string(data.source));
        senders.push_back(sender);
        return consume;
    }

    void Attach(BVControl& control)
    {
        control.valueEvent.AddHandler(z::EventHandler<ChangesRecorder, BVValueEventData>(this, &ChangesRecorder::On));
    }

    std::vector<std::string> events;
    std::vector<const void*> senders;
    bool consume = false;
};

// The parts form the OSC path in the order given.
Poco::AutoPtr<BVOSCMessageDesc> OSCAddress(std::initializer_list<BVMessagePartial> parts)
{
    Poco::AutoPtr<BVOSCMessageDesc> description = new BVOSCMessageDesc;
    description->path = parts;
    return description;
}

class BVControlChangesTest : public ::testing::Test
{
protected:
    // First: the controls reach it until they are gone.
    quorbel::test::FakeAppServices services;
    // Play mode with a document, so that value changes re-file routes into its router.
    void SetUp() override
    {
        services.editorActive = false;
        services.document = new BVDocument;
    }

    // Puts back the detached answers: editor active, network off, no document.
    void TearDown() override
    {
        services.document = nullptr;
        services.editorActive = true;
        services.editorNetworkMode = BVEditorNetworkState::OFF;
    }

    // Only valid while services.document is set.
    BVOSCTree& OSCTree() { return services.document->GetRouter().GetOSCTree(); }

    BVMIDITree& MIDITree() { return services.document->GetRouter().GetMIDITree(); }
};

TEST_F(BVControlChangesTest, ValueChangeRunsScriptThenEvent)
{
    Node fader = MakeChangesControl(BVControlType::FADER);
    ChangesRecorder recorder;
    recorder.Attach(*fader);
    ScriptOutput output;
    RunScriptText(fader->GetScriptObject(),
                  "function onValueChanged(key, source) print('script ' .. key .. ':' .. source) return false end");

    // OSC appears as 2 in both the script's output and the event's text. The script runs and
    // returns false before the event is sent.
    fader->SetValue("x", 0.5f, BVValueSource::OSC);
    ASSERT_EQ(output.lines, (std::vector<std::string>{"script x:2 "}));
    EXPECT_EQ(recorder.events, (std::vector<std::string>{"x:2"}));
    EXPECT_EQ(recorder.senders[0], fader.get());

    // The same number again is no change.
    fader->SetValue("x", 0.5f, BVValueSource::OSC);
    // The text "0.5" converts to the same number, so it is no change either.
    fader->SetValue("x", std::string("0.5"), BVValueSource::OSC);
    EXPECT_EQ(recorder.events.size(), 1u);
    // An unknown key and a locked value do nothing.
    fader->SetValue("nope", 1.0f, BVValueSource::TOUCH);
    // Writes the lock flag straight into the value map, which leaves later writes to x ignored.
    fader->GetValueMap().at("x").locked = true;
    fader->SetValue("x", 0.9f, BVValueSource::TOUCH);
    EXPECT_EQ(recorder.events.size(), 1u);
    EXPECT_EQ(fader->GetValueFloat("x"), 0.5f);
}

TEST_F(BVControlChangesTest, SetterOverloadsConvert)
{
    Node radio = MakeChangesControl(BVControlType::RADIO);
    ChangesRecorder recorder;
    recorder.Attach(*radio);
    // 2.6 is rounded to 3 for the radio.
    radio->SetValue("x", 2.6f, BVValueSource::MIDI);
    EXPECT_EQ(radio->GetValueInt("x"), 3);
    radio->SetValue("x", "7", BVValueSource::LOCAL);
    EXPECT_EQ(radio->GetValueInt("x"), 7);
    radio->SetValue("x", true, BVValueSource::LOCAL);
    EXPECT_EQ(radio->GetValueInt("x"), 1);
    // Text that does not read as a number leaves the value at 1 and sends no event.
    radio->SetValue("x", "junk", BVValueSource::LOCAL);
    EXPECT_EQ(radio->GetValueInt("x"), 1);

    BVValue source(BVProperty::FLOAT);
    source.SetUnbounded();
    source.Set(4.4f);
    // The BVValue overload takes the source's 4.4 and rounds it to 4.
    radio->SetValue("x", source, BVValueSource::GAMEPAD);
    EXPECT_EQ(radio->GetValueInt("x"), 4);
    // The sources show as MIDI 1, LOCAL 3 and GAMEPAD 4. There are four events for five writes,
    // because the junk text sent none.
    EXPECT_EQ(recorder.events, (std::vector<std::string>{"x:1", "x:3", "x:3", "x:4"}));
}

TEST_F(BVControlChangesTest, ConsumingScriptStopsTheEventButNotTheRefiling)
{
    Node fader = MakeChangesControl(BVControlType::FADER);
    // The route is the constant "/f/" followed by the current value of x, so after writing 0.3 it
    // matches "/f/0.3".
    auto description = OSCAddress({BVMessagePartial(BVMessagePartial::CONSTANT, "/f/", BVProperty::STRING), BVMessagePartial(BVMessagePartial::VALUE, "x", BVProperty::STRING)});
    fader->GetOSCMessages().push_back(description);
    fader->RebuildMessageRegistries();
    OSCTree().Insert(description, fader.get());

    ChangesRecorder recorder;
    recorder.Attach(*fader);
    BVScript& script = fader->GetScriptObject();
    // The script consumes only while the global answer is 1, so one compiled script covers both
    // halves of the test.
    RunScriptText(script, "function onValueChanged() return answer == 1 end");

    SetScriptGlobal(script, "answer", 1);
    fader->SetValue("x", 0.3f, BVValueSource::TOUCH);
    // The consuming script kept the event from the handlers, yet the route below was still
    // re-filed with the new value.
    EXPECT_TRUE(recorder.events.empty());
    ASSERT_EQ(OSCTree().Match("/f/0.3").size(), 1u);
    EXPECT_EQ(OSCTree().Match("/f/0.3")[0].second, description);

    SetScriptGlobal(script, "answer", 0);
    fader->SetValue("x", 0.4f, BVValueSource::TOUCH);
    EXPECT_EQ(recorder.events.size(), 1u);
}

TEST_F(BVControlChangesTest, FirstConsumingHandlerStopsTheOthers)
{
    Node fader = MakeChangesControl(BVControlType::FADER);
    ChangesRecorder first, second;
    first.consume = true;
    first.Attach(*fader);
    second.Attach(*fader);
    // The first recorder consumes, so the second one never sees the change.
    fader->SetValue("x", 1.0f, BVValueSource::SCRIPT);
    EXPECT_EQ(first.events.size(), 1u);
    EXPECT_TRUE(second.events.empty());
}

TEST_F(BVControlChangesTest, NestedChangesDoNotReenterOnValueChanged)
{
    Node xy = MakeChangesControl(BVControlType::XY);
    BVControl* raw = xy.get();
    ScriptOutput output;
    RunScriptText(xy->GetScriptObject(),
                  "function onValueChanged(key) print(key) if key == 'x' then setY() end return false end");
    // setY writes y from inside the x change that is still running.
    SetScriptFunction(xy->GetScriptObject(), "setY", [raw] { raw->SetValue("y", 0.5f, BVValueSource::SCRIPT); });
    ChangesRecorder recorder;
    recorder.Attach(*xy);
    xy->SetValue("x", 0.5f, BVValueSource::TOUCH);
    EXPECT_EQ(output.lines, (std::vector<std::string>{"x "}));
    // The script printed only "x", so the nested y change did not enter onValueChanged. The y
    // event (SCRIPT, shown as -1) comes before x's, because x's event is sent only after its
    // script returns.
    EXPECT_EQ(recorder.events, (std::vector<std::string>{"y:-1", "x:0"}));
}

// The group holds the last reference, and the handler drops it. SetValue must therefore survive
// the control being destroyed while its event is still being sent.
TEST_F(BVControlChangesTest, HandlerMayReleaseTheControl)
{
    Node group = MakeChangesControl(BVControlType::GROUP);
    Node fader = MakeChangesControl(BVControlType::FADER);
    group->AddChild(fader);
    struct Remover
    {
        bool On(const void*, const BVValueEventData&)
        {
            group->RemoveChild(child);
            child = nullptr;
            return false;
        }
        Node group, child;
    } remover{group, fader};
    fader->valueEvent.AddHandler(z::EventHandler<Remover, BVValueEventData>(&remover, &Remover::On));
    BVControl* raw = fader.get();
    // From here the test keeps only a raw pointer, so the group's reference is the last one.
    fader = nullptr;
    raw->SetValue("x", 0.5f, BVValueSource::TOUCH);
    EXPECT_TRUE(group->GetChildren().empty());
}

// Editor mode stores the value and sends the event without re-filing any route. That is why a
// missing document causes no failure there.
TEST_F(BVControlChangesTest, EditorModeStoresWithoutRefiling)
{
    Node fader = MakeChangesControl(BVControlType::FADER);
    fader->GetOSCMessages().push_back(OSCAddress({BVMessagePartial(BVMessagePartial::VALUE, "x", BVProperty::STRING)}));
    fader->RebuildMessageRegistries();
    services.editorActive = true;
    services.document = nullptr;
    ChangesRecorder recorder;
    recorder.Attach(*fader);
    fader->SetValue("x", 0.5f, BVValueSource::SCRIPT);
    EXPECT_EQ(fader->GetValueFloat("x"), 0.5f);
    EXPECT_EQ(recorder.events.size(), 1u);

    // Play mode without a document: the registry entry has nowhere to go.
    services.editorActive = false;
    // In play mode the route would be re-filed into a document that is not there.
    EXPECT_THROW(fader->SetValue("x", 0.7f, BVValueSource::SCRIPT), Poco::NullPointerException);
}

TEST_F(BVControlChangesTest, PropertyCreationAndChange)
{
    Node fader = MakeChangesControl(BVControlType::FADER);
    // Clears the flag so the next check sees only what SetProperty did.
    fader->SetChanged(false);
    // A new key gets the type of the argument, here an integer.
    fader->SetProperty("custom", 3);
    EXPECT_TRUE(fader->IsChanged());
    EXPECT_EQ(fader->GetProperties().at("custom").GetType(), BVProperty::INTEGER);

    fader->SetChanged(false);
    fader->SetProperty("custom", 3);
    EXPECT_FALSE(fader->IsChanged()) << "unchanged";
    fader->SetProperty("shape", 9);
    EXPECT_EQ(fader->GetPropertyInt("shape", 0), 6) << "clamped to its range";
    EXPECT_TRUE(fader->IsChanged());

    // Index 2 of the frame is its width, as the check below shows.
    fader->SetProperty("frame", 25, 2);
    EXPECT_EQ(fader->GetFrame().w, 25.0f);
    fader->SetProperty("textAlignH", z::AlignH::RIGHT);
    fader->SetProperty("label", "text");
    EXPECT_EQ(fader->GetProperties().at("label").GetType(), BVProperty::STRING);
    // The alignment is stored as its integer, and RIGHT reads as 3.
    EXPECT_EQ(fader->GetPropertyInt("textAlignH", 0), 3);
}

TEST_F(BVControlChangesTest, ScriptPropertyByMode)
{
    Node fader = MakeChangesControl(BVControlType::FADER);
    BVScript& script = fader->GetScriptObject();
    ScriptOutput output;

    // In play mode the new text is compiled and run: the chunk first, then init. It is not marked
    // as changed.
    fader->SetProperty("script", std::string("print('chunk') function init() print('init') end"));
    EXPECT_EQ(output.lines, (std::vector<std::string>{"chunk ", "init "}));
    EXPECT_FALSE(script.IsChanged());
    const BVLuaState* played = script.GetLuaState();
    ASSERT_NE(played, nullptr);

    services.editorActive = true;
    // Editor mode only stores the text and marks it changed. The compiled state stays the same.
    fader->SetProperty("script", std::string("-- editor"));
    EXPECT_EQ(script.GetText(), "-- editor");
    EXPECT_TRUE(script.IsChanged());
    EXPECT_EQ(script.GetLuaState(), played) << "only stored";

    services.editorActive = false;
    services.editorNetworkMode = BVEditorNetworkState::CLIENT;
    // As a network client the text is stored, but it is neither compiled nor run, and the output
    // stays at two lines.
    fader->SetProperty("script", std::string("function init() print('client') end"));
    EXPECT_EQ(script.GetText(), "function init() print('client') end");
    EXPECT_EQ(script.GetLuaState(), played);
    EXPECT_EQ(output.lines.size(), 2u);
}

TEST_F(BVControlChangesTest, ScriptReplacingItselfRecompilesAfterItReturns)
{
    Node fader = MakeChangesControl(BVControlType::FADER);
    BVControl* raw = fader.get();
    BVScript& script = fader->GetScriptObject();
    ScriptOutput output;
    // onValueChanged replaces the very script that is running it.
    RunScriptText(script, "function init() print('old init') end\n"
                          "function onValueChanged() rewrite() print('still old') return false end");
    const BVLuaState* old = script.GetLuaState();
    SetScriptFunction(script, "rewrite",
                      [&]
                      {
                          raw->SetProperty("script", std::string("function init() print('new init') end"));
                          EXPECT_EQ(script.GetLuaState(), old) << "the running state stays";
                      });
    // The old state finishes onValueChanged first, printing "still old". After it returns, the new
    // text is compiled and its init runs.
    fader->SetValue("x", 1.0f, BVValueSource::TOUCH);
    EXPECT_EQ(output.lines, (std::vector<std::string>{"still old ", "new init "}));
    EXPECT_NE(script.GetLuaState(), old);
    EXPECT_EQ(script.GetText(), "function init() print('new init') end");
    EXPECT_FALSE(script.IsRunning());
    EXPECT_FALSE(script.IsChanged());
}

TEST_F(BVControlChangesTest, ResetRestoresDefaultsSilently)
{
    Node group = MakeChangesControl(BVControlType::GROUP);
    Node fader = MakeChangesControl(BVControlType::FADER);
    group->AddChild(fader);
    fader->SetValue("x", 0.6f, BVValueSource::TOUCH);
    fader->SetValue("x", 0.8f, BVValueSource::TOUCH);
    // Writing the property map directly skips SetProperty, so only Reset loads this text into the
    // script.
    fader->GetProperties().at("script") = BVProperty(std::string("print('ran')"));
    ScriptOutput output;
    ChangesRecorder recorder;
    recorder.Attach(*fader);
    // Reset on the group reaches its child. Current and last values go back to 0 without events.
    // The script text is compiled and marked changed, but not run.
    group->Reset();
    const BVValue& x = fader->GetValueMap().at("x");
    EXPECT_EQ(x.GetFloat(BVValue::CURRENT), 0.0f);
    EXPECT_EQ(x.GetFloat(BVValue::LAST), 0.0f);
    EXPECT_TRUE(recorder.events.empty());
    // Compiled, not run.
    EXPECT_EQ(fader->GetScriptObject().GetText(), "print('ran')");
    EXPECT_NE(fader->GetScriptObject().GetLuaState(), nullptr);
    EXPECT_TRUE(fader->GetScriptObject().IsChanged());
    EXPECT_TRUE(output.lines.empty());
}

TEST_F(BVControlChangesTest, SetPageFromAPage)
{
    Node pager = MakeChangesControl(BVControlType::PAGER);
    Node pages[3] = {MakeChangesControl(BVControlType::GROUP), MakeChangesControl(BVControlType::GROUP),
                     MakeChangesControl(BVControlType::GROUP)};
    for (Node& p : pages)
        pager->AddChild(p);
    ChangesRecorder recorder;
    recorder.Attach(*pager);
    // A page can set its pager's page.
    pages[0]->SetPage(2, BVValueSource::TOUCH);
    EXPECT_EQ(pager->GetValueInt("page"), 2);
    // 7 is past the three pages, so the page stays at 2 and no event is sent.
    pager->SetPage(7, BVValueSource::SCRIPT);
    EXPECT_EQ(pager->GetValueInt("page"), 2) << "held to the pages";
    // A group with no pager above it changes nothing, which is why only the first call, TOUCH as
    // 0, appears in the events.
    MakeChangesControl(BVControlType::GROUP)->SetPage(1, BVValueSource::TOUCH);
    EXPECT_EQ(recorder.events, (std::vector<std::string>{"page:0"}));
}

TEST_F(BVControlChangesTest, RegistriesFollowPropertyPaths)
{
    Node group = MakeChangesControl(BVControlType::GROUP);
    Node fader = MakeChangesControl(BVControlType::FADER);
    group->AddChild(fader);
    // The first part resolves through the group, the second and fifth add two entries for x, and
    // the fourth names a parent above the root.
    auto description = OSCAddress({BVMessagePartial(BVMessagePartial::PROPERTY, "parent.color.r", BVProperty::STRING),
                                   BVMessagePartial(BVMessagePartial::VALUE, "x", BVProperty::STRING),
                                   BVMessagePartial(BVMessagePartial::INDEX, "", BVProperty::STRING),
                                   BVMessagePartial(BVMessagePartial::PROPERTY, "parent.parent.name", BVProperty::STRING),
                                   BVMessagePartial(BVMessagePartial::VALUE, "x", BVProperty::STRING)});
    fader->GetOSCMessages().push_back(description);
    // Fills the registries from the message list, including the parent's property registry.
    fader->RebuildMessageRegistries();
    ASSERT_EQ(group->GetOSCPropertyRegistry().count("color"), 1u);
    EXPECT_EQ(group->GetOSCPropertyRegistry().at("color")[0].first, fader.get());
    EXPECT_EQ(fader->GetOSCValueRegistry().at("x").size(), 2u) << "once per part";
    EXPECT_EQ(group->GetOSCPropertyRegistry().size(), 1u) << "unresolved paths are skipped";
    OSCTree().Insert(description, fader.get());

    group->SetProperty("color", z::ColorRGBA(0.9f, 0, 0, 1));
    // The route was re-filed with the new red component at the start of its path.
    EXPECT_EQ(description->insertPath.rfind("0.9", 0), 0u) << description->insertPath;

    // Unchanged or unrelated properties touch nothing; nor does a change in editor mode.
    services.document = nullptr;
    group->SetProperty("color", z::ColorRGBA(0.9f, 0, 0, 1));
    group->SetProperty("tag", std::string("t"));
    services.editorActive = true;
    group->SetProperty("color", z::ColorRGBA(0.1f, 0, 0, 1));
    services.editorActive = false;
    // A changed colour in play mode does re-file, and with no document that throws.
    EXPECT_THROW(group->SetProperty("color", z::ColorRGBA(0.5f, 0, 0, 1)), Poco::NullPointerException);

    // The entries leave the parent with the child.
    group->RemoveChild(fader);
    EXPECT_TRUE(group->GetOSCPropertyRegistry().empty());
    // This no longer throws without a document, because the group holds no entries.
    group->SetProperty("color", z::ColorRGBA(0.2f, 0, 0, 1));
}

// The note message takes "touch" on the channel, the note property on the first data byte and x on
// the second. The program change and clock messages place x as well.
TEST_F(BVControlChangesTest, MIDIPatternUsesChannelAndFirstDataByte)
{
    Node fader = MakeChangesControl(BVControlType::FADER);
    fader->SetProperty("note", 60);
    Poco::AutoPtr<BVMIDIMessageDesc> note = new BVMIDIMessageDesc(0x90);
    note->values[0] = BVMIDIValue(BVMessagePartial::VALUE, "touch", 0, 15);
    note->values[1] = BVMIDIValue(BVMessagePartial::PROPERTY, "note", 0, 1);
    note->values[2] = BVMIDIValue(BVMessagePartial::VALUE, "x", 0, 127);
    Poco::AutoPtr<BVMIDIMessageDesc> program = new BVMIDIMessageDesc(0xC0);
    program->values[1] = BVMIDIValue(BVMessagePartial::VALUE, "x", 0, 127);
    Poco::AutoPtr<BVMIDIMessageDesc> clock = new BVMIDIMessageDesc(0xF8);
    clock->values[0] = BVMIDIValue(BVMessagePartial::VALUE, "x", 0, 127);
    fader->GetMIDIMessages() = {note, program, clock};
    fader->RebuildMessageRegistries();
    // None of the three messages registers x.
    EXPECT_EQ(fader->GetMIDIValueRegistry().count("x"), 0u) << "data 2 carries the value";
    EXPECT_EQ(fader->GetMIDIValueRegistry().at("touch").size(), 1u);
    EXPECT_EQ(fader->GetMIDIPropertyRegistry().at("note").size(), 1u);

    MIDITree().Insert(note, fader.get());
    // True puts touch at the top of its 0 to 15 range. The note property supplies 60.
    fader->SetValue("touch", true, BVValueSource::TOUCH);
    EXPECT_EQ(note->insertKeys, (std::vector<int>{112, 15, 60, -1}));
    // A property change re-files the route the same way, and 60 becomes 61.
    fader->SetProperty("note", 61);
    EXPECT_EQ(note->insertKeys, (std::vector<int>{112, 15, 61, -1}));

    fader->GetMIDIMessages().push_back(Poco::AutoPtr<BVMIDIMessageDesc>());
    // A null description among the messages makes the rebuild throw.
    EXPECT_THROW(fader->RebuildMessageRegistries(), Poco::NullPointerException);

    Node grid = MakeChangesControl(BVControlType::GRID);
    grid->GetMIDIMessages().push_back(note);
    grid->RebuildMessageRegistries();
    // The same note description registers no values on a grid.
    EXPECT_TRUE(grid->GetMIDIValueRegistry().empty());
}

}
