// A stepper's held button in a real window: xdotool holds the mouse button for a second.
#include "GUIWindowTestSupport.h"
#include "z_GUIButton.h"
#include "z_GUIStepper.h"
#include "z_GUITextField.h"

#include <string>
#include <vector>

namespace
{

class GUIStepperWindow : public quorbel::test::GUIWindowTest
{
protected:
    void SetUp() override
    {
        GUIWindowTest::SetUp();
        stepper = new z::GUIStepper<int>();
        stepper->SetFrame({20, 20, 150, 20});
        stepper->max = 100;
        gui->AddView(stepper);
        stepper->release();
        stepper->valueChangedEvent.AddHandler(Handler());
    }
    void TearDown() override
    {
        stepper->valueChangedEvent.RemoveHandler(Handler());
        GUIWindowTest::TearDown();
    }

    z::EventHandler<GUIStepperWindow, z::VoidEventArg> Handler() { return {this, &GUIStepperWindow::OnChanged}; }
    bool OnChanged(const void*, const z::VoidEventArg&)
    {
        // A step made by the release would find the button already off.
        buttonHeld.push_back(stepper->upButton->IsOn());
        return false;
    }

    z::GUIStepper<int>* stepper = nullptr;
    std::vector<bool> buttonHeld;
};

TEST_F(GUIStepperWindow, HeldButtonRepeatsAndTheReleaseAddsNoStep)
{
    const std::string window = WindowID(display->title);
    ASSERT_FALSE(window.empty());
    ASSERT_TRUE(XDoTool({"windowfocus", "--sync", window}));
    // The up button spans x 145..170.
    calls.x = 157;
    calls.y = 30;
    ASSERT_TRUE(
        XDoTool({"mousemove", "--window", window, "157", "30", "mousedown", "1", "sleep", "1", "mouseup", "1"}));
    // More than 600 ms, then every 120 ms: at least one repeat within the second, at most five
    // however the frames fall.
    EXPECT_GE(stepper->value, 1);
    EXPECT_LE(stepper->value, 5);
    EXPECT_EQ(std::size_t(stepper->value), buttonHeld.size());
    EXPECT_EQ(std::vector<bool>(buttonHeld.size(), true), buttonHeld);
    EXPECT_EQ(std::to_string(stepper->value), stepper->textField->GetText());
    EXPECT_FALSE(stepper->IsHeld());
}

}
