/*
 * Tests a scroll panel that holds one document view in a clipping container, with a vertical bar,
 * a horizontal bar and a corner view, and checks the geometry and flags each layout leaves behind.
 * The fixture puts a 200 x 100 panel in a root view and repeats root layout so that bar visibility
 * and container size settle. SetDocument installs a plain view, hands it to the panel and lays out
 * again. Scrolling is driven three ways: the wheel through OnScroll, bar drags through pointer
 * events, and ScrollToVisible. Each is checked by reading bar positions and the document's frame
 * offset, where offset = round((visible extent - document extent) * position).
 */
#include "z_GUIScrollPanel.h"

#include "ReleaseView.h"
#include "z_Factory.h"
#include "z_GUIScrollbar.h"
#include "z_GUITheme.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace
{
}

// A 200 x 100 panel at (50, 40) inside a root view; documents are plain views.
class GUIScrollPanel : public ::testing::Test
{
protected:
    // The fixture releases its own reference after AddView, so from then on the root holds the
    // panel and panel is only a borrowed pointer.
    GUIScrollPanel()
    {
        root.reset(new z::GUIView({0, 0, 800, 600}, {0, 0, 0, 0}));
        panel = new z::GUIScrollPanel();
        panel->SetFrame({50, 40, 200, 100});
        root->AddView(panel);
        panel->release();
        Layout();
    }

    // A layout pass can change the bars, which asks for another; the root does one per frame.
    void Layout()
    {
        // Four passes let bar visibility and container size settle before the tests check them;
        // tests that model one frame call UpdateLayout once instead.
        for (int i = 0; i < 4; ++i)
            root->UpdateLayout();
    }

    // Creates a document at the origin, gives it to the panel and drops the local reference, so
    // the returned pointer is borrowed and valid only while some owner keeps the view.
    z::GUIView* SetDocument(float w, float h)
    {
        auto* doc = new z::GUIView({0, 0, w, h}, {1, 1, 1, 1});
        panel->SetDocumentView(doc);
        doc->release();
        Layout();
        return doc;
    }

    z::GUIView* Container() const { return panel->GetContainer(); }
    z::GUIScrollbar* V() const { return panel->GetScrollbarV(); }
    z::GUIScrollbar* H() const { return panel->GetScrollbarH(); }

    std::unique_ptr<z::GUIView, quorbel::test::ReleaseView> root;
    z::GUIScrollPanel* panel = nullptr;
};

TEST_F(GUIScrollPanel, ConstructionBuildsFourNamedChildren)
{
    // Child order (container, vertical bar, horizontal bar, corner) is checked by index as well as
    // by name.
    ASSERT_EQ(4u, panel->children.size());
    EXPECT_EQ(Container(), panel->children[0]);
    EXPECT_EQ(V(), panel->children[1]);
    EXPECT_EQ(H(), panel->children[2]);
    EXPECT_EQ(panel->GetCorner(), panel->children[3]);
    EXPECT_EQ(Container(), panel->FindView("container"));
    EXPECT_EQ(V(), panel->FindView("scrollbarV"));
    EXPECT_EQ(H(), panel->FindView("scrollbarH"));
    EXPECT_EQ(panel->GetCorner(), panel->FindView("corner"));
    EXPECT_FALSE(panel->GetFlag(z::GUIViewFlag::SCROLL));
    EXPECT_FALSE(panel->GetFlag(z::GUIViewFlag::FOCUSABLE));
    EXPECT_FALSE(panel->GetFlag(z::GUIViewFlag::TEXT_INPUT));
    // Each bar gets zero insets on one pair of sides, unlike a bare scrollbar's {1, 1, 1, 1}.
    EXPECT_EQ((z::GUIMargins{0, 0, 1, 1}), V()->insets);
    EXPECT_EQ((z::GUIMargins{1, 1, 0, 0}), H()->insets);
    EXPECT_EQ(z::GUITheme::GetInstance()->GetColor("scrollbar.background"), panel->GetCorner()->backgroundColor);
    EXPECT_EQ(nullptr, panel->GetDocumentView());

    // The panel is also registered under "scrollPanel", so it can be built by name; the made
    // pointer releases it.
    z::FactoryBase<z::GUIView>* factory = z::FactoryBase<z::GUIView>::FindFactory("scrollPanel");
    ASSERT_NE(nullptr, factory);
    std::unique_ptr<z::GUIView, quorbel::test::ReleaseView> made(factory->Create());
    EXPECT_NE(nullptr, dynamic_cast<z::GUIScrollPanel*>(made.get()));
}

TEST_F(GUIScrollPanel, DocumentSizeDecidesBarsCornerThumbsAndClipping)
{
    struct Case
    {
        const char* what;
        float docW, docH;
        bool showV, showH;
        z::Rectangle<float> container;
        float thumbV, thumbH;
    };
    // Bars are 13 thick, so a vertical bar leaves 200 - 13 = 187 of width and a horizontal one
    // leaves 100 - 13 = 87 of height. Thumb = visible extent / document extent, e.g. 87 / 300 when
    // both bars shrink the container, and 0 when the bar is hidden. A 150-wide document still fits
    // in 187, so the taller case shows only the vertical bar.
    const Case cases[] = {
        {"exactly as tall", 150, 100, false, false, {0, 0, 200, 100}, 0, 0},
        {"taller, narrower", 150, 300, true, false, {0, 0, 187, 100}, 100.0f / 300, 0},
        {"wider, lower", 400, 50, false, true, {0, 0, 200, 87}, 0, 200.0f / 400},
        {"larger both ways", 400, 300, true, true, {0, 0, 187, 87}, 87.0f / 300, 187.0f / 400},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        SetDocument(c.docW, c.docH);
        const bool overflow = c.showV || c.showH;
        EXPECT_EQ(c.showV, V()->GetFlag(z::GUIViewFlag::VISIBLE));
        EXPECT_EQ(c.showH, H()->GetFlag(z::GUIViewFlag::VISIBLE));
        EXPECT_EQ(c.showV && c.showH, panel->GetCorner()->GetFlag(z::GUIViewFlag::VISIBLE));
        EXPECT_EQ(c.container, Container()->frame);
        EXPECT_FLOAT_EQ(c.thumbV, V()->GetThumbSize());
        EXPECT_FLOAT_EQ(c.thumbH, H()->GetThumbSize());
        // Clipping and the panel's SCROLL flag are expected on exactly when either direction
        // overflows.
        EXPECT_EQ(overflow, Container()->GetFlag(z::GUIViewFlag::CLIP));
        EXPECT_EQ(overflow, panel->GetFlag(z::GUIViewFlag::SCROLL));
        EXPECT_EQ(c.showV, panel->IsVerticallyScrollable());
        EXPECT_EQ(c.showH, panel->IsHorizontallyScrollable());
        // A freshly set document starts unscrolled.
        EXPECT_EQ(0.0f, panel->GetDocumentView()->frame.x);
        EXPECT_EQ(0.0f, panel->GetDocumentView()->frame.y);
        if (c.showV && c.showH)
        {
            // Each bar stops short of the 13 x 13 corner.
            EXPECT_EQ((z::Rectangle<float>(187, 0, 13, 87)), V()->frame);
            EXPECT_EQ((z::Rectangle<float>(0, 87, 187, 13)), H()->frame);
            EXPECT_EQ((z::Rectangle<float>(187, 87, 13, 13)), panel->GetCorner()->frame);
        }
        else if (c.showV)
        {
            // With only the vertical bar, it runs the full 100 height with no margins.
            EXPECT_EQ((z::GUIMargins{0, 0, 0, 0}), V()->margins);
            EXPECT_EQ((z::Rectangle<float>(187, 0, 13, 100)), V()->frame);
        }
    }
}

TEST_F(GUIScrollPanel, PoliciesForceOrHideTheBars)
{
    // At 100 x 50 the document fits, so automatic policy alone would show no bar.
    z::GUIView* doc = SetDocument(100, 50);
    // Always forces the vertical bar on; with nothing to scroll, its thumb and position are 0, yet
    // it still takes its 13-pixel strip from the container.
    panel->SetScrollbarPolicy(z::GUIScrollPanel::kPolicyAlways, z::GUIScrollPanel::kPolicyAutomatic);
    Layout();
    EXPECT_TRUE(V()->GetFlag(z::GUIViewFlag::VISIBLE));
    EXPECT_FALSE(H()->GetFlag(z::GUIViewFlag::VISIBLE));
    EXPECT_EQ(0.0f, V()->GetThumbSize());
    EXPECT_EQ(0.0f, V()->GetPosition());
    EXPECT_EQ((z::Rectangle<float>(0, 0, 187, 100)), Container()->frame);

    // Never (and any unknown value) hides a bar even when the document overflows; the wheel
    // still scrolls it.
    for (int never : {z::GUIScrollPanel::kPolicyNever, 7, -1})
    {
        SCOPED_TRACE(never);
        panel->SetScrollbarPolicy(never, never);
        doc->SetSize(400, 300);
        Layout();
        EXPECT_FALSE(V()->GetFlag(z::GUIViewFlag::VISIBLE));
        EXPECT_FALSE(H()->GetFlag(z::GUIViewFlag::VISIBLE));
        EXPECT_FALSE(panel->GetCorner()->GetFlag(z::GUIViewFlag::VISIBLE));
        EXPECT_EQ((z::Rectangle<float>(0, 0, 200, 100)), Container()->frame);
        // dy = -1 moves by one thumb: the thumb is 100 / 300 because hidden bars leave the
        // container 100 high, and the offset is round((100 - 300) / 3).
        panel->OnScroll(0, 0, 0, -1.0f);
        EXPECT_FLOAT_EQ(100.0f / 300, V()->GetPosition());
        EXPECT_EQ(-67.0f, doc->frame.y); // round(-200 / 3)
        // Resetting the position and shrinking the document returns each iteration to the same
        // non-overflowing start.
        V()->SetPosition(0.0f);
        doc->SetSize(100, 50);
        Layout();
    }
}

TEST_F(GUIScrollPanel, WheelScrollsByThumbSizeVerticalFirst)
{
    z::GUIView* doc = SetDocument(400, 300);
    // Both bars show, so this thumb is 87 / 300.
    const float thumbV = V()->GetThumbSize();
    // One notch down arrives as dy = -0.1.
    panel->OnScroll(10, 10, 0.7f, -0.1f);
    // Position advances by -dy times the thumb size. The dx of 0.7 is ignored because vertical
    // overflow takes the wheel first.
    EXPECT_FLOAT_EQ(0.1f * thumbV, V()->GetPosition());
    EXPECT_EQ(0.0f, H()->GetPosition());
    EXPECT_EQ(std::round((87.0f - 300.0f) * V()->GetPosition()), doc->frame.y);
    // A large positive dy clamps the position at 0 instead of going negative.
    panel->OnScroll(10, 10, 0, 100.0f);
    EXPECT_EQ(0.0f, V()->GetPosition());
    EXPECT_EQ(0.0f, doc->frame.y);

    // Horizontal overflow only: the vertical wheel scrolls sideways.
    doc->SetSize(400, 50);
    Layout();
    panel->OnScroll(10, 10, 0, -0.1f);
    // The horizontal thumb is 200 / 400, so the position is 0.05 and the offset is round(-200 *
    // 0.05) = -10.
    EXPECT_FLOAT_EQ(0.1f * H()->GetThumbSize(), H()->GetPosition());
    EXPECT_EQ(std::round((200.0f - 400.0f) * H()->GetPosition()), doc->frame.x);

    // Nothing overflows (or no document): nothing moves.
    doc->SetSize(100, 50);
    Layout();
    panel->OnScroll(10, 10, 0, -0.1f);
    EXPECT_EQ(0.0f, H()->GetPosition());
    EXPECT_EQ(0.0f, V()->GetPosition());
    // Clearing the document with null is accepted and leaves scrolling off.
    panel->SetDocumentView(nullptr);
    panel->OnScroll(10, 10, 0, -0.1f);
    EXPECT_EQ(0.0f, V()->GetPosition());
    EXPECT_FALSE(panel->GetFlag(z::GUIViewFlag::SCROLL));
}

TEST_F(GUIScrollPanel, DraggingABarMovesTheDocumentAndShrinkingResetsIt)
{
    z::GUIView* doc = SetDocument(150, 300);
    // Track 100, thumb 1/3: a drag of the full travel reaches the bottom.
    V()->OnPointerDown(0, 240, 45, 0);
    // Moving by the full travel, 100 - 100 / 3, takes the position to 1 and the offset to (100 -
    // 300) * 1 = -200.
    V()->OnPointerMove(0, 240, 45 + 100.0f - 100.0f / 3, 0);
    V()->OnPointerUp(0, 240, 45, 0);
    EXPECT_FLOAT_EQ(1.0f, V()->GetPosition());
    EXPECT_EQ(-200.0f, doc->frame.y);

    // Once the document fits, layout resets position and offset to 0, hides the bar and stops
    // clipping.
    doc->SetHeight(80);
    Layout();
    EXPECT_EQ(0.0f, V()->GetPosition());
    EXPECT_EQ(0.0f, doc->frame.y);
    EXPECT_FALSE(V()->GetFlag(z::GUIViewFlag::VISIBLE));
    EXPECT_FALSE(Container()->GetFlag(z::GUIViewFlag::CLIP));
}

// The panel itself resizing (its parent's layout, a split, a docked log) brings bars in and out
// during its own layout pass; the container must still give way to them.
TEST_F(GUIScrollPanel, ResizingThePanelMakesRoomForTheBarsAndTakesItBack)
{
    // A 150 x 80 document fits a 100-high panel but not a 60- or 50-high one.
    SetDocument(150, 80);
    struct Step
    {
        const char* what;
        float panelH;
        bool showV;
        z::Rectangle<float> container;
    };
    const Step steps[] = {
        {"tall: no bar", 100, false, {0, 0, 200, 100}},
        {"short: the bar takes its strip", 60, true, {0, 0, 187, 60}},
        {"tall again: the strip comes back", 100, false, {0, 0, 200, 100}},
        {"short again", 50, true, {0, 0, 187, 50}},
    };
    for (const Step& step : steps)
    {
        SCOPED_TRACE(step.what);
        panel->SetSize(200, step.panelH);
        // One pass, as one frame does.
        root->UpdateLayout();
        // After this single pass, the container must already reflect the bar appearing or going
        // away.
        EXPECT_EQ(step.showV, V()->GetFlag(z::GUIViewFlag::VISIBLE));
        EXPECT_EQ(step.container, Container()->frame);
        if (step.showV)
        {
            EXPECT_EQ((z::Rectangle<float>(187, 0, 13, step.panelH)), V()->frame);
        }
    }
}

TEST_F(GUIScrollPanel, ScrollToVisibleMovesTheLeastNeeded)
{
    z::GUIView* doc = SetDocument(400, 300); // container 187 x 87
    // Minimal scrolling puts a point below the view on the bottom edge: offset -(200 - 87) = -113.
    panel->ScrollToVisible({10, 200});
    EXPECT_EQ(-113.0f, doc->frame.y); // the point on the bottom edge
    EXPECT_EQ(0.0f, doc->frame.x);
    panel->ScrollToVisible({300, 150}); // visible vertically, right of the view
    EXPECT_EQ(-113.0f, doc->frame.y);
    // Likewise -(300 - 187) = -113 horizontally, while the vertical offset stays.
    EXPECT_EQ(-113.0f, doc->frame.x);
    panel->ScrollToVisible({10, 20}); // above: onto the top edge
    EXPECT_EQ(-20.0f, doc->frame.y);
    EXPECT_EQ(-10.0f, doc->frame.x);

    const float posV = V()->GetPosition();
    const float posH = H()->GetPosition();
    // Points already in view (50, 50 lies inside the visible x 10..197, y 20..107) and points
    // outside the 400 x 300 document leave both positions unchanged.
    for (glm::vec2 p : {glm::vec2(50, 50), glm::vec2(-1, 50), glm::vec2(50, 301), glm::vec2(401, 10)})
    {
        // The trace value only tags which point failed.
        SCOPED_TRACE(p.x * 1000 + p.y);
        panel->ScrollToVisible(p);
        EXPECT_EQ(posV, V()->GetPosition());
        EXPECT_EQ(posH, H()->GetPosition());
    }
}

TEST_F(GUIScrollPanel, NothingScrolledOutIsHit)
{
    // A 150 x 300 document shows only the vertical bar, so the container is 187 x 100.
    z::GUIView* doc = SetDocument(150, 300);
    auto* item = new z::GUIView({0, 250, 150, 20}, {1, 1, 1, 1});
    doc->AddView(item);
    item->release();

    // Item at document y 250 lies below the panel; root y 40 + 250.
    EXPECT_EQ(nullptr, panel->HitTest({60, 295}, z::GUIViewFlag::ANY));
    // The root falls back to itself because the panel does not report the clipped item.
    EXPECT_EQ(root.get(), root->HitTest({60, 295}, z::GUIViewFlag::ANY));
    EXPECT_EQ(doc, root->HitTest({60, 45}, z::GUIViewFlag::ANY));
    // Edges of the panel count as inside.
    EXPECT_NE(nullptr, root->HitTest({50, 140}, z::GUIViewFlag::ANY));

    // Showing y 270, the item's bottom edge, gives offset -(270 - 100) = -170 and puts the item at
    // root y 40 + 250 - 170 = 120..140.
    panel->ScrollToVisible({10, 270});
    EXPECT_EQ(-170.0f, doc->frame.y);
    EXPECT_EQ(item, root->HitTest({60, 40 + 85}, z::GUIViewFlag::ANY));
    // Over the bar the bar wins.
    EXPECT_EQ(V(), root->HitTest({245, 125}, z::GUIViewFlag::ANY));
}

TEST_F(GUIScrollPanel, ReplacingTheDocumentKeepsPositionsAndDetaches)
{
    z::GUIView* first = SetDocument(150, 300);
    // The extra reference keeps the first document alive after the panel detaches it; it is
    // released at the end.
    first->duplicate();
    panel->OnScroll(0, 0, 0, -1.0f);
    const float pos = V()->GetPosition();
    ASSERT_GT(pos, 0.0f);

    z::GUIView* second = SetDocument(150, 600);
    EXPECT_EQ(nullptr, first->parent);
    EXPECT_EQ(Container(), second->parent);
    // The bar position carries over to the new document, so its offset is round((100 - 600) *
    // pos).
    EXPECT_EQ(pos, V()->GetPosition());
    EXPECT_EQ(std::round(-500.0f * pos), second->frame.y);
    // The old document no longer drives the panel.
    first->SetHeight(1000);
    EXPECT_FLOAT_EQ(100.0f / 600, V()->GetThumbSize());

    // The same view again changes nothing; one that has another parent is refused.
    panel->SetDocumentView(second);
    EXPECT_EQ(second, panel->GetDocumentView());
    EXPECT_EQ(Container(), second->parent);
    auto* elsewhere = new z::GUIView();
    root->AddView(elsewhere);
    elsewhere->release();
    // A view already parented elsewhere is refused: the panel keeps the second document and the
    // view stays under the root.
    panel->SetDocumentView(elsewhere);
    EXPECT_EQ(second, panel->GetDocumentView());
    EXPECT_EQ(root.get(), elsewhere->parent);

    // A zero-sized document is harmless.
    SetDocument(0, 0);
    EXPECT_EQ(0.0f, V()->GetThumbSize());
    EXPECT_FALSE(panel->GetFlag(z::GUIViewFlag::SCROLL));

    // A document that outlives its panel no longer calls into it.
    z::GUIView* kept = SetDocument(150, 300);
    // The extra reference lets the document survive the panel's removal, so SetHeight runs with no
    // panel behind it; both extra references are released last.
    kept->duplicate();
    root->RemoveView(panel);
    kept->SetHeight(500);
    kept->release();
    first->release();
}

TEST_F(GUIScrollPanel, ScrollbarSizeResizesBarsAndCorner)
{
    SetDocument(400, 300);
    // With 20-pixel bars, after UpdateScrollbars and layout, the container becomes 200 - 20 = 180
    // by 100 - 20 = 80 and the corner sits at (180, 80).
    panel->SetScrollbarSize(20);
    panel->UpdateScrollbars();
    Layout();
    EXPECT_EQ((z::Rectangle<float>(180, 80, 20, 20)), panel->GetCorner()->frame);
    EXPECT_EQ((z::Rectangle<float>(180, 0, 20, 80)), V()->frame);
    EXPECT_EQ((z::Rectangle<float>(0, 80, 180, 20)), H()->frame);
    EXPECT_EQ((z::Rectangle<float>(0, 0, 180, 80)), Container()->frame);
}
