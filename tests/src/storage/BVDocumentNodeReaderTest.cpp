/*
 * Tests ReadNode on single node elements. It covers type and ID parsing, typed properties, values,
 * connection texts, MIDI, OSC, gamepad and local messages, children with the identifier table, and
 * deep nesting. Read wraps a node in a brevml root and parses it with an element-depth limit of
 * four times kMaxControlDepth, so the loader's own control-depth check refuses before the parser
 * does. Read then sets the reading version and hands the first node element to the loader.
 * TearDown clears the identifier table the singleton fills while reading, so IDs never leak
 * between tests. Messages wraps message elements in a fader's messages element.
 */
#include "BVDocumentLoader.h"
#include "BVStorageLimits.h"
#include "DocumentTestSupport.h"

#include "z_XMLParsedDocument.h"

#include <Poco/DOM/Element.h>
#include <Poco/Exception.h>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace
{

using namespace quorbel::test;

// Reads the first node of the text as the loader does, at the given reading version.
class BVDocumentNodeReaderTest : public ::testing::Test
{
protected:
    Poco::AutoPtr<BVControl> Read(const std::string& node, int version = 4)
    {
        // Each control level takes two element levels, node and children, plus the property
        // elements of nested(); four times the control limit leaves room for all of them.
        dom = std::make_unique<z::XMLParsedDocument>("<brevml>" + node + "</brevml>", 4 * kMaxControlDepth);
        loader.SetReadingVersion(version);
        return loader.ReadNode(dom->GetDocumentElement()->getChildElement("node"));
    }

    void TearDown() override { loader.ClearIDTable(); }

    BVDocumentLoader& loader = *BVDocumentLoader::Instance();
    // The parsed document is kept in the fixture and replaced on each Read.
    std::unique_ptr<z::XMLParsedDocument> dom;
};

std::string Messages(const std::string& inner)
{
    return "<node type='FADER'><messages>" + inner + "</messages></node>";
}

}

TEST_F(BVDocumentNodeReaderTest, TypeAndIdentifier)
{
    // Type names are matched without regard to case.
    EXPECT_EQ(Read("<node ID='abc' type='fader'/>")->GetType(), BVControlType::FADER);
    EXPECT_EQ(Read("<node ID='abc' type='Grid'/>")->GetType(), BVControlType::GRID);
    // An unknown type such as SLIDER, or no type at all, gives a BOX.
    EXPECT_EQ(Read("<node type='SLIDER'/>")->GetType(), BVControlType::BOX);
    EXPECT_EQ(Read("<node/>")->GetType(), BVControlType::BOX);
    EXPECT_EQ(Read("<node ID='abc'/>")->GetID(), "abc");
    // Without an ID the constructor gives a UUID.
    EXPECT_EQ(Read("<node/>")->GetID().size(), 36u);
}

TEST_F(BVDocumentNodeReaderTest, Properties)
{
    Poco::AutoPtr<BVControl> fader = Read(R"(<node type='FADER'><properties>
        <property type='b'><key>custom</key><value>yes</value></property>
        <property type='B'><key>upper</key><value>1</value></property>
        <property type='i'><key>count</key><value>1,000</value></property>
        <property type='f'><key>cornerRadius</key><value>2.5</value></property>
        <property type='i'><key>cornerRadius2</key><value>x</value></property>
        <property type='s'><key>name</key><value><![CDATA[a]]>b<![CDATA[c]]></value></property>
        <property type='c'><key>color</key><value><r>1</r></value></property>
        <property type='r'><key>frame</key><value><x>1</x><y>2</y><w>3</w></value></property>
        <property type='r'><key>box</key><value><x>1</x><y>2</y><w>3</w><h>4</h></value></property>
        <property type='b'><value>1</value></property>
        </properties></node>)");
    const auto& properties = fader->GetProperties();
    // Type 'b' reads "yes" as a boolean, even under a key the fader does not define.
    ASSERT_EQ(properties.count("custom"), 1u);
    EXPECT_EQ(properties.at("custom").GetType(), BVProperty::BOOLEAN);
    // Type letters are case-sensitive, so 'B' is dropped; so are an int that fails to parse and a
    // property without a key.
    EXPECT_EQ(properties.count("upper"), 0u);
    EXPECT_EQ(properties.count("cornerRadius2"), 0u);
    EXPECT_EQ(properties.count(""), 0u);
    int steps = 0;
    properties.at("count").GetInt(steps);
    // "1,000" reads as 1000: the thousands separator is accepted.
    EXPECT_EQ(steps, 1000);
    float radius = 0.0f;
    properties.at("cornerRadius").GetFloat(radius);
    EXPECT_FLOAT_EQ(radius, 2.5f);
    std::string name;
    properties.at("name").GetString(name);
    // CDATA sections and plain text in one value are joined, giving "abc".
    EXPECT_EQ(name, "abc");
    z::ColorRGBA color;
    properties.at("color").GetColor(color);
    EXPECT_EQ(color.r, 1.0f);
    // A color given only r keeps it, and the missing components, alpha included, read as 0.
    EXPECT_EQ(color.a, 0.0f);
    // A rectangle without "h" leaves the frame as the constructor made it.
    EXPECT_EQ(fader->GetFrame(), z::Rectangle<float>(0.0f, 0.0f, 10.0f, 10.0f));
    z::Rectangle<float> box;
    properties.at("box").GetRectangle(box);
    EXPECT_EQ(box, z::Rectangle<float>(1.0f, 2.0f, 3.0f, 4.0f));
}

TEST_F(BVDocumentNodeReaderTest, Values)
{
    Poco::AutoPtr<BVControl> fader = Read(R"(<node type='FADER'><values>
        <value><key>x</key><locked>1</locked><lockedDefaultCurrent>1</lockedDefaultCurrent>
               <default><![CDATA[0.25]]></default><defaultPull>150</defaultPull></value>
        <value><key>touch</key><defaultPull>-5</defaultPull></value>
        <value><key>nothere</key><default>1</default></value>
        </values></node>)");
    const BVValueMap& values = fader->GetOwnValueMap();
    // A key the fader has no value for is dropped.
    EXPECT_EQ(values.count("nothere"), 0u);
    const BVValue& x = values.at("x");
    EXPECT_TRUE(x.locked);
    EXPECT_TRUE(x.lockedDefaultCurrent);
    EXPECT_FLOAT_EQ(x.GetFloat(BVValue::DEFAULT), 0.25f);
    // Reading a default also sets the current value to it.
    EXPECT_FLOAT_EQ(x.GetFloat(BVValue::CURRENT), 0.25f);
    // defaultPull is clamped to the 0 to 100 range, so 150 becomes 100 and -5 becomes 0.
    EXPECT_EQ(x.defaultPull, 100);
    EXPECT_EQ(values.at("touch").defaultPull, 0);
}

TEST_F(BVDocumentNodeReaderTest, ConnectionTexts)
{
    // Digits align to the right end of the five OSC flags: "0" clears only the last one and leaves
    // the others at their default of 1; "1111111" keeps its last five digits; empty text keeps all
    // five at 1.
    const std::pair<const char*, const char*> cases[] = {
        {"10000", "10000"}, {"00001", "00001"}, {"1111111", "11111"}, {"0", "11110"}, {"", "11111"}};
    for (const auto& [text, expected] : cases)
    {
        Poco::AutoPtr<BVControl> control =
            Read(Messages(std::string("<osc><connections>") + text + "</connections></osc>"));
        EXPECT_EQ(control->GetOSCMessages().at(0)->connections.ToString(), expected) << text;
    }
    Poco::AutoPtr<BVControl> pad = Read(Messages("<gamepad><connections>01110</connections></gamepad>"));
    // Gamepad messages have four flags, so "01110" keeps its last four digits, "1110".
    EXPECT_EQ(pad->GetGamePadMessages().at(0)->connections.ToString(), "1110");
}

TEST_F(BVDocumentNodeReaderTest, MIDIMessages)
{
    Poco::AutoPtr<BVControl> control = Read(Messages(R"(
        <midi><enabled>0</enabled><feedback>true</feedback>
          <triggers><trigger><var>x</var><condition>rise</condition></trigger>
                    <trigger><var>x</var><condition>FALL</condition></trigger>
                    <trigger><var></var><condition>ANY</condition></trigger></triggers>
          <message><type>CONTROLCHANGE</type><channel>2</channel><data1>7</data1><data2>99</data2></message>
          <values><value><type>value</type><key>x</key><scaleMin>4294967295</scaleMin><scaleMax>3</scaleMax></value>
                  <value><type>INDEX</type></value><value/><value><type>VALUE</type></value></values></midi>
        <midi><message><type>UNKNOWN</type></message></midi>
        <midi><message><type>SYSTEMEXCLUSIVE</type><sysex>F0 01 02 F7</sysex></message></midi>
        <midi><message><type>SYSTEMEXCLUSIVE</type></message></midi>)"));
    const auto& midi = control->GetMIDIMessages();
    ASSERT_EQ(midi.size(), 4u);
    EXPECT_FALSE(midi[0]->enabled);
    // send keeps its default of true, while feedback accepts the word "true".
    EXPECT_TRUE(midi[0]->send);
    EXPECT_TRUE(midi[0]->feedback);
    ASSERT_EQ(midi[0]->triggers.size(), 1u);
    // Conditions are matched without regard to case, a second trigger on the same variable
    // replaces the first, and a trigger with an empty variable is dropped.
    EXPECT_EQ(midi[0]->triggers.at("x"), BVTriggerCondition::FALL);
    EXPECT_EQ(midi[0]->message, z::MIDIMessage(2, z::MIDIMessageType::CONTROLCHANGE, 7, 99));
    EXPECT_EQ(midi[0]->values[0].type, BVMessagePartial::VALUE);
    EXPECT_EQ(midi[0]->values[0].scaleMin, 0xFFFFFFFFu);
    // A scale bound of 4294967295 is stored unsigned and reads as -1 once cast to int.
    EXPECT_EQ(static_cast<int>(midi[0]->values[0].scaleMin), -1);
    EXPECT_EQ(midi[0]->values[0].scaleMax, 3u);
    EXPECT_EQ(midi[0]->values[1].type, BVMessagePartial::INDEX);
    // An INDEX value given no scaleMax gets 127.
    EXPECT_EQ(midi[0]->values[1].scaleMax, 127u);
    // An empty value element becomes a CONSTANT.
    EXPECT_EQ(midi[0]->values[2].type, BVMessagePartial::CONSTANT);
    EXPECT_EQ(midi[1]->message.type, 0);
    // Sysex hex digits separated by spaces are read as the four bytes.
    EXPECT_EQ(midi[2]->message.sysex, std::string("\xF0\x01\x02\xF7", 4));
    EXPECT_EQ(midi[3]->message.type, z::MIDIMessageType::SYSTEMEXCLUSIVE);
    // A system-exclusive message without a sysex element keeps its type, and its data stays empty.
    EXPECT_TRUE(midi[3]->message.sysex.empty());
}

TEST_F(BVDocumentNodeReaderTest, OSCAndGamePadMessages)
{
    Poco::AutoPtr<BVControl> control = Read(Messages(R"(
        <gamepad><type>button_a</type><conversion>integer</conversion><scaleMin>-1</scaleMin>
                 <targetType>PROPERTY</targetType><targetVar>frame.x</targetVar></gamepad>
        <osc><send>0</send><path><partial><value>/a</value></partial></path>
             <arguments><partial><type>VALUE</type><conversion>FLOAT</conversion><value>x</value>
                        <scaleMin>1,000.5</scaleMin><scaleMax>oops</scaleMax></partial></arguments></osc>
        <gamepad><type>BUTTON_GUIDE</type></gamepad>)"));
    ASSERT_EQ(control->GetOSCMessages().size(), 1u);
    const BVOSCMessageDesc& osc = *control->GetOSCMessages()[0];
    EXPECT_FALSE(osc.send);
    ASSERT_EQ(osc.path.size(), 1u);
    EXPECT_EQ(osc.path[0].type, BVMessagePartial::CONSTANT);
    // A path partial without type or conversion gets CONSTANT and BOOLEAN.
    EXPECT_EQ(osc.path[0].conversion, BVProperty::BOOLEAN);
    EXPECT_EQ(osc.path[0].value, "/a");
    ASSERT_EQ(osc.arguments.size(), 1u);
    EXPECT_EQ(osc.arguments[0].conversion, BVProperty::FLOAT);
    EXPECT_FLOAT_EQ(osc.arguments[0].scaleMin, 1000.5f);
    // "1,000.5" reads as 1000.5, while the unreadable "oops" leaves scaleMax at its default of 1.
    EXPECT_FLOAT_EQ(osc.arguments[0].scaleMax, 1.0f);

    const auto& pads = control->GetGamePadMessages();
    ASSERT_EQ(pads.size(), 2u);
    // Gamepad input names and conversions are matched without regard to case.
    EXPECT_EQ(pads[0]->input, z::GamePadInput::BUTTON_A);
    EXPECT_EQ(pads[0]->conversion, BVProperty::INTEGER);
    EXPECT_FLOAT_EQ(pads[0]->scaleMin, -1.0f);
    EXPECT_EQ(pads[0]->targetType, BVMessagePartial::PROPERTY);
    EXPECT_EQ(pads[0]->targetVar, "frame.x");
    EXPECT_EQ(static_cast<int>(pads[1]->input), 21);
    // A pad given only its input keeps the default conversion and target type.
    EXPECT_EQ(pads[1]->conversion, BVProperty::BOOLEAN);
    EXPECT_EQ(pads[1]->targetType, BVMessagePartial::CONSTANT);
}

TEST_F(BVDocumentNodeReaderTest, LocalMessagesByVersion)
{
    const std::string node = Messages(R"(<local><var>x</var><condition>RISE</condition>
        <triggers><trigger><var>y</var><condition>FALL</condition></trigger></triggers>
        <type>PROPERTY</type><value>name</value><conversion>STRING</conversion>
        <dstType>VALUE</dstType><dstVar>x</dstVar><dstID>target</dstID></local>)");

    // Version 1 takes its single trigger from var and condition, and its source as the VALUE of
    // that variable; the triggers, type and value elements are not used.
    Poco::AutoPtr<BVControl> early = Read(node, 1);
    const BVLocalMessageDesc& old = *early->GetLocalMessages().at(0);
    ASSERT_EQ(old.triggers.size(), 1u);
    EXPECT_EQ(old.triggers.at("x"), BVTriggerCondition::RISE);
    EXPECT_EQ(old.source.type, BVMessagePartial::VALUE);
    EXPECT_EQ(old.source.value, "x");

    // From version 2 on, including the newer 5, the triggers element and the type, value and
    // conversion elements are used instead.
    for (int version : {2, 3, 4, 5})
    {
        Poco::AutoPtr<BVControl> later = Read(node, version);
        const BVLocalMessageDesc& local = *later->GetLocalMessages().at(0);
        ASSERT_EQ(local.triggers.size(), 1u);
        EXPECT_EQ(local.triggers.at("y"), BVTriggerCondition::FALL);
        EXPECT_EQ(local.source.type, BVMessagePartial::PROPERTY);
        EXPECT_EQ(local.source.value, "name");
        EXPECT_EQ(local.source.conversion, BVProperty::STRING);
        EXPECT_EQ(local.dstVar, "x");
        EXPECT_EQ(local.dstID, "target");
        // After reading, dstID is still text and no target is set; targets are found only by
        // ResolveLocalTargets.
        EXPECT_FALSE(local.GetTarget());
    }
}

TEST_F(BVDocumentNodeReaderTest, ChildrenAndTheIDTable)
{
    Poco::AutoPtr<BVControl> root = Read(R"(<node ID='root' type='GROUP'><children>
        <node ID='dup' type='FADER'/><node ID='dup' type='BUTTON'/>
        <node ID='pager' type='PAGER'><children><node type='GROUP'/><node type='FADER'/></children></node>
        <node ID='fader' type='FADER'><children><node ID='lost' type='BUTTON'/></children></node>
        <node ID='src' type='BUTTON'><messages><local><dstID>dup</dstID></local>
                                              <local><dstID>nowhere</dstID></local></messages></node>
        </children></node>)");
    // Both 'dup' nodes are kept as children, so the root has five.
    ASSERT_EQ(root->GetChildren().size(), 5u);
    // The pager keeps one of its two children, and the fader's child is dropped.
    EXPECT_EQ(root->GetChildren()[2]->GetChildren().size(), 1u);
    EXPECT_TRUE(root->GetChildren()[3]->GetChildren().empty());

    loader.ResolveLocalTargets(*root);
    const auto& locals = root->GetChildren()[4]->GetLocalMessages();
    // The node read last under an identifier wins.
    ASSERT_TRUE(locals[0]->GetTarget());
    EXPECT_EQ(locals[0]->GetTarget()->GetType(), BVControlType::BUTTON);
    // Resolving a target empties dstID, while an unresolved one keeps its text.
    EXPECT_TRUE(locals[0]->dstID.empty());
    EXPECT_FALSE(locals[1]->GetTarget());
    EXPECT_EQ(locals[1]->dstID, "nowhere");
}

TEST_F(BVDocumentNodeReaderTest, DeepNestingIsReadWholeOrRefused)
{
    // Controls nested levels deep, each named after its level; the deepest one a fader.
    const auto nested = [](int levels) {
        std::string text;
        for (int i = 1; i < levels; ++i)
            text += "<node type='GROUP'><properties><property type='s'><key>name</key><value>" + std::to_string(i) +
                    "</value></property></properties><children>";
        text += "<node type='FADER'/>";
        for (int i = 1; i < levels; ++i)
            text += "</children></node>";
        return text;
    };

    // Every level but the deepest holds one group; each is checked down the chain until the fader,
    // which has no children.
    Poco::AutoPtr<BVControl> control = Read(nested(1000));
    int levels = 1;
    while (!control->GetChildren().empty())
    {
        EXPECT_EQ(control->GetName(), std::to_string(levels));
        // Copied first: assigning releases the parent that owns the child list.
        const Poco::AutoPtr<BVControl> child = control->GetChildren().front();
        control = child;
        ++levels;
    }
    EXPECT_EQ(levels, 1000);
    EXPECT_EQ(control->GetType(), BVControlType::FADER);
    // The tree is released and the identifier table cleared before the refused read fills it
    // again.
    control = nullptr;
    loader.ClearIDTable();

    try
    {
        // One level over the control limit throws DataFormatException from ReadNode, with the
        // limit named in the message.
        Read(nested(kMaxControlDepth + 1));
        ADD_FAILURE() << "no error";
    }
    catch (const Poco::DataFormatException& e)
    {
        EXPECT_EQ(e.message(), "controls nested deeper than " + std::to_string(kMaxControlDepth));
    }
}
