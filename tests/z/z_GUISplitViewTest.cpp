/*
 * Exercises the split view, a container of a first pane, a 9-unit splitter and a second pane,
 * inside a windowless root harness whose pointer helpers act in root coordinates. Layout must be
 * rerun after frame, orientation, ratio or visibility changes before frames are read or probed.
 * The split position is a 0..1 ratio of the space beside the splitter. Setting it, dragging the
 * splitter or double-clicking it decides which panes are visible and what fill weights they get.
 */
#include "z_GUISplitView.h"

#include "z_Factory.h"
#include "z_GUILayout.h"

#include "GUIRootHarness.h"
#include "GUIWidgetTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>

namespace
{

using z::GUIViewFlag;

}

// A split view of 1000 x 200 at (0, 0) under the root of a windowless display.
class GUISplitView : public ::testing::Test
{
protected:
    // Layout runs once so the panes and splitter have frames before any test reads them.
    GUISplitView()
    {
        root.gui->SetSize(1200, 400);
        split = root.Add(new z::GUISplitView());
        split->SetFrame({0, 0, 1000, 200});
        Layout();
    }

    void Layout() { root.gui->UpdateLayout(); }

    // The splitter's middle in root coordinates.
    float SplitterMiddle() const { return split->splitter->frame.x + split->splitter->frame.w / 2.0f; }

    quorbel::test::GUIRootHarness root;
    Poco::AutoPtr<z::GUISplitView> split;
};

// The panes fill with weights 50 and 50 and share 1000 - 9 = 991 units, about 495.5 each. The
// tolerance allows the layout's rounding to whole units, and the splitter starts right where the
// first pane ends.
TEST_F(GUISplitView, NewSplitViewSharesTheSpaceBesideTheSplitterEqually)
{
    ASSERT_EQ(3u, split->children.size());
    EXPECT_EQ(split->firstPane, split->children[0]);
    EXPECT_EQ(split->splitter, split->children[1]);
    EXPECT_EQ(split->secondPane, split->children[2]);
    EXPECT_TRUE(split->GetFlag(GUIViewFlag::POINTER));
    EXPECT_TRUE(split->splitter->GetFlag(GUIViewFlag::HOVER));
    EXPECT_EQ(z::ColorRGBA(0, 0, 0, 1), split->splitter->backgroundColor);
    EXPECT_EQ(0.5f, split->GetSplitPosition());
    EXPECT_EQ((z::GUISizeMode{z::GUISizeMode::FILL, z::GUISizeMode::FILL, 50, 50}), split->firstPane->sizeMode);

    // The layout places on whole units.
    EXPECT_NEAR(495.5f, split->firstPane->frame.w, 0.5f);
    EXPECT_NEAR(495.5f, split->secondPane->frame.w, 0.5f);
    EXPECT_EQ((z::Rectangle<float>(split->firstPane->frame.w, 0, 9, 200)), split->splitter->frame);
    EXPECT_EQ(split->firstPane->frame.w + 9, split->secondPane->frame.x);

    // A view added to a pane fills it.
    auto* content = new z::GUIView();
    split->secondPane->AddView(content);
    content->release();
    Layout();
    EXPECT_EQ((z::Rectangle<float>(0, 0, split->secondPane->frame.w, 200)), content->frame);

    z::FactoryBase<z::GUIView>* factory = z::FactoryBase<z::GUIView>::FindFactory("splitview");
    ASSERT_NE(nullptr, factory);
    Poco::AutoPtr<z::GUIView> made(factory->Create());
    EXPECT_NE(nullptr, dynamic_cast<z::GUISplitView*>(made.get()));
}

// Ratios clamp to 0..1, and the first pane is hidden at 0 and the second at 1. Weights are ratio x
// 100 for the first pane and the rest for the second, but they change only for inner positions: -1
// at the start keeps 50 and 50, and 0 after 0.25 keeps 25 and 75. The NaN step follows 7 and
// leaves ratio 1. Back at 0.25, the first pane is laid out at 0.25 x 991.
TEST_F(GUISplitView, SetSplitPositionClampsHidesAtTheEndsAndKeepsTheWeights)
{
    struct Step
    {
        float x;
        float ratio;
        bool firstShown, secondShown;
        float firstWeight, secondWeight;
    };
    const Step steps[] = {
        {-1.0f, 0.0f, false, true, 50, 50}, {-1.0f, 0.0f, false, true, 50, 50}, {0.25f, 0.25f, true, true, 25, 75},
        {0.25f, 0.25f, true, true, 25, 75}, {0.0f, 0.0f, false, true, 25, 75},  {0.25f, 0.25f, true, true, 25, 75},
        {7.0f, 1.0f, true, false, 25, 75},  {NAN, 1.0f, true, false, 25, 75},   {0.8f, 0.8f, true, true, 80, 20},
    };
    for (const Step& s : steps)
    {
        SCOPED_TRACE(s.x);
        split->SetSplitPosition(s.x);
        EXPECT_EQ(s.ratio, split->GetSplitPosition());
        EXPECT_EQ(s.firstShown, split->firstPane->GetFlag(GUIViewFlag::VISIBLE));
        EXPECT_EQ(s.secondShown, split->secondPane->GetFlag(GUIViewFlag::VISIBLE));
        EXPECT_FLOAT_EQ(s.firstWeight, split->firstPane->sizeMode.widthWeight);
        EXPECT_FLOAT_EQ(s.firstWeight, split->firstPane->sizeMode.heightWeight);
        EXPECT_FLOAT_EQ(s.secondWeight, split->secondPane->sizeMode.widthWeight);
    }
    // Back from an end to the same share.
    split->SetSplitPosition(0.25f);
    Layout();
    EXPECT_NEAR(0.25f * 991.0f, split->firstPane->frame.w, 0.5f);
}

// The ratio is (x - 4.5) / 991, where 4.5 is half the splitter. x 3 clamps to 0 and hides the
// first pane, 996 gives 1 and hides the second, and 252.25 gives 0.25.
TEST_F(GUISplitView, DraggingTheSplitterPutsItsMiddleUnderThePointer)
{
    root.Down(SplitterMiddle(), 100);
    EXPECT_TRUE(split->IsDragging());
    struct Case
    {
        float x;
        float ratio;
        bool firstShown, secondShown;
    };
    const Case cases[] = {{3, 0.0f, false, true},
                          {500, (500 - 4.5f) / 991.0f, true, true},
                          {996, 1.0f, true, false},
                          {252.25f, 0.25f, true, true}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.x);
        root.Move(c.x, 50);
        EXPECT_FLOAT_EQ(c.ratio, split->GetSplitPosition());
        EXPECT_EQ(c.firstShown, split->firstPane->GetFlag(GUIViewFlag::VISIBLE));
        EXPECT_EQ(c.secondShown, split->secondPane->GetFlag(GUIViewFlag::VISIBLE));
        // Relayout after each move so SplitterMiddle follows the new ratio for the final check.
        Layout();
    }
    EXPECT_NEAR(252.25f, SplitterMiddle(), 0.5f);
    // The release ends the drag wherever it is.
    root.Up(700, 50);
    EXPECT_FALSE(split->IsDragging());
    // This press lands on the second pane, not the splitter, so the move that follows must leave
    // 0.25.
    root.Down(700, 50);
    root.Move(100, 50);
    EXPECT_FLOAT_EQ(0.25f, split->GetSplitPosition());
    root.Up(100, 50);

    // Vertical: the same along y, in a split view placed away from the root's origin.
    split->SetFrame({100, 50, 400, 209});
    split->SetOrientation(1);
    Layout();
    EXPECT_EQ((z::Rectangle<float>(0, 0.25f * 200, 400, 9)), split->splitter->frame);
    root.Down(300, 50 + 54.5f);
    root.Move(300, 50 + 4.5f + 150);
    EXPECT_FLOAT_EQ(0.75f, split->GetSplitPosition());
    root.Up(300, 200);
}

// At 0.3 the first pane is the smaller, so a double click collapses it to 0, and a second double
// click on the splitter, now at x 0, restores 0.3. At an even 0.5 it is the second pane that
// collapses.
TEST_F(GUISplitView, DoubleClickCollapsesTheSmallerPaneAndASecondRestores)
{
    split->SetSplitPosition(0.3f);
    Layout();
    root.DoubleClick(SplitterMiddle(), 100);
    EXPECT_EQ(0.0f, split->GetSplitPosition());
    EXPECT_FALSE(split->firstPane->GetFlag(GUIViewFlag::VISIBLE));
    EXPECT_FALSE(split->IsDragging());
    Layout();
    EXPECT_EQ(0.0f, split->splitter->frame.x);
    root.DoubleClick(SplitterMiddle(), 100);
    EXPECT_FLOAT_EQ(0.3f, split->GetSplitPosition());
    EXPECT_TRUE(split->firstPane->GetFlag(GUIViewFlag::VISIBLE));

    split->SetSplitPosition(0.5f);
    Layout();
    root.DoubleClick(SplitterMiddle(), 100);
    EXPECT_EQ(1.0f, split->GetSplitPosition());
    EXPECT_FALSE(split->secondPane->GetFlag(GUIViewFlag::VISIBLE));

    // A double click away from the splitter does nothing.
    root.DoubleClick(200, 100);
    EXPECT_EQ(1.0f, split->GetSplitPosition());
    // Neither does a press on an empty pane followed by a move.
    root.Down(200, 100);
    root.Move(300, 100);
    root.Up(300, 100);
    EXPECT_EQ(1.0f, split->GetSplitPosition());
}

// Cancelling clears the drag, so a later press on the empty first pane, which hits the split view
// rather than the splitter, must not resume moving it.
TEST_F(GUISplitView, CancelledDragDoesNotLetALaterPressOnAPaneMoveTheSplitter)
{
    root.Down(SplitterMiddle(), 100);
    ASSERT_TRUE(split->IsDragging());
    root.gui->CancelAllPointers();
    EXPECT_FALSE(split->IsDragging());
    root.Down(100, 100); // an empty pane: the split view is hit, not the splitter
    root.Move(150, 100);
    root.Up(150, 100);
    EXPECT_EQ(0.5f, split->GetSplitPosition());
}

// At width 9 no space is left beside the splitter, and at width 5 the view is narrower than the
// splitter. A drag from inside the bar then keeps 0.5.
TEST_F(GUISplitView, SplitViewNoLargerThanItsSplitterIgnoresDrags)
{
    for (const float width : {9.0f, 5.0f})
    {
        SCOPED_TRACE(width);
        split->SetFrame({0, 0, width, 200});
        Layout();
        root.Down(split->splitter->frame.x + 1, 100);
        root.Move(400, 100);
        root.Up(400, 100);
        EXPECT_EQ(0.5f, split->GetSplitPosition());
    }
}

// A hidden splitter takes no double click at its old place. Once it is shown again, a drag from
// the same point changes the ratio.
TEST_F(GUISplitView, HiddenSplitterTakesNoPointerInput)
{
    split->SetSplitPosition(0.3f);
    Layout();
    const float middle = SplitterMiddle();
    split->splitter->SetVisible(false);
    Layout();
    root.DoubleClick(middle, 100);
    EXPECT_FLOAT_EQ(0.3f, split->GetSplitPosition());
    // The hit test no longer singles out the bar's place.
    EXPECT_EQ(split.get(), split->HitTest({middle, 100}, GUIViewFlag::POINTER));
    split->splitter->SetVisible(true);
    Layout();
    root.Down(middle, 100);
    root.Move(600, 100);
    EXPECT_NE(0.3f, split->GetSplitPosition());
}

// Pointer hits on the splitter and on the panes are answered by the split view itself, which is
// where drags are handled. Hover goes to the splitter, and ANY goes to the pane under the point. A
// flag value outside the known set throws out_of_range, and a disabled split view returns nothing.
TEST_F(GUISplitView, HitTestGivesPointersToTheSplitViewAndHoverToTheSplitter)
{
    const glm::vec2 onBar(SplitterMiddle(), 100);
    EXPECT_EQ(split.get(), split->HitTest(onBar, GUIViewFlag::POINTER));
    EXPECT_EQ(split.get(), split->HitTest(onBar, GUIViewFlag::ANY));
    EXPECT_EQ(split->splitter, split->HitTest(onBar, GUIViewFlag::HOVER));
    EXPECT_THROW(split->HitTest(onBar, 19), std::out_of_range);
    // Panes have no pointer flag: the split view itself answers there.
    EXPECT_EQ(split.get(), split->HitTest({100, 100}, GUIViewFlag::POINTER));
    EXPECT_EQ(split->firstPane, split->HitTest({100, 100}, GUIViewFlag::ANY));
    split->SetEnabled(false);
    EXPECT_EQ(nullptr, split->HitTest(onBar, GUIViewFlag::ANY));
}

// Hovering the splitter pushes one cursor shape whose value depends on orientation, and hovering a
// pane leaves the stack empty. Setting the same orientation twice still leaves a single entry.
// With hoveredView cleared, dropping the last reference must also empty the stack.
TEST_F(GUISplitView, HoveredSplitterShowsTheResizeCursorOfItsOrientation)
{
    root.HoverAt(SplitterMiddle(), 100);
    EXPECT_EQ(split->splitter, z::GUIView::hoveredView);
    EXPECT_EQ(7, root.display.GetCursorShape());
    root.HoverAt(100, 100);
    EXPECT_TRUE(root.display.GetCursorStack().empty());

    split->SetOrientation(1);
    split->SetOrientation(1);
    Layout();
    root.HoverAt(500, split->splitter->frame.y + 4);
    EXPECT_EQ(8, root.display.GetCursorShape());
    EXPECT_EQ(1u, root.display.GetCursorStack().size());
    // Destroyed while hovered: the shape it pushed goes with it.
    z::GUIView::hoveredView = nullptr;
    root.gui->RemoveView(split.get());
    split = nullptr;
    EXPECT_TRUE(root.display.GetCursorStack().empty());
}

// At scale 2 the splitter is 2 x 9 = 18 thick along the split axis. Vertical orientation gives it
// fill width and fixed height under a vertical layout, and switching back keeps the ratio at 0.5.
TEST_F(GUISplitView, OrientationSizesTheSplitterByTheScale)
{
    split->SetScale(2.0f);
    split->SetOrientation(1);
    EXPECT_EQ(18.0f, split->splitter->frame.h);
    EXPECT_EQ((z::GUISizeMode{z::GUISizeMode::FILL, z::GUISizeMode::FIXED, 1, 1}), split->splitter->sizeMode);
    EXPECT_NE(nullptr, dynamic_cast<z::GUILayoutVertical*>(split->layout));
    split->SetOrientation(0);
    EXPECT_EQ(18.0f, split->splitter->frame.w);
    EXPECT_NE(nullptr, dynamic_cast<z::GUILayoutHorizontal*>(split->layout));
    EXPECT_EQ(0.5f, split->GetSplitPosition());
}

// The probe just off the middle meets the opaque black bar first and a half-transparent grey grip
// above it. The grip's radius is 0.3 x 9 = 2.7, so 5 units down only the bar is hit.
TEST_F(GUISplitView, SplitterDrawsAGreyGripInItsMiddle)
{
    quorbel::test::GUIDrawing drawing;
    z::GUISplitViewSplitter* bar = split->splitter;
    const quorbel::test::DrawnTriangles drawn = drawing.Record([&] { bar->Draw(*drawing.g); });
    const glm::vec2 middle(bar->frame.x + 4.5f, 100);
    const auto hits = drawn.HitsAt(middle + glm::vec2(1, 0.5f));
    ASSERT_GE(hits.size(), 2u); // the black bar, then the grip
    EXPECT_EQ(0, hits.front().r);
    EXPECT_EQ(255, hits.front().a);
    EXPECT_EQ(128, hits.back().r);
    EXPECT_EQ(128, hits.back().a);
    // Radius 0.3 x 9 and its soft edge: nothing of the grip 5 units from the middle.
    EXPECT_EQ(1u, drawn.HitsAt(middle + glm::vec2(0, 5)).size());
}
