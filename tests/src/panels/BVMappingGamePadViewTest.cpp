/*
 * Tests the game pad mapping view. The fixture shows the view in a PanelWindowTest window for a
 * fader that has one game pad message aimed at the fader's first value key. Tests press and click
 * the view's buttons or drive its popups and menus, then read the message's fields and the undo
 * steps. refresh rebinds the editor to the same fader and message. Lit reads the connection
 * buttons as a pattern: "A" or "-" for the "all" button, followed by "1" or "0" for each number
 * button.
 */
#include "BVMappingGamePadView.h"

#include "PanelWindowTestSupport.h"

#include "BVGamePadMessageDesc.h"
#include "BVMenuProperties.h"
#include "BVMenuValues.h"
#include "BVPanelMenus.h"

#include "z_GUIButton.h"
#include "z_GUILabel.h"
#include "z_GUIMenu.h"
#include "z_GUIPopup.h"
#include "z_GUIStepper.h"

#include <gtest/gtest.h>

namespace
{

using namespace quorbel::test;

class BVMappingGamePadViewTest : public PanelWindowTest
{
protected:
    void SetUp() override
    {
        PanelWindowTest::SetUp();
        fader = AddControl(BVControlType::FADER, "fader1");
        message = new BVGamePadMessageDesc;
        message->targetVar = fader->GetFirstValueKey();
        fader->GetGamePadMessages().push_back(message);
        Select({fader});
        // release drops the reference count that new started with, and editor is kept only as a
        // raw pointer.
        editor = Show(new BVMappingGamePadView(EditorHost(), fader, message), float(kWidth), float(kHeight));
        editor->release();
        refresh = [this] { editor->SetMessage(fader, message); };
    }

    // For example, "A0000" means the "all" button is lit and no number is, while "-0010" means
    // only the third number is lit.
    std::string Lit() const
    {
        std::string lit = editor->connections.all->IsOn() ? "A" : "-";
        for (z::GUIButton* number : editor->connections.numbers)
            lit += number->IsOn() ? "1" : "0";
        return lit;
    }

    Poco::AutoPtr<BVControl> fader;
    Poco::AutoPtr<BVGamePadMessageDesc> message;
    BVMappingGamePadView* editor = nullptr;
};

TEST_F(BVMappingGamePadViewTest, ConnectionButtonsFromAllOnAndBack)
{
    // A new message starts with "all" lit and no number lit.
    EXPECT_EQ(Lit(), "A0000");
    // Holding a number does not light it; the release records the edit.
    Press(Centre(editor->connections.numbers[2]).x, Centre(editor->connections.numbers[2]).y);
    Frame();
    EXPECT_EQ(Lit(), "A0000");
    Release(Centre(editor->connections.numbers[2]).x, Centre(editor->connections.numbers[2]).y);
    Frame();
    EXPECT_EQ(message->connections.ToString(), "0100");
    EXPECT_EQ(Lit(), "-0010");
    // Clicking the same number again clears it, which leaves no connection and nothing lit rather
    // than going back to "all".
    ClickView(editor->connections.numbers[2]);
    EXPECT_EQ(message->connections.ToString(), "0000");
    EXPECT_EQ(Lit(), "-0000");
    // Once all four numbers are on, the connections read "1111", which the view shows as "all" lit
    // with every number dark.
    for (int n : {0, 1, 2, 3})
        ClickView(editor->connections.numbers[std::size_t(n)]);
    EXPECT_EQ(message->connections.ToString(), "1111");
    EXPECT_EQ(Lit(), "A0000");
    // Clicking "all" when it already applies records no step.
    const std::size_t steps = Steps();
    ClickView(editor->connections.all);
    EXPECT_EQ(Steps(), steps);
}

TEST_F(BVMappingGamePadViewTest, ConversionOffersTheFourValueTypes)
{
    std::vector<std::string> items;
    // The popup lists its four value types in this order, and choosing "STRING" stores
    // BVProperty::STRING as the conversion.
    for (std::size_t i = 0; i < editor->conversionPopup->GetItemCount(); ++i)
        items.push_back(editor->conversionPopup->GetMenu()->GetItemText(i));
    EXPECT_EQ(items, (std::vector<std::string>{"BOOLEAN", "INTEGER", "FLOAT", "STRING"}));
    editor->conversionPopup->SetSelectedText("STRING");
    editor->conversionPopup->selectionChangedEvent.Notify(editor->conversionPopup, z::VoidEventArg());
    EXPECT_EQ(message->conversion, BVProperty::STRING);
}

TEST_F(BVMappingGamePadViewTest, TargetKindAndKeysComeFromTheirMenus)
{
    // Switching the kind to PROPERTY resets the key to "name" and relabels the key button;
    // switching back to VALUE resets it to the fader's first value key.
    editor->targetKindPopup->SetSelectedText("PROPERTY");
    editor->targetKindPopup->selectionChangedEvent.Notify(editor->targetKindPopup, z::VoidEventArg());
    EXPECT_EQ(message->targetType, BVMessagePartial::PROPERTY);
    EXPECT_EQ(message->targetVar, "name");
    EXPECT_EQ(editor->keyButton->label->GetText(), "name");
    editor->targetKindPopup->SetSelectedText("VALUE");
    editor->targetKindPopup->selectionChangedEvent.Notify(editor->targetKindPopup, z::VoidEventArg());
    EXPECT_EQ(message->targetVar, fader->GetFirstValueKey());

    // The key button opens the chooser of the kind; a key from either sets the kind with it.
    editor->keyButton->pressedEvent.Notify(editor->keyButton, false);
    // With the VALUE kind, the key button opens the value menu as the only popup.
    ASSERT_EQ(gui->GetPopups().size(), 1u);
    EXPECT_EQ(gui->GetPopups().front(), static_cast<z::GUIView*>(BVGetValueMenu()));
    gui->CloseAllPopups();
    // Only the opened chooser reaches the editor.
    BVGetPropertyMenu()->propertyChosenEvent.Notify(BVGetPropertyMenu(), std::string("color.r"));
    // The property menu was not the chooser that was opened, so its choice leaves the kind at
    // VALUE.
    EXPECT_EQ(message->targetType, BVMessagePartial::VALUE);
    BVGetValueMenu()->valueChosenEvent.Notify(BVGetValueMenu(), std::string("touch"));
    EXPECT_EQ(message->targetVar, "touch");
    // Calling OnKeyChosen directly, with the property menu as sender, switches the kind to
    // PROPERTY and stores the path.
    editor->OnKeyChosen(BVGetPropertyMenu(), "color.r");
    EXPECT_EQ(message->targetType, BVMessagePartial::PROPERTY);
    EXPECT_EQ(message->targetVar, "color.r");

    // A scale stepper set to its own value records nothing.
    const std::size_t steps = Steps();
    // Notifying without changing the value records nothing, while 2.5 is stored as scaleMax with
    // exactly one step.
    editor->maxStepper->valueChangedEvent.Notify(editor->maxStepper, z::VoidEventArg());
    EXPECT_EQ(Steps(), steps);
    editor->maxStepper->SetValue(2.5f);
    editor->maxStepper->valueChangedEvent.Notify(editor->maxStepper, z::VoidEventArg());
    EXPECT_EQ(message->scaleMax, 2.5f);
    EXPECT_EQ(Steps(), steps + 1);
}

} // namespace
