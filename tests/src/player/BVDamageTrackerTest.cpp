/*
 * Checks that the damage tracker compares a control tree with what it recorded at the last
 * comparison and answers NONE, PARTIAL with pixel rectangles, or FULL. The fixture builds a 400 by
 * 300 document holding a fader, a radial, a label and a two-page pager, with a button on the page
 * not shown. It compares twice so each test starts from a settled state. Each case makes one
 * change, calls Compare with a scale and texture size, and then checks the rectangles, the
 * controls that ControlsIn lists for a rectangle, or what PropertiesChanged says.
 */
#include "BVDamageTracker.h"

#include "BVControl.h"
#include "BVControlType.h"
#include "BVDocument.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace
{

using Damage = BVDamageTracker::Damage;
using PixelRect = z::Rectangle<std::int32_t>;

// Texture side passed to every Compare; changing it between calls is one of the full-redraw cases.
constexpr int kTexture = 512;

class BVDamageTrackerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        document = new BVDocument();
        document->SetSize(400, 300);
        root = document->root;
        fader = Add(*root, BVControlType::FADER, {10, 10, 50, 100});
        radial = Add(*root, BVControlType::RADIAL, {100, 10, 60, 60});
        label = Add(*root, BVControlType::LABEL, {200, 10, 80, 30});
        pager = Add(*root, BVControlType::PAGER, {10, 150, 200, 120});
        for (int page = 0; page < 2; ++page)
            pages.push_back(Add(*pager, BVControlType::GROUP, {0, 0, 200, 120}));
        pager->UpdateGrid();
        hidden = Add(*pages[1], BVControlType::BUTTON, {20, 20, 40, 40});
        // The first comparison has nothing recorded and is FULL. The second, with nothing changed,
        // is NONE, which leaves every test a settled baseline.
        ASSERT_EQ(tracker.Compare(*root, 1.0f, kTexture), Damage::FULL);
        ASSERT_EQ(tracker.Compare(*root, 1.0f, kTexture), Damage::NONE);
    }

    static Poco::AutoPtr<BVControl> Add(BVControl& parent, BVControlType::Type type, const z::Rectangle<float>& frame)
    {
        Poco::AutoPtr<BVControl> control(new BVControl(type, frame, z::ColorRGBA(0.0f, 0.6f, 1.0f, 1.0f)));
        parent.AddChild(control);
        return control;
    }

    // Inclusive containment on integer pixels: coinciding edges still cover.
    static bool Covers(const PixelRect& outer, const PixelRect& inner)
    {
        return outer.x <= inner.x && outer.y <= inner.y && outer.x + outer.w >= inner.x + inner.w &&
               outer.y + outer.h >= inner.y + inner.h;
    }

    // The one rectangle of a partial damage.
    PixelRect Only(Damage damage)
    {
        // Expects partial damage with exactly one rectangle. Returns an empty rectangle when there
        // is none, so a failed expectation does not read from an empty list.
        EXPECT_EQ(damage, Damage::PARTIAL);
        EXPECT_EQ(tracker.GetRectangles().size(), 1u);
        return tracker.GetRectangles().empty() ? PixelRect() : tracker.GetRectangles().front();
    }

    BVDamageTracker tracker;
    Poco::AutoPtr<BVDocument> document;
    Poco::AutoPtr<BVControl> root;
    Poco::AutoPtr<BVControl> fader;
    Poco::AutoPtr<BVControl> radial;
    Poco::AutoPtr<BVControl> label;
    Poco::AutoPtr<BVControl> pager;
    Poco::AutoPtr<BVControl> hidden;
    std::vector<Poco::AutoPtr<BVControl>> pages;
};

TEST_F(BVDamageTrackerTest, AChangedControlDamagesItsBoundsAndNothingElse)
{
    struct Case
    {
        std::string what;
        std::function<void()> change;
        PixelRect within;
    };
    // Bounds reach two pixels past the frame for the antialiasing fringes.
    const std::vector<Case> cases = {
        {"value", [&] { fader->SetValue("x", 0.7f, 1); }, {8, 8, 54, 104}},
        {"property", [&] { fader->SetProperty("color", z::ColorRGBA(1.0f, 0.0f, 0.0f, 1.0f)); }, {8, 8, 54, 104}},
        {"pointer count", [&] { fader->SetPointerCount(1); }, {8, 8, 54, 104}},
        {"label text", [&] { label->SetValue("text", std::string("changed"), 1); }, {198, 8, 84, 34}},
    };
    // Each case compares right after its change, so rectangles do not add up across cases.
    // Checking Covers both ways requires equality, for example the fader's {10, 10, 50, 100} grown
    // by 2 on each side to {8, 8, 54, 104}.
    for (const Case& c : cases)
    {
        c.change();
        const PixelRect rect = Only(tracker.Compare(*root, 1.0f, kTexture));
        EXPECT_TRUE(Covers(rect, c.within)) << c.what;
        EXPECT_TRUE(Covers(c.within, rect)) << c.what;
        const std::vector<Poco::AutoPtr<BVControl>>& drawn = tracker.ControlsIn(rect);
        EXPECT_FALSE(drawn.empty()) << c.what;
        EXPECT_EQ(tracker.Compare(*root, 1.0f, kTexture), Damage::NONE) << c.what << ": nothing changed since";
    }
    // Writing the value a control already has changes nothing.
    fader->SetValue("x", 0.7f, 1);
    EXPECT_EQ(tracker.Compare(*root, 1.0f, kTexture), Damage::NONE);
}

TEST_F(BVDamageTrackerTest, AMovedControlDamagesWhereItWasAndWhereItIs)
{
    // The fader jumps from {10, 10} to {300, 200}. The areas are apart, so two rectangles come
    // back with the old place first.
    fader->SetFrame({300, 200, 50, 100});
    EXPECT_EQ(tracker.Compare(*root, 1.0f, kTexture), Damage::PARTIAL);
    ASSERT_EQ(tracker.GetRectangles().size(), 2u);
    EXPECT_TRUE(Covers(tracker.GetRectangles()[0], {10, 10, 50, 100}));
    EXPECT_TRUE(Covers(tracker.GetRectangles()[1], {300, 200, 50, 100}));
    // Nothing else reaches the new place: only the fader is drawn again there.
    const std::vector<Poco::AutoPtr<BVControl>>& drawn = tracker.ControlsIn(tracker.GetRectangles()[1]);
    ASSERT_EQ(drawn.size(), 1u);
    EXPECT_EQ(drawn[0], fader);
}

TEST_F(BVDamageTrackerTest, RingsDamageTheirWholeCircleAndPagesTheirPager)
{
    // A value change on the radial damages its whole 60 by 60 frame.
    radial->SetValue("x", 0.25f, 1);
    EXPECT_TRUE(Covers(Only(tracker.Compare(*root, 1.0f, kTexture)), {100, 10, 60, 60}));

    // A control on a page not shown changes nothing on screen.
    hidden->SetValue("x", 1.0f, 1);
    EXPECT_EQ(tracker.Compare(*root, 1.0f, kTexture), Damage::NONE);
    // Turning to it shows it: the pager's area.
    pager->SetPage(1, 1);
    // A page turn damages the pager's area, and ControlsIn for it lists the pager alone.
    const PixelRect rect = Only(tracker.Compare(*root, 1.0f, kTexture));
    EXPECT_TRUE(Covers(rect, {10, 150, 200, 120}));
    const std::vector<Poco::AutoPtr<BVControl>>& drawn = tracker.ControlsIn(rect);
    ASSERT_EQ(drawn.size(), 1u);
    EXPECT_EQ(drawn[0], pager);
}

TEST_F(BVDamageTrackerTest, WhatAMovedContainerHoldsIsTrackedWhereItNowIs)
{
    pager->SetPage(1, 1);
    // Showing page 1 and taking that damage first leaves the button's value change as the only
    // difference in the next compare.
    tracker.Compare(*root, 1.0f, kTexture);
    hidden->SetValue("x", 1.0f, 1);
    const PixelRect before = Only(tracker.Compare(*root, 1.0f, kTexture));
    // The pager moves from {10, 150} to {150, 100}, a shift of 140 and -50. One compare takes the
    // move's damage, and the next must be quiet.
    pager->SetFrame({150, 100, 200, 120});
    tracker.Compare(*root, 1.0f, kTexture);
    ASSERT_EQ(tracker.Compare(*root, 1.0f, kTexture), Damage::NONE);
    // The button's own properties did not change, but it moved with its pager.
    hidden->SetValue("x", 0.0f, 1);
    const PixelRect after = Only(tracker.Compare(*root, 1.0f, kTexture));
    EXPECT_EQ(after.x - before.x, 140);
    EXPECT_EQ(after.y - before.y, -50);
    EXPECT_EQ(after.w, before.w);
    EXPECT_EQ(after.h, before.h);
}

TEST_F(BVDamageTrackerTest, TheSurfaceAsAWholeChangingRedrawsEverything)
{
    struct Case
    {
        std::string what;
        std::function<void()> change;
        float scale;
        int texture;
    };
    // Scale and texture stay as the previous case left them, so each case differs in one thing.
    // The scale goes from 1 to 2, then the texture from 512 to 1024, and the remaining changes run
    // at those values.
    const std::vector<Case> cases = {
        {"scale", [] {}, 2.0f, kTexture},
        {"texture", [] {}, 2.0f, 2 * kTexture},
        {"document colour", [&] { root->SetProperty("color", z::ColorRGBA(1.0f, 1.0f, 1.0f, 1.0f)); }, 2.0f,
         2 * kTexture},
        {"a child added",
         [&] {
             Add(*pages[0], BVControlType::BUTTON, {0, 0, 20, 20});
         },
         2.0f, 2 * kTexture},
        {"text drawn without a clip", [&] { label->SetProperty("textClip", false); }, 2.0f, 2 * kTexture},
        {"asked for", [&] { tracker.Invalidate(); }, 2.0f, 2 * kTexture},
    };
    for (const Case& c : cases)
    {
        c.change();
        EXPECT_EQ(tracker.Compare(*root, c.scale, c.texture), Damage::FULL) << c.what;
        EXPECT_EQ(tracker.Compare(*root, c.scale, c.texture), Damage::NONE) << c.what;
    }
}

TEST_F(BVDamageTrackerTest, OnlyChangesBeyondValuesAndPointersCountAsPropertyChanges)
{
    struct Case
    {
        std::string what;
        std::function<void()> change;
        bool properties;
    };
    // Values, texts, the page, pointer counts and resets leave PropertiesChanged false; colours,
    // frames and added controls set it. The final empty change shows that the flag covers only the
    // latest comparison.
    const std::vector<Case> cases = {
        {"a value", [&] { fader->SetValue("x", 0.5f, 1); }, false},
        {"a label's text", [&] { label->SetValue("text", std::string("new"), 1); }, false},
        {"the page", [&] { pager->SetPage(1, 1); }, false},
        {"the pointer count", [&] { radial->SetPointerCount(1); }, false},
        {"values reset", [&] { fader->Reset(); }, false},
        {"a colour", [&] { radial->SetProperty("color", z::ColorRGBA(1.0f, 0.0f, 0.0f, 1.0f)); }, true},
        {"a hidden page's control", [&] { hidden->SetProperty("background", false); }, true},
        {"a frame",
         [&] {
             fader->SetFrame({12, 10, 50, 100});
         },
         true},
        {"the tree",
         [&] {
             Add(*root, BVControlType::BUTTON, {300, 200, 20, 20});
         },
         true},
        {"nothing", [] {}, false},
    };
    for (const Case& c : cases)
    {
        c.change();
        tracker.Compare(*root, 1.0f, kTexture);
        EXPECT_EQ(tracker.PropertiesChanged(), c.properties) << c.what;
    }
}

}
