/*
 * Tests the local mapping view. The fixture shows the view for a fader that has one local message,
 * whose source is the fader's FLOAT value "x" and which has no target yet, and adds a label that
 * can be picked as the target. PickKind sets the source kind popup and fires its selection event.
 * The tests check which source widgets are visible or enabled for each kind, the pick flow through
 * document->pickPending and CompleteTargetPick, and the target menu and name button. A final test
 * runs the Test button on a PlayDocument and reads the router's local log.
 */
#include "BVMappingLocalView.h"

#include "PanelWindowTestSupport.h"
#include "RoutingTestSupport.h"

#include "z_GUILogView.h"

#include "BVLocalMessageDesc.h"
#include "BVMenuProperties.h"
#include "BVMenuValues.h"
#include "BVPanelMenus.h"

#include "z_GUIButton.h"
#include "z_GUILabel.h"
#include "z_GUIMenu.h"
#include "z_GUIPopup.h"
#include "z_GUITextField.h"

#include <gtest/gtest.h>

namespace
{

using namespace quorbel::test;

class BVMappingLocalViewTest : public PanelWindowTest
{
protected:
    void SetUp() override
    {
        PanelWindowTest::SetUp();
        fader = AddControl(BVControlType::FADER, "fader1");
        label = AddControl(BVControlType::LABEL, "label1");
        message = new BVLocalMessageDesc;
        message->source = BVMessagePartial(BVMessagePartial::VALUE, "x", BVProperty::FLOAT);
        fader->GetLocalMessages().push_back(message);
        Select({fader});
        editor = Show(new BVMappingLocalView(EditorHost(), fader, message), float(kWidth), float(kHeight));
        editor->release();
        refresh = [this] { editor->SetMessage(fader, message); };
    }

    void PickKind(const std::string& kind)
    {
        editor->sourceKindPopup->SetSelectedText(kind);
        editor->sourceKindPopup->selectionChangedEvent.Notify(editor->sourceKindPopup, z::VoidEventArg());
    }

    Poco::AutoPtr<BVControl> fader;
    Poco::AutoPtr<BVControl> label;
    Poco::AutoPtr<BVLocalMessageDesc> message;
    BVMappingLocalView* editor = nullptr;
};

TEST_F(BVMappingLocalViewTest, SourceKindsAndAnEmptyTarget)
{
    // A VALUE source shows the key button instead of the field. With no target, both target
    // buttons are disabled and the name label is empty.
    EXPECT_TRUE(editor->sourceKeyButton->GetFlag(z::GUIViewFlag::VISIBLE));
    EXPECT_FALSE(editor->sourceField->GetFlag(z::GUIViewFlag::VISIBLE));
    EXPECT_EQ(editor->sourceKeyButton->label->GetText(), "x");
    EXPECT_EQ(editor->sourceKindPopup->GetSelectedText(), "VALUE");
    EXPECT_FALSE(editor->targetKeyButton->GetFlag(z::GUIViewFlag::ENABLED));
    EXPECT_FALSE(editor->targetNameButton->GetFlag(z::GUIViewFlag::ENABLED));
    EXPECT_EQ(editor->targetNameButton->label->GetText(), "");

    // INDEX clears the source value and shows the field disabled and reading "0".
    PickKind("INDEX");
    EXPECT_EQ(message->source.type, BVMessagePartial::INDEX);
    EXPECT_EQ(message->source.value, "");
    EXPECT_TRUE(editor->sourceField->GetFlag(z::GUIViewFlag::VISIBLE));
    EXPECT_FALSE(editor->sourceField->GetFlag(z::GUIViewFlag::ENABLED));
    EXPECT_EQ(editor->sourceField->GetText(), "0");
    // PROPERTY defaults to "name" and VALUE to the fader's first value key. Each kind change is
    // one undo step, three in all.
    PickKind("PROPERTY");
    EXPECT_EQ(message->source.value, "name");
    PickKind("VALUE");
    EXPECT_EQ(message->source.value, fader->GetFirstValueKey());
    EXPECT_EQ(Steps(), 3u);
}

TEST_F(BVMappingLocalViewTest, ThePickButtonStartsAndCancelsAndAPickSetsTheTarget)
{
    // Unlike the other buttons, the pick button acts on a press (true): the first press starts a
    // pick and lights the button, and the second cancels it.
    editor->pickButton->pressedEvent.Notify(editor->pickButton, true);
    EXPECT_TRUE(document->pickPending);
    EXPECT_TRUE(editor->pickButton->IsOn());
    editor->pickButton->pressedEvent.Notify(editor->pickButton, true);
    EXPECT_FALSE(document->pickPending);
    EXPECT_FALSE(editor->pickButton->IsOn());

    // As the canvas completes it: the target with its first value key, this control selected.
    editor->pickButton->pressedEvent.Notify(editor->pickButton, true);
    // The label is selected and the pick is completed, and the document then returns the selection
    // to the fader that owns the message.
    Select({label});
    document->CompleteTargetPick(label);
    EXPECT_FALSE(document->pickPending);
    EXPECT_EQ(message->GetTarget().get(), label.get());
    EXPECT_EQ(message->dstVar, label->GetFirstValueKey());
    ASSERT_EQ(document->selection.GetControls().size(), 1u);
    EXPECT_EQ(document->selection.GetControls().front().get(), fader.get());
    // The view is rebound by hand before the target buttons are read.
    editor->SetMessage(fader, message);
    EXPECT_TRUE(editor->targetKeyButton->GetFlag(z::GUIViewFlag::ENABLED));
    EXPECT_EQ(editor->targetNameButton->label->GetText(), "label1");

    // The target menu: a property path sets the kind PROPERTY; the source stays.
    editor->targetKeyButton->pressedEvent.Notify(editor->targetKeyButton, false);
    ASSERT_EQ(gui->GetPopups().size(), 1u);
    EXPECT_EQ(gui->GetPopups().front(), editor->targetMenu.get());
    gui->CloseAllPopups();
    // A property chosen from the property menu still reaches the view after the popups close: it
    // sets the target kind and key and leaves the source at "x".
    BVGetPropertyMenu()->propertyChosenEvent.Notify(BVGetPropertyMenu(), std::string("color.r"));
    EXPECT_EQ(message->dstType, BVMessagePartial::PROPERTY);
    EXPECT_EQ(message->dstVar, "color.r");
    EXPECT_EQ(message->source.value, "x");

    // The name button selects the target.
    editor->targetNameButton->pressedEvent.Notify(editor->targetNameButton, false);
    ASSERT_EQ(document->selection.GetControls().size(), 1u);
    EXPECT_EQ(document->selection.GetControls().front().get(), label.get());
}

} // namespace

using namespace quorbel::test;

// TEST performs the message once, disabled and in the editor: the target's value and the log.
TEST(BVMappingLocalView, TestSetsTheTargetAndWritesTheLocalLog)
{
    // editorActive marks the play document as running inside the editor, the setting this test
    // runs under.
    PlayDocument document;
    document.services.editorActive = true;
    auto label = document.AddControl(BVControlType::FADER, "label1");
    // The fader's x is 0.75, the value the message carries to the target.
    document.fader->SetValue("x", 0.75f, BVValueSource::TOUCH);
    Poco::AutoPtr<BVLocalMessageDesc> description = new BVLocalMessageDesc;
    // The message is disabled, and the Test button is still expected to perform it.
    description->enabled = false;
    description->source = BVMessagePartial(BVMessagePartial::VALUE, "x", BVProperty::FLOAT);
    description->SetTarget(label.get());
    description->dstVar = "x";
    document.fader->GetLocalMessages().push_back(description);
    Poco::AutoPtr<z::GUILogView> log(new z::GUILogView);
    // Routes the router's local log into the log view so its text can be compared.
    BVRouter::SetLocalLog(BVRouter::LogTo(log.get()));

    Poco::AutoPtr<BVMappingLocalView> editor(new BVMappingLocalView(EditorHost(), document.fader, description));
    // A press leaves the target untouched; only the release performs the message once, copying
    // 0.75 into the target's x.
    editor->testButton->pressedEvent.Notify(editor->testButton, true);
    EXPECT_EQ(label->GetValueFloat("x"), 0.0f);
    editor->testButton->pressedEvent.Notify(editor->testButton, false);
    EXPECT_EQ(label->GetValueFloat("x"), 0.75f);
    // The log holds a single line ending in a line feed: the source control and value, then the
    // target control and value with the FLOAT that was sent.
    EXPECT_EQ("CONTROL(fader1) VALUE(x) \xE2\x86\x92 CONTROL(label1) VALUE(x) FLOAT(0.75)\n", log->GetText());
}
