/*
 * Tests the OSC mapping editor for a fader that has one OSC description whose address is the
 * constant "/a". As in the MIDI tests, handlers are reached by setting a widget and firing its own
 * event. ChooseAddItem goes through the shared add menu that a plus button opens. The tests cover
 * the connection toggles, the per-key trigger rows, and adding, selecting, moving and deleting
 * address and argument parts with their undo steps. They also cover sending the description to a
 * separate oscdump process over UDP.
 */
#include "BVMappingOSCView.h"

#include "PanelWindowTestSupport.h"
#include "RoutingTestSupport.h"

#include "BVMenuProperties.h"
#include "BVMenuValues.h"
#include "BVOSCMessageDesc.h"
#include "BVPanelMenus.h"

#include "z_GUIBubbleView.h"
#include "z_GUIButton.h"
#include "z_GUILabel.h"
#include "z_GUIMenu.h"
#include "z_GUIPopup.h"
#include "z_GUIStepper.h"
#include "z_GUITextField.h"

#include <gtest/gtest.h>

namespace
{

using namespace quorbel::test;

class BVMappingOSCViewTest : public PanelWindowTest
{
protected:
    void SetUp() override
    {
        PanelWindowTest::SetUp();
        fader = AddControl(BVControlType::FADER, "fader1");
        message = new BVOSCMessageDesc;
        message->path.push_back(BVMessagePartial(BVMessagePartial::CONSTANT, "/a", BVProperty::STRING));
        fader->GetOSCMessages().push_back(message);
        Select({fader});
        editor = Show(new BVMappingOSCView(EditorHost(), fader, message), float(kWidth), 420.0f);
        editor->release();
        refresh = [this] { editor->SetMessage(fader, message); };
    }

    // Looks at the parent row, because the editor hides whole rows rather than single widgets.
    bool Shown(const z::GUIView* widget) const { return widget->parent->GetFlag(z::GUIViewFlag::VISIBLE); }

    // The user's pick of an add-menu item.
    void ChooseAddItem(z::GUIButton* plus, const std::string& item)
    {
        // The release of the plus button opens the add menu.
        plus->pressedEvent.Notify(plus, false);
        z::GUIMenu* menu = BVMappingOSCView::GetAddMenu();
        // Exactly one popup must be open, and it must be the menu that GetAddMenu returns, so this
        // also checks that the menu is shared and not rebuilt.
        ASSERT_EQ(gui->GetPopups().size(), 1u);
        EXPECT_EQ(gui->GetPopups().front(), menu);
        menu->SetHighlightedItem(menu->IndexOfItem(item));
        menu->itemChosenEvent.Notify(menu, z::VoidEventArg());
        // Closing the popups lets the next call find exactly one popup again.
        gui->CloseAllPopups();
    }

    Poco::AutoPtr<BVControl> fader;
    Poco::AutoPtr<BVOSCMessageDesc> message;
    BVMappingOSCView* editor = nullptr;
};

TEST_F(BVMappingOSCViewTest, FromAllConnectionsANumberLeavesOnlyItsOwn)
{
    // A new description starts with all connections on and no single number lit.
    EXPECT_TRUE(editor->connections.all->IsOn());
    for (z::GUIButton* number : editor->connections.numbers)
        EXPECT_FALSE(number->IsOn());
    ClickView(editor->connections.numbers[1]);
    // Clicking a number while all are on replaces all with that one connection rather than adding
    // it.
    EXPECT_EQ(message->connections.ToString(), "00010");
    EXPECT_FALSE(editor->connections.all->IsOn());
    EXPECT_TRUE(editor->connections.numbers[1]->IsOn());
    ClickView(editor->connections.all);
    EXPECT_EQ(message->connections.ToString(), "11111");
    // Each of the two clicks records one step.
    EXPECT_EQ(Steps(), 2u);
    // Already all on: nothing to record.
    ClickView(editor->connections.all);
    EXPECT_EQ(Steps(), 2u);
}

TEST_F(BVMappingOSCViewTest, TriggerRowsFollowTheKeysAndKeepAPickedCondition)
{
    const std::vector<std::string> keys = fader->GetValueKeys();
    for (std::size_t i = 0; i < 3; ++i)
        EXPECT_EQ(editor->triggers[i].row->GetFlag(z::GUIViewFlag::VISIBLE), i < keys.size()) << i;
    const BVTriggerRow& row = editor->triggers[0];
    EXPECT_EQ(row.key->label->GetText(), keys[0]);
    // A condition picked while the key is off changes nothing until the key is pressed.
    row.condition->SetSelectedText("RISE");
    row.condition->selectionChangedEvent.Notify(row.condition, z::VoidEventArg());
    // The condition picked while the key is off is held by the row and is not yet recorded, so
    // neither a trigger nor a step exists.
    EXPECT_TRUE(message->triggers.empty());
    EXPECT_EQ(Steps(), 0u);
    row.key->pressedEvent.Notify(row.key, false);
    ASSERT_EQ(message->triggers.count(keys[0]), 1u);
    // Pressing the key records the trigger with the condition picked earlier, not with a default.
    EXPECT_EQ(message->triggers.at(keys[0]), BVTriggerCondition::RISE);
    EXPECT_TRUE(row.key->IsOn());
    row.key->pressedEvent.Notify(row.key, false);
    // A second press removes the trigger again.
    EXPECT_TRUE(message->triggers.empty());
}

TEST_F(BVMappingOSCViewTest, PartsAreAddedSelectedMovedAndDeleted)
{
    // INDEX on the arguments: selected, with its scale and conversion rows.
    ChooseAddItem(editor->argumentAdd, "index");
    ASSERT_EQ(message->arguments.size(), 1u);
    // A new INDEX argument defaults to integer conversion with a scale from 1 to 2. It becomes the
    // selection and is shown as the bubble "i".
    EXPECT_EQ(message->arguments[0], BVMessagePartial(BVMessagePartial::INDEX, "", BVProperty::INTEGER, 1.0f, 2.0f));
    EXPECT_TRUE(message->selectionInArguments);
    EXPECT_EQ(message->selectionIndex, 0);
    EXPECT_EQ(editor->argumentView->GetBubbles(), (std::vector<std::string>{"i"}));
    EXPECT_EQ(editor->argumentView->selectedIndex, 0);
    EXPECT_FALSE(Shown(editor->constantField));
    // An INDEX shows the scale and conversion rows but not the constant text field.
    EXPECT_TRUE(Shown(editor->minStepper->parent));
    EXPECT_TRUE(Shown(editor->conversionPopup));

    // CONSTANT on the address: only its text row.
    ChooseAddItem(editor->addressAdd, "constant");
    ASSERT_EQ(message->path.size(), 2u);
    EXPECT_EQ(message->path[1],
              BVMessagePartial(BVMessagePartial::CONSTANT, "constant", BVProperty::STRING, 0.0f, 1.0f));
    EXPECT_FALSE(message->selectionInArguments);
    // The selection moves to the address list, so the argument view drops its own selection to -1.
    EXPECT_EQ(editor->argumentView->selectedIndex, -1);
    EXPECT_TRUE(Shown(editor->constantField));
    EXPECT_FALSE(Shown(editor->conversionPopup));

    // Keys from the shared menus: conversions by the value's or property's type.
    const struct
    {
        bool value;
        const char* key;
        BVProperty::Type conversion;
    } keys[] = {{true, "x", BVProperty::FLOAT},
                {false, "color.r", BVProperty::FLOAT},
                {false, "color", BVProperty::STRING},
                {false, "frame.w", BVProperty::INTEGER}};
    for (const auto& k : keys)
    {
        SCOPED_TRACE(k.key);
        // The press on the argument plus makes the shared value and property menus add to the
        // arguments. Closing the popups leaves that target in place, so the chosen events below
        // land there.
        editor->argumentAdd->pressedEvent.Notify(editor->argumentAdd, false);
        gui->CloseAllPopups();
        if (k.value)
            BVGetValueMenu()->valueChosenEvent.Notify(BVGetValueMenu(), k.key);
        else
            BVGetPropertyMenu()->propertyChosenEvent.Notify(BVGetPropertyMenu(), k.key);
        const BVMessagePartial& added = message->arguments.back();
        EXPECT_EQ(added.type, k.value ? BVMessagePartial::VALUE : BVMessagePartial::PROPERTY);
        EXPECT_EQ(added.value, k.key);
        EXPECT_EQ(added.conversion, k.conversion);
        // Each added key becomes the selected last argument.
        EXPECT_EQ(message->selectionIndex, int(message->arguments.size()) - 1);
    }
    // One index argument plus the four keys makes five.
    ASSERT_EQ(message->arguments.size(), 5u);
    const std::size_t before = Steps();

    // Selecting a bubble records nothing and moves the selection between the lists.
    editor->addressView->selectedIndex = 0;
    editor->addressView->selectionEvent.Notify(editor->addressView, z::VoidEventArg());
    EXPECT_FALSE(message->selectionInArguments);
    EXPECT_EQ(message->selectionIndex, 0);
    // Changing the selection is not recorded as a step.
    EXPECT_EQ(Steps(), before);

    // The third argument dragged to the front is moved and selected there.
    const std::vector<BVMessagePartial> order = message->arguments;
    // The press on the bubble selects it first.
    editor->argumentView->selectedIndex = 2;
    editor->argumentView->selectionEvent.Notify(editor->argumentView, z::VoidEventArg());
    EXPECT_TRUE(message->selectionInArguments);
    // The move from 2 to 0 shifts the first two arguments back by one and keeps the moved part
    // selected.
    editor->argumentView->movedEvent.Notify(editor->argumentView, {2, 0});
    EXPECT_EQ(message->arguments[0], order[2]);
    EXPECT_EQ(message->arguments[1], order[0]);
    EXPECT_TRUE(message->selectionInArguments);
    EXPECT_EQ(message->selectionIndex, 0);
    document->undoManager.Undo();
    // The move was one undoable step; undoing it restores the saved order.
    EXPECT_EQ(message->arguments, order);

    // Deleting clears the selection and hides the part rows; out of range does nothing.
    editor->argumentView->deleteEvent.Notify(editor->argumentView, 9);
    // Index 9 is past the four remaining parts, so the delete is ignored and the count stays at
    // before + 1.
    EXPECT_EQ(Steps(), before + 1);
    editor->argumentView->deleteEvent.Notify(editor->argumentView, 0);
    EXPECT_EQ(message->arguments.size(), 4u);
    // Deleting the selected part leaves nothing selected, so the part rows hide.
    EXPECT_EQ(message->selectionIndex, -1);
    EXPECT_FALSE(Shown(editor->constantField));
    EXPECT_FALSE(Shown(editor->conversionPopup));
}

} // namespace

using namespace quorbel::test;

// TEST sends the description as it stands, disabled and in the editor, to a real peer.
TEST(BVMappingOSCView, TestReachesOSCPeersEvenWhenDisabled)
{
    PlayDocument document;
    document.services.editorActive = true;
    document.fader->SetValue("x", 0.25f, BVValueSource::TOUCH);
    // Two free local ports are used: the editor sends to out, where oscdump listens.
    const int in = FreeUDPPort();
    const int out = FreeUDPPort();
    ChildProcess dump("/usr/bin/oscdump", {"-L", std::to_string(out)});
    UseUDP(in, out);
    auto description = AddOSC(*document.fader, "/test/osc");
    description->enabled = false;
    description->send = false;
    // Cleared flags and an open editor do not stop the test button from sending.
    Poco::AutoPtr<BVMappingOSCView> editor(new BVMappingOSCView(EditorHost(), document.fader, description));
    // oscdump may still be starting: press until it reports the message.
    EXPECT_TRUE(PumpUntil(
        Queue(),
        [&] {
            // The button is pressed again on each attempt, because oscdump may miss sends made
            // before it is listening. Each attempt waits 100 ms for the line, for up to 8000 ms in
            // total.
            editor->testButton->pressedEvent.Notify(editor->testButton, false);
            // "f 0.250000" is the fader's x of 0.25 sent as a float argument.
            return dump.WaitForLine("/test/osc f 0.250000", 100);
        },
        8000));
    // Stopping the shared connections releases the UDP ports for later tests.
    BVConnections::GetInstance().Stop();
}
