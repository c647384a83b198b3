// The text area's keys, pointer, wheel, input method, search and completion, headless through a
// fixed-advance measurer (every character 10 wide, lines 16 apart, no padding).
#include "z_CompletionList.h"
#include "z_EventHandler.h"
#include "z_GUIMenu.h"
#include "z_GUITextArea.h"
#include "z_GUITextMeasurer.h"
#include "z_Text.h"

#include <gtest/gtest.h>

#include <Poco/AutoPtr.h>

#include <string>
#include <vector>

namespace
{

// Fixed metrics let positions be worked out by hand: each UTF-8 character is 10 wide, a line is 16
// high with ascender 12, and the font and size arguments are ignored.
class InputMeasurer : public z::GUITextMeasurer
{
public:
    float GetTextWidth(int, const std::string& text, int) override
    {
        return 10.0f * static_cast<float>(z::UTF8Length(text));
    }
    std::size_t GetTextIndexAtX(int, const std::string& text, int, float x) override
    {
        // Adding 5 before dividing by 10 rounds to the nearest boundary, so x 32 gives index 3 and
        // x 52 gives 5. A negative x clamps to 0, and the result never passes the text's length.
        const auto n = static_cast<std::size_t>(std::max(x + 5.0f, 0.0f) / 10.0f);
        return std::min(n, static_cast<std::size_t>(z::UTF8Length(text)));
    }
    float GetFontLineHeight(int, int) override { return 16.0f; }
    float GetFontAscender(int, int) override { return 12.0f; }
    std::size_t GetTextFitCount(int, const std::string& text, int, float maximumWidth) override
    {
        // A zero or negative width fits nothing; otherwise only whole characters count, so a width
        // of 45 fits four.
        if (maximumWidth <= 0.0f)
            return 0;
        return std::min(static_cast<std::size_t>(maximumWidth / 10.0f), static_cast<std::size_t>(z::UTF8Length(text)));
    }
};

// A test holds Shift for pointer events by setting a field, since the area asks IsShiftDown for
// the modifier.
class InputArea : public z::GUITextArea
{
public:
    bool shift = false;

protected:
    bool IsShiftDown() const override { return shift; }
};

constexpr int kShiftModifier = 1;
constexpr int kControlModifier = 2;

// The text with "|" at the caret and "^" at the anchor of a selection; "~" ends a wrapped record.
std::string ShowInput(InputArea& area)
{
    std::string out;
    const z::GUITextPosition caret = area.GetCaretPosition();
    const z::GUITextRange range = area.GetSelection();
    // The anchor is the end opposite the caret: the range's end when direction is 1, its start
    // otherwise.
    const z::GUITextPosition anchor = range.direction == 1 ? range.end : range.start;
    const auto& lines = area.GetLines();
    for (std::size_t l = 0; l < lines.size(); ++l)
    {
        const std::string& text = lines[l].text;
        // The loop runs one past the length so a caret or anchor at the end of a line still gets
        // its mark.
        for (std::size_t c = 0; c <= lines[l].length; ++c)
        {
            // Where both fall on one position, the anchor mark comes first.
            if (area.HasSelection() && anchor == z::GUITextPosition{c, l})
                out += '^';
            if (caret == z::GUITextPosition{c, l})
                out += '|';
            if (c < lines[l].length)
                out += z::UTF8Substring(text, static_cast<std::int64_t>(c), 1);
        }
        // A visual line broken by wrapping ends in ~; every other line ends in a newline, the last
        // one included.
        out += lines[l].wrapped ? "~" : "\n";
    }
    return out;
}

struct InputFixture
{
    // Zero padding puts the text at the frame's corner, so pointer x maps to a column as x / 10
    // and y to a line as y / 16. The width, 400 unless given, decides where lines wrap.
    InputFixture(const std::string& text, float width = 400.0f)
    {
        area->SetMeasurer(&measurer);
        area->SetPadding({0.0f, 0.0f, 0.0f, 0.0f});
        area->SetFrame({0.0f, 0.0f, width, 160.0f});
        area->OnLayout();
        area->SetText(text);
        // The text is laid out once so GetLines is filled before the first event or ShowInput.
        area->UpdateTextLayout();
    }
    void Key(int key, int modifiers = 0)
    {
        z::Display::KeyEventData data;
        data.key = key;
        data.action = 2;
        data.modifiers = modifiers;
        area->OnKey(data);
        // A layout update follows each event so ShowInput reads the lines the event produced.
        area->UpdateTextLayout();
    }
    void Pointer(int state, float x, float y, int clicks = 1)
    {
        z::Pointer p;
        p.state = state;
        p.x = x;
        p.y = y;
        p.clickCount = clicks;
        area->OnPointers({p});
        area->UpdateTextLayout();
    }
    void Click(float x, float y, int clicks = 1)
    {
        // A click is a press and a release at one point with the same click count, so 2 or 3
        // clicks reach the word and line selection.
        Pointer(z::PointerState::DOWN, x, y, clicks);
        Pointer(z::PointerState::UP, x, y, clicks);
    }

    InputMeasurer measurer;
    Poco::AutoPtr<InputArea> area{new InputArea};
};

// Counts the area's changed events while it lives.
class ChangeCount
{
public:
    // The handler is added on construction and an equal one removed on destruction, so counting
    // stops when this object leaves scope.
    explicit ChangeCount(z::GUITextArea& area) : area(area) { area.changedEvent.AddHandler(Handler()); }
    ~ChangeCount() { area.changedEvent.RemoveHandler(Handler()); }
    // Copying is deleted because the registered handler holds this object's address.
    ChangeCount(const ChangeCount&) = delete;
    ChangeCount& operator=(const ChangeCount&) = delete;

    int count = 0;

private:
    // A fresh handler is built both for adding and for removing, so removal relies on the two
    // comparing equal by object and method.
    z::EventHandler<ChangeCount, z::VoidEventArg> Handler() { return {this, &ChangeCount::On}; }
    bool On(const void*, const z::VoidEventArg&)
    {
        ++count;
        return false;
    }

    z::GUITextArea& area;
};
}

TEST(GUITextArea, KeysRunTheirCommands)
{
    struct Case
    {
        const char* text;
        std::size_t caret;
        int key;
        int modifiers;
        const char* shown;
    };
    // Each case sets the caret by index, sends one key and compares the marked-up text. For
    // example, key 258 at column 1 pads with spaces up to column 4, and with Shift it removes four
    // leading spaces.
    const Case cases[] = {
        {"ab", 1, 257, 0, "a\n|b\n"},
        {"ab", 1, 258, 0, "a   |b\n"},
        {"    ab", 6, 258, kShiftModifier, "ab|\n"},
        {"foo bar", 7, 259, kControlModifier, "foo |\n"},
        {"foo bar", 0, 261, kControlModifier, "| bar\n"},
        {"foo bar", 0, 262, kControlModifier, "foo| bar\n"},
        {"foo bar", 0, 262, kControlModifier | kShiftModifier, "^foo| bar\n"},
        {"ab\ncd", 4, 268, kControlModifier, "|ab\ncd\n"},
        {"ab\ncd", 0, 269, kControlModifier | kShiftModifier, "^ab\ncd|\n"},
        {"ab\ncd", 0, 264, 0, "ab\n|cd\n"},
        {"ab", 2, 47, kControlModifier, "//ab|\n"},
        {"ab", 1, 68, kControlModifier, "ab\na|b\n"},
        // A key without a binding, and a released key, change nothing.
        {"ab", 1, 65, kControlModifier, "a|b\n"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.text) + " key " + std::to_string(c.key));
        InputFixture f(c.text);
        // The comment and duplicate cases expect the line to change, so both shortcuts are on for
        // every case.
        f.area->commentShortcut = true;
        f.area->duplicateShortcut = true;
        f.area->SetCaretIndex(c.caret, false);
        f.Key(c.key, c.modifiers);
        EXPECT_EQ(ShowInput(*f.area), c.shown);
    }
    // Read-only: keys do nothing but are still handled.
    InputFixture f("ab");
    f.area->editable = false;
    z::Display::KeyEventData data;
    data.key = 259;
    data.action = 2;
    // OnKey still reports the key as handled while the text stays as it was.
    EXPECT_TRUE(f.area->OnKey(data));
    EXPECT_EQ(f.area->GetText(), "ab\n");
}

TEST(GUITextArea, PointerPlacesSelectsAndExtends)
{
    InputFixture f("hello world\nsecond line");
    // x 32 rounds to column 3, and y 20 falls on the second line (16 to 32), giving "sec|ond".
    f.Click(32.0f, 20.0f);
    EXPECT_EQ(ShowInput(*f.area), "hello world\nsec|ond line\n");
    // A drag selects from the press to the pointer.
    f.Pointer(z::PointerState::DOWN, 0.0f, 4.0f);
    f.Pointer(z::PointerState::MOVE, 52.0f, 4.0f);
    f.Pointer(z::PointerState::UP, 52.0f, 4.0f);
    EXPECT_EQ(ShowInput(*f.area), "^hello| world\nsecond line\n");
    // Shift+click inside the selection moves its nearer end.
    f.area->shift = true;
    // x 12 rounds to column 1, which is nearer the start at 0 than the end at 5, so the selection
    // becomes 1 to 5 with the caret at 1.
    f.Click(12.0f, 4.0f);
    EXPECT_EQ(ShowInput(*f.area), "h|ello^ world\nsecond line\n");
    f.area->shift = false;
    // A double click selects the word, a triple click the logical line.
    f.Click(72.0f, 4.0f, 2);
    EXPECT_EQ(ShowInput(*f.area), "hello ^world|\nsecond line\n");
    f.Click(12.0f, 20.0f, 3);
    EXPECT_EQ(ShowInput(*f.area), "hello world\n^second line|\n");
}

TEST(GUITextArea, TripleClickSelectsEveryVisualLineOfAWrappedLine)
{
    // A width of 45 fits four characters, so the first logical line splits into three visual
    // lines.
    InputFixture f("aaa bbb ccc\nx", 45.0f);
    EXPECT_EQ(ShowInput(*f.area), "|aaa ~bbb ~ccc\nx\n");
    // The click lands on the second visual line, yet the selection spans all three.
    f.Click(12.0f, 20.0f, 3);
    EXPECT_EQ(ShowInput(*f.area), "^aaa ~bbb ~ccc|\nx\n");
}

TEST(GUITextArea, InputMethodCompositionCommitsAsOneUndoStep)
{
    InputFixture f("ab");
    f.area->SetCaretIndex(1, false);
    f.area->OnTextEdit("k", 1, 0);
    f.area->OnTextEdit("ka", 2, 0);
    // The composition is inserted as a selection from ^ to |, and GetMarkedText returns it.
    EXPECT_EQ(ShowInput(*f.area), "a^ka|b\n");
    EXPECT_EQ(f.area->GetMarkedText(), "ka");
    // Keys and pointers wait while composing.
    f.Key(259);
    f.Click(0.0f, 4.0f);
    // Neither the key nor the click changed the text or ended the composition.
    EXPECT_EQ(f.area->GetText(), "akab\n");
    // The GUI's commit: the committed text replaces the composition, then it ends.
    f.area->OnTextInput("\xE3\x81\x8B");
    f.area->OnTextEdit("", 0, 0);
    EXPECT_EQ(ShowInput(*f.area), "a\xE3\x81\x8B|b\n");
    EXPECT_EQ(f.area->GetMarkedText(), "");
    // A single Undo removes the committed character, and index -1 shows no step is left.
    f.area->Undo();
    EXPECT_EQ(f.area->GetText(), "ab\n");
    EXPECT_EQ(f.area->GetUndoStack().GetIndex(), -1);
}

TEST(GUITextArea, SearchFindsOverlappingMatchesWithoutCase)
{
    InputFixture f("aaa Ab\nxAA");
    // "aaa" gives overlapping matches at 0 and 1, and "AA" after "x" gives 8, with the newline
    // counted as one index.
    f.area->Search("aa");
    ASSERT_EQ(f.area->searchResults, (std::vector<std::size_t>{0, 1, 8}));
    EXPECT_EQ(f.area->GetSelectedText(), "aa");
    // The first match starts selected, so two FindNext calls reach the match at 8, which ends at
    // 10. A third wraps to 0, ending at 2, and FindPrevious wraps back.
    f.area->FindNext();
    f.area->FindNext();
    EXPECT_EQ(f.area->GetCaretIndex(), 10u);
    f.area->FindNext();
    EXPECT_EQ(f.area->GetCaretIndex(), 2u);
    f.area->FindPrevious();
    EXPECT_EQ(f.area->GetCaretIndex(), 10u);
    // An edit empties the results; ReplaceAll needs them.
    f.area->searchStart = 0;
    f.area->Replace("ab", "Z");
    EXPECT_EQ(f.area->GetText(), "aaa Z\nxAA\n");
    f.area->Search("a");
    // Search refills the results after the edit, and ReplaceAll replaces each of them, upper case
    // included.
    f.area->ReplaceAll("-");
    EXPECT_EQ(f.area->GetText(), "--- Z\nx--\n");
}

TEST(GUITextArea, CompletionOffersWordsAndReplacesThePrefix)
{
    z::CompletionList words("test");
    for (const char* word : {"print", "pairs", "pcall", "local"})
        words.words.Insert(word);
    InputFixture f("");
    f.area->completionList = &words;
    f.area->OnTextInput("p");
    // "p" matches three of the four words, and the list records the prefix it filtered by.
    ASSERT_TRUE(f.area->completionMenu->GetFlag(z::GUIViewFlag::VISIBLE));
    EXPECT_EQ(f.area->completionMenu->GetItemCount(), 3u);
    EXPECT_EQ(words.prefix, "p");
    // The prefix grows to "pr", which only "print" matches.
    f.area->OnTextInput("r");
    EXPECT_EQ(f.area->completionMenu->GetItemCount(), 1u);
    f.Key(258); // Tab chooses
    EXPECT_EQ(ShowInput(*f.area), "print|\n");
    EXPECT_FALSE(f.area->completionMenu->GetFlag(z::GUIViewFlag::VISIBLE));

    // Down and Up move the highlight and stop at the ends; Escape only closes.
    f.area->OnTextInput(" p");
    // With three items the highlight moves from 0 to 2 and stays there; three moves back stop at
    // 0.
    f.Key(264);
    f.Key(264);
    f.Key(264);
    EXPECT_EQ(f.area->completionMenu->GetHighlightedItem(), 2);
    f.Key(265);
    f.Key(265);
    f.Key(265);
    EXPECT_EQ(f.area->completionMenu->GetHighlightedItem(), 0);
    // Closing with this key inserts nothing, so the typed " p" remains.
    f.Key(256);
    EXPECT_FALSE(f.area->completionMenu->GetFlag(z::GUIViewFlag::VISIBLE));
    EXPECT_EQ(ShowInput(*f.area), "print p|\n");
    f.area->completionList = nullptr;
}

TEST(GUITextArea, FocusLossReportsAnEditedText)
{
    InputFixture f("ab");
    ChangeCount changed(*f.area);
    // The flag is cleared because setting the fixture's text counts as a modification; otherwise
    // the first focus loss would already report a change.
    f.area->modified = false;
    f.area->OnFocusGained();
    f.area->OnFocusLost();
    EXPECT_EQ(changed.count, 0);
    f.area->OnFocusGained();
    f.area->OnTextInput("x");
    // Losing focus after typing reports one change and clears focused.
    f.area->OnFocusLost();
    EXPECT_EQ(changed.count, 1);
    EXPECT_FALSE(f.area->focused);
}

// Unlike focus loss, which reports any text ever modified, a commit reports each change once.
TEST(GUITextArea, CommitReportsEachChangeOnceAndKeepsTheCaret)
{
    InputFixture f("ab");
    ChangeCount changed(*f.area);
    f.area->OnFocusGained();
    f.area->CommitText(); // SetText counts as a change of the area
    // A second commit with no edit in between reports nothing.
    f.area->CommitText();
    EXPECT_EQ(changed.count, 1);
    f.area->SetCaretIndex(1, false);
    f.area->OnTextInput("x");
    // The typed character is one more change. Committing again adds none, and the caret and focus
    // stay.
    f.area->CommitText();
    f.area->CommitText();
    EXPECT_EQ(changed.count, 2);
    EXPECT_EQ(ShowInput(*f.area), "ax|b\n");
    EXPECT_TRUE(f.area->focused);
    f.area->OnFocusLost();
    // The count reaches 3 on focus loss although nothing changed after the last commit.
    EXPECT_EQ(changed.count, 3);
}

TEST(GUITextArea, AnEmptyInsertionLeavesNothingToUndo)
{
    // An empty paste or typed text changes nothing: undoing it must not delete a character.
    InputFixture f("abc");
    f.area->SetCaretIndex(2, false);
    f.area->OnTextInput("");
    // No undo step is recorded for the empty text, so Undo leaves the text and the caret at 2.
    EXPECT_EQ(f.area->GetUndoStack().GetIndex(), -1);
    f.area->Undo();
    EXPECT_EQ(ShowInput(*f.area), "ab|c\n");
}
