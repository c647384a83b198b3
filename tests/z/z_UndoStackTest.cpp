/*
 * Each test drives z::UndoStack with recording steps that append "undo X" or "redo X" to a shared
 * Log and, when given a second Log, write their name to it on destruction. Together the tests fix
 * the position rules. The index is -1 when nothing can be undone. Add moves the index to the new
 * top and destroys every redoable step above it. Undo and Redo move the index even when a step
 * reports failure. A disabled stack keeps its steps but releases new ones, hides both actions and
 * honours only Clear. A nonzero limit drops the oldest step.
 */
#include "RecordingUndoStep.h"
#include "z_UndoStack.h"

#include <Poco/AutoPtr.h>
#include <Poco/Exception.h>
#include <gtest/gtest.h>

namespace
{

using quorbel::test::Log;
using quorbel::test::Step;

TEST(UndoStack, NothingToUndoOrRedo)
{
    Log log;
    z::UndoStack stack;
    EXPECT_TRUE(stack.IsEnabled());
    EXPECT_EQ(stack.GetIndex(), -1);
    // On an empty stack Undo and Redo are no-ops, so the index neither drops below -1 nor passes
    // the end.
    stack.Undo();
    stack.Redo();
    EXPECT_TRUE(stack.GetUndoAction().isNull());

    stack.Add(new Step("a", &log));
    EXPECT_EQ(stack.GetIndex(), 0);
    EXPECT_TRUE(stack.GetRedoAction().isNull());
    // With the only step at the top there is nothing to redo, so the log stays empty.
    stack.Redo();
    EXPECT_TRUE(log.empty());
}

TEST(UndoStack, UndoAndRedoWalkTheHistory)
{
    Log log;
    z::UndoStack stack;
    Poco::AutoPtr<z::UndoableAction> a(new Step("a", &log));
    Poco::AutoPtr<z::UndoableAction> b(new Step("b", &log));
    stack.Add(a);
    stack.Add(b);
    // Two references to b exist: the test's AutoPtr and the stack's own, so Add takes a reference
    // rather than adopting the pointer.
    EXPECT_EQ(b->GetReferenceCount(), 2);
    EXPECT_EQ(stack.GetUndoAction(), b);

    stack.Undo();
    EXPECT_EQ(stack.GetUndoAction(), a);
    EXPECT_EQ(stack.GetRedoAction(), b);
    // The third Undo at index -1 and, below, the third Redo at the top do nothing, which the
    // four-entry log confirms.
    stack.Undo();
    stack.Undo();
    EXPECT_EQ(stack.GetIndex(), -1);
    stack.Redo();
    stack.Redo();
    stack.Redo();
    EXPECT_EQ(log, (Log{"undo b", "undo a", "redo a", "redo b"}));
    EXPECT_EQ(stack.GetIndex(), 1);
}

TEST(UndoStack, AddingAfterUndoDropsTheRedoTail)
{
    Log log, destroyed;
    z::UndoStack stack;
    for (const char* name : {"a", "b", "c"})
        stack.Add(new Step(name, &log, &destroyed));
    stack.Undo();
    stack.Undo();
    // After two undos the history is a,b,c at index 0, so adding d destroys b and c and leaves a,d
    // at index 1.
    stack.Add(new Step("d", &log, &destroyed));
    EXPECT_EQ(destroyed, (Log{"b", "c"}));
    EXPECT_EQ(stack.GetCount(), 2u);
    EXPECT_EQ(stack.GetIndex(), 1);
    EXPECT_TRUE(stack.GetRedoAction().isNull());

    stack.Clear();
    // Clear releases the remaining steps from the bottom up: a before d.
    EXPECT_EQ(destroyed, (Log{"b", "c", "a", "d"}));
    EXPECT_EQ(stack.GetIndex(), -1);
}

TEST(UndoStack, FailingStepsStillMoveThePosition)
{
    Log log;
    z::UndoStack stack;
    Poco::AutoPtr<Step> step(new Step("a", &log));
    step->undoSucceeds = false;
    step->redoSucceeds = false;
    stack.Add(step);
    stack.Undo();
    // A failure reported by the step does not hold the index back: undo still moves it from 0 to
    // -1 and redo moves it back to 0.
    EXPECT_EQ(stack.GetIndex(), -1);
    stack.Redo();
    EXPECT_EQ(stack.GetIndex(), 0);
    EXPECT_EQ(log, (Log{"undo a", "redo a"}));
}

TEST(UndoStack, NullStepRaises)
{
    z::UndoStack stack;
    // The null step is stored, and Undo throws on it before the index moves, so it stays at 0.
    stack.Add(nullptr);
    EXPECT_THROW(stack.Undo(), Poco::NullPointerException);
    EXPECT_EQ(stack.GetIndex(), 0);
}

TEST(UndoStack, SwitchedOffStackIgnoresEverythingButClear)
{
    Log log, destroyed;
    z::UndoStack stack;
    stack.Add(new Step("a", &log, &destroyed));
    stack.Add(new Step("b", &log, &destroyed));
    stack.Undo();
    // The stack is disabled after one undo, with index 0 and b still redoable.
    stack.SetEnabled(false);

    stack.Add(new Step("c", &log, &destroyed));
    // An add while disabled releases the new step at once, and the count stays 2.
    EXPECT_EQ(destroyed, (Log{"c"}));
    EXPECT_EQ(stack.GetCount(), 2u);
    EXPECT_TRUE(stack.GetUndoAction().isNull());
    EXPECT_TRUE(stack.GetRedoAction().isNull());
    stack.Undo();
    stack.Redo();
    // Only the undo from before disabling is logged, because Undo and Redo while disabled run
    // nothing.
    EXPECT_EQ(log, (Log{"undo b"}));

    // Clear still works while disabled, and it resets the index to -1.
    stack.Clear();
    EXPECT_EQ(stack.GetCount(), 0u);
    EXPECT_EQ(stack.GetIndex(), -1);
    stack.SetEnabled(true);
    EXPECT_TRUE(stack.GetUndoAction().isNull());
}

TEST(UndoStack, LimitDropsTheOldestStep)
{
    Log log, destroyed;
    z::UndoStack stack;
    // The default limit is 0. With limit 2, adding a third step destroys the oldest one, a, and
    // leaves b,c at index 1.
    EXPECT_EQ(stack.GetLimit(), 0u);
    stack.SetLimit(2);
    for (const char* name : {"a", "b", "c"})
        stack.Add(new Step(name, &log, &destroyed));
    EXPECT_EQ(destroyed, (Log{"a"}));
    EXPECT_EQ(stack.GetCount(), 2u);
    EXPECT_EQ(stack.GetIndex(), 1);
    stack.Undo();
    stack.Undo();
    stack.Undo();
    // Only two steps remain, so the third Undo has nothing to run.
    EXPECT_EQ(log, (Log{"undo c", "undo b"}));
}

}
