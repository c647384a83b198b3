/*
 * Tests z::GUITextField's editing, undo and redo, selection, clicks, scrolling, commit events and
 * caret pulse. The first fixture uses a measurer that gives each code point a fixed width and
 * calls the field's handlers directly. It records changed and lost events as strings and flattens
 * the selection into one string that tests compare exactly. The second fixture puts two fields
 * under a display's GUI root, so keys, text and edit notifications reach them only as the root
 * routes them. Each fixture adds its event handlers in SetUp and removes them in TearDown.
 */
#include "z_GUITextField.h"

#include "z_Factory.h"
#include "z_GUI.h"
#include "z_Key.h"
#include "z_NotificationHelper.h"
#include "z_GUIClock.h"
#include "z_GUITextMeasurer.h"

#include "DisplayTestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{

// Every code point 10 wide; a character counts once x passes 0.49 of it.
class FieldMeasurer : public z::GUITextMeasurer
{
public:
    // Counts UTF-8 code points by skipping continuation bytes (top bits 10): "hé" is three bytes,
    // but the second byte of 'é' is a continuation, so the count is 2.
    static std::size_t Count(const std::string& text)
    {
        std::size_t n = 0;
        for (const char c : text)
            n += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
        return n;
    }
    float GetTextWidth(int, const std::string& text, int) override { return 10.0f * static_cast<float>(Count(text)); }
    // Returns the first index whose left edge plus 4.9 is at or past x: x 14 gives 1 (14 <= 14.9),
    // x 15 gives 2. A point past every character gives n. Click x values add the text rectangle's
    // left of 4 to these offsets.
    std::size_t GetTextIndexAtX(int, const std::string& text, int, float x) override
    {
        const std::size_t n = Count(text);
        for (std::size_t i = 0; i < n; ++i)
            if (x <= 10.0f * static_cast<float>(i) + 4.9f)
                return i;
        return n;
    }
    // A 16-high line in the 16-high text rectangle is why the overflow test expects a vertical
    // scroll offset of 0.
    float GetFontLineHeight(int, int) override { return 16.0f; }
    float GetFontAscender(int, int) override { return 12.0f; }
};

// Overrides the field's shift query so tests can make clicks shift-clicks by setting `shift`, with
// no keyboard state behind it.
class TestField : public z::GUITextField
{
public:
    bool shift = false;

protected:
    bool IsShiftDown() const override { return shift; }
};

// A field 100 x 20 at the origin (text rectangle 4, 2, 92, 16) measuring 10 per character.
class GUITextField : public ::testing::Test
{
protected:
    void SetUp() override
    {
        field->SetMeasurer(&measurer);
        field->SetFrame({0.0f, 0.0f, 100.0f, 20.0f});
        field->OnLayout();
        // Handlers are removed in TearDown before the field is released, so no event reaches a
        // fixture that is being torn down.
        field->changedEvent.AddHandler(z::EventHandler<GUITextField, z::VoidEventArg>(this, &GUITextField::OnChanged));
        field->focusLostEvent.AddHandler(z::EventHandler<GUITextField, z::VoidEventArg>(this, &GUITextField::OnLost));
    }
    void TearDown() override
    {
        field->changedEvent.RemoveHandler(z::EventHandler<GUITextField, z::VoidEventArg>(this, &GUITextField::OnChanged));
        field->focusLostEvent.RemoveHandler(z::EventHandler<GUITextField, z::VoidEventArg>(this, &GUITextField::OnLost));
        // The field comes from `new` in the member initializer and is dropped with release, not
        // delete.
        field->release();
    }
    bool OnChanged(const void*, const z::VoidEventArg&)
    {
        // Records the text at the moment of the event, so tests see exactly what each commit
        // carried.
        events.push_back("changed:" + field->GetText());
        return false;
    }
    bool OnLost(const void*, const z::VoidEventArg&)
    {
        events.push_back("lost");
        return false;
    }

    void Key(int key, int modifiers = 0) { field->OnKey({key, 2, modifiers, 0.0}); }
    // One code point at a time, as the display delivers typed text.
    void Type(const std::string& text)
    {
        // Splits the string into whole code points, so "héllo" becomes five calls, with 'é' sent
        // as its two bytes together. Each call becomes its own undo step.
        for (std::size_t i = 0; i < text.size();)
        {
            std::size_t n = 1;
            while (i + n < text.size() && (static_cast<unsigned char>(text[i + n]) & 0xC0) == 0x80)
                ++n;
            field->OnTextInput(text.substr(i, n));
            i += n;
        }
    }
    // Sends a down and an up at y 10 with the same click count. A double click is Click(x, 1)
    // followed by Click(x, 2).
    void Click(float x, int clickCount = 1)
    {
        field->OnPointers({{0, x, 10.0f, 0.0, 0, z::PointerState::DOWN, clickCount, 0}});
        field->OnPointers({{0, x, 10.0f, 0.0, 0, z::PointerState::UP, clickCount, 0}});
    }
    // Caret, anchor end and selected text in one line.
    std::string State()
    {
        // Example: "abc [1,2]1 caret 1". Tests show direction 0 for an empty selection, 1 when the
        // caret is at the start and 2 when it is at the end.
        const z::GUITextRange r = field->GetSelection();
        return field->GetText() + " [" + std::to_string(r.start.column) + "," + std::to_string(r.end.column) + "]" +
               std::to_string(r.direction) + " caret " + std::to_string(field->GetCaretIndex());
    }

    static constexpr int kEnter = z::Key::ENTER, kBackspace = z::Key::BACKSPACE, kDelete = z::Key::DELETE,
                         kRight = z::Key::RIGHT, kLeft = z::Key::LEFT, kDown = z::Key::DOWN, kUp = z::Key::UP,
                         kHome = z::Key::HOME, kEnd = z::Key::END;
    static constexpr int kShift = z::Modifier::SHIFT, kControl = z::Modifier::CONTROL, kSuper = z::Modifier::SUPER;

    FieldMeasurer measurer;
    // Created when the fixture is constructed, before SetUp runs.
    TestField* field = new TestField();
    std::vector<std::string> events;
};

TEST_F(GUITextField, ConstructionAndFactory)
{
    z::GUITextField plain;
    // A default-constructed field, with no frame or layout, has each of these flag bits set.
    for (const unsigned bit : {4u, 5u, 9u, 11u, 12u, 13u, 0u, 1u})
        EXPECT_TRUE(plain.GetFlag(bit)) << bit;
    EXPECT_TRUE(plain.editable);
    EXPECT_TRUE(plain.selectAllOnFocus);
    const z::Rectangle<float> rect = plain.GetTextRect();
    EXPECT_FLOAT_EQ(rect.x, 4.0f);
    EXPECT_FLOAT_EQ(rect.w, 92.0f);
    EXPECT_FLOAT_EQ(rect.h, 6.0f);

    // The factory is found by the registered name "textField". The view it creates must be
    // released by the caller.
    z::FactoryBase<z::GUIView>* factory = z::FactoryBase<z::GUIView>::FindFactory("textField");
    ASSERT_NE(factory, nullptr);
    z::GUIView* made = factory->Create();
    EXPECT_NE(dynamic_cast<z::GUITextField*>(made), nullptr);
    made->release();
}

TEST_F(GUITextField, TypingOverASelectionIsTwoUndoSteps)
{
    field->SetText("abc");
    // The second argument is a length: (1, 1) selects "b".
    field->SelectRange(1, 1);
    field->OnTextInput("x");
    // Typing over a selection records the removal and the insertion separately. The first undo
    // leaves "ac", and the second restores "b", selected with the caret at its start.
    EXPECT_EQ(State(), "axc [2,2]0 caret 2");
    field->Undo();
    EXPECT_EQ(State(), "ac [1,1]0 caret 1");
    field->Undo();
    EXPECT_EQ(State(), "abc [1,2]1 caret 1");
    EXPECT_EQ(field->GetSelectedText(), "b");
    field->Redo();
    field->Redo();
    EXPECT_EQ(State(), "axc [2,2]0 caret 2");
}

TEST_F(GUITextField, EachTypedCharacterAndDeletionIsItsOwnStep)
{
    field->SetText("");
    // Trace: five typed steps, Backspace removes "o" (step 6), two Lefts put the caret at 2, and
    // Delete removes the "l" after it (step 7), leaving "hél".
    Type("héllo");
    Key(kBackspace);
    Key(kLeft);
    Key(kLeft);
    Key(kDelete);
    EXPECT_EQ(State(), "hél [2,2]0 caret 2");
    field->Undo();
    EXPECT_EQ(field->GetText(), "héll");
    field->Undo();
    EXPECT_EQ(field->GetText(), "héllo");
    // Undoing four more steps from "héllo" leaves only "h".
    for (int i = 0; i < 4; ++i)
        field->Undo();
    EXPECT_EQ(field->GetText(), "h");
    field->Undo();
    EXPECT_EQ(field->GetText(), "");
    field->Undo(); // nothing left
    // Seven redos replay every recorded step in order. The extra undo at the empty start did not
    // disturb them.
    for (int i = 0; i < 7; ++i)
        field->Redo();
    EXPECT_EQ(field->GetText(), "hél");
}

TEST_F(GUITextField, DeletionsAtTheEdgesDoNothingAndRecordNothing)
{
    const struct
    {
        const char* name;
        bool atStart;
        int key;
        int modifiers;
    } cases[] = {
        {"Backspace at the start", true, kBackspace, 0},
        {"Delete at the end", false, kDelete, 0},
        {"Control+Backspace at the start", true, kBackspace, kControl},
        {"Control+Delete at the end", false, kDelete, kControl},
        {"Control+Shift+Backspace at the start", true, kBackspace, kControl | kShift},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        field->SetText("ab cd");
        field->SetCaretIndex(c.atStart ? 0 : 5, false);
        Key(c.key, c.modifiers);
        EXPECT_EQ(field->GetText(), "ab cd");
        // An edge deletion leaves the undo stack empty, so nothing is left for an undo to reverse.
        EXPECT_EQ(field->GetUndoStack().GetCount(), 0u);
    }
    // Calling the line deletions directly at the edges leaves the text unchanged as well.
    field->SetCaretIndex(0, false);
    field->DeleteToLineStart(false);
    field->SetCaretIndex(5, false);
    field->DeleteToLineEnd(false);
    EXPECT_EQ(field->GetText(), "ab cd");
}

TEST_F(GUITextField, WordDeletionsAreOneStep)
{
    field->SetText("abc def");
    field->SetCaretIndex(7, false);
    // From the end, Control+Backspace removes "def" and leaves "abc " with the caret at 4. From
    // the start, Control+Delete then removes "abc" and leaves " ".
    Key(kBackspace, kControl);
    EXPECT_EQ(State(), "abc  [4,4]0 caret 4");
    field->SetCaretIndex(0, false);
    Key(kDelete, kControl);
    EXPECT_EQ(State(), "  [0,0]0 caret 0");
    field->Undo();
    field->Undo();
    EXPECT_EQ(field->GetText(), "abc def");
    // Super does not turn a word deletion into a character deletion, as in the text area.
    field->SetText("one two");
    field->SetCaretIndex(7, false);
    Key(kBackspace, kSuper | kControl);
    EXPECT_EQ(State(), "one  [4,4]0 caret 4");
    field->SetCaretIndex(0, false);
    Key(kDelete, kSuper | kControl | kShift);
    EXPECT_EQ(State(), "  [0,0]0 caret 0");
}

TEST_F(GUITextField, WordMoves)
{
    field->SetText("abc def");
    std::vector<std::size_t> stops;
    for (int i = 0; i < 3; ++i)
    {
        // Control+Right stops at word ends: 3, then 7, then stays at 7. Control+Left stops at word
        // starts: 4, then 0.
        Key(kRight, kControl);
        stops.push_back(field->GetCaretIndex());
    }
    for (int i = 0; i < 2; ++i)
    {
        Key(kLeft, kControl);
        stops.push_back(field->GetCaretIndex());
    }
    EXPECT_EQ(stops, (std::vector<std::size_t>{3, 7, 7, 4, 0}));
    // Super wins over Control: to the line end.
    Key(kRight, kSuper | kControl);
    EXPECT_EQ(field->GetCaretIndex(), 7u);
    // From 7, Control+Shift+Left keeps 7 as the anchor and moves the caret to 4, which selects
    // "def".
    Key(kLeft, kControl | kShift);
    EXPECT_EQ(field->GetSelectedText(), "def");
}

TEST_F(GUITextField, DoubleClickSelectsWordOrSpace)
{
    const struct
    {
        float x;
        const char* selected;
        std::size_t caret;
    } cases[] = {
        {4.0f + 50.0f, "def", 7},  // caret 5, inside def
        {4.0f + 40.0f, " ", 4},    // caret 4, between the space and d
        {4.0f + 30.0f, " ", 4},    // caret 3, between c and the space
        {4.0f + 10.0f, "abc", 3},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.x);
        field->SetText("abc def");
        Click(c.x, 1);
        Click(c.x, 2);
        EXPECT_EQ(field->GetSelectedText(), c.selected);
        EXPECT_EQ(field->GetCaretIndex(), c.caret);
    }
    // A third click selects the whole line, whatever the word under it.
    Click(14.0f, 3);
    EXPECT_EQ(field->GetSelectedText(), "abc def");
}

TEST_F(GUITextField, ShiftClickKeepsTheFartherEnd)
{
    field->SetText("abcdefghij");
    field->SelectRange(3, 4); // 3..7
    field->shift = true;
    // Click x 14 maps to index 1. Index 7 is farther away than index 3, so 7 stays as the anchor.
    Click(4.0f + 10.0f); // before the selection: the end stays
    EXPECT_EQ(State(), "abcdefghij [1,7]1 caret 1");
    field->SelectRange(3, 4);
    Click(4.0f + 90.0f); // after it: the start stays
    EXPECT_EQ(State(), "abcdefghij [3,9]2 caret 9");
    field->SelectRange(3, 4);
    // Index 5 is 2 from both 3 and 7, and the tie keeps the start.
    Click(4.0f + 50.0f); // at equal distance: the start stays
    EXPECT_EQ(State(), "abcdefghij [3,5]2 caret 5");
    field->shift = false;
    field->ClearSelection();
    field->SetCaretIndex(2, false);
    field->shift = true;
    // With no selection, the caret (2) is the anchor, so a shift-click at index 6 selects "cdef".
    Click(4.0f + 60.0f);
    EXPECT_EQ(field->GetSelectedText(), "cdef");
}

TEST_F(GUITextField, VerticalKeysActLikeHomeAndEnd)
{
    field->SetText("abc");
    field->SetCaretIndex(1, false);
    Key(kDown);
    EXPECT_EQ(field->GetCaretIndex(), 3u);
    // Shift+Up anchors at 3 and selects back to 0. Shift+Control+End then moves the caret onto
    // that anchor, which empties the selection.
    Key(kUp, kShift);
    EXPECT_EQ(State(), "abc [0,3]1 caret 0");
    Key(kEnd, kShift | kControl);
    EXPECT_FALSE(field->HasSelection());
    EXPECT_EQ(field->GetCaretIndex(), 3u);
    Key(kUp, kShift | kSuper);
    EXPECT_EQ(field->GetSelectedText(), "abc");
    // Right collapses a selection onto its end rather than moving one past it.
    Key(kRight);
    EXPECT_EQ(State(), "abc [3,3]0 caret 3");
    Key(kHome);
    EXPECT_EQ(field->GetCaretIndex(), 0u);
}

TEST_F(GUITextField, CommitFiresOncePerChange)
{
    field->SetText("a");
    field->OnFocusGained();
    // Enter without an edit since focus fires nothing.
    Key(kEnter);
    EXPECT_TRUE(events.empty());
    Key(kEnd);
    Type("b");
    // The first Enter after an edit fires changed. The later Enter, the keypad Enter and the focus
    // loss find nothing new, so only "lost" follows.
    Key(kEnter);
    Key(z::Key::KEYPAD_ENTER);
    field->OnFocusLost();
    EXPECT_EQ(events, (std::vector<std::string>{"changed:ab", "lost"}));

    events.clear();
    field->OnFocusGained();
    Type("c");
    // Focus loss commits uncommitted typing and fires changed before lost.
    field->OnFocusLost();
    EXPECT_EQ(events, (std::vector<std::string>{"changed:c", "lost"}));

    // SetText is never a change, not even at the next focus loss.
    events.clear();
    field->OnFocusGained();
    field->SetText("set");
    field->OnFocusLost();
    EXPECT_EQ(events, (std::vector<std::string>{"lost"}));
}

TEST_F(GUITextField, SetTextWithTheSameTextOnlyClearsHistory)
{
    field->SetText("ab");
    field->SetCaretIndex(2, false);
    Type("c");
    field->SetSelection({{1, 0}, {2, 0}, 2});
    // The same text leaves the selection in place but still empties the undo stack.
    field->SetText("abc");
    EXPECT_EQ(field->GetUndoStack().GetCount(), 0u);
    EXPECT_EQ(field->GetSelectedText(), "b");
}

// The field takes an undo or redo from the GUI root only when it has a step of its own for it,
// or while it composes (and ignores it); otherwise it is its owner's.
TEST_F(GUITextField, TakesUndoAndRedoOnlyWithAStepOfItsOwnOrWhileComposing)
{
    const auto takes = [&] {
        return std::string(field->TakesUndo() ? "undo" : "-") + "/" + (field->TakesRedo() ? "redo" : "-");
    };
    field->SetText("ab");
    // With no step of its own, the field leaves undo and redo to its owner.
    EXPECT_EQ(takes(), "-/-");
    Type("c");
    EXPECT_EQ(takes(), "undo/-");
    field->Undo();
    EXPECT_EQ(takes(), "-/redo");
    field->Redo();
    EXPECT_EQ(takes(), "undo/-");
    field->editable = false; // ignores both
    EXPECT_EQ(takes(), "-/-");
    field->editable = true;
    field->SetText("ab"); // what an owner does after a commit
    EXPECT_EQ(takes(), "-/-");
    // While composing, the field claims both undo and redo, even though TakesUndo had no step of
    // its own before this.
    field->OnTextEdit("k", 1, 0);
    EXPECT_EQ(takes(), "undo/redo");
    field->OnTextEdit("", 0, 0);
    EXPECT_EQ(takes(), "-/-");
}

TEST_F(GUITextField, InvalidUTF8BecomesReplacementCharacters)
{
    // Each invalid byte, whether stray or a truncated lead, becomes one replacement character, so
    // four code points remain.
    const std::string bad = "a\xff" "b\xc3";
    const std::string fixed = "a\xEF\xBF\xBD" "b\xEF\xBF\xBD";
    field->SetText(bad);
    EXPECT_EQ(field->GetText(), fixed);
    EXPECT_EQ(field->GetLength(), 4u);
    field->SetText("");
    field->InsertText(bad);
    EXPECT_EQ(field->GetText(), fixed);
    field->SetText("");
    field->OnTextInput("\x80");
    EXPECT_EQ(field->GetText(), "\xEF\xBF\xBD");
    // Marked text is repaired the same way and stands in the field's text after the earlier
    // replacement character.
    field->OnTextEdit("\xfe", 0, 0);
    EXPECT_EQ(field->GetMarkedText(), "\xEF\xBF\xBD");
    EXPECT_EQ(field->GetText(), "\xEF\xBF\xBD\xEF\xBF\xBD");
    // Counting and moving over the repaired text never throws.
    field->OnTextEdit("", 0, 0);
    Key(kLeft, kControl);
    Key(kRight, kShift);
    EXPECT_EQ(field->GetSelectedText(), "\xEF\xBF\xBD");
}

TEST_F(GUITextField, CompositionStandsSelectedUntilCommitted)
{
    field->SetText("ab");
    field->SetCaretIndex(1, false);
    // The composition is inserted at the caret and stays selected: "xy" occupies 1 to 3, with the
    // caret at the end.
    field->OnTextEdit("x", 1, 0);
    field->OnTextEdit("xy", 2, 0);
    EXPECT_EQ(State(), "axyb [1,3]2 caret 3");
    // Keys, undo and selection changes wait for the composition.
    Key(kLeft);
    field->ClearSelection();
    field->SelectAll();
    field->Undo();
    // Deletions too: they would record removing text that was never recorded as inserted.
    field->Delete();
    field->DeleteForward();
    field->DeleteToLineStart(false);
    field->DeleteToLineEnd(false);
    field->DeleteWordBackward();
    field->DeleteWordForward();
    // And the program's caret and selection setters.
    field->SetCaretIndex(0, false);
    field->SetSelection({{0, 0}, {4, 0}, 2});
    field->SelectRange(0, 1);
    EXPECT_EQ(State(), "axyb [1,3]2 caret 3");
    // The GUI root commits: the text, then an empty composition.
    field->OnTextInput("XY");
    field->OnTextEdit("", 0, 0);
    // The committed "XY" replaces the composition, and the caret lands after it with no selection.
    EXPECT_EQ(State(), "aXYb [3,3]0 caret 3");
    EXPECT_TRUE(field->GetMarkedText().empty());
    // The committed text is one step; the composition itself left none.
    field->Undo();
    EXPECT_EQ(field->GetText(), "ab");
    // This undo finds nothing, because SetText cleared the history before the composition began.
    field->Undo();
    EXPECT_EQ(field->GetText(), "ab");
    field->Redo();
    EXPECT_EQ(field->GetText(), "aXYb");
    field->SetCaretIndex(3, false);
    // A cancelled composition leaves nothing behind.
    field->OnTextEdit("q", 0, 0);
    field->OnTextEdit("", 0, 0);
    EXPECT_EQ(field->GetText(), "aXYb");
}

TEST_F(GUITextField, ReadOnlyFieldSelectsButDoesNotEdit)
{
    field->SetText("abc");
    field->editable = false;
    field->OnFocusGained();
    field->OnTextInput("x");
    Key(kBackspace);
    field->OnTextEdit("y", 0, 0);
    EXPECT_EQ(field->GetText(), "abc");
    // Clicks still place the caret and extend the selection: index 1, then index 3, gives "bc".
    Click(14.0f);
    field->shift = true;
    Click(34.0f);
    EXPECT_EQ(field->GetSelectedText(), "bc");
}

TEST_F(GUITextField, FocusSelectsAllThenTheClickPlacesTheCaret)
{
    field->SetText("abcdef");
    field->OnFocusGained();
    EXPECT_EQ(field->GetSelectedText(), "abcdef");
    Click(4.0f + 20.0f);
    EXPECT_EQ(State(), "abcdef [2,2]0 caret 2");
    // Losing focus collapses the selection to the start.
    field->OnFocusLost();
    EXPECT_EQ(State(), "abcdef [0,0]0 caret 0");
    field->selectAllOnFocus = false;
    field->OnFocusGained();
    EXPECT_FALSE(field->HasSelection());
}

TEST_F(GUITextField, SetFontSizeComparesPixelsAtTheViewScale)
{
    // GetFontSize reports the set size times the view scale: 12 at scale 2 gives 24, and 24 gives
    // 48. Back at scale 1 it gives 24. Insets stay unscaled at 4.
    field->SetScale(2.0f);
    field->SetFontSize(12);
    EXPECT_EQ(field->GetFontSize(), 24);
    field->SetFontSize(24);
    EXPECT_EQ(field->GetFontSize(), 48);
    field->SetScale(1.0f);
    EXPECT_EQ(field->GetFontSize(), 24);
    EXPECT_FLOAT_EQ(field->GetInsets().left, 4.0f);
}

TEST_F(GUITextField, OverflowingTextScrollsByAlignmentAndCaret)
{
    const std::string twenty = "abcdefghijklmnopqrst"; // 200 wide in 92
    field->SetText(twenty);
    const struct
    {
        int h;
        float offset;
    } unfocused[] = {{1, 0.0f}, {2, -54.0f}, {3, -108.0f}};
    for (const auto& c : unfocused)
    {
        SCOPED_TRACE(c.h);
        field->SetTextAlignment({c.h, 2});
        field->UpdateLayoutCache();
        EXPECT_FLOAT_EQ(field->GetScrollOffset().x, c.offset);
    }
    // Focused and typing at the end: the caret stays on the right edge.
    field->SetTextAlignment({1, 2});
    field->OnFocusGained();
    Key(kEnd);
    Type("uv");
    field->UpdateLayoutCache();
    // After "uv" the text is 220 wide. The offset plus the caret's x puts the caret exactly at the
    // right edge, 92.
    EXPECT_FLOAT_EQ(field->GetScrollOffset().x + field->GetCaretX(), 92.0f);
    // Home brings the start back.
    Key(kHome);
    field->UpdateLayoutCache();
    EXPECT_FLOAT_EQ(field->GetScrollOffset().x, 0.0f);
    // Vertically centred in the 16-high text rectangle with a 16-high line.
    EXPECT_FLOAT_EQ(field->GetScrollOffset().y, 0.0f);
    // A click lands on the character under it after the scroll.
    Key(kEnd);
    field->UpdateLayoutCache();
    // Once scrolled to the end, the rectangle's right edge maps to index 22, the caret after "v".
    EXPECT_EQ(field->GetIndexAtX(92.0f), 22u);
}

TEST_F(GUITextField, CaretPulse)
{
    // The clock scope fixes the time source, so the pulse depends only on the times passed in.
    z::GUIClock::Scope clock(1000.0);
    z::GUITextField pulsing;
    const double start = z::GUIClock::GetMicroseconds();
    EXPECT_FLOAT_EQ(pulsing.GetCaretPulse(start + 599999.0), 1.0f);
    EXPECT_NEAR(pulsing.GetCaretPulse(start + 600000.0), 0.99f, 1e-6);
    // A quarter period later the cosine is 0: the dimmest point.
    EXPECT_NEAR(pulsing.GetCaretPulse(start + 600000.0 + 3.14159265 / 2.0 / 4.5e-6), 0.33f, 1e-4);
}

// Two fields under the GUI root of a display without a window: focus, Tab, typed text and the
// Edit commands arrive as the root routes them.
class GUITextFieldRouting : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The recording device is made before any fixture drawing happens. The guard member is
        // built before the display and destroyed after it, because members follow declaration
        // order.
        quorbel::test::MakeRecordingDevice("TEST");
        gui = display.GetGUI();
        for (int i = 0; i < 2; ++i)
        {
            fields[i] = new z::GUITextField();
            fields[i]->SetMeasurer(&measurer);
            fields[i]->SetFrame({10.0f, 10.0f + 30.0f * static_cast<float>(i), 100.0f, 20.0f});
            fields[i]->name = i == 0 ? "A" : "B";
            fields[i]->changedEvent.AddHandler(z::EventHandler<GUITextFieldRouting, z::VoidEventArg>(this, &GUITextFieldRouting::OnChanged));
            gui->AddView(fields[i]);
            // Tests keep using these raw pointers after release, so they rely on the GUI root
            // holding the fields.
            fields[i]->release();
        }
    }
    void TearDown() override
    {
        for (z::GUITextField* field : fields)
            field->changedEvent.RemoveHandler(z::EventHandler<GUITextFieldRouting, z::VoidEventArg>(this, &GUITextFieldRouting::OnChanged));
    }
    bool OnChanged(const void* sender, const z::VoidEventArg&)
    {
        // The sender is the field that fired, so one handler can label changes from both fields by
        // name.
        auto* field = static_cast<z::GUITextField*>(const_cast<void*>(sender));
        changes.push_back(field->name + ":" + field->GetText());
        return false;
    }
    void Press(int key, int modifiers = 0)
    {
        // Sends two key events through the display, the second with zero in the second field and
        // no modifiers.
        display.keyEvent.Notify(&display, z::Display::KeyEventData{key, 2, modifiers, 0.0});
        display.keyEvent.Notify(&display, z::Display::KeyEventData{key, 0, 0, 0.0});
    }
    // Sends the whole string as one text event, unlike the first fixture's Type, which splits by
    // code point.
    void Type(const std::string& text) { display.textEvent.Notify(&display, text); }

    quorbel::test::RenderDeviceGuard guard;
    quorbel::test::TestDisplay display;
    z::GUI* gui = nullptr;
    FieldMeasurer measurer;
    z::GUITextField* fields[2] = {};
    std::vector<std::string> changes;
};

TEST_F(GUITextFieldRouting, TabMovesTheFocusAndEnterCommitsOnce)
{
    gui->SetFocus(fields[0]);
    Type("h");
    Type("i");
    Press(258); // Tab: the field does not want it, the root moves the focus and A commits
    EXPECT_EQ(gui->GetFocus(), fields[1]);
    Type("x");
    Press(257);
    // Pressing the same key twice adds no second "B" entry, because the field has nothing new to
    // commit.
    Press(257);
    Press(258, 1); // Shift+Tab back to A: B has nothing new to commit
    EXPECT_EQ(gui->GetFocus(), fields[0]);
    EXPECT_EQ(changes, (std::vector<std::string>{"A:hi", "B:x"}));
    EXPECT_EQ(fields[0]->GetSelectedText(), "hi"); // selected on focus
}

// A command that reads the field's text (a save, say) commits it without taking the focus: the
// user goes on typing where the caret was.
TEST_F(GUITextFieldRouting, CommitWithoutFocusLossFiresOnlyForANewTextAndKeepsCaretAndSelection)
{
    gui->SetFocus(fields[0]);
    Type("h");
    Type("i");
    Press(263, 1); // Shift+Left selects the "i"
    // The second commit finds the text unchanged since the first, so only one change is recorded.
    gui->CommitFocusedText();
    gui->CommitFocusedText();
    EXPECT_EQ(changes, (std::vector<std::string>{"A:hi"}));
    EXPECT_EQ(gui->GetFocus(), fields[0]);
    EXPECT_EQ(fields[0]->GetSelectedText(), "i");
    EXPECT_EQ(fields[0]->GetCaretIndex(), 1u);

    // A composition over the selection is committed as typed text.
    display.textEditEvent.Notify(&display, z::Display::TextEditEventData{"x", 1, 0});
    ASSERT_EQ(fields[0]->GetMarkedText(), "x");
    // Committing turns the marked "x" into typed text, moves the caret after it and ends the
    // display's text edit once.
    gui->CommitFocusedText();
    EXPECT_EQ(fields[0]->GetText(), "hx");
    EXPECT_TRUE(fields[0]->GetMarkedText().empty());
    EXPECT_EQ(fields[0]->GetCaretIndex(), 2u);
    EXPECT_EQ(display.textEditsEnded, 1);
    Type("y");
    EXPECT_EQ(fields[0]->GetText(), "hxy");
    // Moving the focus commits "hxy", the text typed since the last commit.
    gui->SetFocus(fields[1]);
    EXPECT_EQ(changes, (std::vector<std::string>{"A:hi", "A:hx", "A:hxy"}));
}

TEST_F(GUITextFieldRouting, EditCommandsReachTheFocusedField)
{
    gui->SetFocus(fields[0]);
    z::ClipboardNotification paste(1, "abc");
    EXPECT_TRUE(gui->HandleEditNotification(&paste));
    EXPECT_EQ(fields[0]->GetText(), "abc");
    z::SelectAllNotification selectAll;
    EXPECT_TRUE(gui->HandleEditNotification(&selectAll));
    z::ClipboardNotification cut(2, "");
    // After select all, the cut empties the field.
    EXPECT_TRUE(gui->HandleEditNotification(&cut));
    EXPECT_EQ(fields[0]->GetText(), "");
    z::UndoNotification undo;
    // One undo brings back "abc", and field B never sees any of these commands.
    EXPECT_TRUE(gui->HandleEditNotification(&undo));
    EXPECT_EQ(fields[0]->GetText(), "abc");
    EXPECT_TRUE(fields[1]->GetText().empty());
}

}
