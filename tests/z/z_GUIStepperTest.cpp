/*
 * Tests the stepper widget, which places a down button, a text field and an up button side by
 * side, through a fixture template instantiated for int and float. Pointer and key helpers come
 * from the widget root. Held-button repeat advances only when frames are drawn while a scoped GUI
 * clock moves on, so Frame is how time reaches the stepper. Collector counts valueChangedEvent to
 * show which paths fire: clicks and committed edits do, SetValue does not.
 */
#include "z_GUIStepper.h"

#include "z_GUIButton.h"
#include "z_GUIClock.h"
#include "z_GUIStandardIcon.h"
#include "z_GUITextField.h"
#include "z_GUITheme.h"

#include "GUIWidgetRootTestSupport.h"
#include "GUIWidgetTestSupport.h"

#include <Poco/AutoPtr.h>

#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

namespace
{

using quorbel::test::Collector;

constexpr int kStepperEnter = 257;

// Root positions of a 150 x 20 stepper at (10, 10): down button 10..35, field 35..135, up
// button 135..160.
constexpr float kDownX = 20;
// Each probe x lies inside its part, and kY is the stepper's vertical middle.
constexpr float kFieldX = 80;
constexpr float kUpX = 150;
constexpr float kY = 20;

template <typename T>
class StepperFixture : public quorbel::test::GUIWidgetRoot
{
protected:
    // UpdateLayout runs once so the three parts have frames before any pointer test hits them.
    StepperFixture()
    {
        stepper = new z::GUIStepper<T>();
        stepper->SetFrame({10, 10, 150, 20});
        gui->AddView(stepper);
        stepper->release();
        stepper->UpdateLayout();
    }

    // One drawn frame of the stepper, the clock moved on by ms first.
    void Frame(z::GUIClock::Scope& clock, double ms)
    {
        // Drawing is the call that lets the stepper notice elapsed time, so each Frame is one tick
        // of hold and repeat after the clock moves.
        clock.Advance(ms);
        stepper->Draw(*drawing.g);
        drawing.g->Reset();
    }

    std::string Text() const { return stepper->textField->GetText(); }

    z::GUIStepper<T>* stepper = nullptr;
};

using GUIStepper = StepperFixture<int>;
using GUIStepperFloat = StepperFixture<float>;

// The buttons are 25 wide on each side of a 100-unit field. The 4 x 4 up icon is centred in its 25
// x 20 button at ((25 - 4) / 2, (20 - 4) / 2) = (10.5, 8).
TEST_F(GUIStepper, BuildsButtonsAroundTheField)
{
    ASSERT_EQ(3u, stepper->children.size());
    EXPECT_EQ(stepper->downButton, stepper->children[0]);
    EXPECT_EQ(stepper->textField, stepper->children[1]);
    EXPECT_EQ(stepper->upButton, stepper->children[2]);
    EXPECT_EQ(stepper->downButton, stepper->FindView("buttonDown"));
    EXPECT_EQ(stepper->upButton, stepper->FindView("buttonUp"));
    EXPECT_EQ(stepper->textField, stepper->FindView("value"));
    EXPECT_EQ((z::Rectangle<float>(0, 0, 25, 20)), stepper->downButton->frame);
    EXPECT_EQ((z::Rectangle<float>(25, 0, 100, 20)), stepper->textField->frame);
    EXPECT_EQ((z::Rectangle<float>(125, 0, 25, 20)), stepper->upButton->frame);

    z::GUITheme* theme = z::GUITheme::GetInstance();
    EXPECT_EQ(theme->GetColor("stepper.background"), stepper->backgroundColor);
    EXPECT_TRUE(stepper->GetFlag(z::GUIViewFlag::POINTER));
    for (z::GUIButton* button : {stepper->downButton, stepper->upButton})
    {
        EXPECT_EQ(z::ColorRGBA(0, 0, 0, 0), button->backgroundOff);
        EXPECT_EQ(z::ColorRGBA(0, 0, 0, 0), button->backgroundColor);
        EXPECT_EQ(theme->GetColor("stepper.button.background.on"), button->backgroundOn);
        EXPECT_EQ(theme->GetColor("stepper.text"), button->foregroundColor);
        EXPECT_EQ(theme->GetColor("stepper.button.text.on"), button->foregroundOn);
    }
    EXPECT_EQ(z::GUIStandardIcon::TRIANGLE_LEFT, stepper->downIcon->type);
    EXPECT_EQ(z::GUIStandardIcon::TRIANGLE_RIGHT, stepper->upIcon->type);
    EXPECT_EQ(stepper->upButton->FindView("icon"), stepper->upIcon);
    stepper->upButton->UpdateLayout();
    EXPECT_EQ((z::Rectangle<float>(10.5f, 8, 4, 4)), stepper->upIcon->frame);
    EXPECT_EQ(theme->GetColor("stepper.text"), stepper->textField->GetTextColor());
    EXPECT_EQ(z::ColorRGBA(0, 0, 0, 0), stepper->textField->backgroundColor);
    EXPECT_EQ((z::GUIAlignment{2, 2}), stepper->textField->GetTextAlignment());
    EXPECT_EQ("0", Text());
}

// The step comes on release, not on press. With the default range, the second up click stays at 1
// yet still fires, so every click is reported, clamped or not.
TEST_F(GUIStepper, ClickStepsOnceOnTheReleaseAndFiresEvenWhenClamped)
{
    Collector<z::VoidEventArg> changes(stepper->valueChangedEvent);
    Down(kUpX, kY);
    EXPECT_EQ(0, stepper->value) << "not on the press";
    Up(kUpX, kY);
    EXPECT_EQ(1, stepper->value);
    EXPECT_EQ("1", Text());
    EXPECT_EQ(1u, changes.items.size());
    Click(kUpX, kY);
    EXPECT_EQ(1, stepper->value);
    EXPECT_EQ(2u, changes.items.size());
    Click(kDownX, kY);
    EXPECT_EQ(0, stepper->value);
    EXPECT_EQ(3u, changes.items.size());
}

// Frames are 16 ms apart from a clock at 1000. The 600 ms hold is first seen at 608 and the first
// step lands at 624. Later steps need more than 120 ms, so 736 (112 ms) is skipped and steps land
// at 752 and 880, while 1008 falls past the loop.
TEST_F(GUIStepper, HeldButtonRepeatsByTheGUIClock)
{
    stepper->max = 100;
    z::GUIClock::Scope clock(1000.0);
    Collector<z::VoidEventArg> changes(stepper->valueChangedEvent);
    std::vector<double> stepTimes;
    Down(kUpX, kY);
    int last = stepper->value;
    for (double t = 16; t <= 1000; t += 16)
    {
        Frame(clock, 16);
        if (stepper->value != last)
        {
            stepTimes.push_back(t);
            last = stepper->value;
        }
    }
    // 600 ms noticed at the frame after 600, the first step a frame later, then every frame
    // that finds more than 120 ms since the previous step.
    EXPECT_EQ((std::vector<double>{624, 752, 880}), stepTimes);
    EXPECT_EQ(3, stepper->value);
    Up(kUpX, kY);
    EXPECT_EQ(3, stepper->value) << "the release adds no step";
    EXPECT_FALSE(stepper->IsHeld());
    EXPECT_FALSE(stepper->IsRepeating());
    Frame(clock, 500);
    EXPECT_EQ(3u, changes.items.size());
}

// Twenty frames of 15 ms reach only 300 ms, short of the 600 ms repeat delay, so the hold ends
// with the release's single step.
TEST_F(GUIStepper, ShortHoldStepsOnceOnTheRelease)
{
    z::GUIClock::Scope clock(0.0);
    Down(kUpX, kY);
    for (int i = 0; i < 20; ++i)
        Frame(clock, 15);
    Up(kUpX, kY);
    EXPECT_EQ(1, stepper->value);
}

// Releasing off the button adds no step but leaves the hold pending. The frame past 600 ms enters
// repeat, and the next frame ends both without stepping or firing.
TEST_F(GUIStepper, HoldEndsWithoutAStepWhenReleasedOutside)
{
    stepper->max = 100;
    z::GUIClock::Scope clock(0.0);
    Collector<z::VoidEventArg> changes(stepper->valueChangedEvent);
    Down(kUpX, kY);
    Move(kUpX, 100);
    Up(kUpX, 100);
    EXPECT_EQ(0, stepper->value);
    EXPECT_TRUE(stepper->IsHeld());
    Frame(clock, 601);
    EXPECT_TRUE(stepper->IsRepeating());
    Frame(clock, 16);
    EXPECT_FALSE(stepper->IsHeld());
    EXPECT_FALSE(stepper->IsRepeating());
    Frame(clock, 500);
    EXPECT_EQ(0, stepper->value);
    EXPECT_TRUE(changes.items.empty());
}

// When min exceeds max, max wins, and SetValue fires nothing throughout. Stepping 10 from max - 3
// saturates at max instead of wrapping.
TEST_F(GUIStepper, SetValueClampsMaxWinsAndFiresNothing)
{
    Collector<z::VoidEventArg> changes(stepper->valueChangedEvent);
    stepper->min = 2;
    stepper->max = 100;
    stepper->SetValue(1);
    EXPECT_EQ(2, stepper->value);
    stepper->SetValue(500);
    EXPECT_EQ(100, stepper->value);
    stepper->min = 10;
    stepper->max = 5;
    for (const int v : {-3, 7, 20})
    {
        stepper->SetValue(v);
        EXPECT_EQ(5, stepper->value);
    }
    EXPECT_TRUE(changes.items.empty());

    // Stepping at the end of the range saturates.
    stepper->min = std::numeric_limits<int>::min();
    stepper->max = std::numeric_limits<int>::max();
    stepper->step = 10;
    stepper->SetValue(std::numeric_limits<int>::max() - 3);
    Click(kUpX, kY);
    EXPECT_EQ(std::numeric_limits<int>::max(), stepper->value);
}

// A width pads the number with spaces to that many characters but never cuts a longer one. Width 0
// prints it as is, and prefix and suffix wrap either form.
TEST_F(GUIStepper, IntegerFormat)
{
    struct Case
    {
        int width;
        int value;
        const char* shown;
    };
    const Case cases[] = {{3, 7, "<  7>"}, {3, 1234, "<1234>"}, {0, -12, "<-12>"}, {0, 1000000, "<1000000>"}};
    stepper->min = std::numeric_limits<int>::min();
    stepper->max = std::numeric_limits<int>::max();
    stepper->prefix = "<";
    stepper->suffix = ">";
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.shown);
        stepper->formatWidth = c.width;
        stepper->SetValue(c.value);
        EXPECT_EQ(c.shown, Text());
    }
}

// Width 0 gives the shortest form, with 1000000 shown as "1e+6"; max is raised so it is not
// clamped. Width 2 fixes two decimals. NaN is stored as min, here -2.5.
TEST_F(GUIStepperFloat, FloatFormatNaNAndClamping)
{
    struct Case
    {
        int width;
        float value;
        const char* shown;
    };
    const Case cases[] = {{0, 0.5f, "0.5"}, {0, 1000000.0f, "1e+6"}, {0, 0.1f, "0.1"}, {2, 0.5f, "0.50"}};
    stepper->max = 1e9f;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.shown);
        stepper->formatWidth = c.width;
        stepper->SetValue(c.value);
        EXPECT_EQ(c.shown, Text());
    }
    stepper->formatWidth = 0;
    stepper->min = -2.5f;
    stepper->SetValue(std::numeric_limits<float>::quiet_NaN());
    EXPECT_EQ(-2.5f, stepper->value);
    EXPECT_EQ("-2.5", Text());
}

TEST_F(GUIStepper, TypedNumbersAreClampedAndShownBare)
{
    stepper->max = 100;
    stepper->prefix = "ch ";
    stepper->suffix = " %";
    stepper->SetValue(5);
    EXPECT_EQ("ch 5 %", Text());

    // Focus shows the bare number, already selected, without prefix or suffix.
    gui->SetFocus(stepper->textField); // as Tab gives it
    ASSERT_EQ(stepper->textField, gui->GetFocus());
    EXPECT_EQ("5", Text());
    EXPECT_EQ("5", stepper->textField->GetSelectedText());

    struct Case
    {
        const char* typed;
        int value;
        const char* shown;
        std::size_t fired;
    };
    // "42" fires once and fires nothing when repeated. "1,000" reads as 1000 and clamps to 100,
    // and "-7" clamps to 0. "abc" and "12 " with its trailing space are rejected, which keeps the
    // value and restores its text.
    const Case cases[] = {
        {"42", 42, "42", 1}, {"42", 42, "42", 0}, {"1,000", 100, "100", 1}, {"abc", 100, "100", 0},
        {"-7", 0, "0", 1},   {"12 ", 0, "0", 0},  {"0", 0, "0", 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.typed);
        // A fresh Collector per case counts only that case's events.
        Collector<z::VoidEventArg> changes(stepper->valueChangedEvent);
        stepper->textField->SelectAll();
        Type(c.typed);
        Key(kStepperEnter, 2);
        Key(kStepperEnter, 0);
        EXPECT_EQ(c.value, stepper->value);
        EXPECT_EQ(c.shown, Text());
        EXPECT_EQ(c.fired, changes.items.size());
    }

    // Leaving after an edit applies it first, then shows the full text.
    stepper->textField->SelectAll();
    Type("9");
    Collector<z::VoidEventArg> changes(stepper->valueChangedEvent);
    gui->SetFocus(nullptr);
    EXPECT_EQ(9, stepper->value);
    EXPECT_EQ(1u, changes.items.size());
    EXPECT_EQ("ch 9 %", Text());
}

TEST_F(GUIStepperFloat, TypedFloatsUseTheThousandsSeparator)
{
    stepper->min = -1e6f;
    stepper->max = 1e6f;
    // Clicking the field focuses it. The separator is skipped when reading, and the shown text has
    // none.
    Click(kFieldX, kY);
    Collector<z::VoidEventArg> changes(stepper->valueChangedEvent);
    stepper->textField->SelectAll();
    Type("1,000.5");
    Key(kStepperEnter, 2);
    EXPECT_EQ(1000.5f, stepper->value);
    EXPECT_EQ("1000.5", Text());
    EXPECT_EQ(1u, changes.items.size());
}

// ROUNDED and GLOSS pass to all three parts, and the stepper keeps ROUNDED but not GLOSS. OUTLINE
// stays on the stepper alone, and an unknown flag value throws out_of_range.
TEST_F(GUIStepper, RoundedAndGlossReachTheParts)
{
    stepper->SetFlag(z::GUIViewFlag::ROUNDED, true);
    stepper->SetFlag(z::GUIViewFlag::GLOSS, true);
    for (z::GUIView* part : {static_cast<z::GUIView*>(stepper->downButton),
                             static_cast<z::GUIView*>(stepper->textField), static_cast<z::GUIView*>(stepper->upButton)})
    {
        EXPECT_TRUE(part->GetFlag(z::GUIViewFlag::ROUNDED));
        EXPECT_TRUE(part->GetFlag(z::GUIViewFlag::GLOSS));
    }
    EXPECT_TRUE(stepper->GetFlag(z::GUIViewFlag::ROUNDED));
    EXPECT_FALSE(stepper->GetFlag(z::GUIViewFlag::GLOSS));
    stepper->SetFlag(z::GUIViewFlag::OUTLINE, true);
    EXPECT_TRUE(stepper->GetFlag(z::GUIViewFlag::OUTLINE));
    EXPECT_FALSE(stepper->textField->GetFlag(z::GUIViewFlag::OUTLINE));
    EXPECT_THROW(stepper->SetFlag(18, true), std::out_of_range);
}

}
