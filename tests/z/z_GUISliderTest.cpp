/*
 * Checks the slider widget with one fixture that nests it in a parent under a test root, so
 * pointer helpers act in root coordinates, and one that draws it alone and probes the recorded
 * triangles. ValueRecorder logs GetValue at each valueChangedEvent, which shows how often the
 * event fired and with which value. Drag steps fire, while SetValue, cancels and hovers do not.
 */
#include "z_GUISlider.h"

#include "z_Factory.h"
#include "z_GUILabel.h"
#include "z_GUITheme.h"

#include "GUIWidgetRootTestSupport.h"
#include "GUIWidgetTestSupport.h"

#include <Poco/AutoPtr.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace
{

using quorbel::test::DrawnTriangles;

// Records the slider's value at each notification.
class ValueRecorder
{
public:
    // Subscribes here and unsubscribes in the destructor, and copying is deleted so no second
    // object removes the same handler.
    explicit ValueRecorder(z::GUISlider& slider) : slider(slider)
    {
        slider.valueChangedEvent.AddHandler(z::EventHandler<ValueRecorder, z::VoidEventArg>(this, &ValueRecorder::On));
    }
    ~ValueRecorder()
    {
        slider.valueChangedEvent.RemoveHandler(
            z::EventHandler<ValueRecorder, z::VoidEventArg>(this, &ValueRecorder::On));
    }
    ValueRecorder(const ValueRecorder&) = delete;
    ValueRecorder& operator=(const ValueRecorder&) = delete;

    // Reads GetValue at notification time, so each entry is the value the slider holds after that
    // change.
    bool On(const void* sender, const z::VoidEventArg&)
    {
        EXPECT_EQ(&slider, sender);
        values.push_back(slider.GetValue());
        return false;
    }

    std::vector<float> values;

private:
    z::GUISlider& slider;
};

// A 100 x 10 slider at (50, 40) inside a parent at (20, 30) on the root: its track runs from
// root x 70 to 170.
class GUISlider : public quorbel::test::GUIWidgetRoot
{
protected:
    // Holder x 20 plus slider x 50 puts the track's left end at root x 70, and y 75 = 30 + 40 + 5
    // is the slider's vertical middle. The parent keeps each view alive after release, which is
    // why slider stays usable.
    GUISlider()
    {
        auto* holder = new z::GUIView({20, 30, 250, 100}, {0, 0, 0, 0});
        gui->AddView(holder);
        holder->release();
        slider = new z::GUISlider();
        slider->SetFrame({50, 40, 100, 10});
        holder->AddView(slider);
        slider->release();
    }

    z::GUISlider* slider = nullptr;
};

TEST_F(GUISlider, ConstructionSetsColoursFlagsAndFactory)
{
    z::GUITheme* theme = z::GUITheme::GetInstance();
    EXPECT_EQ(theme->GetColor("slider.background"), slider->backgroundColor);
    EXPECT_EQ(theme->GetColor("slider.value"), slider->foregroundColor);
    for (const unsigned bit : {z::GUIViewFlag::GLOSS, z::GUIViewFlag::GLOSS_BOTTOM, z::GUIViewFlag::POINTER,
                               z::GUIViewFlag::HOVER, z::GUIViewFlag::HOVER_COLOR})
        EXPECT_TRUE(slider->GetFlag(bit)) << bit;
    EXPECT_EQ(0.0f, slider->GetValue());
    EXPECT_EQ((z::GUIMargins{1, 1, 1, 1}), slider->GetInsets());
    Poco::AutoPtr<z::GUIView> made(z::FactoryBase<z::GUIView>::FindFactory("slider")->Create());
    EXPECT_NE(nullptr, dynamic_cast<z::GUISlider*>(made.get()));
}

// Values are (x - 70) / 100 clamped to 0..1. The press at 95 gives 0.25, the vertical move fires
// 0.25 again, 400 and 170 give 1 and 10 gives 0. The release at 120, far below the slider, still
// adds 0.5.
TEST_F(GUISlider, PointerFollowsTheHorizontalPositionAndFiresEveryTime)
{
    ValueRecorder recorder(*slider);
    Down(95, 75); // 25 %
    EXPECT_TRUE(slider->IsDragging());
    Move(95, 120); // vertical only: same value, fires again
    Move(400, 75); // past the right edge, captured
    Move(10, 75);  // past the left edge
    Move(170, 75); // right edge
    Up(120, 300);
    EXPECT_FALSE(slider->IsDragging());
    EXPECT_EQ((std::vector<float>{0.25f, 0.25f, 1.0f, 0.0f, 1.0f, 0.5f}), recorder.values);
}

// The cancel at x 150, which would map to 0.8, only ends the drag, so the press's 0.25 stays the
// sole recorded value.
TEST_F(GUISlider, CancelAndHoverFireNothing)
{
    ValueRecorder recorder(*slider);
    Down(95, 75);
    z::Pointer cancel;
    cancel.state = z::PointerState::CANCEL;
    cancel.x = 150;
    cancel.y = 75;
    slider->OnPointers({cancel});
    EXPECT_FALSE(slider->IsDragging());
    z::Pointer hover = cancel;
    hover.state = z::PointerState::HOVER;
    slider->OnPointers({hover});
    EXPECT_EQ(std::vector<float>{0.25f}, recorder.values);
    EXPECT_EQ(0.25f, slider->GetValue());
}

// With width 0 or below, a press neither starts a drag, changes the 0.5 nor fires.
TEST_F(GUISlider, ZeroOrNegativeWidthIgnoresPointers)
{
    ValueRecorder recorder(*slider);
    slider->SetValue(0.5f);
    for (const float width : {0.0f, -10.0f})
    {
        SCOPED_TRACE(width);
        slider->SetWidth(width);
        z::Pointer down;
        down.state = z::PointerState::DOWN;
        down.x = 70;
        down.y = 75;
        slider->OnPointers({down});
        EXPECT_EQ(0.5f, slider->GetValue());
        EXPECT_FALSE(slider->IsDragging());
    }
    EXPECT_TRUE(recorder.values.empty());
}

// Each case restores 0.7 first so the check sees that case alone. NaN is stored as 0 and infinity
// as 1.
TEST_F(GUISlider, SetValueClampsAndFiresNothing)
{
    ValueRecorder recorder(*slider);
    struct Case
    {
        float in;
        float stored;
    };
    const Case cases[] = {{-0.5f, 0.0f},
                          {2.0f, 1.0f},
                          {0.3f, 0.3f},
                          {std::numeric_limits<float>::quiet_NaN(), 0.0f},
                          {std::numeric_limits<float>::infinity(), 1.0f}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.in);
        slider->SetValue(0.7f);
        slider->SetValue(c.in);
        EXPECT_EQ(c.stored, slider->GetValue());
    }
    EXPECT_TRUE(recorder.values.empty());
}

// Showing twice still makes one label, held by one reference, that shows two decimals and after
// layout covers the 100 x 10 frame. Root x 120 gives 0.5, and 0.125 shows as "0.13". Hiding twice
// is harmless.
TEST_F(GUISlider, ValueLabelIsMadeOnceFollowsDragsAndGoes)
{
    slider->SetShowValue(true);
    slider->SetShowValue(true);
    ASSERT_EQ(1u, slider->children.size());
    z::GUILabel* label = slider->GetValueLabel();
    ASSERT_EQ(label, slider->children[0]);
    EXPECT_EQ("0.00", label->GetText());
    EXPECT_EQ(1, label->GetReferenceCount());
    EXPECT_TRUE(label->textShadow);
    EXPECT_EQ(z::ColorRGBA(0, 0, 0, 0.5f), label->shadowColor);
    EXPECT_EQ(z::ColorRGBA(0, 0, 0, 0), label->backgroundColor);
    EXPECT_EQ(z::GUIDefaultFontSize - 1, label->GetFontSize());
    EXPECT_FALSE(label->GetFlag(17));
    slider->UpdateLayout();
    EXPECT_EQ((z::Rectangle<float>(0, 0, 100, 10)), label->frame);

    Down(120, 75);
    EXPECT_EQ("0.50", label->GetText());
    slider->SetValue(0.125f);
    EXPECT_EQ("0.13", label->GetText());

    slider->SetShowValue(false);
    EXPECT_TRUE(slider->children.empty());
    EXPECT_EQ(nullptr, slider->GetValueLabel());
    slider->SetShowValue(false);
}

TEST_F(GUISlider, InsetsFollowTheScaleRounded)
{
    slider->SetScale(1.5f);
    EXPECT_EQ((z::GUIMargins{2, 2, 2, 2}), slider->GetInsets()); // 1.5 rounds away from zero
    slider->SetInsets(2, 2, 4, 4);
    EXPECT_EQ((z::GUIMargins{3, 3, 6, 6}), slider->GetInsets());
    slider->SetScale(3.0f);
    EXPECT_EQ((z::GUIMargins{6, 6, 12, 12}), slider->GetInsets());
}

// The slider drawn alone; probes in its own frame, which sits at the origin.
class GUISliderDrawing : public ::testing::Test
{
protected:
    // Not added to a parent, so the fixture holds the slider's only reference and releases it
    // itself.
    GUISliderDrawing()
    {
        slider = new z::GUISlider();
        slider->SetFrame({0, 0, 100, 10});
    }
    ~GUISliderDrawing() override { slider->release(); }

    // Resets the graphics before recording so earlier draws do not mix into this one's triangles.
    DrawnTriangles Draw()
    {
        drawing.g->Reset();
        return drawing.Record([&] { slider->DrawContent(*drawing.g); });
    }

    // The first (lowest) triangle's colour at the point has the value bar's red channel.
    bool BarAt(const DrawnTriangles& drawn, float x, float y) const
    {
        for (const DrawnTriangles::Hit& hit : drawn.HitsAt({x, y}))
            if (hit.alpha > 128.0f && hit.r == z::Graphics2D::ToByte(slider->foregroundColor.r) && hit.a == 255)
                return true;
        return false;
    }

    quorbel::test::GUIDrawing drawing;
    z::GUISlider* slider = nullptr;
};

// With insets of 1, the full bar spans x 1..99 and y 1..9. The knob is 8 wide and starts at 1 +
// value x (98 - 8), giving 1, 91 and 46 for values 0, 1 and 0.5. Probes sit just inside each end
// and 0.7 beyond it.
TEST_F(GUISliderDrawing, BarAndKnobSpanTheInsets)
{
    slider->SetValue(1.0f);
    DrawnTriangles drawn = Draw();
    EXPECT_TRUE(BarAt(drawn, 1.5f, 5));
    EXPECT_TRUE(BarAt(drawn, 98.5f, 5));
    EXPECT_FALSE(BarAt(drawn, 99.7f, 5));
    EXPECT_FALSE(BarAt(drawn, 50, 0.3f));

    slider->SetValue(0.0f);
    drawn = Draw();
    EXPECT_FALSE(BarAt(drawn, 1.5f, 5)) << "width 0 at value 0";

    slider->knobStyle = true;
    struct Case
    {
        float value;
        float from; // the knob spans from..from + 8
    };
    for (const Case c : {Case{0.0f, 1.0f}, Case{1.0f, 91.0f}, Case{0.5f, 46.0f}})
    {
        SCOPED_TRACE(c.value);
        slider->SetValue(c.value);
        drawn = Draw();
        EXPECT_TRUE(BarAt(drawn, c.from + 0.5f, 5));
        EXPECT_TRUE(BarAt(drawn, c.from + 7.5f, 8.5f));
        EXPECT_FALSE(BarAt(drawn, c.from - 0.7f, 5));
        EXPECT_FALSE(BarAt(drawn, c.from + 8.7f, 5));
    }
}

// Odd k gives length 2 and even k gives 4, each reaching up from y 9. A half-transparent mark must
// be found 0.25 inside its top and absent 0.25 above it. At value 0.5 the bar ends at x 50, so
// marks up to 12.5 k = 50 carry the background's red and later ones the foreground's. k = 8 has no
// mark.
TEST_F(GUISliderDrawing, TicksAlternateShortAndLongAndTakeTheTrackColourOnTheBar)
{
    slider->ticks = true;
    slider->SetValue(0.5f);
    const DrawnTriangles drawn = Draw();
    const std::uint8_t beyond = z::Graphics2D::ToByte(slider->foregroundColor.r);
    const std::uint8_t onBar = z::Graphics2D::ToByte(slider->backgroundColor.r);
    // Seven marks at k x 12.5 - 1; the bottom inset is 1, so a mark ends at y 9.
    for (int k = 1; k <= 8; ++k)
    {
        SCOPED_TRACE(k);
        const float x = 12.5f * static_cast<float>(k) - 1.0f + 0.5f;
        const float length = k % 2 == 1 ? 2.0f : 4.0f;
        bool found = false;
        bool tooLong = false;
        for (const DrawnTriangles::Hit& hit : drawn.HitsAt({x, 9.0f - length + 0.25f}))
            found = found || (hit.a == 128 && hit.r == (12.5f * k > 50 ? beyond : onBar));
        for (const DrawnTriangles::Hit& hit : drawn.HitsAt({x, 9.0f - length - 0.25f}))
            tooLong = tooLong || hit.a == 128;
        EXPECT_EQ(k < 8, found);
        EXPECT_FALSE(tooLong);
    }
}

}
