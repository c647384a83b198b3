/*
 * Tests of BVLegacyControlConverter, which maps single legacy controls into the new document. Each
 * test writes one control "c" at x 10, y 20, w 100, h 50 on page "p" of a 320 × 480 layout, loads
 * it vertically or horizontally, and checks the converted control's type, frame, orientation,
 * properties, addresses, MIDI and local messages and scripts. The fixture applies no options by
 * default; tests that need touch, classic style or local feedback apply their own before
 * converting. The document of the latest conversion stays in a static member, so root and pager
 * checks refer to that conversion.
 */
#include "BVLegacyControlConverter.h"

#include "BVLegacyScripts.h"
#include "BVLegacyTestSupport.h"
#include "BVLocalMessageDesc.h"
#include "BVMIDIMessageDesc.h"

#include "LogCapture.h"

#include <gtest/gtest.h>

namespace
{

using namespace legacy_test;
using O = z::Orientation;

// Mode 3 with these sizes makes the root 480 wide and 320 high. The horizontal variant swaps them
// back.
const char* const kVertical = "mode=\"3\" w=\"320\" h=\"480\"";
const char* const kHorizontal = "mode=\"3\" w=\"320\" h=\"480\" orientation=\"horizontal\"";

class BVLegacyControlConverterTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Options::None().Apply();
    }

    void TearDown() override
    {
        RemoveOptions();
    }

    // The single control "c" of a one-page layout.
    static Control Convert(const std::string& attributes, bool vertical, const std::string& children = "")
    {
        // Wraps the attributes and children in one control element with a fixed frame, then loads
        // it as a single-page layout.
        document = LoadXML(OnePage("<control name=\"c\" x=\"10\" y=\"20\" w=\"100\" h=\"50\" " + attributes + ">" +
                                       children + "</control>",
                                   vertical ? kVertical : kHorizontal));
        return Find(document, "c");
    }

    // Holds the latest loaded document so that the control returned by Convert belongs to a live
    // document. Each Convert replaces it.
    static inline Document document;
};

TEST_F(BVLegacyControlConverterTest, VerticalLayoutsTurnTheFrame)
{
    const Control vertical = Convert("type=\"faderh\"", true);
    ASSERT_TRUE(vertical);
    // The vertical header's w of 320 becomes the root height.
    EXPECT_EQ(document->root->GetFrame().h, 320.0f);
    const z::Rectangle<float> frame = vertical->GetFrame();
    // Traced turn: x takes the old y (20), y is 320 - 10 - 100 - 40 = 170, and w and h swap to 50
    // and 100.
    EXPECT_EQ(frame.x, 20.0f);
    EXPECT_EQ(frame.y, 170.0f);
    EXPECT_EQ(frame.w, 50.0f);
    EXPECT_EQ(frame.h, 100.0f);

    const z::Rectangle<float> kept = Convert("type=\"faderh\"", false)->GetFrame();
    EXPECT_EQ(kept.x, 10.0f);
    EXPECT_EQ(kept.y, 20.0f);
    EXPECT_EQ(kept.w, 100.0f);
    EXPECT_EQ(kept.h, 50.0f);
}

TEST_F(BVLegacyControlConverterTest, OrientationFollowsTypeInversionAndLayout)
{
    struct Case
    {
        const char* attributes;
        int horizontal;
        int vertical;
    };
    // In every case, the vertical value is the horizontal one turned a quarter: EAST becomes
    // NORTH, NORTH becomes WEST, WEST becomes SOUTH and SOUTH becomes EAST. For xy, inverting y
    // gives NORTH, inverting x gives SOUTH, and both give WEST; "1" and "yes" count as true.
    const Case cases[] = {
        {"type=\"rotaryh\"", O::EAST, O::NORTH},
        {"type=\"rotaryv\"", O::NORTH, O::WEST},
        {"type=\"faderh\"", O::EAST, O::NORTH},
        {"type=\"faderh\" inverted=\"true\"", O::WEST, O::SOUTH},
        {"type=\"faderv\"", O::SOUTH, O::EAST},
        {"type=\"faderv\" inverted=\"true\"", O::NORTH, O::WEST},
        {"type=\"multifaderv\" inverted=\"true\"", O::NORTH, O::WEST},
        {"type=\"labelh\"", O::NORTH, O::WEST},
        {"type=\"timeh\"", O::NORTH, O::WEST},
        {"type=\"batteryv\"", O::EAST, O::NORTH},
        {"type=\"labelv\"", O::EAST, O::NORTH},
        {"type=\"xy\"", O::EAST, O::NORTH},
        {"type=\"xy\" inverted_y=\"true\"", O::NORTH, O::WEST},
        {"type=\"xy\" inverted_x=\"true\"", O::SOUTH, O::EAST},
        {"type=\"xy\" inverted_x=\"1\" inverted_y=\"yes\"", O::WEST, O::SOUTH},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(OrientationOf(Convert(c.attributes, false)), c.horizontal) << c.attributes;
        EXPECT_EQ(OrientationOf(Convert(c.attributes, true)), c.vertical) << c.attributes;
    }
    // Faders carry the inversion only in their orientation.
    EXPECT_EQ(Convert("type=\"faderv\" inverted=\"true\"", false)->GetProperties().count("inverted"), 0u);
    EXPECT_TRUE(Convert("type=\"rotaryh\" inverted=\"true\"", false)->GetPropertyBool("inverted", false));
}

TEST_F(BVLegacyControlConverterTest, TypesGetTheirProperties)
{
    const Control toggle = Convert("type=\"toggle\"", false);
    EXPECT_EQ(toggle->GetType(), BVControlType::BUTTON);
    EXPECT_EQ(toggle->GetPropertyInt("buttonType", -1), 1);
    EXPECT_TRUE(toggle->GetPropertyBool("outline", false));

    const Control push = Convert("type=\"push\" velocity=\"true\" velocity_invert=\"true\"", false);
    EXPECT_EQ(push->GetPropertyInt("buttonType", -1), 0);
    EXPECT_FALSE(push->GetPropertyBool("outline", true));
    EXPECT_TRUE(push->GetPropertyBool("valuePosition", false));
    // velocity_invert turns the push button to SOUTH.
    EXPECT_EQ(OrientationOf(push), O::SOUTH);

    const Control led = Convert("type=\"led\"", false);
    EXPECT_EQ(led->GetPropertyInt("shape", -1), 2);
    EXPECT_FALSE(led->GetPropertyBool("interactive", true));

    const Control encoder = Convert("type=\"encoder\"", false);
    EXPECT_EQ(encoder->GetType(), BVControlType::ENCODER);
    EXPECT_EQ(encoder->GetPropertyInt("cursorDisplay", -1), 1);

    // centered starts the radial value at 0.5 where the fader's starts at 0, response relative
    // maps to 1, and "pink" is checked only by its blue channel.
    const Control rotary = Convert("type=\"rotaryh\" centered=\"true\" response=\"relative\" color=\"pink\"", false);
    EXPECT_EQ(rotary->GetType(), BVControlType::RADIAL);
    EXPECT_EQ(rotary->GetPropertyInt("response", -1), 1);
    EXPECT_EQ(rotary->GetValueMap().at("x").GetFloat(BVValue::DEFAULT), 0.5f);
    z::ColorRGBA color;
    rotary->GetProperty("color").GetColor(color);
    EXPECT_FLOAT_EQ(color.b, 0.95f);

    const Control fader = Convert("type=\"faderv\" response=\"absolute\"", false);
    EXPECT_EQ(fader->GetPropertyInt("response", -1), 0);
    EXPECT_EQ(fader->GetPropertyInt("gridSteps", -1), 10);
    EXPECT_EQ(fader->GetValueMap().at("x").GetFloat(BVValue::DEFAULT), 0.0f);

    const Control xy = Convert("type=\"xy\" outline=\"false\" background=\"false\"", false);
    EXPECT_FALSE(xy->GetPropertyBool("outline", true));
    EXPECT_FALSE(xy->GetPropertyBool("background", true));
}

TEST_F(BVLegacyControlConverterTest, LabelsShowTheirTextClockOrBattery)
{
    // The label's one MIDI mapping targets var "x", which is carried into the "text" value.
    const Control label = Convert("type=\"labelh\" text=\"Hi there\" size=\"20\" color=\"orange\" outline=\"no\"",
                                  false, "<midi var=\"x\" type=\"0\" channel=\"1\" data1=\"9\" data2t=\"127\"/>");
    EXPECT_EQ(label->GetValueText("text"), "Hi there");
    EXPECT_EQ(label->GetPropertyInt("textSize", -1), 20);
    EXPECT_FALSE(label->GetPropertyBool("outline", true));
    z::ColorRGBA textColor;
    label->GetProperty("textColor").GetColor(textColor);
    // A label's colour attribute becomes its text colour; only the green channel is checked.
    EXPECT_FLOAT_EQ(textColor.g, 0.63f);
    EXPECT_EQ(AddressesOf(*label), std::vector<std::string>{"/p/c"});
    // A label only receives, on its default address.
    EXPECT_FALSE(label->GetOSCMessages()[0]->send);
    ASSERT_EQ(label->GetMIDIMessages().size(), 1u);
    // Position 2 of the MIDI values maps the "text" value over the range 0 to 1.
    EXPECT_EQ(label->GetMIDIMessages()[0]->values[2], (BVMIDIValue{BVMessagePartial::VALUE, "text", 0, 1}));
    EXPECT_FALSE(label->GetMIDIMessages()[0]->send);

    const Control clock = Convert("type=\"timeh\"", false);
    EXPECT_EQ(clock->GetValueText("text"), "00:00");
    EXPECT_EQ(clock->GetScript(), BVLegacyScripts::TimeScript(false));
    // The clock is driven by its script and takes no OSC message.
    EXPECT_TRUE(clock->GetOSCMessages().empty());
    // seconds="true" adds a seconds field to the initial text.
    EXPECT_EQ(Convert("type=\"timev\" seconds=\"true\"", false)->GetValueText("text"), "00:00:00");

    const Control battery = Convert("type=\"batteryh\"", false);
    EXPECT_EQ(battery->GetValueText("text"), "100%");
    EXPECT_EQ(battery->GetScript(), BVLegacyScripts::BatteryScript());
}

TEST_F(BVLegacyControlConverterTest, MessagesOfOneControlComeInOrder)
{
    Options options;
    options.touch = true;
    options.Apply();
    // The MIDI mappings are written in the order c, z, x to show that the converter reorders them
    // as x, z, c.
    const Control fader = Convert("type=\"faderh\" scalef=\"-1\" scalet=\"2\"", false,
                                  "<midi var=\"c\" type=\"0\" channel=\"1\" data1=\"3\"/>"
                                  "<midi var=\"z\" type=\"0\" channel=\"1\" data1=\"2\"/>"
                                  "<midi var=\"x\" type=\"0\" channel=\"1\" data1=\"1\"/>");
    // Order of the OSC addresses: the value, then z when touch is on, then visible, position x and
    // y, size w and h, and colour.
    EXPECT_EQ(AddressesOf(*fader),
              (std::vector<std::string>{"/p/c", "/p/c/z", "/p/c/visible", "/p/c/position/x", "/p/c/position/y",
                                        "/p/c/size/w", "/p/c/size/h", "/p/c/color"}));
    const BVMessagePartial& argument = fader->GetOSCMessages()[0]->arguments.at(0);
    EXPECT_EQ(argument.value, "x");
    // scalef and scalet become the argument's scale range, here -1 to 2.
    EXPECT_EQ(argument.scaleMin, -1.0f);
    EXPECT_EQ(argument.scaleMax, 2.0f);
    const auto& midi = fader->GetMIDIMessages();
    ASSERT_EQ(midi.size(), 3u);
    EXPECT_EQ(midi[0]->message.data1, 1);
    EXPECT_EQ(midi[1]->message.data1, 2);
    // The z (touch) mapping only sends and is not received.
    EXPECT_FALSE(midi[1]->receive);
    EXPECT_EQ(midi[2]->message.data1, 3);
    // The colour mapping only receives and does not send.
    EXPECT_FALSE(midi[2]->send);
    // The colour script tests the incoming status 176 and data1 3 from the c mapping, with 3
    // passed as the second argument, followed by the OSC colour script.
    EXPECT_EQ(fader->GetScript(), BVLegacyScripts::ColorMIDIScript("(msg[1] == 176 and msg[2] == 3)", 3) +
                                      BVLegacyScripts::ColorOSCScript());
}

TEST_F(BVLegacyControlConverterTest, PushTriggersFollowPressAndRelease)
{
    struct Case
    {
        const char* attributes;
        int trigger;
    };
    // sr="false" leaves only RISE, sp="false" leaves only FALL, and both off leave no trigger; -1
    // marks that last case.
    const Case cases[] = {{"", BVTriggerCondition::ANY},
                          {"sr=\"false\"", BVTriggerCondition::RISE},
                          {"sp=\"false\"", BVTriggerCondition::FALL},
                          {"sp=\"false\" sr=\"false\"", -1}};
    for (const Case& c : cases)
    {
        const Control push = Convert(std::string("type=\"push\" ") + c.attributes, false,
                                     "<midi var=\"x\" type=\"1\" channel=\"1\" data1=\"60\"/>");
        // The same trigger rule must hold for the OSC message and the MIDI message.
        for (const BVOSCMessageDesc::TriggerMap& triggers :
             {push->GetOSCMessages()[0]->triggers, push->GetMIDIMessages()[0]->triggers})
        {
            if (c.trigger < 0)
                EXPECT_TRUE(triggers.empty()) << c.attributes;
            else
                EXPECT_EQ(triggers.at("x"), c.trigger) << c.attributes;
        }
    }
}

TEST_F(BVLegacyControlConverterTest, PushWithLocalFeedbackOffBecomesTwoButtons)
{
    // This test needs the default options, not the fixture's empty set.
    Options().Apply();
    Convert("type=\"push\" local_off=\"true\"", false, "<midi var=\"x\" type=\"1\" channel=\"1\" data1=\"60\"/>");
    // Both buttons keep the name "c", so a recursive search by name finds the pair.
    const std::vector<Control> buttons = document->root->FindAllByName("c", true);
    ASSERT_EQ(buttons.size(), 2u);
    EXPECT_EQ(buttons[0]->GetParent(), buttons[1]->GetParent());
    EXPECT_NE(buttons[0]->GetID(), buttons[1]->GetID());
    // The first button is interactive and only sends. The second is not interactive and only
    // receives. Both carry the same number of OSC messages.
    EXPECT_TRUE(buttons[0]->GetPropertyBool("interactive", false));
    EXPECT_FALSE(buttons[1]->GetPropertyBool("interactive", true));
    for (const auto& message : buttons[0]->GetOSCMessages())
        EXPECT_FALSE(message->receive);
    for (const auto& message : buttons[0]->GetMIDIMessages())
        EXPECT_TRUE(message->send && !message->receive);
    for (const auto& message : buttons[1]->GetOSCMessages())
        EXPECT_FALSE(message->send);
    for (const auto& message : buttons[1]->GetMIDIMessages())
        EXPECT_TRUE(!message->send && message->receive);
    EXPECT_EQ(buttons[1]->GetOSCMessages().size(), buttons[0]->GetOSCMessages().size());
}

TEST_F(BVLegacyControlConverterTest, MultiFaderIsAGridOfCells)
{
    std::string mappings;
    for (int i = 1; i <= 8; ++i)
        mappings += "<midi var=\"x" + std::to_string(i) + "\" type=\"0\" channel=\"2\" data1=\"" +
                    std::to_string(9 + i) + "\" data2t=\"100\"/>";
    mappings += "<midi var=\"z\" type=\"0\" channel=\"2\" data1=\"1\"/>";
    const Control grid = Convert("type=\"multifaderh\" number=\"8\" centered=\"true\"", false, mappings);
    EXPECT_EQ(grid->GetType(), BVControlType::GRID);
    EXPECT_EQ(OrientationOf(grid), O::EAST);
    // A horizontal multifader is a grid one cell wide and eight cells high.
    EXPECT_EQ(grid->GetPropertyInt("gridX", -1), 1);
    EXPECT_EQ(grid->GetPropertyInt("gridY", -1), 8);
    ASSERT_EQ(grid->GetChildren().size(), 8u);
    for (const Control& cell : grid->GetChildren())
    {
        EXPECT_TRUE(cell->GetPropertyBool("centered", false));
        EXPECT_EQ(cell->GetValueMap().at("x").GetFloat(BVValue::DEFAULT), 0.5f);
    }
    // One OSC and one MIDI message for all cells: the index picks the address and data1.
    ASSERT_EQ(grid->GetOSCMessages().size(), 1u);
    const Control third = grid->GetChildren()[2];
    EXPECT_EQ(AddressOf(*third, *grid->GetOSCMessages()[0]), "/p/c/3");
    ASSERT_EQ(grid->GetMIDIMessages().size(), 2u);
    // One MIDI message maps the cell index to data1, starting from 10 at index 0 and 11 at index
    // 1. Cell index 2 therefore builds data1 12, which matches x3.
    EXPECT_EQ(grid->GetMIDIMessages()[0]->values[1], (BVMIDIValue{BVMessagePartial::INDEX, "", 10, 11}));
    EXPECT_EQ(third->BuildMIDIMessage(*grid->GetMIDIMessages()[0]).data1, 12);
    // The z mapping becomes a second message on the "touch" value.
    EXPECT_EQ(grid->GetMIDIMessages()[1]->values[2].key, "touch");

    // Absurd counts are held to what a grid can have.
    EXPECT_EQ(Convert("type=\"multifaderv\" number=\"100000\"", false)->GetChildren().size(), 20u);
    EXPECT_EQ(Convert("type=\"multifaderv\" number=\"-5\"", false)->GetChildren().size(), 1u);
}

TEST_F(BVLegacyControlConverterTest, MultiToggleCellsDependOnTheLayoutOrientation)
{
    const Control vertical = Convert("type=\"multitoggle\" number_x=\"4\" number_y=\"2\" ex_mode=\"true\"", true);
    // Vertical layouts swap the counts to 2 × 4 and set start, order and naming to the values
    // checked.
    EXPECT_EQ(vertical->GetPropertyInt("gridX", -1), 2);
    EXPECT_EQ(vertical->GetPropertyInt("gridY", -1), 4);
    EXPECT_EQ(vertical->GetPropertyInt("gridStart", -1), 2);
    EXPECT_EQ(vertical->GetPropertyInt("gridOrder", -1), 1);
    EXPECT_EQ(vertical->GetPropertyInt("gridNaming", -1), 2);
    EXPECT_EQ(vertical->GetPropertyInt("gridType", -1), BVControlType::BUTTON);
    EXPECT_TRUE(vertical->GetPropertyBool("exclusive", false));
    ASSERT_EQ(vertical->GetChildren().size(), 8u);
    for (const Control& cell : vertical->GetChildren())
        EXPECT_EQ(cell->GetPropertyInt("buttonType", -1), 2);

    const Control horizontal = Convert("type=\"multipush\" number_x=\"4\" number_y=\"2\" ex_mode=\"true\"", false);
    // A freshly built grid supplies the default start and order that the horizontal conversion
    // must keep.
    const Control fresh = new BVControl(BVControlType::GRID, z::Rectangle<float>(0, 0, 1, 1), z::ColorRGBA());
    EXPECT_EQ(horizontal->GetPropertyInt("gridX", -1), 4);
    EXPECT_EQ(horizontal->GetPropertyInt("gridY", -1), 2);
    EXPECT_EQ(horizontal->GetPropertyInt("gridNaming", -1), 1);
    EXPECT_EQ(horizontal->GetPropertyInt("gridStart", -1), fresh->GetPropertyInt("gridStart", -2));
    EXPECT_EQ(horizontal->GetPropertyInt("gridOrder", -1), fresh->GetPropertyInt("gridOrder", -2));
    EXPECT_FALSE(horizontal->GetPropertyBool("exclusive", true));
    EXPECT_EQ(horizontal->GetChildren()[0]->GetPropertyInt("buttonType", -1), 0);
    // In the 4 × 2 grid, cell index 5 is the second column of the second row, giving "/p/c/2/2".
    EXPECT_EQ(AddressOf(*horizontal->GetChildren()[5], *horizontal->GetOSCMessages()[0]), "/p/c/2/2");
}

TEST_F(BVLegacyControlConverterTest, IrregularMultiToggleIsBrokenApart)
{
    quorbel::test::LogCapture log("bv.DocumentLoaderLegacy");
    // The data1 values 10 and 30 of x1 and x2, plus a colour mapping for cell 2, lead the
    // converter to split the grid into separate buttons.
    const Control group = Convert("type=\"multitoggle\" number_x=\"2\" number_y=\"2\" ex_mode=\"true\" "
                                  "osc_cs=\"/t\"",
                                  false,
                                  "<midi var=\"x1\" type=\"0\" channel=\"1\" data1=\"10\"/>"
                                  "<midi var=\"x2\" type=\"0\" channel=\"1\" data1=\"30\"/>"
                                  "<midi var=\"c2\" type=\"2\" channel=\"1\"/>"
                                  "<midi var=\"z\" type=\"0\" channel=\"1\" data1=\"1\"/>");
    EXPECT_EQ(group->GetType(), BVControlType::GROUP);
    EXPECT_FALSE(group->GetPropertyBool("interactive", true));
    EXPECT_FALSE(group->GetPropertyBool("background", true));
    EXPECT_TRUE(group->GetMIDIMessages().empty());
    EXPECT_EQ(group->GetScript(), BVLegacyScripts::ExclusiveParentScript());
    ASSERT_EQ(group->GetChildren().size(), 4u);
    // Addresses run with x first: 1/1, 2/1, 1/2, 2/2.
    const std::vector<std::string> addresses{"/t/1/1", "/t/2/1", "/t/1/2", "/t/2/2"};
    for (std::size_t i = 0; i < 4; ++i)
    {
        const Control cell = group->GetChildren()[i];
        ASSERT_EQ(cell->GetOSCMessages().size(), 1u);
        EXPECT_EQ(AddressOf(*cell, *cell->GetOSCMessages()[0]), addresses[i]);
        const std::string& script = cell->GetScript();
        // Every cell's script ends with the exclusive-child script that works with the group's
        // parent script.
        EXPECT_EQ(script.substr(script.size() - BVLegacyScripts::ExclusiveChildScript().size()),
                  BVLegacyScripts::ExclusiveChildScript());
    }
    EXPECT_EQ(group->GetChildren()[0]->GetMIDIMessages().at(0)->message.data1, 10);
    // Cell 2 (index 1) carries its value mapping and its colour mapping, and its script starts
    // with the colour handler.
    EXPECT_EQ(group->GetChildren()[1]->GetMIDIMessages().size(), 2u);
    EXPECT_EQ(group->GetChildren()[1]->GetScript(),
              BVLegacyScripts::ColorMIDIScript("msg[1] == 192", 2) + BVLegacyScripts::ExclusiveChildScript());
    EXPECT_EQ(group->GetChildren()[2]->GetMIDIMessages().size(), 0u);
    // The z touch mapping has no place in the split cells, and the converter logs this.
    EXPECT_TRUE(log.Contains("Cannot map MIDI 'Touch' message to broken apart Multi*Control!'"));
}

TEST_F(BVLegacyControlConverterTest, MultiXYIsAGroupOfFivePads)
{
    const Control group =
        Convert("type=\"multixy\" inverted_x=\"true\" outline=\"false\"", true,
                "<midi var=\"y2\" type=\"0\" channel=\"1\" data1=\"40\"/><midi var=\"z2\" type=\"0\" channel=\"1\"/>");
    EXPECT_EQ(group->GetType(), BVControlType::GROUP);
    EXPECT_FALSE(group->GetPropertyBool("outline", true));
    ASSERT_EQ(group->GetChildren().size(), 5u);
    for (std::size_t i = 0; i < 5; ++i)
    {
        const Control child = group->GetChildren()[i];
        // The children are named from "5" down to "1".
        const std::string k = std::to_string(5 - i);
        EXPECT_EQ(child->GetType(), BVControlType::XY);
        std::string name;
        child->GetProperty("name").GetString(name);
        EXPECT_EQ(name, k);
        EXPECT_EQ(child->GetFrame().w, group->GetFrame().w);
        EXPECT_EQ(OrientationOf(child), O::EAST);
        EXPECT_EQ(child->GetPropertyInt("linesDisplay", -1), 1);
        // Each pad gets the default address with its own name appended.
        EXPECT_EQ(AddressesOf(*child), std::vector<std::string>{"/p/c/" + k});
        // Vertical: x and y swap, so the arguments come as y, x.
        EXPECT_EQ(child->GetOSCMessages()[0]->arguments.at(0).value, "y");
        ASSERT_EQ(child->GetLocalMessages().size(), 1u);
        const BVLocalMessageDesc& local = *child->GetLocalMessages()[0];
        // The document resolved the identifier into the target: the child itself.
        EXPECT_EQ(local.GetTarget().get(), child.get());
        EXPECT_EQ(local.dstVar, "interactive");
        EXPECT_EQ(local.source.scaleMin, 1.0f);
        // The local message's source scale runs from 1 to -1.
        EXPECT_EQ(local.source.scaleMax, -1.0f);
    }
    // Child 2 gets "x" from the vertical layout's "y2", and its touch.
    const Control second = group->GetChildren()[3];
    ASSERT_EQ(second->GetMIDIMessages().size(), 2u);
    EXPECT_EQ(second->GetMIDIMessages()[0]->values[2].key, "x");
    EXPECT_FALSE(second->GetMIDIMessages()[0]->receive);
    EXPECT_EQ(second->GetMIDIMessages()[1]->values[2].key, "touch");
}

TEST_F(BVLegacyControlConverterTest, ClassicStyleTurnsGridLinesOff)
{
    Options options = Options::None();
    options.classic = true;
    options.Apply();
    const Control xy = Convert("type=\"xy\"", false);
    // Classic style turns off the xy grid lines, sets corner radius 3 and outline style 0, and
    // turns off the fader grid. The multipush grid keeps its 3 × 2 cell counts, and the pager also
    // gets corner radius 3.
    EXPECT_FALSE(xy->GetPropertyBool("gridX", true));
    EXPECT_FALSE(xy->GetPropertyBool("gridY", true));
    EXPECT_EQ(xy->GetPropertyFloat("cornerRadius", 0.0f), 3.0f);
    EXPECT_EQ(xy->GetPropertyInt("outlineStyle", -1), 0);
    EXPECT_FALSE(Convert("type=\"faderh\"", false)->GetPropertyBool("grid", true));
    const Control grid = Convert("type=\"multipush\" number_x=\"3\" number_y=\"2\"", false);
    EXPECT_EQ(grid->GetPropertyInt("gridX", -1), 3);
    EXPECT_EQ(grid->GetPropertyInt("gridY", -1), 2);
    EXPECT_EQ(Pager(document)->GetPropertyFloat("cornerRadius", 0.0f), 3.0f);
}

TEST_F(BVLegacyControlConverterTest, BadControlsAreSkippedOrImportedAsLabels)
{
    quorbel::test::LogCapture log("bv.DocumentLoaderLegacy");
    // Each frame is out of range; the bad control is skipped while the good one after it still
    // loads.
    for (const char* frame : {"x=\"1e30\"", "w=\"1e30\"", "h=\"-5\"", "y=\"-2e6\""})
    {
        const Document skipped = LoadXML(OnePage(std::string("<control name=\"bad\" type=\"faderh\" ") + frame +
                                                 "/><control name=\"good\" type=\"faderh\" w=\"10\" h=\"10\"/>"));
        ASSERT_TRUE(skipped);
        EXPECT_FALSE(Find(skipped, "bad")) << frame;
        EXPECT_TRUE(Find(skipped, "good"));
    }
    EXPECT_TRUE(log.Contains("Skipping control 'bad'"));

    // An unknown type imports as a label facing NORTH, and the type name is logged.
    const Control unknown = Convert("type=\"slider\" color=\"mauve\"", false);
    EXPECT_EQ(unknown->GetType(), BVControlType::LABEL);
    EXPECT_EQ(OrientationOf(unknown), O::NORTH);
    EXPECT_TRUE(log.Contains("unknown type 'slider'"));
    // A control without a type attribute also becomes a label.
    EXPECT_EQ(Convert("", false)->GetType(), BVControlType::LABEL);
}

}
