// The built-in touch behaviours, each driven with pointer records in the control's frame space.
#include "BVTouchHandler.h"

#include "BVControl.h"
#include "Brev.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace
{

using Node = Poco::AutoPtr<BVControl>;

Node MakeTouchControl(BVControlType::Type type, const z::Rectangle<float>& frame)
{
    Node control(new BVControl(type, frame, z::ColorRGBA(1, 0, 0, 1)));
    return control;
}

// Builds a pointer record; the id and the click count default to 1.
z::Pointer TouchAt(float x, float y, int state, int id = 1, int clicks = 1)
{
    z::Pointer p;
    p.id = id;
    p.x = x;
    p.y = y;
    p.state = state;
    p.clickCount = clicks;
    return p;
}

// Counts value changes (the setters report only real changes).
struct ChangeCounter
{
    bool On(const void*, const BVValueEventData& data)
    {
        keys.push_back(data.key);
        return false;
    }
    std::vector<std::string> keys;
};

class BVTouchHandlerTest : public ::testing::Test
{
protected:
    // The editor flag is cleared for every test and set back afterwards; PagerTabBar shows that
    // the flag changes how pager taps behave.
    void SetUp() override
    {
        Brev::SetEditorActive(false);
    }
    void TearDown() override
    {
        Brev::SetEditorActive(true);
    }

    // Reference to the singleton; OneInstance checks that GetInstance keeps returning this same
    // object.
    BVTouchHandler& touch = *BVTouchHandler::GetInstance();
};

TEST_F(BVTouchHandlerTest, OneInstance)
{
    EXPECT_EQ(BVTouchHandler::GetInstance(), &touch);
}

TEST_F(BVTouchHandlerTest, ButtonTypesPressAndRelease)
{
    struct Step
    {
        int state;
        float expected;
    };
    struct Case
    {
        const char* what;
        int buttonType;
        bool press;
        bool release;
        std::vector<Step> steps;
    };
    // Each step gives the value expected after that pointer state. With release on, a momentary
    // button drops to 0 at state 3 or at the cancel, 4. A toggle flips at state 1 when buttonType
    // is 2 and at state 3 when it is 1, and it ignores the cancel. With press off, state 1 leaves
    // the value at 0.
    const Case cases[] = {
        {"momentary", 0, true, true, {{1, 1}, {2, 1}, {0, 1}, {3, 0}}},
        {"momentary without release stays on", 0, true, false, {{1, 1}, {3, 1}}},
        {"a cancel lets a momentary button go", 0, true, true, {{1, 1}, {4, 0}}},
        {"toggle on press", 2, true, true, {{1, 1}, {3, 1}, {1, 0}, {3, 0}, {1, 1}}},
        {"toggle on release", 1, true, true, {{1, 0}, {3, 1}, {1, 1}, {3, 0}}},
        {"a cancel leaves a toggle alone", 1, true, true, {{1, 0}, {4, 0}}},
        {"without press nothing goes down", 0, false, true, {{1, 0}}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // A new 50 by 50 button for each case, so no value carries over; every touch lands at its
        // centre.
        Node button = MakeTouchControl(BVControlType::BUTTON, {0, 0, 50, 50});
        button->SetProperty("buttonType", c.buttonType);
        button->SetProperty("press", c.press);
        button->SetProperty("release", c.release);
        for (const Step& step : c.steps)
        {
            touch.TouchButton(button.get(), TouchAt(25, 25, step.state));
            EXPECT_FLOAT_EQ(button->GetValueFloat("x"), step.expected) << "state " << step.state;
        }
    }
}

TEST_F(BVTouchHandlerTest, ButtonValuePositionInsideTheInset)
{
    Node button = MakeTouchControl(BVControlType::BUTTON, {10, 20, 50, 106});
    button->SetProperty("valuePosition", true);
    // The expected 0.75 fits a 3-pixel inset at each end: the travel runs from y 23 down to 123,
    // and the pointer at 48 lies 75 above its bottom end.
    touch.TouchButton(button.get(), TouchAt(30, 20 + 28, 1));
    EXPECT_FLOAT_EQ(button->GetValueFloat("x"), 0.75f);

    // A frame no taller than its inset has no position: the value stays.
    Node flat = MakeTouchControl(BVControlType::BUTTON, {0, 0, 50, 6});
    ASSERT_LE(flat->GetFrame().h, 6.0f);
    flat->SetProperty("valuePosition", true);
    // Set directly rather than by touch, so that an unchanged value is distinguishable from 0.
    flat->GetValueMap().at("x").Set(0.5f);
    touch.TouchButton(flat.get(), TouchAt(10, 3, 1));
    EXPECT_FLOAT_EQ(flat->GetValueFloat("x"), 0.5f);
}

TEST_F(BVTouchHandlerTest, FaderFollowsItsOrientation)
{
    struct Case
    {
        int orientation;
        float x, y;
        float expected;
    };
    // Frame (0, 0, 125, 125) with the cursor: the travel runs from 12.5 to 112.5.
    const Case cases[] = {
        {0, 60, 12.5f, 1.0f},   {0, 60, 125, 0.0f},  {0, 60, 62.5f, 0.5f}, {1, 37.5f, 60, 0.25f},
        {2, 60, 37.5f, 0.25f},  {3, 37.5f, 60, 0.75f}, {0, 60, 87.5f, 0.25f},
    };
    // Traced on the 100-long travel: orientation 0 reads y from the bottom, (112.5 − 87.5) / 100 =
    // 0.25, and y 125 past the end clamps to 0. Orientation 1 reads x from the left, (37.5 − 12.5)
    // / 100 = 0.25; 2 reads y from the top; 3 reads x from the right, giving 0.75.
    for (const Case& c : cases)
    {
        SCOPED_TRACE("orientation " + std::to_string(c.orientation) + " at " + std::to_string(c.x) + ", " +
                     std::to_string(c.y));
        Node fader = MakeTouchControl(BVControlType::FADER, {0, 0, 125, 125});
        fader->SetProperty("orientation", c.orientation);
        // With response left unset, a single record with state 2 moves the value straight to the
        // pointer position.
        touch.TouchFader(fader.get(), TouchAt(c.x, c.y, 2));
        EXPECT_NEAR(fader->GetValueFloat("x"), c.expected, 1e-5f);
    }
}

TEST_F(BVTouchHandlerTest, RelativeFaderMovesByItsFactorFromWhereItWas)
{
    Node fader = MakeTouchControl(BVControlType::FADER, {0, 0, 40, 125});
    fader->SetProperty("response", 1);
    // Response 1 with factor 50 makes moves relative; here a move of 10 pixels up adds 0.05.
    fader->SetProperty("responseFactor", 50);
    fader->GetValueMap().at("x").Set(0.5f);
    touch.TouchFader(fader.get(), TouchAt(20, 62.5f, 1));
    EXPECT_FLOAT_EQ(fader->GetValueFloat("x"), 0.5f) << "a new pointer only anchors";
    // From the anchor at 62.5 to 52.5 is 10 pixels up: 0.5 + 0.05.
    touch.TouchFader(fader.get(), TouchAt(20, 52.5f, 2));
    EXPECT_NEAR(fader->GetValueFloat("x"), 0.55f, 1e-5f);
    // Another pointer re-anchors even without a down record.
    touch.TouchFader(fader.get(), TouchAt(20, 112.5f, 2, 7));
    EXPECT_NEAR(fader->GetValueFloat("x"), 0.55f, 1e-5f);
    // Pointer 7 was anchored at 112.5; another 10 pixels up adds 0.05, even on a record with state
    // 0.
    touch.TouchFader(fader.get(), TouchAt(20, 102.5f, 0, 7));
    EXPECT_NEAR(fader->GetValueFloat("x"), 0.6f, 1e-5f);
}

TEST_F(BVTouchHandlerTest, ZeroTravelLeavesValuesUnchanged)
{
    Node fader = MakeTouchControl(BVControlType::FADER, {0, 0, 20, 20});
    fader->GetValueMap().at("x").Set(0.3f);
    // A 20 by 20 frame leaves the fader no travel, so this touch changes nothing.
    touch.TouchFader(fader.get(), TouchAt(10, 5, 1));
    EXPECT_FLOAT_EQ(fader->GetValueFloat("x"), 0.3f);
    Node xy = MakeTouchControl(BVControlType::XY, {0, 0, 200, 20});
    xy->GetValueMap().at("x").Set(0.3f);
    xy->GetValueMap().at("y").Set(0.4f);
    // The frame is 200 wide but only 20 high: x has a travel, so the centre at 100 gives 0.5,
    // while y has none and keeps 0.4.
    touch.TouchXY(xy.get(), TouchAt(100, 5, 1));
    EXPECT_FLOAT_EQ(xy->GetValueFloat("x"), 0.5f) << "the axis with a travel still moves";
    EXPECT_FLOAT_EQ(xy->GetValueFloat("y"), 0.4f);
}

TEST_F(BVTouchHandlerTest, XYAxesByOrientationAndLocks)
{
    struct Case
    {
        int orientation;
        bool lockX;
        float expectedX, expectedY;
    };
    // The point lies a quarter along x and a quarter down y of the travel.
    const Case cases[] = {
        {0, false, 0.25f, 0.75f}, {1, false, 0.25f, 0.25f}, {2, false, 0.75f, 0.25f},
        {3, false, 0.75f, 0.75f}, {0, true, 0.0f, 0.75f},
    };
    // 37.5 lies a quarter along the 12.5..112.5 travel. Orientation 0 gives x 0.25 from the left
    // and y 0.75, since y counts up from the bottom. The other orientations change which end each
    // axis counts from, and lockX leaves x at the new control's 0.
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.orientation);
        Node xy = MakeTouchControl(BVControlType::XY, {0, 0, 125, 125});
        xy->SetProperty("orientation", c.orientation);
        xy->SetProperty("lockX", c.lockX);
        touch.TouchXY(xy.get(), TouchAt(37.5f, 37.5f, 1));
        EXPECT_NEAR(xy->GetValueFloat("x"), c.expectedX, 1e-5f);
        EXPECT_NEAR(xy->GetValueFloat("y"), c.expectedY, 1e-5f);
    }
}

TEST_F(BVTouchHandlerTest, RadialAnglesAndItsGap)
{
    // Centre (50, 50); angles clockwise from the right.
    const auto onRing = [](float degrees) {
        // 57.29578 is degrees per radian; with y growing downward the angle turns clockwise on
        // screen, on a ring of radius 40.
        const float a = degrees / 57.29578f;
        return TouchAt(50 + 40 * std::cos(a), 50 + 40 * std::sin(a), 1);
    };
    struct Case
    {
        float degrees;
        float expected;
    };
    // The cases fit a 300-degree sweep that starts at ring angle 120: 270 gives a = 150, hence
    // 0.5, and 0 gives 240 / 300 = 0.8. In the 60-degree gap, 80 (a = 320) goes to 1 and 100 (a =
    // 340) to 0, the nearer end of the sweep.
    const Case cases[] = {{270, 0.5f}, {80, 1.0f}, {100, 0.0f}, {120, 0.0f}, {0, 0.8f}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.degrees);
        Node radial = MakeTouchControl(BVControlType::RADIAL, {0, 0, 100, 100});
        touch.TouchRadial(radial.get(), onRing(c.degrees));
        EXPECT_NEAR(radial->GetValueFloat("x"), c.expected, 1e-4f);
    }

    // Dragged from 0.9 through the gap: the jump is ignored until the pointer comes back.
    Node radial = MakeTouchControl(BVControlType::RADIAL, {0, 0, 100, 100});
    const auto drag = [&](float degrees, int state) {
        z::Pointer p = onRing(degrees);
        p.state = state;
        touch.TouchRadial(radial.get(), p);
    };
    drag(30, 1); // a = 270 -> 0.9
    EXPECT_NEAR(radial->GetValueFloat("x"), 0.9f, 1e-4f);
    drag(135, 2); // a = 15 -> 0.05
    EXPECT_NEAR(radial->GetValueFloat("x"), 0.9f, 1e-4f);
    drag(20, 2); // a = 260 -> 0.8667, near the last position again
    EXPECT_NEAR(radial->GetValueFloat("x"), 260.0f / 300.0f, 1e-4f);
}

TEST_F(BVTouchHandlerTest, EncoderTurnsAndReportsItsDirection)
{
    const auto onRing = [](float degrees, int state) {
        const float a = degrees / 57.29578f;
        return TouchAt(50 + 40 * std::cos(a), 50 + 40 * std::sin(a), state);
    };
    Node encoder = MakeTouchControl(BVControlType::ENCODER, {0, 0, 100, 100});
    // y spans -1..1 so that it can report the direction: 1 for a clockwise turn, -1 for
    // counter-clockwise.
    encoder->GetValueMap().at("y").SetFloatRange(-1.0f, 1.0f);
    touch.TouchEncoder(encoder.get(), onRing(270, 1));
    EXPECT_NEAR(encoder->GetValueFloat("x"), 0.0f, 1e-4f) << "NORTH: 0 at the top";
    // From the top to the right is a quarter turn clockwise, giving x 0.25 and y 1.
    touch.TouchEncoder(encoder.get(), onRing(0, 2));
    EXPECT_NEAR(encoder->GetValueFloat("x"), 0.25f, 1e-4f);
    EXPECT_FLOAT_EQ(encoder->GetValueFloat("y"), 1.0f);
    // Ring angle 300 lies back toward the top, a counter-clockwise move, so y goes to -1.
    touch.TouchEncoder(encoder.get(), onRing(300, 2));
    EXPECT_NEAR(encoder->GetValueFloat("y"), -1.0f, 1e-4f);

    // RELATIVE across the top: 0.98 to 0.02 is a small clockwise step.
    Node relative = MakeTouchControl(BVControlType::ENCODER, {0, 0, 100, 100});
    relative->GetValueMap().at("y").SetFloatRange(-1.0f, 1.0f);
    relative->SetProperty("response", 1);
    relative->SetProperty("responseFactor", 50);
    relative->GetValueMap().at("x").Set(0.5f);
    // The down record at 0.98 of a turn only anchors the pointer.
    touch.TouchEncoder(relative.get(), onRing(270 - 0.02f * 360, 1));
    EXPECT_FLOAT_EQ(relative->GetValueFloat("x"), 0.5f);
    touch.TouchEncoder(relative.get(), onRing(270 + 0.02f * 360, 2));
    // 0.04 of a turn scaled by the factor 50 adds 0.02; the step across the top is not taken as a
    // near-full turn.
    EXPECT_NEAR(relative->GetValueFloat("x"), 0.5f + 0.04f * 0.5f, 1e-4f);
    EXPECT_FLOAT_EQ(relative->GetValueFloat("y"), 1.0f);
}

TEST_F(BVTouchHandlerTest, RadarDistanceAndAngle)
{
    Node radar = MakeTouchControl(BVControlType::RADAR, {0, 0, 100, 100});
    // (100, 50) is on the right edge, 50 from the centre: distance x is 1, and angle y is 0.25, a
    // quarter turn from the top.
    touch.TouchRadar(radar.get(), TouchAt(100, 50, 1));
    EXPECT_NEAR(radar->GetValueFloat("x"), 1.0f, 1e-5f);
    EXPECT_NEAR(radar->GetValueFloat("y"), 0.25f, 1e-5f) << "NORTH: 0 at the top, clockwise";
    touch.TouchRadar(radar.get(), TouchAt(50, 50, 2));
    EXPECT_NEAR(radar->GetValueFloat("x"), 0.0f, 1e-5f);
    radar->SetProperty("lockY", true);
    // Straight down would give y 0.5, but lockY holds it at 0.25 while x still takes the full
    // distance.
    touch.TouchRadar(radar.get(), TouchAt(50, 100, 2));
    EXPECT_NEAR(radar->GetValueFloat("x"), 1.0f, 1e-5f);
    EXPECT_NEAR(radar->GetValueFloat("y"), 0.25f, 1e-5f) << "a locked axis keeps its value";
}

TEST_F(BVTouchHandlerTest, RadioCellsByEqualShares)
{
    struct Case
    {
        int orientation;
        float x, y;
        int expected;
    };
    // Four equal cells of 25: orientation 0 counts from the bottom (y 5 is cell 3, y 100 is cell
    // 0), 1 from the left (x 60 is cell 2), 3 from the right, and 2 from the top.
    const Case cases[] = {{0, 10, 5, 3}, {0, 10, 100, 0}, {1, 60, 10, 2}, {3, 99, 10, 0}, {2, 10, 99, 3}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.orientation) + ": " + std::to_string(c.x) + ", " + std::to_string(c.y));
        Node radio = MakeTouchControl(BVControlType::RADIO, {0, 0, 100, 100});
        radio->SetProperty("steps", 4);
        radio->SetProperty("orientation", c.orientation);
        touch.TouchRadio(radio.get(), TouchAt(c.x, c.y, 2));
        EXPECT_EQ(radio->GetValueInt("x"), c.expected);
    }
}

TEST_F(BVTouchHandlerTest, PagerTabBar)
{
    // A 300 by 200 pager with three pages, built fresh so that each case starts from a new pager.
    const auto pager = [] {
        Node p = MakeTouchControl(BVControlType::PAGER, {0, 0, 300, 200});
        for (int i = 0; i < 3; ++i)
            p->AddChild(MakeTouchControl(BVControlType::GROUP, {0, 0, 300, 200}));
        return p;
    };
    struct Case
    {
        const char* what;
        int orientation;
        float x, y;
        int clicks;
        bool doubleTap;
        int expected;
    };
    // Three tabs share the bar. North: x 250 of 300 is tab 2, and y 50 misses the bar. East: y 150
    // of 200 is tab 2. West counts from the bottom, so y 10 is tab 2. South: x 150 is tab 1. With
    // tabbarDoubleTap, one click leaves the pager on page 0.
    const Case cases[] = {
        {"north tab 2", 0, 250, 20, 1, false, 2},
        {"below the bar", 0, 250, 50, 1, false, 0},
        {"west reverses the tabs", 3, 20, 10, 1, false, 2},
        {"east bar on the right", 1, 290, 150, 1, false, 2},
        {"south bar at the bottom", 2, 150, 190, 1, false, 1},
        {"double tap needs two clicks", 0, 250, 20, 1, true, 0},
        {"double tap", 0, 250, 20, 2, true, 2},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        Node p = pager();
        p->SetProperty("orientation", c.orientation);
        p->SetProperty("tabbarDoubleTap", c.doubleTap);
        touch.TouchPager(p.get(), TouchAt(c.x, c.y, 1, 1, c.clicks));
        EXPECT_EQ(p->GetCurrentPage(), c.expected);
    }

    // A pager with a single page stays on page 0 when its tab bar is hit.
    Node single = MakeTouchControl(BVControlType::PAGER, {0, 0, 300, 200});
    single->AddChild(MakeTouchControl(BVControlType::GROUP, {0, 0, 300, 200}));
    touch.TouchPager(single.get(), TouchAt(250, 20, 1));
    EXPECT_EQ(single->GetCurrentPage(), 0);

    // With the editor on, one click switches pages even with tabbarDoubleTap set; TearDown sets
    // the flag to true anyway.
    Brev::SetEditorActive(true);
    Node editing = pager();
    editing->SetProperty("tabbarDoubleTap", true);
    touch.TouchPager(editing.get(), TouchAt(250, 20, 1));
    EXPECT_EQ(editing->GetCurrentPage(), 2) << "the editor switches pages with one click";
}

}
