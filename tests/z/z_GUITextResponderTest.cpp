/*
 * Checks that a plain text responder keeps no text, caret or selection of its own, so every query
 * stays empty or zero after edits. It also checks that text positions order by their second
 * member, the line, before the first.
 */
#include "z_GUITextResponder.h"

#include <gtest/gtest.h>

namespace
{

TEST(GUITextResponder, DefaultsAnswerEmptyAndIgnoreCommands)
{
    // Every command below goes to a responder with nothing behind it, so none may change what the
    // queries return.
    z::GUITextResponder view;
    view.SetText("abc");
    view.InsertText("x");
    view.SelectAll();
    view.SetCaretIndex(2, true);
    view.SetSelection({{1, 0}, {2, 0}, 2});
    view.Delete();
    view.Undo();
    EXPECT_EQ(view.GetText(), "");
    EXPECT_EQ(view.GetMarkedText(), "");
    EXPECT_EQ(view.GetSelectedText(), "");
    EXPECT_FALSE(view.HasSelection());
    EXPECT_FALSE(view.WantsTab());
    EXPECT_EQ(view.GetCaretIndex(), 0u);
    EXPECT_EQ(view.GetCaretPosition(), (z::GUITextPosition{0, 0}));
    const z::GUITextRange range = view.GetSelection();
    EXPECT_EQ(range.start, (z::GUITextPosition{0, 0}));
    EXPECT_EQ(range.end, (z::GUITextPosition{0, 0}));
    EXPECT_EQ(range.direction, 0);
    // editable still defaults to true although nothing can be edited.
    EXPECT_TRUE(view.editable);
}

TEST(GUITextResponder, PositionsOrderByLineThenColumn)
{
    // {9, 0} sorts before {0, 1}: the line decides first, and a larger column can't outweigh it.
    EXPECT_LT((z::GUITextPosition{9, 0}), (z::GUITextPosition{0, 1}));
    EXPECT_LT((z::GUITextPosition{1, 2}), (z::GUITextPosition{2, 2}));
    EXPECT_FALSE((z::GUITextPosition{2, 2}) < (z::GUITextPosition{2, 2}));
    EXPECT_GE((z::GUITextPosition{0, 3}), (z::GUITextPosition{5, 2}));
}

}
