/*
 * Each test pins down how z::UndoableActionGroup runs its members. Undo runs them from last to
 * first and Redo from first to last. Each stops at the first member that reports failure and then
 * returns false. An empty group reports success. A null member makes the call throw, and the group
 * holds its members until it is itself released, also when a stack holds it as one step.
 */
#include "RecordingUndoStep.h"
#include "z_UndoStack.h"
#include "z_UndoableActionGroup.h"

#include <Poco/AutoPtr.h>
#include <Poco/Exception.h>
#include <gtest/gtest.h>

namespace
{

using quorbel::test::Log;
using quorbel::test::Step;

TEST(UndoableActionGroup, RunsMembersInOrderAndStopsAtTheFirstFailure)
{
    Log log;
    z::UndoableActionGroup group;
    EXPECT_TRUE(group.Undo());
    EXPECT_TRUE(group.Redo());

    Poco::AutoPtr<Step> first(new Step("1", &log));
    Poco::AutoPtr<Step> middle(new Step("2", &log));
    Poco::AutoPtr<Step> last(new Step("3", &log));
    group.Add(first);
    group.Add(middle);
    group.Add(last);
    EXPECT_EQ(group.GetCount(), 3u);
    EXPECT_TRUE(group.Undo());
    EXPECT_TRUE(group.Redo());
    EXPECT_EQ(log, (Log{"undo 3", "undo 2", "undo 1", "redo 1", "redo 2", "redo 3"}));

    log.clear();
    middle->undoSucceeds = false;
    middle->redoSucceeds = false;
    // Undo runs 3, then 2, which fails, so 1 is skipped; redo runs 1, then 2, and skips 3.
    EXPECT_FALSE(group.Undo());
    EXPECT_FALSE(group.Redo());
    EXPECT_EQ(log, (Log{"undo 3", "undo 2", "redo 1", "redo 2"}));
}

TEST(UndoableActionGroup, NullMemberRaisesAndMembersAreReleasedWithTheGroup)
{
    Log log, destroyed;
    {
        Poco::AutoPtr<z::UndoableActionGroup> group(new z::UndoableActionGroup);
        group->Add(new Step("a", &log, &destroyed));
        group->Add(nullptr);
        // Undo reaches the null member first and throws before touching a; Redo runs a and then
        // throws, hence the single "redo a".
        EXPECT_THROW(group->Undo(), Poco::NullPointerException);
        EXPECT_THROW(group->Redo(), Poco::NullPointerException);
        EXPECT_EQ(log, (Log{"redo a"}));

        // A group is one step of a stack.
        z::UndoStack stack;
        stack.Add(group);
        // The stack and the test each hold one reference to the group.
        EXPECT_EQ(group->GetReferenceCount(), 2);
    }
    // Leaving the scope releases both references, and the group in turn releases a.
    EXPECT_EQ(destroyed, (Log{"a"}));
}

}
