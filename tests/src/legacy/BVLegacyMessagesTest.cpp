/*
 * Tests the BVLegacyMessages helpers that turn legacy import data into control messages. They
 * cover reading `<midi>` children into a map keyed by var and turning one mapping into a MIDI
 * message on a control. They also cover colour mappings with their generated Lua script, detecting
 * irregular maps, and adding import OSC messages in option order. Small builders assemble
 * mappings, maps and controls directly, so each case states only the fields it checks, and the
 * fixture's BVLegacyTables is passed to every conversion. Generated Lua scripts are executed with
 * RunLua and their printed output compared.
 */
#include "BVLegacyMessages.h"

#include "BVLegacyImportOptions.h"
#include "BVLegacyScripts.h"
#include "BVLegacyTables.h"
#include "BVLegacyTestSupport.h"
#include "BVMIDIMessageDesc.h"

#include "LogCapture.h"

#include "z_Log.h"

#include <gtest/gtest.h>

#include <Poco/DOM/DOMParser.h>
#include <Poco/DOM/Document.h>
#include <Poco/DOM/Element.h>
#include <Poco/Format.h>

namespace
{

using legacy_test::AddressesOf;
using legacy_test::Control;

// channel counts from 0, as after reading.
BVLegacyMIDIMapping Mapping(const std::string& var, std::uint32_t type, std::uint32_t channel, std::uint32_t data1,
                            std::uint32_t data2f = 0, std::uint32_t data2t = 127)
{
    // data2f and data2t default to the full 0..127 range of a data byte, so callers override them
    // only for narrower ranges or for pitch bend's 0..16383.
    BVLegacyMIDIMapping mapping;
    mapping.var = var;
    mapping.type = type;
    mapping.channel = channel;
    mapping.data1 = data1;
    mapping.data2f = data2f;
    mapping.data2t = data2t;
    return mapping;
}

BVLegacyMIDIMap Map(std::initializer_list<BVLegacyMIDIMapping> mappings)
{
    BVLegacyMIDIMap map;
    // The map is keyed on var, so a later mapping with the same var overwrites an earlier one.
    for (const BVLegacyMIDIMapping& mapping : mappings)
        map[mapping.var] = mapping;
    return map;
}

Control MakeLegacyControl(BVControlType::Type type)
{
    return new BVControl(type, z::Rectangle<float>(0, 0, 50, 50), z::ColorRGBA(1, 1, 1, 1));
}

class BVLegacyMessagesTest : public ::testing::Test
{
protected:
    // One set of lookup tables per test, passed to each conversion call.
    const BVLegacyTables tables;
};

TEST_F(BVLegacyMessagesTest, MIDIMapReadsChildrenOrderedByKeyLength)
{
    Poco::XML::DOMParser parser;
    // The input has a valid "x10", two "x2" entries, one entry with an empty var and one non-midi
    // element; only two keys survive.
    Poco::AutoPtr<Poco::XML::Document> xml = parser.parseString(
        "<control><midi var=\"x10\" type=\"0\" channel=\"16\" data1=\"5\" data2f=\"1\" data2t=\"99\"/>"
        "<midi var=\"x2\" type=\"1\" channel=\"0\" sysex=\"F0 01 F7\"/><midi var=\"\" type=\"2\"/>"
        "<midi var=\"x2\" type=\"7\" channel=\"x\"/><other var=\"y\"/></control>");
    Poco::Logger& logger = z::GetLogger("bv.DocumentLoaderLegacy");
    // "x2" comes first although "x10" appears first in the file and sorts before "x2" as text, so
    // keys are ordered by length before content.
    const BVLegacyMIDIMap map = BVLegacyMessages::ReadMIDIMap(xml->documentElement(), logger);
    ASSERT_EQ(map.size(), 2u);
    EXPECT_EQ(map.begin()->first, "x2");
    // The later "x2" replaced the earlier one; a bad channel keeps the default.
    EXPECT_EQ(map.at("x2").type, 7u);
    EXPECT_EQ(map.at("x2").channel, 0u);
    EXPECT_EQ(map.at("x2").sysex, "");
    const BVLegacyMIDIMapping& x10 = map.at("x10");
    // Channel 16 in the file is stored as 15, counting from zero.
    EXPECT_EQ(x10.channel, 15u);
    EXPECT_EQ(x10.data1, 5u);
    EXPECT_EQ(x10.data2f, 1u);
    EXPECT_EQ(x10.data2t, 99u);
}

TEST_F(BVLegacyMessagesTest, MappingBecomesAMessageOfItsStatus)
{
    Control control = MakeLegacyControl(BVControlType::FADER);
    const BVLegacyMIDIMap map = Map({Mapping("x", 0, 1, 7), Mapping("y", 3, 0, 0), Mapping("p", 8, 2, 0, 0, 16383),
                                     Mapping("n", 1, 15, 60, 10, 100), Mapping("s", 9, 0, 0)});
    BVLegacyMIDIMap withSysex = map;
    withSysex["s"].sysex = "F0 7E 7F 06 01 F7";

    // Mapping "y" (type 3) and an absent key both return false and leave the control without
    // messages.
    EXPECT_FALSE(BVLegacyMessages::AddLegacyMIDIMessage(*control, map, "x", "y", true, true, tables));
    EXPECT_FALSE(BVLegacyMessages::AddLegacyMIDIMessage(*control, map, "x", "missing", true, true, tables));
    EXPECT_TRUE(control->GetMIDIMessages().empty());

    // The send and receive flags pass straight through to the message desc: here send only.
    ASSERT_TRUE(BVLegacyMessages::AddLegacyMIDIMessage(*control, map, "x", "x", true, false, tables));
    const BVMIDIMessageDesc& cc = *control->GetMIDIMessages().back();
    EXPECT_EQ(cc.message.type, z::MIDIMessageType::CONTROLCHANGE);
    EXPECT_EQ(cc.message.channel, 1);
    EXPECT_EQ(cc.message.data1, 7);
    EXPECT_TRUE(cc.send);
    EXPECT_FALSE(cc.receive);
    // Byte 2 carries the variable scaled over data2f..data2t, while byte 1, the controller number,
    // stays constant.
    EXPECT_EQ(cc.values[2], (BVMIDIValue{BVMessagePartial::VALUE, "x", 0, 127}));
    EXPECT_EQ(cc.values[1].type, BVMessagePartial::CONSTANT);
    ASSERT_EQ(cc.triggers.size(), 1u);
    EXPECT_EQ(cc.triggers.at("x"), BVTriggerCondition::ANY);

    // Type 8 becomes pitch bend, whose 14-bit value sits in values[1] and spans 0..16383.
    ASSERT_TRUE(BVLegacyMessages::AddLegacyMIDIMessage(*control, map, "x", "p", true, true, tables));
    const BVMIDIMessageDesc& bend = *control->GetMIDIMessages().back();
    EXPECT_EQ(bend.message.type, z::MIDIMessageType::PITCHBEND);
    EXPECT_EQ(bend.values[1], (BVMIDIValue{BVMessagePartial::VALUE, "x", 0, 16383}));

    // Type 1 on channel 15 is a note; its velocity range 10..100 comes from data2f/data2t, and the
    // trigger follows the named variable "touch".
    ASSERT_TRUE(BVLegacyMessages::AddLegacyMIDIMessage(*control, map, "touch", "n", false, true, tables));
    const BVMIDIMessageDesc& note = *control->GetMIDIMessages().back();
    EXPECT_EQ(note.message.channel, 15);
    EXPECT_EQ(note.values[2], (BVMIDIValue{BVMessagePartial::VALUE, "touch", 10, 100}));
    EXPECT_EQ(note.triggers.count("touch"), 1u);

    // Type 9 uses the mapping's sysex text as the whole message.
    ASSERT_TRUE(BVLegacyMessages::AddLegacyMIDIMessage(*control, withSysex, "x", "s", true, true, tables));
    EXPECT_EQ(control->GetMIDIMessages().back()->message, z::MIDIMessage::FromHexString("F0 7E 7F 06 01 F7"));
}

TEST_F(BVLegacyMessagesTest, MappingsBeyondMIDIAreSkippedWithAWarning)
{
    // Collects records from the named logger so the skip warnings can be checked.
    quorbel::test::LogCapture log("bv.DocumentLoaderLegacy");
    Control control = MakeLegacyControl(BVControlType::FADER);
    // Channel 16 (zero-based) and data1 128 are each one past the MIDI limits, and channel 99 on
    // the colour mapping is far past them.
    const BVLegacyMIDIMap map = Map({Mapping("x", 0, 16, 7), Mapping("y", 0, 0, 128), Mapping("c", 1, 99, 0)});
    EXPECT_FALSE(BVLegacyMessages::AddLegacyMIDIMessage(*control, map, "x", "x", true, true, tables));
    EXPECT_FALSE(BVLegacyMessages::AddLegacyMIDIMessage(*control, map, "y", "y", true, true, tables));
    BVLegacyMessages::AddLegacyMIDIColor(*control, map, "c", tables);
    EXPECT_TRUE(control->GetMIDIMessages().empty());
    // A skipped colour mapping must not leave a script behind either.
    EXPECT_EQ(control->GetScript(), "");
    EXPECT_TRUE(log.Contains("Skipping MIDI mapping 'x'"));
    EXPECT_TRUE(log.Contains("Skipping MIDI mapping 'c'"));
}

TEST_F(BVLegacyMessagesTest, ColorMappingReceivesAndScriptsTheCondition)
{
    Control note = MakeLegacyControl(BVControlType::BUTTON);
    // A colour mapping is receive-only and maps "touch" over 0..1.
    BVLegacyMessages::AddLegacyMIDIColor(*note, Map({Mapping("c", 1, 0, 60)}), "c", tables);
    ASSERT_EQ(note->GetMIDIMessages().size(), 1u);
    const BVMIDIMessageDesc& message = *note->GetMIDIMessages().front();
    EXPECT_FALSE(message.send);
    EXPECT_TRUE(message.receive);
    EXPECT_EQ(message.message.data1, 60);
    EXPECT_EQ(message.values[2], (BVMIDIValue{BVMessagePartial::VALUE, "touch", 0, 1}));
    // Note type 1 on channel 0 matches both note-on 144 and note-off 128 with key 60. The second
    // argument is 3 here and 2 for the program change below.
    EXPECT_EQ(note->GetScript(),
              BVLegacyScripts::ColorMIDIScript("(msg[1] == 144 and msg[2] == 60) or (msg[1] == 128 and msg[2] == 60)",
                                               3));

    Control program = MakeLegacyControl(BVControlType::BUTTON);
    BVLegacyMessages::AddLegacyMIDIColor(*program, Map({Mapping("c", 2, 3, 0)}), "c", tables);
    // Program change on channel 3 gives status 192 + 3 = 195 and has no key to compare; its value
    // sits in values[1].
    EXPECT_EQ(program->GetScript(), BVLegacyScripts::ColorMIDIScript("msg[1] == 195", 2));
    EXPECT_EQ(program->GetMIDIMessages().front()->values[1], (BVMIDIValue{BVMessagePartial::VALUE, "touch", 0, 1}));

    // SysEx: a message but no script; no status: nothing; absent: nothing.
    Control other = MakeLegacyControl(BVControlType::BUTTON);
    // The first call adds a sysex message without a script, and the other two calls add nothing,
    // so the count stays at 1.
    BVLegacyMessages::AddLegacyMIDIColor(*other, Map({Mapping("c", 9, 0, 0), Mapping("d", 4, 0, 0)}), "c", tables);
    BVLegacyMessages::AddLegacyMIDIColor(*other, Map({Mapping("c", 4, 0, 0)}), "c", tables);
    BVLegacyMessages::AddLegacyMIDIColor(*other, Map({}), "c", tables);
    EXPECT_EQ(other->GetMIDIMessages().size(), 1u);
    EXPECT_EQ(other->GetScript(), "");

    // The script picks the colour from the third byte of a matching message.
    const std::string run = legacy_test::RunLua(
        "function Color(r, g, b) return string.format('%.2f %.2f %.2f', r, g, b) end\nself = {}\n" +
        note->GetScript() + "onReceiveMIDI({128, 60, 2})\nio.write(self.color, ';')\n" +
        "onReceiveMIDI({144, 61, 3})\nio.write(self.color)");
    // Both writes print the same colour: note-off 128 with key 60 matches and supplies byte value
    // 2, while key 61 does not match, so the colour stays unchanged.
    EXPECT_EQ(run, "0.00 0.77 0.66;0.00 0.77 0.66");
}

TEST_F(BVLegacyMessagesTest, IrregularMapsBreakMultiControlsApart)
{
    struct Case
    {
        BVLegacyMIDIMap map;
        bool irregular;
    };
    BVLegacyMIDIMap regular;
    // Eight CC controllers, 10..17, on one channel with full range; the extra "z" mapping, of
    // another type and channel, still leaves the map regular.
    for (std::uint32_t i = 1; i <= 8; ++i)
        regular["x" + std::to_string(i)] = Mapping("x" + std::to_string(i), 0, 0, 9 + i);
    regular["z"] = Mapping("z", 1, 4, 0);
    BVLegacyMIDIMap twelve;
    for (std::uint32_t i = 1; i <= 12; ++i)
        twelve["x" + std::to_string(i)] = Mapping("x" + std::to_string(i), 0, 0, 20 + i);
    // A map is irregular when data1 has a gap (10, 11, 13), when a "c1" key is present, or when
    // the second mapping differs in type, channel, data2f or data2t. In the last case, 4294967295
    // + 1 wraps to 0 in 32 bits and still counts as consecutive.
    const Case cases[] = {
        {regular, false},
        {twelve, false},
        {Map({}), false},
        {Map({Mapping("x1", 0, 0, 10), Mapping("x2", 0, 0, 11), Mapping("x3", 0, 0, 13)}), true},
        {Map({Mapping("x1", 0, 0, 10), Mapping("c1", 0, 0, 11)}), true},
        {Map({Mapping("x1", 0, 0, 10), Mapping("x2", 1, 0, 11)}), true},
        {Map({Mapping("x1", 0, 0, 10), Mapping("x2", 0, 1, 11)}), true},
        {Map({Mapping("x1", 0, 0, 10), Mapping("x2", 0, 0, 11, 1)}), true},
        {Map({Mapping("x1", 0, 0, 10), Mapping("x2", 0, 0, 11, 0, 100)}), true},
        {Map({Mapping("x1", 0, 0, 4294967295u), Mapping("x2", 0, 0, 0)}), false},
    };
    for (const Case& c : cases)
    {
        std::string keys;
        // The keys are streamed with a failing expectation to tell the cases apart.
        for (const auto& entry : c.map)
            keys += entry.first + " ";
        EXPECT_EQ(BVLegacyMessages::IsIrregularLegacyMIDIMap(c.map), c.irregular) << keys;
    }
}

TEST_F(BVLegacyMessagesTest, ImportMessagesFollowTheOptionsInOrder)
{
    Poco::AutoPtr<BVControl> page = MakeLegacyControl(BVControlType::GROUP);
    page->SetName("page");
    Control fader = MakeLegacyControl(BVControlType::FADER);
    fader->SetName("f");
    page->AddChild(fader);
    Control led = MakeLegacyControl(BVControlType::BUTTON);
    led->SetName("led");
    led->SetProperty("interactive", false);
    page->AddChild(led);

    BVLegacyImportOptions all;
    all.touch = all.visibility = all.position = all.size = all.color = true;
    // DefaultAddress builds addresses from the control's path (/page/f), while AddressList
    // supplies a fixed base instead.
    BVLegacyMessages::AddImportMessages(*fader, BVLegacyMessages::DefaultAddress(), all);
    BVLegacyMessages::AddImportMessages(*led, BVLegacyMessages::AddressList("/my/led"), all);

    // One message per enabled option, in a fixed order: touch as /z, then visibility, x, y, width,
    // height and colour.
    EXPECT_EQ(AddressesOf(*fader),
              (std::vector<std::string>{"/page/f/z", "/page/f/visible", "/page/f/position/x", "/page/f/position/y",
                                        "/page/f/size/w", "/page/f/size/h", "/page/f/color"}));
    const auto& touch = *fader->GetOSCMessages().front();
    EXPECT_TRUE(touch.send);
    EXPECT_FALSE(touch.receive);
    EXPECT_EQ(touch.triggers.at("touch"), BVTriggerCondition::ANY);
    // Only the touch message is sent; every state message is received.
    for (std::size_t i = 1; i < fader->GetOSCMessages().size(); ++i)
    {
        EXPECT_FALSE(fader->GetOSCMessages()[i]->send);
        EXPECT_TRUE(fader->GetOSCMessages()[i]->receive);
    }
    // Position x binds the frame.x property, converted to an integer.
    EXPECT_EQ(fader->GetOSCMessages()[2]->arguments.at(0).value, "frame.x");
    EXPECT_EQ(fader->GetOSCMessages()[2]->arguments.at(0).conversion, BVProperty::INTEGER);
    EXPECT_EQ(fader->GetScript(), BVLegacyScripts::ColorOSCScript());
    // A control that cannot be touched reports no touch.
    EXPECT_EQ(AddressesOf(*led).front(), "/my/led/visible");

    Control none = MakeLegacyControl(BVControlType::FADER);
    // Default options enable nothing, so neither messages nor a script are added.
    BVLegacyMessages::AddImportMessages(*none, BVLegacyMessages::DefaultAddress(), BVLegacyImportOptions());
    EXPECT_TRUE(none->GetOSCMessages().empty());
    EXPECT_EQ(none->GetScript(), "");
}

TEST_F(BVLegacyMessagesTest, ColorScriptSetsTheNamedColour)
{
    const std::string run = legacy_test::RunLua(
        "function Color(r, g, b) return string.format('%.2f %.2f %.2f', r, g, b) end\nself = {color = 'none'}\n" +
        BVLegacyScripts::ColorOSCScript() + "onReceiveOSC({'/p/c/color', {{value = 'brown'}}})\nio.write(self.color)" +
        "\nonReceiveOSC({'/p/c/color', {{value = 'mauve'}}})\nio.write(';', self.color)");
    // "brown" sets the printed components 0.51 0.40 0.28, and the second name leaves the colour as
    // it was.
    EXPECT_EQ(run, "0.51 0.40 0.28;0.51 0.40 0.28");
}

}
