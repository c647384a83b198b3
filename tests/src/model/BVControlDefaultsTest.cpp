/*
 * Checks what a new control gets by default, and the helpers around it: type names, starting
 * frames, colours and numbered names, a pager's pages, default MIDI and OSC messages, finding and
 * cloning controls in a tree, and the panel selection. Each test runs against FakeAppServices with
 * a fresh document from SetUp. That document's per-type counters produce the numbered names, so
 * the order of CreateControl calls within a test fixes the expected numbers. Several tests clear
 * services.document midway to check what happens when no document is current.
 */
#include "BVControlDefaults.h"
#include "BVEnumTexts.h"

#include "BVControl.h"
#include "BVDocument.h"
#include "BVMIDIMessageDesc.h"
#include "BVOSCMessageDesc.h"
#include "FakeAppServices.h"

#include "z_MIDIMessage.h"

#include <gtest/gtest.h>

#include <Poco/Exception.h>

namespace
{

using Node = Poco::AutoPtr<BVControl>;

class BVControlDefaultsTest : public ::testing::Test
{
protected:
    // First: the controls reach it until they are gone.
    quorbel::test::FakeAppServices services;
    // A new document per test restarts every name counter, so the first fader of each test is
    // fader1.
    void SetUp() override { services.document = new BVDocument; }

    // Leaves no document current between tests.
    void TearDown() override { services.document = nullptr; }
};

TEST_F(BVControlDefaultsTest, TypeNames)
{
    // 55 and -1 match no listed type, and both are expected to fall back to BOX.
    const std::pair<int, const char*> names[] = {{0, "BOX"},      {1, "BUTTON"}, {2, "LABEL"},  {3, "TEXT"},
                                                 {4, "FADER"},    {5, "XY"},     {6, "RADIAL"}, {7, "ENCODER"},
                                                 {8, "RADAR"},    {9, "RADIO"},  {100, "GROUP"}, {101, "PAGER"},
                                                 {102, "GRID"},   {55, "BOX"},   {-1, "BOX"}};
    for (const auto& [type, name] : names)
        EXPECT_EQ(ControlTypeToString(static_cast<BVControlType::Type>(type)), name);
}

TEST_F(BVControlDefaultsTest, NewControlsGetSizeColourAndName)
{
    Node fader = CreateControl(BVControlType::FADER);
    EXPECT_EQ(fader->GetName(), "fader1");
    // A fader starts at the origin, 50 wide and 200 high.
    EXPECT_EQ(fader->GetFrame(), z::Rectangle<float>(0, 0, 50, 200));
    EXPECT_EQ(fader->GetPropertyString("color", ""), "FF0000FF");
    // Numbers count per type within the document, so the second fader becomes fader2.
    EXPECT_EQ(CreateControl(BVControlType::FADER)->GetName(), "fader2");
    EXPECT_EQ(CreateControl(BVControlType::GROUP)->GetPropertyString("color", ""), "404040FF");
    EXPECT_EQ(CreateControl(BVControlType::LABEL)->GetFrame(), z::Rectangle<float>(0, 0, 80, 25));

    // Without a current document, a new control is named by its type text instead of a numbered
    // name.
    services.document = nullptr;
    EXPECT_EQ(CreateControl(BVControlType::FADER)->GetName(), "FADER");
    // With no parent and no document, the fader is still expected to carry the name fader1.
    AssignNewControlName(nullptr, fader.get());
    EXPECT_EQ(fader->GetName(), "fader1");
}

TEST_F(BVControlDefaultsTest, PagerGetsThreePages)
{
    BVDocument& document = *services.document;
    Node pager = CreateControl(BVControlType::PAGER);
    // A pager is created with three pages already inside it.
    ASSERT_EQ(pager->GetChildren().size(), 3u);
    for (int i = 0; i < 3; ++i)
    {
        const Node& page = pager->GetChildren()[static_cast<size_t>(i)];
        // Pages are named and tab-labelled 1 to 3 by position, not by a counter.
        EXPECT_EQ(page->GetName(), std::to_string(i + 1));
        EXPECT_EQ(page->GetPropertyString("tabLabel", ""), std::to_string(i + 1));
        EXPECT_FALSE(page->GetPropertyBool("outline", true));
        EXPECT_EQ(page->GetPropertyString("color", ""), "00000000");
        EXPECT_EQ(page->GetPropertyString("tabColorOff", ""), "404040FF");
        EXPECT_EQ(page->GetPropertyString("textColorOn", ""), "FFFFFFFF");
    }
    EXPECT_EQ(pager->GetName(), "pager1");
    // group4 shows that making the three pages advanced the counter NextControlName uses for
    // groups, even though the pages were renamed 1 to 3.
    EXPECT_EQ(document.NextControlName(BVControlType::GROUP), "group4");
}

TEST_F(BVControlDefaultsTest, DefaultMIDIMessages)
{
    Node group = CreateControl(BVControlType::GROUP);
    for (int i = 0; i < 2; ++i)
        group->AddChild(CreateControl(BVControlType::BOX));
    Node fader = CreateControl(BVControlType::FADER);
    // As the group's third child, the fader sits at index 2, which the default message puts into
    // data1 below.
    group->AddChild(fader);
    AddNewControlMIDIMessages(fader);
    ASSERT_EQ(fader->GetMIDIMessages().size(), 1u);
    // x = 0.5 scaled to 0..127 is 63.5, which rounds to the 64 expected in data2.
    fader->SetValue("x", 0.5f, BVValueSource::SCRIPT);
    z::MIDIMessage message = fader->BuildMIDIMessage(*fader->GetMIDIMessages()[0]);
    EXPECT_EQ(message.type, z::MIDIMessageType::CONTROLCHANGE);
    EXPECT_EQ(message.channel, 0);
    EXPECT_EQ(message.data1, 2);
    EXPECT_EQ(message.data2, 64);
    // The default message is sent on any change of x.
    EXPECT_EQ(fader->GetMIDIMessages()[0]->triggers.at("x"), BVTriggerCondition::ANY);

    Node radio = CreateControl(BVControlType::RADIO);
    AddNewControlMIDIMessages(radio);
    // The radio's integer value 3 arrives in data2 unscaled.
    radio->SetValue("x", 3, BVValueSource::SCRIPT);
    EXPECT_EQ(radio->BuildMIDIMessage(*radio->GetMIDIMessages()[0]).data2, 3);

    Node xy = CreateControl(BVControlType::XY);
    AddNewControlMIDIMessages(xy);
    AddNewControlOSCMessages(xy);
    // An XY control gets one message per axis: x on channel 0, and y on channel 1 in the data2
    // field.
    ASSERT_EQ(xy->GetMIDIMessages().size(), 2u);
    EXPECT_EQ(xy->GetMIDIMessages()[0]->message.channel, 0);
    EXPECT_EQ(xy->GetMIDIMessages()[1]->message.channel, 1);
    EXPECT_EQ(xy->GetMIDIMessages()[1]->values[2].key, "y");
    ASSERT_EQ(xy->GetOSCMessages().size(), 1u);
    // Its single default OSC message carries both values as arguments.
    EXPECT_EQ(xy->GetOSCMessages()[0]->GetArgumentsText(), "x y");

    // Display and container types get no default messages at all.
    for (BVControlType::Type passive : {BVControlType::BOX, BVControlType::LABEL, BVControlType::TEXT, BVControlType::GROUP})
    {
        Node control = CreateControl(passive);
        AddNewControlMIDIMessages(control);
        AddNewControlOSCMessages(control);
        EXPECT_TRUE(control->GetMIDIMessages().empty() && control->GetOSCMessages().empty());
    }
    // A null control is refused with Poco's NullPointerException.
    EXPECT_THROW(NewControlMIDIMessage(Node()), Poco::NullPointerException);
}

TEST_F(BVControlDefaultsTest, DefaultOSCAddresses)
{
    BVDocument& document = *services.document;
    Node top = CreateControl(BVControlType::FADER);
    top->SetName("f1");
    document.root->AddChild(top);
    AddNewControlOSCMessages(top);
    // A top-level control's default address is a slash followed by its name.
    EXPECT_EQ(top->GetOSCMessages()[0]->GetPathText(top.get()), "/f1");

    Node group = CreateControl(BVControlType::GROUP);
    group->SetName("g1");
    document.root->AddChild(group);
    Node inner = CreateControl(BVControlType::FADER);
    inner->SetName("f1");
    group->AddChild(inner);
    AddNewControlOSCMessages(inner);
    // Inside a group, the address runs through each ancestor's name below the root.
    EXPECT_EQ(inner->GetOSCMessages()[0]->GetPathText(inner.get()), "/g1/f1");

    Node grid = CreateControl(BVControlType::GRID);
    document.root->AddChild(grid);
    // The grid's message is added before UpdateGrid, so that the layout copies it into each cell.
    AddNewControlOSCMessages(grid);
    grid->UpdateGrid();
    const Node& second = grid->GetChildren()[1];
    // The second cell is named "2", so its address appends that name to the grid's.
    EXPECT_EQ(second->GetOSCMessages()[0]->GetPathText(second.get()), "/grid1/2");
    // The grid's default argument is converted to a float.
    EXPECT_EQ(grid->GetOSCMessages()[0]->arguments[0].conversion, BVProperty::FLOAT);
}

TEST_F(BVControlDefaultsTest, ControlPathsAndCopies)
{
    std::vector<Node> top;
    for (int i = 0; i < 3; ++i)
        top.push_back(CreateControl(BVControlType::GROUP));
    Node middle = CreateControl(BVControlType::GROUP);
    Node deep = CreateControl(BVControlType::FADER);
    top[2]->AddChild(CreateControl(BVControlType::BOX));
    top[2]->AddChild(middle);
    middle->AddChild(deep);

    // The result pairs the index in the top-level list with child indices below it: deep is in
    // top[2], at child 1 (after the box), then child 0.
    EXPECT_EQ(FindControlPath(top, top[1]), (std::pair<int, std::vector<size_t>>{1, {}}));
    EXPECT_EQ(FindControlPath(top, deep), (std::pair<int, std::vector<size_t>>{2, {1, 0}}));
    // A control that is not in the tree gives -1.
    EXPECT_EQ(FindControlPath(top, CreateControl(BVControlType::BOX)).first, -1);

    // Cloning is deep: the top-level objects are new, and their subtrees keep their children.
    const std::vector<Node> copies = CloneControls(top);
    ASSERT_EQ(copies.size(), 3u);
    EXPECT_NE(copies[2], top[2]);
    EXPECT_EQ(copies[2]->GetChildren()[1]->GetChildren().size(), 1u);
    // A null entry throws, as with NewControlMIDIMessage.
    EXPECT_THROW(CloneControls({Node()}), Poco::NullPointerException);
}

TEST_F(BVControlDefaultsTest, PanelSelectionOpensGrids)
{
    BVDocument& document = *services.document;
    Node b1 = CreateControl(BVControlType::BUTTON);
    Node b2 = CreateControl(BVControlType::BUTTON);
    document.selection.AddAll({b1, b2});
    // Controls that are not grids come back as selected, in selection order.
    EXPECT_EQ(GetPanelSelection().GetControls(), (std::vector<Node>{b1, b2}));

    Node big = CreateControl(BVControlType::GRID);
    Node small = CreateControl(BVControlType::GRID);
    // A default grid is 2 by 2; setting gridY to 1 marks small as changed and leaves it with 2
    // cells.
    small->SetProperty("gridY", 1);
    document.selection.Clear();
    document.selection.AddAll({big, small});
    // When only grids are selected, the panel works on their cells: 4 from big plus 2 from small
    // makes 6.
    EXPECT_EQ(GetPanelSelection().GetControls().size(), 6u) << "a changed grid is laid out first";

    document.selection.Clear();
    document.selection.AddAll({big, b1});
    // A mixed selection is kept as it is, with the grid itself included.
    EXPECT_EQ(GetPanelSelection().GetControls(), (std::vector<Node>{big, b1}));

    services.document = nullptr;
    // With no current document, the panel selection is empty.
    EXPECT_TRUE(GetPanelSelection().GetControls().empty());
}

}
