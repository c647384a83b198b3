// Pointer tracking of the player view: hit test, target choice, record lists, "touch", the
// onPointer callback and the pointers scripts read; driven with synthetic records, frame by frame.
#include "BVControlSurfaceView.h"

#include "BVLua.h"
#include "BVScript.h"
#include "PlayerTestSupport.h"
#include "ScriptOutput.h"

#include "z_File.h"
#include "z_NotificationQueue.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace
{

using Node = Poco::AutoPtr<BVControl>;
using quorbel::test::Record;
using z::PointerState;

using Lists = std::vector<std::vector<int>>;

// Adds no members. Add, Frame, States, view, document, width and height come from PlayerFixture;
// the three lists States returns hold, in order, the records that begin, continue and end in that
// frame.
class BVControlSurfaceViewPointersTest : public quorbel::test::PlayerFixture
{
};

TEST_F(BVControlSurfaceViewPointersTest, FindControlAtByShapeVisibilityAndPage)
{
    Node radial = Add(BVControlType::RADIAL, {0, 0, 100, 100});
    Node triangle = Add(BVControlType::BUTTON, {200, 0, 100, 100});
    triangle->SetProperty("shape", BVControlShape::TRIANGLE);
    Node hidden = Add(BVControlType::BUTTON, {0, 200, 50, 50});
    hidden->SetProperty("visible", false);
    Node passive = Add(BVControlType::LABEL, {100, 200, 50, 50});
    Node pager = Add(BVControlType::PAGER, {300, 150, 100, 150});
    Node page0 = Add(*pager, BVControlType::GROUP, {0, 0, 100, 150});
    Node page1 = Add(*pager, BVControlType::GROUP, {0, 0, 100, 150});
    Node onPage0 = Add(*page0, BVControlType::BUTTON, {0, 50, 50, 50});
    Node onPage1 = Add(*page1, BVControlType::BUTTON, {50, 50, 50, 50});
    // Hit testing runs over the root's children, so nested pages and groups are reached only
    // through their parents.
    const auto& children = document->root->GetChildren();
    struct Case
    {
        const char* what;
        float x, y;
        bool interactiveOnly;
        BVControl* expected;
    };
    // A radial is hit only on its ring, and its gap faces down. A triangle points up, so its top
    // corners are outside. Passive labels count only when interactiveOnly is false, and a control
    // on a page not shown falls through to the pager.
    const Case cases[] = {
        {"ring of a radial", 50, 10, true, radial.get()},
        {"the bottom of a NORTH radial is its gap", 50, 90, true, nullptr},
        {"inside the inner circle of a radial", 50, 50, true, nullptr},
        {"just below a triangle's apex", 250, 8, true, triangle.get()},
        {"the top-left corner of a triangle", 202, 2, true, nullptr},
        {"below the triangle's base", 250, 95, true, nullptr},
        {"a hidden control", 25, 225, true, nullptr},
        {"a passive label for the player", 125, 225, true, nullptr},
        {"a passive label for the editor", 125, 225, false, passive.get()},
        {"a control on the current page", 310, 225, true, onPage0.get()},
        {"a control on a hidden page: only the pager is hit", 390, 225, true, pager.get()},
        {"the frame's far edge counts as inside", 400, 300, true, pager.get()},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        const Node found = BVControlSurfaceView::FindControlAt(children, c.x, c.y, c.interactiveOnly);
        EXPECT_EQ(found.get(), c.expected);
    }
    // onPage1 lies under (390, 225), but on the page not shown.
    ASSERT_FALSE(onPage1.isNull());
    // A NaN coordinate compares false against every frame, so nothing is found.
    EXPECT_TRUE(BVControlSurfaceView::FindControlAt(children, std::nanf(""), 10, true).isNull());
}

TEST_F(BVControlSurfaceViewPointersTest, PressInEmptySpaceBeginsOnTheButtonItReaches)
{
    Node button = Add(BVControlType::BUTTON, {100, 100, 50, 50});
    // A press in empty space gives the button nothing yet; the pointer stays known to the view.
    Frame({Record(1, 20, 20, PointerState::DOWN)});
    EXPECT_EQ(States(*button), (Lists{{}, {}, {}}));
    Frame({Record(1, 120, 120, PointerState::MOVE)});
    // The move that reaches the button begins it there, with a DOWN record in that frame, and
    // presses it.
    EXPECT_EQ(States(*button), (Lists{{PointerState::DOWN}, {}, {}}));
    EXPECT_FLOAT_EQ(button->GetValueFloat("x"), 1.0f);
    Frame();
    // A frame with no records still lists the pointer as held.
    EXPECT_EQ(States(*button), (Lists{{}, {0}, {}})) << "held without a record";
    Frame({Record(1, 120, 120, PointerState::UP)});
    EXPECT_EQ(States(*button), (Lists{{}, {}, {PointerState::UP}}));
    EXPECT_FLOAT_EQ(button->GetValueFloat("x"), 0.0f);
    // Once released, the view no longer tracks the pointer.
    EXPECT_EQ(view->GetPointerCount(), 0u);
}

TEST_F(BVControlSurfaceViewPointersTest, HandOverWithoutGrabFocusHappensInOneFrame)
{
    Node a = Add(BVControlType::BUTTON, {0, 0, 100, 100});
    a->SetProperty("grabFocus", false);
    Node b = Add(BVControlType::FADER, {200, 0, 50, 200});
    Frame({Record(1, 50, 50, PointerState::DOWN)});
    EXPECT_EQ(a->GetValueInt("touch"), 1);
    // Without grabFocus, leaving a ends its pointer and b begins it in the same frame, and "touch"
    // and the pointer counts move with it.
    Frame({Record(1, 225, 100, PointerState::MOVE)});
    EXPECT_EQ(States(*a), (Lists{{}, {}, {PointerState::UP}}));
    EXPECT_EQ(States(*b), (Lists{{PointerState::DOWN}, {}, {}}));
    EXPECT_EQ(a->GetValueInt("touch"), 0);
    EXPECT_EQ(b->GetValueInt("touch"), 1);
    EXPECT_EQ(a->GetPointerCount(), 0);
    EXPECT_EQ(b->GetPointerCount(), 1);
    EXPECT_FLOAT_EQ(a->GetValueFloat("x"), 0.0f) << "the leaving pointer released the button";
}

TEST_F(BVControlSurfaceViewPointersTest, GrabFocusKeepsThePointerBeyondTheFrame)
{
    Node a = Add(BVControlType::FADER, {0, 0, 50, 200});
    Node b = Add(BVControlType::FADER, {200, 0, 50, 200});
    Frame({Record(1, 25, 100, PointerState::DOWN)});
    // The fader keeps its focus, so the pointer stays with a although x 225 lies inside b.
    Frame({Record(1, 225, 12.5f, PointerState::MOVE)});
    EXPECT_EQ(States(*b), (Lists{{}, {}, {}}));
    ASSERT_EQ(States(*a), (Lists{{}, {PointerState::MOVE}, {}}));
    // The held record keeps the pointer's x of 225, which lies outside a's frame.
    EXPECT_FLOAT_EQ(view->FindControlPointers(a.get())->lists[BVControlPointers::HELD][0].x, 225.0f);
    EXPECT_FLOAT_EQ(a->GetValueFloat("x"), 1.0f);
    Frame({Record(1, 225, 12.5f, PointerState::UP)});
    EXPECT_EQ(States(*a), (Lists{{}, {}, {PointerState::UP}}));
    EXPECT_EQ(b->GetValueInt("touch"), 0);
}

TEST_F(BVControlSurfaceViewPointersTest, GroupWithGrabFocusPassesThePointerBetweenItsButtons)
{
    Node group = Add(BVControlType::GROUP, {0, 0, 300, 100});
    group->SetProperty("grabFocus", true);
    Node first = Add(*group, BVControlType::BUTTON, {0, 0, 100, 100});
    Node second = Add(*group, BVControlType::BUTTON, {200, 0, 100, 100});
    first->SetProperty("grabFocus", false);
    second->SetProperty("grabFocus", false);
    Frame({Record(1, 50, 50, PointerState::DOWN)});
    EXPECT_EQ(States(*first), (Lists{{PointerState::DOWN}, {}, {}}));
    // Leaving the first button hands the pointer to the group for one frame.
    Frame({Record(1, 250, 50, PointerState::MOVE)});
    EXPECT_EQ(States(*first), (Lists{{}, {}, {PointerState::UP}}));
    EXPECT_EQ(States(*group), (Lists{{PointerState::DOWN}, {}, {}})) << "the group holds it for a frame";
    // The next move inside the group passes it to the second button.
    Frame({Record(1, 251, 50, PointerState::MOVE)});
    EXPECT_EQ(States(*second), (Lists{{PointerState::DOWN}, {}, {}}));
    Frame({Record(1, 350, 50, PointerState::MOVE)});
    EXPECT_EQ(States(*second), (Lists{{}, {}, {PointerState::UP}}));
    // Moving past the group's far edge gives the pointer back to the group itself.
    EXPECT_EQ(States(*group), (Lists{{PointerState::DOWN}, {}, {}})) << "leaving the group leaves it with the group";
}

TEST_F(BVControlSurfaceViewPointersTest, GridWithGrabFocusGivesThePointerToTheNearestCell)
{
    Node grid = Add(BVControlType::GRID, {0, 0, 213, 213});
    grid->SetProperty("gridType", BVControlType::BUTTON);
    grid->SetProperty("interactive", true);
    // With this size UpdateGrid makes four cells, two by two.
    grid->UpdateGrid();
    ASSERT_EQ(grid->GetChildren().size(), 4u);
    const Node cell0 = grid->GetChildren()[0];
    const Node cell1 = grid->GetChildren()[1];
    // The gap between the two upper cells, nearer the left one.
    Frame({Record(1, 105.5f, 50, PointerState::DOWN), Record(2, 150, 50, PointerState::DOWN)});
    EXPECT_EQ(States(*cell0), (Lists{{PointerState::DOWN}, {}, {}}));
    // "touch" is a boolean value: the count of the grid's pointers reads as on.
    EXPECT_EQ(cell0->GetPointerCount() + cell1->GetPointerCount(), 2);
    EXPECT_EQ(grid->GetValueInt("touch"), 1);
    // The pointer moves into cell1, which then holds both pointers.
    Frame({Record(1, 180, 40, PointerState::MOVE)});
    EXPECT_EQ(States(*cell0), (Lists{{}, {}, {PointerState::UP}}));
    EXPECT_EQ(cell1->GetPointerCount(), 2);
    EXPECT_EQ(cell0->GetValueInt("touch"), 0);
    EXPECT_EQ(grid->GetValueInt("touch"), 1);
    // CANCEL ends the second pointer just as UP ends the first; "touch" drops only once neither is
    // left.
    Frame({Record(1, 180, 40, PointerState::UP), Record(2, 150, 50, PointerState::CANCEL)});
    EXPECT_EQ(grid->GetValueInt("touch"), 0);
}

TEST_F(BVControlSurfaceViewPointersTest, PointerPriorityChoosesWhichPointerDrives)
{
    for (int priority : {0, 1})
    {
        SCOPED_TRACE(priority);
        Node fader = Add(BVControlType::FADER, {0, 0, 100, 125});
        fader->SetProperty("pointerPriority", priority);
        Frame({Record(1, 50, 62.5f, PointerState::DOWN)});
        // The second pointer comes later, so its assignment time is later.
        const double first = view->GetPointerAssignTime(1);
        // Busy-wait until the clock passes the first pointer's assignment time, so that the two
        // times differ and priority can order them.
        while (z::GetMilliseconds() <= first)
        {
        }
        Frame({Record(2, 50, 112.5f, PointerState::DOWN)});
        EXPECT_EQ(fader->GetPointerCount(), 2);
        EXPECT_EQ(fader->GetValueInt("touch"), 1);
        Frame({Record(1, 50, 12.5f, PointerState::MOVE), Record(2, 50, 100, PointerState::MOVE)});
        // The expected values show that priority 0 follows the earlier pointer, moved near the
        // top, and priority 1 the later one.
        EXPECT_NEAR(fader->GetValueFloat("x"), priority == 0 ? 1.0f : 0.125f, 1e-5f);
        Frame({Record(1, 0, 0, PointerState::UP), Record(2, 0, 0, PointerState::UP)});
        // Each priority gets a fresh fader, so pointers and values from the previous pass are not
        // carried over.
        document->root->RemoveChild(fader);
    }
}

TEST_F(BVControlSurfaceViewPointersTest, OnPointerGetsOneTableAndMayTakeThePointer)
{
    Node fader = Add(BVControlType::FADER, {100, 50, 50, 125});
    ScriptOutput output;
    BVScript& script = fader->GetScriptObject();
    RunScriptText(script, "take = true\n"
                          "function onPointer(list)\n"
                          "  local p = list[1]\n"
                          "  print(#list, p.ID, p.x, p.y, p.state, p.created >= 0, p.modified)\n"
                          "  return take\n"
                          "end");
    // onPointer returns true, which takes the pointer: the fader's value and "touch" stay
    // unchanged.
    Frame({Record(3, 110, 60, PointerState::DOWN)});
    EXPECT_FLOAT_EQ(fader->GetValueFloat("x"), 0.0f);
    EXPECT_EQ(fader->GetValueInt("touch"), 0) << "a taken pointer leaves \"touch\" alone";
    Frame({Record(3, 110, 62.5f, PointerState::MOVE)});
    Frame();
    // The release is not taken, so it drives the fader.
    SetScriptGlobal(script, "take", false);
    Frame({Record(3, 110, 62.5f, PointerState::UP)});
    // One call per frame, each with a one-record list: press, move, the empty frame and release.
    // Coordinates are local, so 110 and 60 become 10 and 10 against the frame at 100, 50.
    ASSERT_EQ(output.lines.size(), 4u);
    EXPECT_EQ(output.lines[0], "1 3 10 10 0 true 3110 ");
    EXPECT_EQ(output.lines[1], "1 3 10 12.5 2 true 3110 ");
    EXPECT_EQ(output.lines[2], "1 3 10 12.5 1 true 3110 ");
    EXPECT_EQ(output.lines[3], "1 3 10 12.5 3 true 3110 ");
    EXPECT_FLOAT_EQ(fader->GetValueFloat("x"), 1.0f) << "a pointer not taken drives the fader";
    EXPECT_EQ(fader->GetValueInt("touch"), 0);
}

TEST_F(BVControlSurfaceViewPointersTest, QuickClickIsAPressThenARelease)
{
    Node momentary = Add(BVControlType::BUTTON, {0, 0, 100, 100});
    Node toggle = Add(BVControlType::BUTTON, {200, 0, 100, 100});
    // buttonType 2 flips the value on each press and keeps it after release.
    toggle->SetProperty("buttonType", 2);
    std::vector<float> seen;
    // A press and release in one frame still show as pressed for that frame: the momentary button
    // reads 1 now and 0 in the next frame.
    Frame({Record(1, 50, 50, PointerState::DOWN), Record(1, 50, 50, PointerState::UP),
           Record(2, 250, 50, PointerState::DOWN), Record(2, 250, 50, PointerState::UP)});
    EXPECT_FLOAT_EQ(momentary->GetValueFloat("x"), 1.0f);
    EXPECT_FLOAT_EQ(toggle->GetValueFloat("x"), 1.0f);
    Frame();
    EXPECT_FLOAT_EQ(momentary->GetValueFloat("x"), 0.0f);
    EXPECT_FLOAT_EQ(toggle->GetValueFloat("x"), 1.0f);
    EXPECT_EQ(view->GetPointerCount(), 0u);
    // A double click within one frame: press, release, press, release over four frames.
    Frame({Record(2, 250, 50, PointerState::DOWN), Record(2, 250, 50, PointerState::UP),
           Record(2, 250, 50, PointerState::DOWN, 2), Record(2, 250, 50, PointerState::UP, 2)});
    // The first press of the double click turned the toggle off again.
    EXPECT_FLOAT_EQ(toggle->GetValueFloat("x"), 0.0f);
    Frame();
    Frame();
    // The second press, with clickCount 2, is applied two frames later and turns it back on.
    EXPECT_FLOAT_EQ(toggle->GetValueFloat("x"), 1.0f);
    Frame();
    EXPECT_EQ(view->GetPointerCount(), 0u);
}

TEST_F(BVControlSurfaceViewPointersTest, ResetLetsHeldControlsGoAndForgetsEverything)
{
    Node fader = Add(BVControlType::FADER, {0, 0, 100, 125});
    Frame({Record(1, 50, 62.5f, PointerState::DOWN)});
    ASSERT_EQ(fader->GetPointerCount(), 1);
    ASSERT_EQ(fader->GetValueInt("touch"), 1);
    // The reset ends every pointer without sending records, and the fader accepts incoming values
    // again.
    view->ResetPointers();
    EXPECT_EQ(fader->GetPointerCount(), 0) << "the control takes its incoming values again";
    EXPECT_EQ(fader->GetValueInt("touch"), 0);
    EXPECT_EQ(view->GetPointerCount(), 0u);
    EXPECT_EQ(view->GetAssignTimeCount(), 0u);
    Frame({Record(1, 50, 62.5f, PointerState::UP)});
    // The later UP belongs to no tracked pointer, so no control sees it.
    EXPECT_EQ(States(*fader), (Lists{{}, {}, {}})) << "no late end record";
}

TEST_F(BVControlSurfaceViewPointersTest, DocumentChangeEndsThePointersOfTheOldDocument)
{
    Node fader = Add(BVControlType::FADER, {0, 0, 100, 125});
    Frame({Record(1, 50, 62.5f, PointerState::DOWN)});
    ASSERT_EQ(fader->GetPointerCount(), 1);
    Poco::AutoPtr<BVDocument> next(new BVDocument());
    next->SetSize(width, height);
    // Making another document current ends the pointers held on the old document's controls.
    Brev::SetDocument(next);
    EXPECT_EQ(view->GetDocument(), next.get());
    EXPECT_EQ(fader->GetPointerCount(), 0);
    EXPECT_EQ(fader->GetValueInt("touch"), 0);
    Frame({Record(1, 50, 62.5f, PointerState::UP)});
    EXPECT_EQ(States(*fader), (Lists{{}, {}, {}}));
}

TEST_F(BVControlSurfaceViewPointersTest, AssignTimesEndWithTheirPointers)
{
    Add(BVControlType::BUTTON, {0, 0, 100, 100});
    Frame({Record(1, 50, 50, PointerState::DOWN), Record(2, 50, 50, PointerState::DOWN)});
    EXPECT_EQ(view->GetAssignTimeCount(), 2u);
    Frame({Record(1, 50, 50, PointerState::UP)});
    // The time is kept through the frame in which the pointer ends.
    EXPECT_GT(view->GetPointerAssignTime(1), 0.0) << "scripts of the ending frame still read it";
    Frame();
    EXPECT_EQ(view->GetAssignTimeCount(), 1u);
    // It is dropped the frame after; an unknown ID reads as 0.
    EXPECT_EQ(view->GetPointerAssignTime(1), 0.0);
}

TEST_F(BVControlSurfaceViewPointersTest, RootWithoutSizeHitsNothingAndKeepsTheRecords)
{
    Node button = Add(BVControlType::BUTTON, {0, 0, 100, 100});
    BVControl& root = *document->root;
    // A root with zero size hits nothing, but the pointer is kept, not discarded.
    root.GetProperties().at("frame") = BVProperty(z::Rectangle<float>(0, 0, 0, 0));
    Frame({Record(1, 50, 50, PointerState::DOWN)});
    EXPECT_EQ(States(*button), (Lists{{}, {}, {}}));
    EXPECT_EQ(view->GetPointerCount(), 1u);
    root.GetProperties().at("frame") = BVProperty(z::Rectangle<float>(0, 0, width, height));
    Frame();
    // Once the root has its size again, the pending pointer begins on the button without a new
    // record.
    EXPECT_EQ(States(*button), (Lists{{PointerState::DOWN}, {}, {}}));
}

TEST_F(BVControlSurfaceViewPointersTest, EastMapsTheWindowsTopRightToTheDocumentsTopLeft)
{
    // The guard puts the setting back afterwards; dispatching the queue delivers the change to the
    // view.
    quorbel::test::SettingsGuard settings;
    settings.Set("controlsurface.orientation", std::string("EAST"));
    Brev::GetNotificationQueue().Dispatch();
    // The view frame swaps width and height for the turned window.
    view->SetFrame(z::Rectangle<float>(0, 0, height, width));
    ASSERT_EQ(view->GetOrientation(), 1);
    Node corner = Add(BVControlType::BUTTON, {0, 0, 40, 40});
    Node other = Add(BVControlType::BUTTON, {360, 260, 40, 40});
    // Document x is window y, and document y is height minus window x: height - 10, 10 maps to 10,
    // 10.
    Frame({Record(1, height - 10, 10, PointerState::DOWN)});
    EXPECT_EQ(States(*corner), (Lists{{PointerState::DOWN}, {}, {}}));
    EXPECT_FLOAT_EQ(view->FindControlPointers(corner.get())->lists[0][0].x, 10.0f);
    EXPECT_FLOAT_EQ(view->FindControlPointers(corner.get())->lists[0][0].y, 10.0f);
    // The same mapping sends 10, width - 10 to the other corner, where the button at 360, 260
    // lies.
    Frame({Record(2, 10, width - 10, PointerState::DOWN)});
    EXPECT_EQ(States(*other), (Lists{{PointerState::DOWN}, {}, {}}));
}

TEST_F(BVControlSurfaceViewPointersTest, ScriptsReadThePointersOfTheFrame)
{
    Node fader = Add(BVControlType::FADER, {10, 20, 100, 200});
    Frame({Record(7, 15, 30, PointerState::DOWN)});
    // Wait so that pointer 9 gets a later assignment time than pointer 7.
    while (z::GetMilliseconds() <= view->GetPointerAssignTime(7))
    {
    }
    // Pointer 7 ends in the same frame that pointer 9 begins, so both are listed.
    Frame({Record(9, 60, 70, PointerState::DOWN), Record(7, 15, 30, PointerState::UP)});
    BVLuaState lua;
    lua.OpenLibraries();
    lua_State* L = lua.GetState();
    // Pushes the fader's pointer table and stores it as the global p. Positions are local to the
    // fader: 15, 30 becomes 5, 10 and 60, 70 becomes 50, 50.
    fader->GetScriptPointers(L);
    lua_setfield(L, LUA_GLOBALSINDEX, "p");
    lua_pushnumber(L, view->GetPointerAssignTime(7));
    lua_setfield(L, LUA_GLOBALSINDEX, "created7");
    std::string message;
    ASSERT_EQ(lua.RunText("assert(#p == 2)\n"
                          "assert(p[1].ID == 7 and p[1].x == 5 and p[1].y == 10 and p[1].state == 3)\n"
                          "assert(p[1].created == created7 and p[1].modified == 7015)\n"
                          "assert(p[2].ID == 9 and p[2].x == 50 and p[2].y == 50 and p[2].state == 0)",
                          "=pointers", &message),
              0)
        << message;
}

}
