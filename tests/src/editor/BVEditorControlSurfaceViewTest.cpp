/*
 * Drives BVEditorControlSurfaceView without a window. The fixture builds a document, a headless
 * document view and a canvas inside it, then feeds pointer records and key events straight into
 * the canvas's OnPointers and OnKey. It reads back the document's frames, selection, edit
 * container and undo stack. Grid and snap settings come from the global config, and the tests
 * dispatch the notification queue after each write before they act. Positions are given in
 * container units and turned into view pixels through the canvas's own ToView, so zoom and scroll
 * offset apply exactly as the canvas applies them.
 */
#include "BVEditorControlSurfaceView.h"

#include "BVControl.h"
#include "BVDocument.h"
#include "BVEditorDocumentView.h"
#include "BVEditorView.h"
#include "BVLocalMessageDesc.h"
#include "BVMessageClipboardNotification.h"
#include "BVSelection.h"
#include "Brev.h"

#include "EditorTestSupport.h"

#include "z_Config.h"
#include "z_GUIMenu.h"
#include "z_GUIScrollbar.h"
#include "z_NotificationHandler.h"
#include "z_NotificationQueue.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{

using quorbel::test::AddControl;
using quorbel::test::ConfigGuard;
using quorbel::test::PointerRecord;
using Rect = z::Rectangle<float>;
using Mode = BVEditorControlSurfaceView::Mode;
using Node = Poco::AutoPtr<BVControl>;

// Modifier masks for the gesture helpers; the same value goes on every record of one gesture.
constexpr int kShift = z::Modifier::SHIFT;
constexpr int kControl = z::Modifier::CONTROL;
constexpr int kAlt = z::Modifier::ALT;

// A canvas of 1000 x 800 pixels on a document of 640 x 860, owned by a document view without a
// window; pointer records go in as view pixels (the canvas sits at the root's origin).
class BVEditorControlSurfaceViewTest : public ::testing::Test
{
protected:
    // Snap is on with a step of 20 for every test, and the queue is dispatched before the canvas
    // exists. The canvas is sized only after it joins the view, and UpdateScroll then lays out
    // bars and offset for the 640 x 860 document, which the scrollbar numbers below depend on.
    void SetUp() override
    {
        Brev::GetConfig().Set<bool>("editor.grid", true);
        Brev::GetConfig().Set<bool>("editor.grid.snap", true);
        Brev::GetConfig().Set<int>("editor.grid.step", 20);
        Brev::GetNotificationQueue().Dispatch();
        document = new BVDocument();
        document->SetSize(640.0f, 860.0f);
        Brev::GetDocument() = document;
        view = new BVEditorDocumentView(document, BVEditorDocumentView::Headless{});
        canvas = new BVEditorControlSurfaceView(view);
        view->AddView(canvas);
        canvas->SetSize(1000.0f, 800.0f);
        canvas->UpdateScroll();
    }

    // The canvas and view are held by raw pointer and released here, child first; the global
    // document is cleared so no later test sees this one.
    void TearDown() override
    {
        canvas->release();
        view->release();
        Brev::GetDocument() = nullptr;
    }

    BVControl& Root() { return *document->root; }
    // Entries on the document's undo stack, used as the count of recorded steps.
    std::size_t Steps() const { return document->undoManager.GetStack().GetCount(); }

    // The view pixel of a container point.
    glm::vec2 At(float x, float y) const { return canvas->ToView({x, y}); }

    // Each helper sends one record, so a Drag is exactly a press, one move and a release at the
    // end point, and a Drag that starts and ends at one point is a plain click.
    void Press(float x, float y, int modifiers = 0, int button = z::PointerButton::LEFT, int clicks = 1)
    {
        const glm::vec2 p = At(x, y);
        canvas->OnPointers({PointerRecord(z::PointerState::DOWN, p.x, p.y, modifiers, button, clicks)});
    }
    void Move(float x, float y, int modifiers = 0)
    {
        const glm::vec2 p = At(x, y);
        canvas->OnPointers({PointerRecord(z::PointerState::MOVE, p.x, p.y, modifiers)});
    }
    void Release(float x, float y, int modifiers = 0, int clicks = 1)
    {
        const glm::vec2 p = At(x, y);
        canvas->OnPointers({PointerRecord(z::PointerState::UP, p.x, p.y, modifiers, z::PointerButton::LEFT, clicks)});
    }
    void Drag(float x0, float y0, float x1, float y1, int modifiers = 0)
    {
        Press(x0, y0, modifiers);
        Move(x1, y1, modifiers);
        Release(x1, y1, modifiers);
    }
    // Sends the key with state 2 and then with state 0, a press followed by a release, and reports
    // only whether the press was handled.
    bool Key(int key, int modifiers = 0)
    {
        const bool handled = canvas->OnKey(z::Display::KeyEventData{key, 2, modifiers, 0.0});
        canvas->OnKey(z::Display::KeyEventData{key, 0, 0, 0.0});
        return handled;
    }

    // Names every config key these tests write.
    ConfigGuard guard{"editor.grid", "editor.grid.snap", "editor.grid.step", "editor.grid.color"};
    Poco::AutoPtr<BVDocument> document;
    BVEditorDocumentView* view = nullptr;
    BVEditorControlSurfaceView* canvas = nullptr;
};

TEST_F(BVEditorControlSurfaceViewTest, SnappingMovesTheNearerEdgeOntoTheGrid)
{
    struct Case
    {
        float c;
        float size;
        float origin;
        bool snapped;
        float result;
    };
    // Step 20: both edges of a 40-wide selection at 33 lie 7 below the next line, at 35 five.
    const Case edges[] = {{33.0f, 40.0f, 0.0f, false, 33.0f}, {35.0f, 40.0f, 0.0f, true, 40.0f},
                          {46.0f, 30.0f, 0.0f, true, 50.0f},  {4.0f, 10.0f, 0.0f, true, 0.0f},
                          {-3.0f, 40.0f, 0.0f, true, 0.0f},   {10.0f, 40.0f, 5.0f, true, 5.0f}};
    // More edge cases: at 46 with size 30 the right edge 76 is 4 below 80, nearer than the left
    // edge's 6 above 40, so the value shifts by 4 to 50. At 4 with size 10 the left edge is 4 from
    // 0 against 6 from 20, so it drops to 0. With origin 5 the lines sit at 5, 25, 45, so 10 moves
    // back 5.
    for (const Case& c : edges)
    {
        SCOPED_TRACE(c.c);
        float value = c.c;
        EXPECT_EQ(canvas->SnapEdgesToGrid(value, c.size, c.origin), c.snapped);
        EXPECT_FLOAT_EQ(value, c.result);
    }
    // Single values snap at a distance of 6 but not 7: 26 and 14 both go to 20 while 27 stays;
    // with origin 3 the lines are 3, 23, 43, and 22 moves up 1.
    const Case lines[] = {{26.0f, 0.0f, 0.0f, true, 20.0f}, {27.0f, 0.0f, 0.0f, false, 27.0f},
                          {14.0f, 0.0f, 0.0f, true, 20.0f}, {-5.0f, 0.0f, 0.0f, true, 0.0f},
                          {22.0f, 0.0f, 3.0f, true, 23.0f}};
    for (const Case& c : lines)
    {
        SCOPED_TRACE(c.c);
        float value = c.c;
        EXPECT_EQ(canvas->SnapToGrid(value, c.origin), c.snapped);
        EXPECT_FLOAT_EQ(value, c.result);
    }
}

TEST_F(BVEditorControlSurfaceViewTest, ScrollbarsFollowTheOverflow)
{
    // 860 + 80 > 800 but 640 + 80 < 1000: vertical only, centred in the 985 pixels beside the bar.
    EXPECT_TRUE(canvas->GetVerticalScrollbar()->GetFlag(z::GUIViewFlag::VISIBLE));
    EXPECT_FALSE(canvas->GetHorizontalScrollbar()->GetFlag(z::GUIViewFlag::VISIBLE));
    EXPECT_FALSE(canvas->GetCornerView()->GetFlag(z::GUIViewFlag::VISIBLE));
    // The thumb is the visible share of the padded height: 800 of 860 + 40 + 40 = 940.
    EXPECT_FLOAT_EQ(canvas->GetVerticalScrollbar()->GetThumbSize(), 800.0f / 940.0f);
    // The 720-wide padded document is centred in 985 pixels: floor(265 / 2) = 132, plus the 40
    // margin, gives 172.
    EXPECT_FLOAT_EQ(canvas->GetOffset().x, std::floor((985.0f - 720.0f) / 2.0f) + 40.0f);
    EXPECT_FLOAT_EQ(canvas->GetOffset().y, 40.0f);
    canvas->SetScrollPosition(0.0f, 1.0f);
    // At position 1 the bottom margin meets the canvas's bottom: 800 - 940 + 40 = -100.
    EXPECT_FLOAT_EQ(canvas->GetOffset().y, 800.0f - 940.0f + 40.0f);
    // Panning to an offset and back reads the same positions.
    canvas->ScrollToOffset(0.0f, -30.0f);
    // With 140 pixels of travel, an offset of -30 lies 70 below the top offset of 40, which is
    // position 0.5.
    EXPECT_NEAR(canvas->GetVerticalScrollbar()->GetPosition(), 70.0f / 140.0f, 1e-5f);
    EXPECT_FLOAT_EQ(canvas->GetOffset().y, -30.0f);

    // Both axes overflow at zoom 2: the corner shows and the bars leave it free.
    document->SetZoom(2.0f);
    EXPECT_TRUE(canvas->GetCornerView()->GetFlag(z::GUIViewFlag::VISIBLE));
    // At zoom 2 the 1280 x 1720 document alone exceeds 1000 x 800, so each bar gives up 15 pixels
    // to the corner.
    EXPECT_FLOAT_EQ(canvas->GetVerticalScrollbar()->frame.h, 785.0f);
    EXPECT_FLOAT_EQ(canvas->GetHorizontalScrollbar()->frame.w, 985.0f);

    // A container smaller than the canvas is centred, both bars hidden and both positions 0.
    document->SetZoom(1.0f);
    canvas->SetScrollPosition(0.5f, 0.5f);
    document->SetSize(200.0f, 100.0f);
    EXPECT_FALSE(canvas->GetVerticalScrollbar()->GetFlag(z::GUIViewFlag::VISIBLE));
    EXPECT_FLOAT_EQ(canvas->GetVerticalScrollbar()->GetPosition(), 0.0f);
    // (1000 - 200) / 2 = 400 and (800 - 100) / 2 = 350.
    EXPECT_FLOAT_EQ(canvas->GetOffset().x, 400.0f);
    EXPECT_FLOAT_EQ(canvas->GetOffset().y, 350.0f);
}

TEST_F(BVEditorControlSurfaceViewTest, GridStepBelowOneReadsAsOne)
{
    z::Config& config = Brev::GetConfig();
    document->SetSize(100.0f, 90.0f);
    // The grid is centred on the container: 90 leaves 10 over whole steps of 20 and half of that,
    // 5, starts the horizontal lines, while 100 divides evenly.
    EXPECT_FLOAT_EQ(canvas->GetGridOrigin().x, 0.0f);
    EXPECT_FLOAT_EQ(canvas->GetGridOrigin().y, 5.0f);
    for (int step : {0, -5})
    {
        SCOPED_TRACE(step);
        config.Set<int>("editor.grid.step", step);
        Brev::GetNotificationQueue().Dispatch();
        // A step of 0 or below reads as 1, so every integer is a line and 3.4 snaps to 3.
        EXPECT_FLOAT_EQ(canvas->GetGridStep(), 1.0f);
        EXPECT_FLOAT_EQ(canvas->GetGridOrigin().x, 0.0f);
        float c = 3.4f;
        EXPECT_TRUE(canvas->SnapToGrid(c, 0.0f));
        EXPECT_FLOAT_EQ(c, 3.0f);
    }
    config.Set<int>("editor.grid.step", 30);
    Brev::GetNotificationQueue().Dispatch();
    // With step 30 the remainders swap: 100 leaves 10, giving x 5, and 90 leaves none.
    EXPECT_FLOAT_EQ(canvas->GetGridOrigin().x, 5.0f);
    EXPECT_FLOAT_EQ(canvas->GetGridOrigin().y, 0.0f);

    // Text of an unsupported length gives the colour parser's default.
    config.Set<std::string>("editor.grid.color", "12345");
    Brev::GetNotificationQueue().Dispatch();
    // Compared with the parser's own result for the same text rather than a fixed colour.
    const z::ColorRGBA fallback = z::ColorRGBA::FromHexString("12345");
    EXPECT_EQ(canvas->GetGridColor().r, fallback.r);
    EXPECT_EQ(canvas->GetGridColor().a, fallback.a);
}

TEST_F(BVEditorControlSurfaceViewTest, RulerStepKeepsTicksFiveToThirteenPixelsApart)
{
    // Tick spacing in pixels is step times zoom: 5 at 0.1, 10 at 1 and at 10, 12 at 2, all within
    // five to thirteen.
    EXPECT_EQ(BVEditorControlSurfaceView::RulerStep(0.1f), 50.0f);
    EXPECT_EQ(BVEditorControlSurfaceView::RulerStep(1.0f), 10.0f);
    EXPECT_EQ(BVEditorControlSurfaceView::RulerStep(10.0f), 1.0f);
    EXPECT_EQ(BVEditorControlSurfaceView::RulerStep(2.0f), 6.0f);
}

TEST_F(BVEditorControlSurfaceViewTest, FindControlAtTakesFramesOnlyAndSkipsLockedWhenAsked)
{
    // The later-added control lies above; its visible property is turned off, yet it is still
    // found, since only frames count.
    Node below = AddControl(Root(), BVControlType::FADER, Rect(10, 10, 50, 50));
    Node above = AddControl(Root(), BVControlType::BUTTON, Rect(40, 40, 50, 50));
    above->SetProperty("visible", false);
    const auto& children = Root().GetChildren();
    EXPECT_EQ(BVEditorControlSurfaceView::FindControlAt(children, {50, 50}, false), above);
    // (60, 60) lies in both frames and the upper control wins; (95, 95) lies in neither.
    EXPECT_EQ(BVEditorControlSurfaceView::FindControlAt(children, {60, 60}, false), above);
    EXPECT_EQ(BVEditorControlSurfaceView::FindControlAt(children, {10, 10}, false), below);
    EXPECT_FALSE(BVEditorControlSurfaceView::FindControlAt(children, {95, 95}, false));
    above->SetProperty("locked", true);
    // With skipping on, the locked upper control is passed over and the one below is returned.
    EXPECT_EQ(BVEditorControlSurfaceView::FindControlAt(children, {50, 50}, true), below);
}

TEST_F(BVEditorControlSurfaceViewTest, ClicksAndRubberBandSelect)
{
    Node a = AddControl(Root(), BVControlType::FADER, Rect(10, 10, 50, 50));
    Node b = AddControl(Root(), BVControlType::FADER, Rect(100, 10, 50, 50));
    Node c = AddControl(Root(), BVControlType::FADER, Rect(200, 10, 50, 50));
    BVSelection& selection = document->selection;

    // A press and release at one point selects a alone; Shift adds b, Shift on b again removes it,
    // and a click on empty space empties the selection.
    Drag(30, 30, 30, 30);
    ASSERT_EQ(selection.GetCount(), 1u);
    Drag(120, 30, 120, 30, kShift);
    EXPECT_EQ(selection.GetCount(), 2u);
    Drag(120, 30, 120, 30, kShift);
    EXPECT_FALSE(selection.Contains(b.get()));
    Drag(400, 400, 400, 400);
    EXPECT_TRUE(selection.IsEmpty());

    // Right to left; c only touches the band's edge at x 200.
    Drag(200, 0, 30, 100);
    // The band reaches a partly and covers b fully, and the canvas is back in IDLE after the
    // release.
    EXPECT_EQ(selection.GetCount(), 2u);
    EXPECT_TRUE(selection.Contains(a.get()));
    EXPECT_TRUE(selection.Contains(b.get()));
    EXPECT_EQ(canvas->GetMode(), Mode::IDLE);

    // Locked controls are never picked, by click or band.
    selection.Clear();
    c->SetProperty("locked", true);
    Drag(220, 30, 220, 30);
    EXPECT_TRUE(selection.IsEmpty());
    // The band from x 190 to 300 reaches only the locked c, so nothing is picked and no undo step
    // is recorded.
    Drag(300, 0, 190, 100);
    EXPECT_TRUE(selection.IsEmpty());
    EXPECT_EQ(Steps(), 0u);
}

TEST_F(BVEditorControlSurfaceViewTest, MoveSnapsAndRecordsOneStepPastThreeUnits)
{
    Node a = AddControl(Root(), BVControlType::FADER, Rect(0, 100, 40, 40));
    // 33 keeps both edges 7 below a line; 35 snaps to 40.
    Drag(20, 120, 53, 120);
    EXPECT_EQ(a->GetFrame(), Rect(33, 100, 40, 40));
    // The whole drag is a single undo step, and undoing it restores x 0.
    EXPECT_EQ(Steps(), 1u);
    view->Undo();
    EXPECT_EQ(a->GetFrame(), Rect(0, 100, 40, 40));
    Drag(20, 120, 55, 120);
    // A move of +35 puts the edges at 35 and 75, five from 40 and 80, so the frame lands on 40.
    EXPECT_EQ(a->GetFrame(), Rect(40, 100, 40, 40));
    EXPECT_EQ(Steps(), 1u);

    // Without snapping: 2 units put the frame back and record nothing, 3 record one step.
    Brev::GetConfig().Set<bool>("editor.grid.snap", false);
    Brev::GetNotificationQueue().Dispatch();
    Drag(50, 120, 52, 120);
    EXPECT_EQ(a->GetFrame(), Rect(40, 100, 40, 40));
    EXPECT_EQ(Steps(), 1u);
    Drag(50, 120, 53, 120);
    EXPECT_EQ(a->GetFrame(), Rect(43, 100, 40, 40));
    EXPECT_EQ(Steps(), 2u);
    // Control locks the move to the longer axis.
    Drag(60, 120, 90, 130, kControl);
    // The drag is 30 across and 10 down; only the longer horizontal part is applied, moving x from
    // 43 to 73 and leaving y at 100.
    EXPECT_EQ(a->GetFrame(), Rect(73, 100, 40, 40));
}

TEST_F(BVEditorControlSurfaceViewTest, ResizeStopsAtTenAndKeepsTheFixedEdge)
{
    // Snap is off so resize results are exact units.
    Brev::GetConfig().Set<bool>("editor.grid.snap", false);
    Brev::GetNotificationQueue().Dispatch();
    Node a = AddControl(Root(), BVControlType::FADER, Rect(100, 100, 50, 50));
    // A click inside selects a, so its handles can be hit.
    Drag(120, 120, 120, 120);
    ASSERT_EQ(document->selection.GetCount(), 1u);

    // The bottom-right handle dragged past the top-left corner.
    Press(150, 150);
    // (150, 150) is a's bottom-right corner, which hits that handle rather than starting a move.
    EXPECT_EQ(canvas->GetMode(), Mode::RESIZE_BOTTOM_RIGHT);
    Move(60, 60);
    Release(60, 60);
    // Moving to (60, 60) would give -40 by -40; the size is held at the 10 minimum and the
    // top-left corner stays at (100, 100).
    EXPECT_EQ(a->GetFrame(), Rect(100, 100, 10, 10));
    EXPECT_EQ(Steps(), 1u);

    // The left handle keeps the right edge.
    view->Undo();
    Press(100, 125);
    EXPECT_EQ(canvas->GetMode(), Mode::RESIZE_LEFT);
    Move(80, 125);
    Release(80, 125);
    // The left edge goes from 100 to 80 and the width from 50 to 70, so the right edge stays at
    // 150.
    EXPECT_EQ(a->GetFrame(), Rect(80, 100, 70, 50));
    // Shift keeps the aspect ratio; Control resizes about the centre. (Modifiers at the press
    // would also change the selection: no window here holds a handle's cursor.)
    view->Undo();
    Press(150, 150);
    Move(170, 150, kShift);
    Release(170, 150, kShift);
    // The width grows from 50 to 70, and Shift carries the 1:1 ratio over to the height.
    EXPECT_EQ(a->GetFrame(), Rect(100, 100, 70, 70));
    view->Undo();
    Press(150, 125);
    Move(160, 125, kControl);
    Release(160, 125, kControl);
    // (150, 125) is the right handle; +10 there with Control adds 10 on each side, x 100 to 90 and
    // width 50 to 70, with the height untouched.
    EXPECT_EQ(a->GetFrame(), Rect(90, 100, 70, 50));
}

TEST_F(BVEditorControlSurfaceViewTest, AltDragLinksEverySelectedFaderToTheTarget)
{
    Node f1 = AddControl(Root(), BVControlType::FADER, Rect(10, 10, 50, 50));
    Node f2 = AddControl(Root(), BVControlType::FADER, Rect(100, 10, 50, 50));
    Node button = AddControl(Root(), BVControlType::BUTTON, Rect(300, 300, 50, 50));
    document->selection.AddAll({f1, f2});

    // Alt at the press over a selected fader starts LINK instead of a move.
    Press(30, 30, kAlt);
    EXPECT_EQ(canvas->GetMode(), Mode::LINK);
    Move(320, 320, kAlt);
    Release(320, 320, kAlt);
    EXPECT_EQ(canvas->GetMode(), Mode::IDLE);
    // Linking two faders records two undo steps.
    EXPECT_EQ(Steps(), 2u);
    for (const Node& fader : {f1, f2})
    {
        ASSERT_EQ(fader->GetLocalMessages().size(), 1u);
        const auto& message = fader->GetLocalMessages().front();
        EXPECT_EQ(message->GetTarget(), button);
        EXPECT_EQ(message->dstVar, button->GetFirstValueKey());
        EXPECT_EQ(message->source.value, fader->GetFirstValueKey());
        EXPECT_EQ(message->dstType, BVMessagePartial::VALUE);
    }
    // The link runs one way: each fader holds one message to the button, and the button holds
    // none.
    EXPECT_TRUE(button->GetLocalMessages().empty());

    // Releasing Alt during the drag ends the link; onto a selected control nothing is made.
    Press(30, 30, kAlt);
    // A move without Alt ends LINK at once, before any release.
    Move(200, 200, 0);
    EXPECT_EQ(canvas->GetMode(), Mode::IDLE);
    // f2 is in the selection, so releasing on it makes no link and the count stays at 2.
    Drag(30, 30, 120, 30, kAlt);
    EXPECT_EQ(Steps(), 2u);
}

TEST_F(BVEditorControlSurfaceViewTest, KeysMoveOneStepPerPressAndAreAlwaysConsumed)
{
    Node a = AddControl(Root(), BVControlType::FADER, Rect(10, 10, 50, 50));
    // With nothing selected the key is still reported handled, but no step is recorded.
    EXPECT_TRUE(Key(262));
    EXPECT_EQ(Steps(), 0u);
    document->selection.Add(a);
    const struct
    {
        int key;
        int modifiers;
        Rect frame;
    } cases[] = {{262, 0, Rect(11, 10, 50, 50)},
                 {263, kShift, Rect(6, 10, 50, 50)},
                 {264, 0, Rect(6, 11, 50, 50)},
                 {265, kShift, Rect(6, 6, 50, 50)}};
    // Each press is one undo step; Shift makes the move 5 units instead of 1, as the frames show:
    // x 11 then 6, y 11 then 6.
    std::size_t steps = 0;
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.key);
        EXPECT_TRUE(Key(c.key, c.modifiers));
        EXPECT_EQ(a->GetFrame(), c.frame);
        EXPECT_EQ(Steps(), ++steps);
    }
    // A key with no action is still consumed; 261 then deletes the selected control, and undo
    // brings it back.
    EXPECT_TRUE(Key('A'));
    EXPECT_TRUE(Key(261));
    EXPECT_TRUE(Root().GetChildren().empty());
    view->Undo();
    ASSERT_EQ(Root().GetChildren().size(), 1u);

    // Space pans while held.
    canvas->OnKey(z::Display::KeyEventData{32, 2, 0, 0.0});
    EXPECT_EQ(canvas->GetMode(), Mode::PAN);
    canvas->OnKey(z::Display::KeyEventData{32, 0, 0, 0.0});
    EXPECT_EQ(canvas->GetMode(), Mode::IDLE);
}

TEST_F(BVEditorControlSurfaceViewTest, DoubleClickEntersAndLeavesContainers)
{
    Node group = AddControl(Root(), BVControlType::GROUP, Rect(100, 100, 200, 200));
    AddControl(*group, BVControlType::FADER, Rect(10, 10, 50, 50));
    // The click selects the group first, which the double click needs in order to enter it.
    Drag(150, 150, 150, 150);
    // The click count of 2 goes on both press and release, which the canvas takes as a double
    // click.
    Press(150, 150, 0, z::PointerButton::LEFT, 2);
    Release(150, 150, 0, 2);
    EXPECT_EQ(document->editContainer, group);

    // Inside the container's own rectangle on empty space nothing happens; outside it leaves.
    Press(150, 150, 0, z::PointerButton::LEFT, 2);
    Release(150, 150, 0, 2);
    EXPECT_EQ(document->editContainer, group);
    Press(-10, 150, 0, z::PointerButton::LEFT, 2);
    Release(-10, 150, 0, 2);
    EXPECT_EQ(document->editContainer, document->root);
}

TEST_F(BVEditorControlSurfaceViewTest, ContextMenuEnablingFollowsTheHitAndSelection)
{
    Node fader = AddControl(Root(), BVControlType::FADER, Rect(10, 10, 50, 50));
    Node group = AddControl(Root(), BVControlType::GROUP, Rect(100, 10, 50, 50));
    Node locked = AddControl(Root(), BVControlType::BUTTON, Rect(200, 10, 50, 50));
    locked->SetProperty("locked", true);
    // Enabled states are read after the right press, which prepares the Edit menu for what was
    // hit.
    z::GUIMenu* edit = canvas->GetEditMenu();
    auto enabled = [edit](const char* name) { return edit->IsItemEnabled(std::size_t(edit->IndexOfItem(name))); };

    Press(30, 30, 0, z::PointerButton::RIGHT);
    Release(30, 30);
    EXPECT_FALSE(enabled("group"));
    EXPECT_FALSE(enabled("ungroup"));
    EXPECT_FALSE(enabled("descend"));
    // Paste follows the global control clipboard rather than the hit.
    EXPECT_EQ(enabled("paste"), !Brev::GetControlClipboard().IsEmpty());

    document->selection.Add(group);
    Press(120, 30, 0, z::PointerButton::RIGHT);
    Release(120, 30);
    // With the group selected and hit, group, ungroup and descend all become available.
    EXPECT_TRUE(enabled("group"));
    EXPECT_TRUE(enabled("ungroup"));
    EXPECT_TRUE(enabled("descend"));

    // A locked control is no hit: the Create menu is offered, without "ascend" at the root.
    z::GUIMenu* create = Brev::GetEditorView().GetCreateMenu();
    // ShowContextMenu is called directly with a record at the locked button's position.
    canvas->ShowContextMenu({PointerRecord(z::PointerState::DOWN, At(220, 30).x, At(220, 30).y)});
    EXPECT_FALSE(create->IsItemVisible(std::size_t(create->IndexOfItem("ascend"))));
    document->SetEditContainer(group);
    canvas->ShowContextMenu({PointerRecord(z::PointerState::DOWN, At(40, 40).x, At(40, 40).y)});
    EXPECT_TRUE(create->IsItemVisible(std::size_t(create->IndexOfItem("ascend"))));

    // Choosing "FADER" inserts one where the menu was opened.
    create->SetHighlightedItem(create->IndexOfItemText("FADER"));
    create->itemChosenEvent.Notify(create, z::VoidEventArg());
    ASSERT_EQ(group->GetChildren().size(), 1u);
    EXPECT_EQ(group->GetChildren().front()->GetType(), BVControlType::FADER);
    // The new fader starts at (40, 40), the container point where the menu was opened.
    EXPECT_FLOAT_EQ(group->GetChildren().front()->GetFrame().x, 40.0f);
    EXPECT_FLOAT_EQ(group->GetChildren().front()->GetFrame().y, 40.0f);
    create->SetHighlightedItem(create->IndexOfItem("ascend"));
    create->itemChosenEvent.Notify(create, z::VoidEventArg());
    // Ascend returns editing to the root.
    EXPECT_EQ(document->editContainer, document->root);
}

// Records each clipboard notification that reaches it: how many arrived, and the operation and
// kind of the last one.
struct PostedMessageCommand
{
    void On(BVMessageClipboardNotification* notification)
    {
        ++count;
        operation = notification->GetOperation();
        kind = notification->GetMessageKind();
    }
    int count = 0;
    // 99 marks operation and kind as unset; no expectation below accepts it.
    unsigned operation = 99;
    int kind = 99;
};

TEST_F(BVEditorControlSurfaceViewTest, MessagesSubmenuPostsOperationAndKind)
{
    // The handler sits on the global queue only for this test and is removed right after
    // dispatching.
    PostedMessageCommand posted;
    const z::NotificationHandler<PostedMessageCommand, BVMessageClipboardNotification> handler(
        &posted, &PostedMessageCommand::On);
    z::NotificationQueue& queue = Brev::GetNotificationQueue();
    queue.AddHandler(handler);
    z::GUIMenu* operation = canvas->GetMessagesOperationMenu();
    z::GUIMenu* kind = canvas->GetMessagesKindMenu();
    operation->SetHighlightedItem(operation->IndexOfItem("paste"));
    kind->SetHighlightedItem(kind->IndexOfItem("osc"));
    // Choosing a kind posts one notification carrying that kind together with the operation
    // highlighted in the sibling menu; it arrives only when the queue is dispatched.
    kind->itemChosenEvent.Notify(kind, z::VoidEventArg());
    queue.Dispatch();
    queue.RemoveHandler(handler);
    EXPECT_EQ(posted.count, 1);
    EXPECT_EQ(posted.operation, 1u);
    EXPECT_EQ(posted.kind, 2);
}

TEST_F(BVEditorControlSurfaceViewTest, LockUnselectsAndLocksAsOneStep)
{
    Node a = AddControl(Root(), BVControlType::FADER, Rect(10, 10, 50, 50));
    Node b = AddControl(Root(), BVControlType::FADER, Rect(100, 10, 50, 50));
    document->selection.AddAll({a, b});
    z::GUIMenu* edit = canvas->GetEditMenu();
    edit->SetHighlightedItem(edit->IndexOfItem("lock"));
    // Locking two selected controls unselects both and locks them in a single undo step.
    edit->itemChosenEvent.Notify(edit, z::VoidEventArg());
    EXPECT_TRUE(document->selection.IsEmpty());
    EXPECT_TRUE(a->GetPropertyBool("locked", false));
    EXPECT_TRUE(b->GetPropertyBool("locked", false));
    EXPECT_EQ(Steps(), 1u);
}

}
