/*
 * Tests for the mapping section of the editor panel, which lists a control's MIDI, OSC, local and
 * game pad messages in one panel list per kind. The fixture shows the section in a window with
 * fader1 and hands the base class a callback that calls the section's Refresh. Tests add OSC
 * messages with AddPanelOSC, select, call Refresh, then inspect, click or drag panel headers or
 * capture pixels. They check the stored messages and undo steps.
 */
#include "BVEditorPanelMapping.h"

#include "PanelWindowTestSupport.h"

#include "BVGamePadMessageDesc.h"
#include "BVLocalMessageDesc.h"
#include "BVMIDIMessageDesc.h"
#include "BVOSCMessageDesc.h"
#include "BVPanelMenus.h"

#include "z_GUIButton.h"
#include "z_GUILabel.h"
#include "z_GUIMenu.h"
#include "z_GUIPanelList.h"

#include <gtest/gtest.h>

namespace
{

using namespace quorbel::test;

// Builds an OSC message whose path is one constant string part holding address. It appends the
// message straight to the control's list, with no undo step, and returns it.
Poco::AutoPtr<BVOSCMessageDesc> AddPanelOSC(BVControl& control, const std::string& address)
{
    Poco::AutoPtr<BVOSCMessageDesc> m = new BVOSCMessageDesc;
    m->path.push_back(BVMessagePartial(BVMessagePartial::CONSTANT, address, BVProperty::STRING));
    control.GetOSCMessages().push_back(m);
    return m;
}

class BVEditorPanelMappingTest : public PanelWindowTest
{
protected:
    void SetUp() override
    {
        PanelWindowTest::SetUp();
        fader = AddControl(BVControlType::FADER, "fader1");
        section = Show(new BVEditorPanelMapping(EditorHost()), float(kWidth), float(kHeight));
        section->release();
        // Gives the base class a way to refresh the section.
        refresh = [this] { section->Refresh(); };
    }

    // GetList's result is dereferenced, so the OSC list must exist.
    z::GUIPanelList& OSCList() { return *section->GetList(BVEditorPanelMapping::OSC); }

    // Reads the first path part of each message, which AddPanelOSC fills with the address.
    std::vector<std::string> OSCAddresses() const
    {
        std::vector<std::string> addresses;
        for (const auto& m : fader->GetOSCMessages())
            addresses.push_back(m->path.front().value);
        return addresses;
    }

    Poco::AutoPtr<BVControl> fader;
    BVEditorPanelMapping* section = nullptr;
};

TEST_F(BVEditorPanelMappingTest, PanelsFollowTheFirstSelectedControlAndStayWithPositions)
{
    AddPanelOSC(*fader, "/a");
    AddPanelOSC(*fader, "/b");
    Poco::AutoPtr<BVControl> one = AddControl(BVControlType::BUTTON, "button1");
    AddPanelOSC(*one, "/one");
    Poco::AutoPtr<BVControl> three = AddControl(BVControlType::BUTTON, "button2");
    for (const char* address : {"/x", "/y", "/z"})
        AddPanelOSC(*three, address);

    // With fader and button1 selected, two OSC panels show, matching fader's two messages, so the
    // section follows the first selected control. Lists of kinds with no messages stay hidden.
    Select({fader, one});
    section->Refresh();
    for (auto kind : {BVEditorPanelMapping::MIDI, BVEditorPanelMapping::LOCAL, BVEditorPanelMapping::GAMEPAD})
        EXPECT_FALSE(section->GetList(kind)->GetFlag(z::GUIViewFlag::VISIBLE));
    ASSERT_TRUE(OSCList().GetFlag(z::GUIViewFlag::VISIBLE));
    ASSERT_EQ(OSCList().GetPanelCount(), 2u);
    for (std::uint64_t i = 0; i < 2; ++i)
    {
        EXPECT_FALSE(OSCList().IsPanelExpanded(i));
        const auto* header = dynamic_cast<z::GUIPanelHeader*>(OSCList().GetPanelHeader(i));
        ASSERT_NE(header, nullptr);
        const std::string text = fader->GetOSCMessages()[i]->GetText(fader.get());
        // Each header title is expected to wrap the message's own text in the escapes shown. The
        // remove button's "index" property must equal its panel position.
        EXPECT_EQ(header->titleLabel->GetText(), "OSC  \x1b"
                                                 "cffffff77\x1b" +
                                                     text +
                                                     "\x1b"
                                                     "c\x1b");
        z::GUIView* remove = header->FindView("buttonContainer")->FindView("rem_osc");
        ASSERT_NE(remove, nullptr);
        EXPECT_EQ(remove->properties.at("index").convert<std::uint64_t>(), i);
    }

    // Panel 1 keeps its own state across selections.
    OSCList().ExpandPanel(1, true, false);
    Select({one});
    section->Refresh();
    EXPECT_EQ(OSCList().GetPanelCount(), 2u);
    EXPECT_TRUE(OSCList().GetPanelHeader(0)->parent->GetFlag(z::GUIViewFlag::VISIBLE));
    EXPECT_FALSE(OSCList().GetPanelHeader(1)->parent->GetFlag(z::GUIViewFlag::VISIBLE));
    Select({three});
    section->Refresh();
    EXPECT_EQ(OSCList().GetPanelCount(), 3u);
    EXPECT_TRUE(OSCList().IsPanelExpanded(1));
    EXPECT_FALSE(OSCList().IsPanelExpanded(2));

    // With no document every panel is hidden. The document is then set back.
    Brev::SetDocument(nullptr);
    section->Refresh();
    for (std::uint64_t i = 0; i < 3; ++i)
        EXPECT_FALSE(OSCList().GetPanelHeader(i)->parent->GetFlag(z::GUIViewFlag::VISIBLE));
    Brev::SetDocument(document);
}

TEST_F(BVEditorPanelMappingTest, HeadersCarryTheirKindsColours)
{
    // One message of each kind, so each of the four lists has a header 0.
    fader->GetMIDIMessages().push_back(new BVMIDIMessageDesc(z::MIDIMessageType::CONTROLCHANGE));
    AddPanelOSC(*fader, "/a");
    fader->GetLocalMessages().push_back(new BVLocalMessageDesc);
    fader->GetGamePadMessages().push_back(new BVGamePadMessageDesc);
    Select({fader});
    section->Refresh();
    // The pointer away from the headers: a hovered header shows its hover colour.
    Hover(float(kWidth) - 2.0f, float(kHeight) - 2.0f);
    Frame(2);
    const Picture picture = Capture();
    const struct
    {
        BVEditorPanelMapping::Kind kind;
        std::uint32_t rgb;
    } cases[] = {{BVEditorPanelMapping::MIDI, 0x394c4c},
                 {BVEditorPanelMapping::OSC, 0x4c394c},
                 {BVEditorPanelMapping::LOCAL, 0x4c4c39},
                 {BVEditorPanelMapping::GAMEPAD, 0x3f3737}};
    // ok gathers every channel check, so the picture is saved only when some channel is off by
    // more than 1.
    bool ok = true;
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.rgb);
        z::GUIView* header = section->GetList(c.kind)->GetPanelHeader(0);
        // The bottom row, clear of the title and of the gloss, left of the remove button.
        const glm::vec2 p = header->ConvertToRoot(
            {header->frame.x + header->frame.w - 40.0f, header->frame.y + header->frame.h - 1.0f});
        // Four bytes per pixel, in rows of picture.width. Channels 0 to 2 are compared with the
        // high, middle and low bytes of rgb.
        const std::uint8_t* px = &picture.pixels[(std::size_t(p.y) * picture.width + std::size_t(p.x)) * 4];
        const int expected[3] = {int(c.rgb >> 16), int((c.rgb >> 8) & 0xff), int(c.rgb & 0xff)};
        for (int i = 0; i < 3; ++i)
        {
            EXPECT_NEAR(px[i], expected[i], 1) << "channel " << i;
            ok = ok && std::abs(px[i] - expected[i]) <= 1;
        }
    }
    if (!ok)
    {
        std::filesystem::create_directories(QUORBEL_TEST_ARTIFACTS_DIR);
        picture.Save(std::string(QUORBEL_TEST_ARTIFACTS_DIR) + "/BVEditorPanelMapping_headers.png");
    }
}

TEST_F(BVEditorPanelMappingTest, DraggingAHeaderMovesTheMessageAsOneStep)
{
    for (const char* address : {"/a", "/b", "/c"})
        AddPanelOSC(*fader, address);
    Select({fader});
    section->Refresh();
    Frame(2);
    // Header 2 is dragged upward in eight moves to 4 pixels above header 0's centre, with a frame
    // after each so the list follows the drag. The drop puts /c first.
    const glm::vec2 from = Centre(OSCList().GetPanelHeader(2));
    const glm::vec2 to = Centre(OSCList().GetPanelHeader(0));
    Press(from.x, from.y);
    for (int i = 1; i <= 8; ++i)
    {
        MoveTo(from.x, from.y + (to.y - 4.0f - from.y) * float(i) / 8.0f);
        Frame();
    }
    Release(from.x, to.y - 4.0f);
    Frame();
    // The reorder is one step, and undoing it restores a, b, c.
    EXPECT_EQ(OSCAddresses(), (std::vector<std::string>{"/c", "/a", "/b"}));
    EXPECT_EQ(Steps(), 1u);
    document->undoManager.Undo();
    EXPECT_EQ(OSCAddresses(), (std::vector<std::string>{"/a", "/b", "/c"}));
}

TEST_F(BVEditorPanelMappingTest, RemovingAsksThroughTheConfirmationMenu)
{
    AddPanelOSC(*fader, "/a");
    AddPanelOSC(*fader, "/b");
    Select({fader});
    section->Refresh();
    OSCList().ExpandPanel(0, true, false);
    Frame(2);
    z::GUIView* remove = OSCList().GetPanelHeader(0)->FindView("buttonContainer")->FindView("rem_osc");
    // The remove click is expected to open this menu as the only popup.
    z::GUIMenu* menu = BVGetConfirmationMenu();

    // Closing the menu any other way removes nothing.
    ClickView(remove);
    ASSERT_EQ(gui->GetPopups().size(), 1u);
    EXPECT_EQ(menu->GetItemText(0), "Delete Message...");
    // A click in the bottom-left corner, away from the menu, dismisses it. No popup is left, both
    // messages remain, and no step is recorded.
    Click(5.0f, float(kHeight) - 5.0f);
    Frame();
    EXPECT_TRUE(gui->GetPopups().empty());
    EXPECT_EQ(OSCAddresses().size(), 2u);
    EXPECT_EQ(Steps(), 0u);

    ClickView(remove);
    ASSERT_EQ(gui->GetPopups().size(), 1u);
    // Item 2 is the row that confirms. The first message goes, as one step.
    ClickView(menu->GetItems()[2].row);
    EXPECT_EQ(OSCAddresses(), (std::vector<std::string>{"/b"}));
    EXPECT_EQ(Steps(), 1u);
    // Panel 0 shows the former second message and keeps its own expanded state.
    EXPECT_TRUE(OSCList().IsPanelExpanded(0));
    // With one message left, panel 1 is hidden.
    EXPECT_FALSE(OSCList().GetPanelHeader(1)->parent->GetFlag(z::GUIViewFlag::VISIBLE));
    document->undoManager.Undo();
    EXPECT_EQ(OSCAddresses(), (std::vector<std::string>{"/a", "/b"}));
}

} // namespace
