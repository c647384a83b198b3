/*
 * Tests the checkbox widget through a fixture that puts one at (50, 40, 120, 20) on a test root.
 * The tests drive it with simulated presses and releases (Down, Up, Click) and check the checked
 * state, the visibility of the check-mark icon, the clicked notifications a Collector gathers, and
 * the triangles a recorded draw leaves behind. Each TEST_F builds a fresh fixture. Loops inside
 * one test share one box, so they reset its state at the start of each case.
 */
#include "z_GUICheckbox.h"

#include "z_Factory.h"
#include "z_GUIStandardIcon.h"
#include "z_GUITheme.h"

#include "GUIWidgetRootTestSupport.h"
#include "GUIWidgetTestSupport.h"

#include <Poco/AutoPtr.h>

#include <algorithm>
#include <string>
#include <vector>

namespace
{

using quorbel::test::Collector;
using quorbel::test::DrawnTriangles;

// A checkbox at (50, 40, 120, 20) on the root.
class GUICheckbox : public quorbel::test::GUIWidgetRoot
{
protected:
    // Releasing after AddView drops the reference taken by new. From then on the root keeps the
    // box alive, and box is only a non-owning pointer into it.
    GUICheckbox()
    {
        box = new z::GUICheckbox();
        box->SetFrame({50, 40, 120, 20});
        gui->AddView(box);
        box->release();
    }

    z::GUICheckbox* box = nullptr;
};

TEST_F(GUICheckbox, ConstructionBuildsAHiddenCheckMarkAndFiresNothing)
{
    // This box stands alone on the AutoPtr and is never laid out, so its mark keeps the frame it
    // was given at construction.
    Poco::AutoPtr<z::GUICheckbox> fresh(new z::GUICheckbox());
    EXPECT_EQ(z::GUITheme::GetInstance()->GetColor("button.background.off"), fresh->backgroundColor);
    for (const unsigned bit : {z::GUIViewFlag::GLOSS, z::GUIViewFlag::POINTER, z::GUIViewFlag::HOVER})
        EXPECT_TRUE(fresh->GetFlag(bit)) << bit;
    EXPECT_FALSE(fresh->checked);
    ASSERT_EQ(1u, fresh->children.size());
    EXPECT_EQ(fresh->icon, fresh->FindView("icon"));
    EXPECT_EQ(z::GUIStandardIcon::CHECK_MARK, fresh->icon->type);
    EXPECT_FALSE(fresh->icon->GetFlag(z::GUIViewFlag::VISIBLE));
    // Default height 10: inset 3, a 4-unit mark.
    EXPECT_EQ((z::Rectangle<float>(3, 3, 4, 4)), fresh->icon->frame);

    // A checkbox built already checked shows its mark at once. SetChecked only shows or hides the
    // mark and never fires clicked, which is why the collector stays empty.
    Poco::AutoPtr<z::GUICheckbox> on(new z::GUICheckbox(true));
    Collector<z::VoidEventArg> clicks(on->clicked);
    EXPECT_TRUE(on->checked);
    EXPECT_TRUE(on->icon->GetFlag(z::GUIViewFlag::VISIBLE));
    on->SetChecked(false);
    EXPECT_FALSE(on->icon->GetFlag(z::GUIViewFlag::VISIBLE));
    EXPECT_TRUE(clicks.items.empty());

    // The factory registered under "checkBox" has to build a GUICheckbox.
    Poco::AutoPtr<z::GUIView> made(z::FactoryBase<z::GUIView>::FindFactory("checkBox")->Create());
    EXPECT_NE(nullptr, dynamic_cast<z::GUICheckbox*>(made.get()));
}

// Each case gives the height and the mark frame it should produce. The inset is on every side, so
// the mark's size is the height minus twice the inset. For example, 20 gives inset 6 and a mark of
// 20 - 12 = 8. At height 2 the inset of 1 leaves a mark of size 0.
TEST_F(GUICheckbox, CheckMarkFollowsTheHeightAtEachLayout)
{
    struct Case
    {
        float height;
        z::Rectangle<float> mark;
    };
    const Case cases[] = {{20, {6, 6, 8, 8}}, {10, {3, 3, 4, 4}}, {3, {1, 1, 1, 1}}, {2, {1, 1, 0, 0}}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.height);
        // The mark is only re-placed at layout, so UpdateLayout has to follow SetHeight before the
        // frame is checked.
        box->SetHeight(c.height);
        box->UpdateLayout();
        EXPECT_EQ(c.mark, box->icon->frame);
    }
}

// The box spans root x 50..170 and y 40..60. A release on x 170 or y 60 still counts, while x 171
// or y 61 falls outside, so that press toggles nothing and fires nothing. Two inside clicks toggle
// back to unchecked and fire twice.
TEST_F(GUICheckbox, ReleasesInsideToggleAndFireOnce)
{
    struct Step
    {
        float downX, downY, upX, upY;
    };
    struct Case
    {
        const char* what;
        bool manual;
        std::vector<Step> clicks;
        bool checked;
        std::size_t fired;
    };
    const Case cases[] = {
        {"inside", false, {{60, 50, 60, 50}}, true, 1},
        {"top-left corner", false, {{50, 40, 50, 40}}, true, 1},
        {"release on the right and bottom edges", false, {{60, 50, 170, 60}}, true, 1},
        {"twice", false, {{60, 50, 60, 50}, {160, 45, 160, 45}}, false, 2},
        {"press inside, release outside", false, {{60, 50, 171, 50}, {60, 50, 60, 61}}, false, 0},
        {"manual toggle", true, {{60, 50, 60, 50}, {60, 50, 60, 50}}, false, 2},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // All cases share the fixture's box, so each case starts from unchecked and sets its own
        // manualToggle.
        box->SetChecked(false);
        box->manualToggle = c.manual;
        // The collector is built per case, so fired counts only the clicks of this case.
        Collector<z::VoidEventArg> clicks(box->clicked);
        for (const Step& s : c.clicks)
        {
            Down(s.downX, s.downY);
            Up(s.upX, s.upY);
        }
        EXPECT_EQ(c.checked, box->checked);
        EXPECT_EQ(c.checked, box->icon->GetFlag(z::GUIViewFlag::VISIBLE));
        EXPECT_EQ(c.fired, clicks.items.size());
    }
}

TEST_F(GUICheckbox, DisabledGetsNoClicks)
{
    // A disabled box neither toggles nor fires on a click inside it.
    box->SetEnabled(false);
    Collector<z::VoidEventArg> clicks(box->clicked);
    Click(60, 50);
    EXPECT_FALSE(box->checked);
    EXPECT_TRUE(clicks.items.empty());
}

// Scaling works from the current font size and truncates. For example, 13 at 1.5 gives 19.5,
// stored as 19. Going back to 1.0 then gives 19 / 1.5 = 12.67, stored as 12, so the original 13 is
// lost.
TEST_F(GUICheckbox, ScalingRescalesTheFontSizeWithTruncation)
{
    struct Case
    {
        int size;
        float there;
        int scaled;
        int back;
    };
    const Case cases[] = {{12, 2.0f, 24, 12}, {13, 1.5f, 19, 12}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.size);
        Poco::AutoPtr<z::GUICheckbox> scaled(new z::GUICheckbox());
        scaled->fontSize = c.size;
        scaled->SetScale(c.there);
        EXPECT_EQ(c.scaled, scaled->fontSize);
        scaled->SetScale(1.0f);
        EXPECT_EQ(c.back, scaled->fontSize);
    }
}

// The box covers only the square at the left; the text lies beyond it, the mark inside it.
TEST_F(GUICheckbox, DrawsTheBoxTheTextAndTheMark)
{
    box->text = "Loop";
    // Reset clears what earlier draws left in the graphics, so each recording holds only this draw
    // of the box.
    const auto draw = [&] {
        drawing.g->Reset();
        return drawing.Record([&] { box->Draw(*drawing.g); });
    };

    // Samples the rectangle every half unit, edges included, and returns the strongest alpha it
    // finds, or 0 if nothing is drawn there.
    const auto anyIn = [](const DrawnTriangles& d, z::Rectangle<float> r) {
        float best = 0.0f;
        for (float y = r.y; y <= r.y + r.h; y += 0.5f)
            for (float x = r.x; x <= r.x + r.w; x += 0.5f)
                best = std::max(best, d.AlphaAt({x, y}));
        return best;
    };
    // The mark frame for height 20 (inset 6, size 8), moved to the box's root position (50, 40).
    const z::Rectangle<float> mark(56, 46, 8, 8);

    DrawnTriangles drawn = draw();
    // (52, 58) lies inside the 20 x 20 square at the box's left. The first hit there is the box
    // fill.
    const std::vector<DrawnTriangles::Hit> boxHits = drawn.HitsAt({52, 58});
    ASSERT_FALSE(boxHits.empty());
    EXPECT_EQ(0x1A, boxHits[0].r); // button.background.off: 0.1 grey
    EXPECT_EQ(255, boxHits[0].a);
    EXPECT_EQ(0.0f, drawn.AlphaAt({72, 58})) << "nothing between the box and the text";
    EXPECT_GT(anyIn(drawn, {75, 40, 30, 20}), 0.0f) << "the text";

    // Counts the most triangles stacked on any sampled point of the mark. The visible mark adds a
    // layer over the box, so checking it has to raise this count.
    const auto layers = [&](const DrawnTriangles& d) {
        std::size_t most = 0;
        for (float y = mark.y; y <= mark.y + mark.h; y += 0.5f)
            for (float x = mark.x; x <= mark.x + mark.w; x += 0.5f)
                most = std::max(most, d.HitsAt({x, y}).size());
        return most;
    };
    const std::size_t unchecked = layers(drawn);
    box->SetChecked(true);
    drawn = draw();
    EXPECT_GT(layers(drawn), unchecked) << "the mark inside the box";

    // Disabled: box, text and mark at half alpha.
    box->SetEnabled(false);
    drawn = draw();
    const std::vector<DrawnTriangles::Hit> faded = drawn.HitsAt({52, 58});
    ASSERT_FALSE(faded.empty());
    // A disabled box draws at half alpha, which is 128 of 255.
    EXPECT_EQ(128, faded[0].a);
}

}
