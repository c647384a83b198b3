/*
 * Tests a slider-input widget that pairs a slider with a fixed-width text field showing its value
 * to two decimals, and checks how values flow between the two. The fixture uses a root that routes
 * clicks, typing and keys like real input. SetValue updates both parts silently. Dragging the
 * slider or entering text fires valueChangedEvent once per change, with the field already
 * rewritten by then.
 */
#include "z_GUISliderInput.h"

#include "z_Factory.h"
#include "z_GUISlider.h"
#include "z_GUITextField.h"

#include "GUIWidgetRootTestSupport.h"

#include <Poco/AutoPtr.h>

#include <string>
#include <vector>

namespace
{

using quorbel::test::Collector;

constexpr int kSliderEnter = 257;

// A 200 x 20 slider input at (10, 10) on the root: the slider spans x 10..174, the field
// 175..210.
class GUISliderInput : public quorbel::test::GUIWidgetRoot
{
protected:
    GUISliderInput()
    {
        // The root gui owns the input after the release below; input is a borrowed pointer.
        input = new z::GUISliderInput();
        input->SetFrame({10, 10, 200, 20});
        gui->AddView(input);
        input->release();
        input->UpdateLayout();
    }

    // Focuses the field, types the text and presses Enter.
    void Enter(const std::string& text)
    {
        // Root (190, 20) lands in the field, which spans root x 175..210. Selecting all makes the
        // typed text replace the old value.
        Click(190, 20);
        input->textField->SelectAll();
        Type(text);
        Key(kSliderEnter, 2);
        Key(kSliderEnter, 0);
    }

    z::GUISliderInput* input = nullptr;
};

TEST_F(GUISliderInput, BuildsASliderAndAFixedWidthField)
{
    ASSERT_EQ(2u, input->children.size());
    EXPECT_EQ(input->slider, input->FindView("slider"));
    EXPECT_EQ(input->textField, input->FindView("textField"));
    EXPECT_EQ(input->slider, input->children[0]);
    // The 200 width splits into a 164 slider, a 1-pixel gap and a 35 field.
    EXPECT_EQ((z::Rectangle<float>(0, 0, 164, 20)), input->slider->frame);
    EXPECT_EQ((z::Rectangle<float>(165, 0, 35, 20)), input->textField->frame);
    EXPECT_EQ("", input->textField->GetText());
    Poco::AutoPtr<z::GUIView> made(z::FactoryBase<z::GUIView>::FindFactory("sliderInput")->Create());
    EXPECT_NE(nullptr, dynamic_cast<z::GUISliderInput*>(made.get()));
}

TEST_F(GUISliderInput, SetValueShowsTwoDecimalsAndFiresNothing)
{
    Collector<z::VoidEventArg> changes(input->valueChangedEvent);
    // Values clamp to 0..1 and show two decimals; neither call fires the event.
    input->SetValue(0.3f);
    EXPECT_EQ("0.30", input->textField->GetText());
    input->SetValue(7.0f);
    EXPECT_EQ(1.0f, input->GetValue());
    EXPECT_EQ("1.00", input->textField->GetText());
    EXPECT_TRUE(changes.items.empty());
}

TEST_F(GUISliderInput, DraggingRewritesTheFieldEachTime)
{
    std::vector<std::string> seen;
    struct Watcher
    {
        bool On(const void* sender, const z::VoidEventArg&)
        {
            // The handler reads the field while the event fires, so each entry shows the text as
            // of that change.
            auto* owner = static_cast<const z::GUISliderInput*>(sender);
            texts->push_back(owner->textField->GetText());
            return false;
        }
        std::vector<std::string>* texts;
    } watcher{&seen};
    const z::EventHandler<Watcher, z::VoidEventArg> handler(&watcher, &Watcher::On);
    input->valueChangedEvent.AddHandler(handler);
    // Slider-local x is root x - 10: 82 / 164 = 0.5, 83.64 / 164 = 0.51, and 164 / 164 = 1.00 on
    // release. Down, move and up each fire once.
    Down(92, 20);     // 0.5
    Move(93.64f, 20); // 0.51
    Up(174, 20);
    // Removed before watcher and seen go out of scope.
    input->valueChangedEvent.RemoveHandler(handler);
    EXPECT_EQ((std::vector<std::string>{"0.50", "0.51", "1.00"}), seen);
}

TEST_F(GUISliderInput, TypedNumbersMoveTheSliderAndKeepTheirText)
{
    struct Case
    {
        const char* typed;
        float value;
        const char* shown;
    };
    // Numbers set the slider, clamped, but the field keeps the typed text. Text that does not
    // parse, including a trailing "x", resets the field to the slider's current value (0.5 from
    // the preceding case) at two decimals.
    const Case cases[] = {
        {"0.25", 0.25f, "0.25"}, {"2", 1.0f, "2"},      {"-3", 0.0f, "-3"},
        {" 0.5", 0.5f, " 0.5"},  {"abc", 0.5f, "0.50"}, // not a number: reset to the slider, still fires
        {"0.5x", 0.5f, "0.50"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.typed);
        // A fresh Collector per case counts only that entry's events.
        Collector<z::VoidEventArg> changes(input->valueChangedEvent);
        Enter(c.typed);
        EXPECT_EQ(c.value, input->GetValue());
        EXPECT_EQ(c.shown, input->textField->GetText());
        EXPECT_EQ(1u, changes.items.size());
    }
}

}
