/*
 * Tests the text area's editing model without a real font: splitting text into records, mapping
 * byte indices to positions, caret moves, editing and line commands, and undo and redo. Each test
 * builds a fresh TestArea, edits it through the public commands, and checks the result with Show,
 * which draws the caret and anchor into the text. SetRecords skips SetText's splitting and builds
 * records by hand, which is how soft breaks get into tests that do no flowing. Tests that need
 * width use a local measurer; the rest check only text, positions and undo groups.
 */
#include "z_GUITextArea.h"

#include "z_Factory.h"
#include "z_GUITextMeasurer.h"

#include <gtest/gtest.h>

#include <Poco/AutoPtr.h>

#include <deque>
#include <random>
#include <string>
#include <vector>

namespace
{

// Opens up the protected record deque and the RecordsChanged hook so tests can build and inspect
// records directly.
class TestArea : public z::GUITextArea
{
public:
    // A mutable reference; SetRecords edits through it and then calls Changed once every record is
    // in place.
    std::deque<z::GUITextAreaLine>& Lines() { return lines; }
    void Changed() { RecordsChanged(); }
};

// The text with "|" at the caret and, with a selection, "^" at the anchor.
std::string Show(TestArea& area)
{
    std::string out;
    const z::GUITextPosition caret = area.GetCaretPosition();
    const z::GUITextRange range = area.GetSelection();
    // Direction 1 puts the caret at the start, so the anchor is the end; otherwise the anchor is
    // the start.
    const z::GUITextPosition anchor = range.direction == 1 ? range.end : range.start;
    const auto& lines = area.Lines();
    for (std::size_t l = 0; l < lines.size(); ++l)
    {
        const std::string& text = lines[l].text;
        std::size_t column = 0;
        for (std::size_t i = 0; i <= text.size(); ++i)
        {
            // A byte starts a code point unless its top two bits are 10, a UTF-8 continuation
            // byte. The end of the record also counts, so markers can be drawn after the last
            // character. For "\xC3\xA9t" the boundaries fall at bytes 0, 2 and 3, which are
            // columns 0, 1 and 2.
            const bool boundary = i == text.size() || (static_cast<unsigned char>(text[i]) & 0xC0) != 0x80;
            if (boundary)
            {
                // The anchor is drawn only with a selection, and before the caret when both fall
                // on the same column.
                if (area.HasSelection() && anchor.line == l && anchor.column == column)
                    out += '^';
                if (caret.line == l && caret.column == column)
                    out += '|';
                // Columns count code points, not bytes, matching GUITextPosition's column.
                ++column;
            }
            if (i < text.size())
                out += text[i];
        }
        // A soft-wrapped record ends in "~" instead of a newline, the same marker SetRecords
        // reads.
        out += lines[l].wrapped ? "~" : "\n";
    }
    return out;
}

void Place(TestArea& area, std::size_t column, std::size_t line)
{
    // Arguments come column first, then line, the same order as a GUITextPosition literal.
    area.SetCaretPosition({column, line}, false);
}

// Makes records by hand, "~" ending a record with a soft break.
void SetRecords(TestArea& area, const std::vector<std::string>& records)
{
    // SetText resets the caret and the undo stack before the records are replaced, as
    // SetTextSplitsExpandsAndSanitises checks.
    area.SetText("");
    area.Lines().clear();
    for (std::string text : records)
    {
        z::GUITextAreaLine line;
        // The "~" marker is stripped before length is taken, so length is the byte count of the
        // record's text alone.
        line.wrapped = !text.empty() && text.back() == '~';
        if (line.wrapped)
            text.pop_back();
        line.length = text.size();
        line.text = text;
        area.Lines().push_back(line);
    }
    // Called only after every record is pushed, so later text and index queries see the new
    // records.
    area.Changed();
}

}

// SetText splits on line breaks, expands tabs to stops every 4 columns and replaces invalid bytes.
// For "ab\tc" the tab sits at column 2 and so becomes two spaces, putting "c" at column 4.
TEST(GUITextArea, SetTextSplitsExpandsAndSanitises)
{
    struct Case
    {
        const char* in;
        const char* text;
        std::size_t records;
    };
    // GetText writes every record followed by "\n", so one trailing newline in the input adds no
    // record ("a\nb\n" is still 2), while "a\n\n" keeps one empty record and "" still makes one.
    const Case cases[] = {
        {"a\nb", "a\nb\n", 2},
        {"a\nb\n", "a\nb\n", 2},
        {"", "\n", 1},
        {"\n", "\n", 1},
        {"a\n\n", "a\n\n", 2},
        {"ab\tc", "ab  c\n", 1},
        {"\tx", "    x\n", 1},
        {"a\xff"
         "b",
         "a\xEF\xBF\xBD"
         "b\n",
         1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.in);
        Poco::AutoPtr<TestArea> area(new TestArea);
        area->indentWidth = 2; // SetText keeps stops every 4 columns whatever the indent
        // Typing first leaves an undo group and moves the caret, so the test shows SetText clears
        // both.
        area->InsertText("old");
        area->SetText(c.in);
        EXPECT_EQ(area->GetText(), c.text);
        EXPECT_EQ(area->Lines().size(), c.records);
        EXPECT_EQ(area->GetCaretPosition(), (z::GUITextPosition{0, 0}));
        EXPECT_EQ(area->GetUndoStack().GetCount(), 0u);
        EXPECT_TRUE(area->modified);
        // With the stack empty after SetText, Undo leaves the text unchanged.
        area->Undo();
        EXPECT_EQ(area->GetText(), c.text);
    }
}

TEST(GUITextArea, NewAreaAndFactory)
{
    // The view must be registered under "textArea", and what the factory creates must downcast to
    // GUITextArea.
    z::FactoryBase<z::GUIView>* factory = z::FactoryBase<z::GUIView>::FindFactory("textArea");
    ASSERT_NE(factory, nullptr);
    Poco::AutoPtr<z::GUIView> view(factory->Create());
    auto* area = dynamic_cast<z::GUITextArea*>(view.get());
    ASSERT_NE(area, nullptr);
    // A new area holds one empty record, so its text is a single "\n", and it starts with its
    // layout marked dirty.
    EXPECT_EQ(area->GetText(), "\n");
    EXPECT_TRUE(area->WantsTab());
    EXPECT_TRUE(area->layoutDirty);
    EXPECT_FALSE(area->HasSelection());
}

TEST(GUITextArea, IndicesCountLineBreaksButNotSoftBreaks)
{
    Poco::AutoPtr<TestArea> area(new TestArea);
    // "abc" soft-wrapped after "ab", then "de": text "abc\nde\n".
    SetRecords(*area, {"ab~", "c", "de"});
    // The soft break after "ab" adds no newline, so the text has two line breaks for three
    // records.
    ASSERT_EQ(area->GetText(), "abc\nde\n");
    struct Case
    {
        std::size_t index;
        z::GUITextPosition position;
    };
    // Index 2 maps to the end of "ab" rather than the start of "c", index 3 is the newline after
    // "c" at {1, 1}, and index 7, past the last newline, names record 3, which does not exist.
    const Case cases[] = {
        {0, {0, 0}}, {2, {2, 0}}, {3, {1, 1}}, {4, {0, 2}}, {6, {2, 2}}, {7, {0, 3}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.index);
        EXPECT_EQ(area->IndexToPosition(c.index), c.position);
        // Position {0, 3} has no record, so only the positions of existing records are mapped
        // back.
        if (c.position.line < 3)
        {
            EXPECT_EQ(area->PositionToIndex(c.position), c.index);
        }
    }
    // The start of the record after a soft break has the same index as the end before it.
    EXPECT_EQ(area->PositionToIndex({0, 1}), 2u);
    // A position past every record clamps to the text length, 7.
    EXPECT_EQ(area->PositionToIndex({9, 5}), 7u);
    // One past the end clamps to the start of the last record.
    area->SelectRange(0, 7);
    EXPECT_EQ(area->GetSelection().end, (z::GUITextPosition{0, 2}));
}

TEST(GUITextArea, SelectedTextCrossesRecords)
{
    Poco::AutoPtr<TestArea> area(new TestArea);
    SetRecords(*area, {"ab~", "cd", "ef", "gh"});
    // A selection is {start, end, direction}, and direction 2 puts the caret at the end. The soft
    // break adds nothing to the selected text; each line break adds "\n".
    area->SetSelection({{1, 0}, {1, 3}, 2});
    EXPECT_EQ(area->GetSelectedText(), "bcd\nef\ng");
    EXPECT_EQ(Show(*area), "a^b~cd\nef\ng|h\n");
    area->SetSelection({{1, 3}, {1, 0}, 1});
    EXPECT_EQ(Show(*area), "a|b~cd\nef\ng^h\n");
    // Equal start and end mean no selection, whatever the direction.
    area->SetSelection({{1, 1}, {1, 1}, 2});
    EXPECT_FALSE(area->HasSelection());
    EXPECT_EQ(area->GetSelectedText(), "");
    area->SetText("");
    // Select-all over a single empty record finds nothing to select.
    area->SelectAll();
    EXPECT_FALSE(area->HasSelection());
}

TEST(GUITextArea, Moves)
{
    using Move = void (*)(z::GUITextArea&);
    struct Case
    {
        const char* name;
        const char* text;
        z::GUITextPosition from;
        bool smartHome;
        std::vector<Move> moves;
        const char* expected;
    };
    // Captureless lambdas convert to plain function pointers, so each case can list its moves.
    const Move right = [](z::GUITextArea& a) { a.MoveRight(); };
    const Move left = [](z::GUITextArea& a) { a.MoveLeft(); };
    const Move up = [](z::GUITextArea& a) { a.MoveUp(); };
    const Move down = [](z::GUITextArea& a) { a.MoveDown(); };
    const Move home = [](z::GUITextArea& a) { a.MoveToLineStart(false); };
    const Move end = [](z::GUITextArea& a) { a.MoveToLineEnd(false); };
    const Move wordRight = [](z::GUITextArea& a) { a.MoveWordRight(); };
    const Move wordLeft = [](z::GUITextArea& a) { a.MoveWordLeft(); };
    const Move select = [](z::GUITextArea& a) { a.Select(); };
    // Smart home goes to the first non-space column and then to column 0, where a third press
    // stays. Smart end first stops before trailing spaces. Word right stops at a word's end, then
    // the line's end, then the next line's start. Word left from "bar" in "foo.. bar" skips the
    // space, the dots and "foo" in one move. Select picks a whole run of spaces, or the word on
    // the side of the caret that has one, and selects nothing between two punctuation marks.
    const Case cases[] = {
        {"right at the end stays", "ab\ncd", {2, 1}, false, {right}, "ab\ncd|\n"},
        {"left at the start stays", "ab\ncd", {0, 0}, false, {left}, "|ab\ncd\n"},
        {"right wraps to next line", "ab\ncd", {2, 0}, false, {right}, "ab\n|cd\n"},
        {"left wraps to previous end", "ab\ncd", {0, 1}, false, {left}, "ab|\ncd\n"},
        {"up on first line", "ab\ncd", {1, 0}, false, {up}, "|ab\ncd\n"},
        {"down on last line", "ab\ncd", {1, 1}, false, {down}, "ab\ncd|\n"},
        {"vertical keeps the column", "abcd\nx\nabcd", {3, 0}, false, {down, down}, "abcd\nx\nabc|d\n"},
        {"smart home", "    x", {5, 0}, true, {home}, "    |x\n"},
        {"smart home twice", "    x", {5, 0}, true, {home, home}, "|    x\n"},
        {"smart home thrice", "    x", {5, 0}, true, {home, home, home}, "|    x\n"},
        {"smart end stops before spaces", "x  ", {0, 0}, true, {end}, "x|  \n"},
        {"smart end twice", "x  ", {0, 0}, true, {end, end}, "x  |\n"},
        {"word right", "foo bar\nz", {1, 0}, false, {wordRight}, "foo| bar\nz\n"},
        {"word right twice", "foo bar\nz", {1, 0}, false, {wordRight, wordRight}, "foo bar|\nz\n"},
        {"word right thrice", "foo bar\nz", {1, 0}, false, {wordRight, wordRight, wordRight}, "foo bar\n|z\n"},
        {"word left", "foo bar", {6, 0}, false, {wordLeft}, "foo |bar\n"},
        {"word left over punctuation", "foo.. bar", {6, 0}, false, {wordLeft}, "|foo.. bar\n"},
        {"word left at start goes up", "ab\ncd", {0, 1}, false, {wordLeft}, "ab|\ncd\n"},
        {"select spaces", "a   b", {2, 0}, false, {select}, "a^   |b\n"},
        {"select before point", "foo.bar", {3, 0}, false, {select}, "^foo|.bar\n"},
        {"select after point", "foo.bar", {4, 0}, false, {select}, "foo.^bar|\n"},
        {"select whole word", "foobar", {3, 0}, false, {select}, "^foobar|\n"},
        {"select between punctuation", "a..b", {2, 0}, false, {select}, "a.|.b\n"},
        {"select on empty line", "", {0, 0}, false, {select}, "|\n"},
        {"select multibyte word", "\xC3\xA9t\xC3\xA9 x", {4, 0}, false, {select}, "\xC3\xA9t^\xC3\xA9 |x\n"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Poco::AutoPtr<TestArea> area(new TestArea);
        area->SetText(c.text);
        // smartHome is set before the caret is placed and the moves are run, so every move in the
        // case sees it.
        area->smartHome = c.smartHome;
        Place(*area, c.from.column, c.from.line);
        for (Move m : c.moves)
            m(*area);
        EXPECT_EQ(Show(*area), c.expected);
    }
}

TEST(GUITextArea, HorizontalMovesCollapseASelection)
{
    Poco::AutoPtr<TestArea> area(new TestArea);
    area->SetText("abcd");
    area->SetSelection({{1, 0}, {3, 0}, 1});
    // With a selection, a horizontal move collapses it to the side it moves toward, whichever side
    // the caret was on: right gives 3, left gives 1.
    area->MoveRight();
    EXPECT_EQ(Show(*area), "abc|d\n");
    area->SetSelection({{1, 0}, {3, 0}, 2});
    area->MoveLeft();
    EXPECT_EQ(Show(*area), "a|bcd\n");
    // Selecting extends from the anchor across a line break and back.
    area->SetText("ab\ncd");
    Place(*area, 1, 0);
    // From {1, 0} the three steps take "b", the line break and "c", ending at {1, 1} with the
    // selected text "b\nc".
    area->SelectRight();
    area->SelectRight();
    area->SelectRight();
    EXPECT_EQ(Show(*area), "a^b\nc|d\n");
    EXPECT_EQ(area->GetSelectedText(), "b\nc");
    area->SelectLeft();
    area->SelectLeft();
    // Three steps back return the caret to the anchor, which leaves no selection; the anchor stays
    // at {1, 0} for SelectToEnd.
    area->SelectLeft();
    EXPECT_FALSE(area->HasSelection());
    area->SelectToEnd();
    EXPECT_EQ(area->GetSelectedText(), "b\ncd");
}

TEST(GUITextArea, ProportionalVerticalMoveKeepsGoalX)
{
    // "i" is 2 wide, everything else 10.
    class Measurer : public z::GUITextMeasurer
    {
    public:
        // With "i" 2 wide and everything else 10, caret x and column differ between lines.
        static float Width(char c) { return c == 'i' ? 2.0f : 10.0f; }
        float GetTextWidth(int, const std::string& text, int) override
        {
            float w = 0;
            for (char c : text)
                w += Width(c);
            return w;
        }
        std::size_t GetTextIndexAtX(int, const std::string& text, int, float x) override
        {
            float w = 0;
            for (std::size_t i = 0; i < text.size(); ++i)
            {
                // The index falls at the nearest boundary: x goes to a character only once it
                // passes that character's midpoint.
                if (x < w + Width(text[i]) / 2)
                    return i;
                w += Width(text[i]);
            }
            return text.size();
        }
        float GetFontLineHeight(int, int) override { return 16; }
        float GetFontAscender(int, int) override { return 12; }
    } measurer;
    Poco::AutoPtr<TestArea> area(new TestArea);
    // Turning monospace off makes vertical moves use the measurer's widths rather than a fixed
    // advance.
    area->monospace = false;
    area->SetMeasurer(&measurer);
    area->SetText("iiiiiiiiiiiiiiiiiiii\nab\niiiiiiiiiiiiiiiiiiii");
    // Ten "i" at 2 each put column 10 at x = 20, the value given to goalX.
    Place(*area, 10, 0); // x = 20
    area->goalX = 20.0f;
    // On "ab" x = 20 is the end of "b", so column 2. The next move down uses goalX 20 again, not
    // column 2, and so lands on column 10 of the "i" line.
    area->MoveDown();
    EXPECT_EQ(area->GetCaretPosition(), (z::GUITextPosition{2, 1}));
    area->MoveDown();
    EXPECT_EQ(area->GetCaretPosition(), (z::GUITextPosition{10, 2}));
}

TEST(GUITextArea, EditingCommands)
{
    using Edit = void (*)(z::GUITextArea&);
    struct Case
    {
        const char* name;
        const char* text;
        z::GUITextPosition from;
        bool autoIndent;
        Edit edit;
        const char* expected;
    };
    // Enter copies the current line's indent and drops the spaces right after the caret. Backspace
    // inside an indent removes one step of 4 when the caret is on a stop (8 goes to 4), but only
    // one space at column 6. A tab at column 6 pads to 8, and a pasted tab expands from the
    // caret's column 2 to 4. Delete forward at a line end leaves "ab" soft-wrapped into "cd" until
    // the next flow joins them.
    const Case cases[] = {
        {"enter at column 0 adds no indent",
         "    foo",
         {0, 0},
         true,
         [](z::GUITextArea& a) { a.InsertNewline(); },
         "\n|    foo\n"},
        {"enter at the end copies the indent",
         "    foo",
         {7, 0},
         true,
         [](z::GUITextArea& a) { a.InsertNewline(); },
         "    foo\n    |\n"},
        {"enter replaces the spaces after the caret",
         "    foo(   bar)",
         {8, 0},
         true,
         [](z::GUITextArea& a) { a.InsertNewline(); },
         "    foo(\n    |bar)\n"},
        {"enter without auto indent", "  ab", {3, 0}, false, [](z::GUITextArea& a) { a.InsertNewline(); }, "  a\n|b\n"},
        {"backspace removes an indent step",
         "        x",
         {8, 0},
         true,
         [](z::GUITextArea& a) { a.Delete(); },
         "    |x\n"},
        {"backspace inside odd indent removes one",
         "      x",
         {6, 0},
         true,
         [](z::GUITextArea& a) { a.Delete(); },
         "     |x\n"},
        {"backspace removes an empty line above",
         "\nab",
         {0, 1},
         false,
         [](z::GUITextArea& a) { a.Delete(); },
         "|ab\n"},
        {"delete forward removes an indent step",
         "        x",
         {4, 0},
         true,
         [](z::GUITextArea& a) { a.DeleteForward(); },
         "    |x\n"},
        {"delete forward joins lines",
         "ab\ncd",
         {2, 0},
         false,
         [](z::GUITextArea& a) { a.DeleteForward(); },
         "ab|~cd\n"},
        {"tab to the next stop", "abcdef", {6, 0}, false, [](z::GUITextArea& a) { a.InsertTab(); }, "abcdef  |\n"},
        {"pasted tab expands from the caret",
         "xy",
         {1, 0},
         false,
         [](z::GUITextArea& a) { a.InsertText("a\tb"); },
         "xa  b|y\n"},
        {"pasted lines", "xy", {1, 0}, false, [](z::GUITextArea& a) { a.InsertText("a\nb\n"); }, "xa\nb\n|y\n"},
        {"invalid UTF-8 typed", "", {0, 0}, false, [](z::GUITextArea& a) { a.InsertText("\xC3"); }, "\xEF\xBF\xBD|\n"},
        {"delete to line start", "abcd", {2, 0}, false, [](z::GUITextArea& a) { a.DeleteToLineStart(false); }, "|cd\n"},
        {"delete to line end", "abcd", {2, 0}, false, [](z::GUITextArea& a) { a.DeleteToLineEnd(false); }, "ab|\n"},
        {"delete word backward",
         "foo bar",
         {7, 0},
         false,
         [](z::GUITextArea& a) { a.DeleteWordBackward(); },
         "foo |\n"},
        {"delete word forward", "foo bar", {0, 0}, false, [](z::GUITextArea& a) { a.DeleteWordForward(); }, "| bar\n"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Poco::AutoPtr<TestArea> area(new TestArea);
        area->SetText(c.text);
        area->autoIndent = c.autoIndent;
        Place(*area, c.from.column, c.from.line);
        c.edit(*area);
        EXPECT_EQ(Show(*area), c.expected);
        // Every edit, including those that only change the records, marks the layout for flowing.
        EXPECT_TRUE(area->layoutDirty);
    }
}

TEST(GUITextArea, BackspaceAtLineStartJoinsOnTheNextFlow)
{
    Poco::AutoPtr<TestArea> area(new TestArea);
    area->SetText("ab\ncd");
    Place(*area, 0, 1);
    // The text loses its line break at once, but the records stay split by a soft break until
    // JoinWrappedLines merges them, with the caret at the join.
    area->Delete();
    EXPECT_EQ(area->GetText(), "abcd\n");
    area->JoinWrappedLines();
    EXPECT_EQ(Show(*area), "ab|cd\n");
    area->Undo();
    EXPECT_EQ(area->GetText(), "ab\ncd\n");

    // At the very start nothing goes, but the text counts as changed.
    area->modified = false;
    Place(*area, 0, 0);
    // Backspace at {0, 0} removes nothing, yet still sets modified.
    area->Delete();
    EXPECT_EQ(area->GetText(), "ab\ncd\n");
    EXPECT_TRUE(area->modified);
}

TEST(GUITextArea, DeleteForwardAtTheEndDeletesNothing)
{
    Poco::AutoPtr<TestArea> area(new TestArea);
    area->SetText("abcdef\nxy");
    Place(*area, 5, 0);
    area->MoveDown(); // stored column 5 lies beyond "xy"
    const std::size_t groups = area->GetUndoStack().GetCount();
    // The caret counts as being at the end of the text, so nothing is deleted and no undo group is
    // pushed.
    area->DeleteForward();
    EXPECT_EQ(area->GetText(), "abcdef\nxy\n");
    EXPECT_EQ(area->GetUndoStack().GetCount(), groups);
}

TEST(GUITextArea, DeleteForwardAtASoftBreakTakesTheNextCharacter)
{
    Poco::AutoPtr<TestArea> area(new TestArea);
    SetRecords(*area, {"ab~", "cd"});
    Place(*area, 2, 0);
    // A soft break is not a character, so delete forward at the end of "ab" removes "c".
    area->DeleteForward();
    EXPECT_EQ(area->GetText(), "abd\n");
    area->Undo();
    EXPECT_EQ(area->GetText(), "abcd\n");
}

TEST(GUITextArea, LineCommands)
{
    using Edit = void (*)(z::GUITextArea&);
    struct Case
    {
        const char* name;
        const char* text;
        z::GUITextRange selection;
        Edit edit;
        const char* expected;
        // Undo puts the selection back exactly; a prefix removed from under a selection's
        // start at column 0 cannot give the start back.
        bool undoReselects;
    };
    const Edit toggle = [](z::GUITextArea& a) { a.ToggleComment(); };
    const Edit increase = [](z::GUITextArea& a) { a.IncreaseIndent(); };
    const Edit decrease = [](z::GUITextArea& a) { a.DecreaseIndent(); };
    // Toggling comments every line when any selected line is plain, including lines that already
    // have "//". An empty line counts as plain. A selection ending at column 0 leaves that line
    // out, and decrease changes nothing unless every line has a full step of 4 spaces.
    const Case cases[] = {
        {"toggle comments all when one is plain",
         "//a\nb\nc",
         {{0, 0}, {1, 2}, 2},
         toggle,
         "//^//a\n//b\n//c|\n",
         true},
        {"toggle uncomments when all are comments", "//a\n//b", {{0, 0}, {1, 1}, 2}, toggle, "^a\n|b\n", false},
        {"uncommenting one of two prefixes undoes", "////a", {{5, 0}, {5, 0}, 0}, toggle, "//a|\n", true},
        {"empty line blocks uncomment", "//a\n\n//b", {{0, 0}, {1, 2}, 2}, toggle, "//^//a\n//\n///|/b\n", true},
        {"selection ending at column 0 leaves that line",
         "a\nb\nc\nd",
         {{0, 1}, {0, 3}, 2},
         increase,
         "a\n    ^b\n    c\n|d\n",
         true},
        {"decrease needs a full step everywhere", "    a\n  b", {{0, 0}, {1, 1}, 2}, decrease, "^    a\n | b\n", true},
        {"decrease moves the caret", "    a", {{5, 0}, {5, 0}, 0}, decrease, "a|\n", true},
        {"decrease under a whole selection", "    ab\n    cd", {{4, 0}, {6, 1}, 2}, decrease, "^ab\ncd|\n", true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Poco::AutoPtr<TestArea> area(new TestArea);
        area->SetText(c.text);
        area->SetSelection(c.selection);
        const std::string before = Show(*area);
        const std::size_t groups = area->GetUndoStack().GetCount();
        c.edit(*area);
        EXPECT_EQ(Show(*area), c.expected);
        // A command that changes nothing must push no undo group, so there is nothing of its own
        // to undo.
        if (before == c.expected)
        {
            EXPECT_EQ(area->GetUndoStack().GetCount(), groups);
            continue;
        }
        area->Undo();
        // GetText ends every record with "\n", so the input gets its final newline added before
        // comparing.
        EXPECT_EQ(area->GetText(), std::string(c.text) + "\n");
        if (c.undoReselects)
        {
            EXPECT_EQ(Show(*area), before);
        }
        area->Redo();
        std::string expectedText = c.expected;
        // Removing the caret and anchor markers leaves the plain text the redo must give.
        std::erase_if(expectedText, [](char ch) { return ch == '|' || ch == '^'; });
        EXPECT_EQ(area->GetText(), expectedText);
        if (c.undoReselects)
        {
            EXPECT_EQ(Show(*area), c.expected);
        }
    }
}

TEST(GUITextArea, UndoSteps)
{
    Poco::AutoPtr<TestArea> area(new TestArea);
    // Each InsertText and each Delete is its own undo group, so three undos step back through
    // "ab", "a" and empty.
    area->InsertText("a");
    area->InsertText("b");
    area->Delete();
    area->Undo();
    EXPECT_EQ(Show(*area), "ab|\n");
    area->Undo();
    EXPECT_EQ(Show(*area), "a|\n");
    area->Undo();
    EXPECT_EQ(Show(*area), "|\n");
    // Undo at the bottom of the stack and Redo at its top change nothing.
    area->Undo(); // nothing left
    EXPECT_EQ(Show(*area), "|\n");
    area->Redo();
    area->Redo();
    area->Redo();
    EXPECT_EQ(Show(*area), "a|\n");
    area->Redo();
    EXPECT_EQ(Show(*area), "a|\n");

    // Typing over a selection: the typing goes first, then the deletion.
    area->SetText("abcd");
    area->SelectRange(1, 2);
    area->InsertText("x");
    EXPECT_EQ(Show(*area), "ax|d\n");
    // The first undo takes back the typed "x" and leaves the deletion; the second brings back "bc"
    // with its selection.
    area->Undo();
    EXPECT_EQ(Show(*area), "a|d\n");
    area->Undo();
    EXPECT_EQ(Show(*area), "a^bc|d\n");

    // Auto-indent: the spaces and the line break are separate steps.
    area->SetText("    foo");
    area->autoIndent = true;
    Place(*area, 7, 0);
    area->InsertNewline();
    // The first undo removes the copied 4 spaces of indent, the second the line break itself.
    area->Undo();
    EXPECT_EQ(Show(*area), "    foo\n|\n");
    area->Undo();
    EXPECT_EQ(area->GetText(), "    foo\n");
    area->Redo();
    area->Redo();
    EXPECT_EQ(Show(*area), "    foo\n    |\n");

    // A read-only area or one composing text does not undo.
    area->editable = false;
    area->Undo();
    EXPECT_EQ(area->GetText(), "    foo\n    \n");
}

// Random edits, the records flowed after each as the view does every frame: each command's
// groups undo to the text before it and redo to the text after it, and undoing everything
// gives back the first text.
TEST(GUITextArea, RandomEditsUndoAndRedoExactly)
{
    // One name for each value of op, indexed 0 to 11, for the trace.
    const char* const names[] = {"caret",          "select",      "type",   "paste lines", "newline", "delete",
                                 "delete forward", "delete word", "indent", "outdent",     "comment", "tab"};
    std::mt19937 random(1234);
    for (int round = 0; round < 40; ++round)
    {
        SCOPED_TRACE(round);
        Poco::AutoPtr<TestArea> area(new TestArea);
        area->autoIndent = round % 2 == 0;
        area->SetText("  alpha beta\n\n    gamma(  delta)\nx");
        const std::string first = area->GetText();
        for (int step = 0; step < 60; ++step)
        {
            const std::size_t length = area->GetText().size(); // ASCII only
            const std::string before = area->GetText();
            const std::string shownBefore = Show(*area);
            // The change in the stack index after one command is the number of groups it pushed,
            // possibly zero.
            const int startIndex = area->GetUndoStack().GetIndex();
            const unsigned op = random() % 12;
            switch (op)
            {
            case 0:
                // GetText always ends in "\n", so length is at least 1 and the modulo cannot be by
                // zero.
                area->SetCaretIndex(random() % length, false);
                break;
            case 1:
                area->SelectRange(random() % length, random() % 6);
                break;
            case 2:
                area->InsertText(std::string(1, "ab \t"[random() % 4]));
                break;
            case 3:
                area->InsertText("p\nq");
                break;
            case 4:
                area->InsertNewline();
                break;
            case 5:
                area->Delete();
                break;
            case 6:
                area->DeleteForward();
                break;
            case 7:
                area->DeleteWordBackward();
                break;
            case 8:
                area->IncreaseIndent();
                break;
            case 9:
                area->DecreaseIndent();
                break;
            case 10:
                area->ToggleComment();
                break;
            default:
                area->InsertTab();
                break;
            }
            // Flowed after each command as the view would, since a backspace at a line start
            // leaves a soft break until the records are joined.
            area->JoinWrappedLines();
            const std::string after = area->GetText();
            const int groups = area->GetUndoStack().GetIndex() - startIndex;
            SCOPED_TRACE(std::string(names[op]) + " on " + shownBefore);
            // Undoing exactly the groups this command pushed must give back the text from before
            // it.
            for (int i = 0; i < groups; ++i)
            {
                area->Undo();
                area->JoinWrappedLines();
            }
            ASSERT_EQ(area->GetText(), before);
            for (int i = 0; i < groups; ++i)
            {
                area->Redo();
                area->JoinWrappedLines();
            }
            ASSERT_EQ(area->GetText(), after);
        }
        // Undo runs until the stack index falls below zero, which the test treats as the bottom of
        // the stack.
        while (area->GetUndoStack().GetIndex() >= 0)
        {
            area->Undo();
            area->JoinWrappedLines();
        }
        EXPECT_EQ(area->GetText(), first);
    }
}
