/*
 * Tests a multi-line text view. SetText splits text at line feeds and expands tabs, and Reflow
 * wraps the lines to the text rectangle's width through a GUITextMeasurer. Setters mark font
 * metrics or layout dirty only on a real change, and padding and scale shape the text rectangle.
 * DrawContent places, aligns, clips and shadows glyph quads in four orientations. Layout tests use
 * FixedMeasurer, where each character is 10 wide and a line takes 15, so breaks and sizes can be
 * worked out by hand. Drawing tests render into a recording Graphics2D and inspect the bounds and
 * count of the glyph quads.
 */
#include "z_GUITextView.h"

#include "ReleaseView.h"
#include "z_GUIDefaultFont.h"
#include "z_GUITextMeasurer.h"
#include "z_GUITheme.h"
#include "z_Text.h"

#include "GUIWidgetTestSupport.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace
{

// Every code point advances 10; the font's line height 14, gap 1, ascender 11, descender -3.
// Whole-character fit is left to the measurer's own prefix search.
class FixedMeasurer : public z::GUITextMeasurer
{
public:
    // Counts every call, so a test can prove that a Reflow with nothing dirty measures nothing.
    float GetTextWidth(int, const std::string& text, int) override
    {
        ++widthCalls;
        return 10.0f * static_cast<float>(z::UTF8Length(text));
    }
    std::size_t GetTextIndexAtX(int, const std::string& text, int, float x) override
    {
        // Rounds to a character boundary with a slight bias up: x = 45 gives floor(5.01) = 5 and x
        // = 44 gives 4. Negative x gives 0, and so does NaN, because std::max keeps its first
        // argument when the comparison fails. The result is capped at the code point count.
        const auto n = static_cast<std::size_t>(std::max(0.0f, std::floor(x / 10.0f + 0.51f)));
        return std::min(n, static_cast<std::size_t>(z::UTF8Length(text)));
    }
    float GetFontLineHeight(int, int) override { return 14.0f; }
    float GetFontAscender(int, int) override { return 11.0f; }
    float GetFontDescender(int, int) override { return -3.0f; }
    float GetFontLineGap(int, int) override { return 1.0f; }

    int widthCalls = 0;
};

using TextViewPtr = std::unique_ptr<z::GUITextView, quorbel::test::ReleaseView>;

// One laid-out line: its text, and whether it ends at a soft wrap rather than a line feed.
struct Line
{
    std::string text;
    bool wrapped;
};

// Also checks that each line's cached length equals its code point count, so a stale length after
// splitting or wrapping fails here and names the line.
std::vector<Line> LinesOf(const z::GUITextView& view)
{
    std::vector<Line> out;
    for (const z::GUITextLine& line : view.GetLines())
    {
        EXPECT_EQ(static_cast<std::size_t>(z::UTF8Length(line.text)), line.length) << line.text;
        out.push_back({line.text, line.wrapped});
    }
    return out;
}

// Joins lines as [text], with ~ after soft-wrapped ones, e.g. [ab ]~ [cd], so a failed comparison
// prints the whole layout as one readable string.
std::string Show(const std::vector<Line>& lines)
{
    std::string out;
    for (const Line& line : lines)
        out += "[" + line.text + (line.wrapped ? "]~" : "]") + " ";
    return out;
}

// Padding 0 so that the text rectangle is the frame.
TextViewPtr MakeView(float w, float h)
{
    TextViewPtr view(new z::GUITextView());
    view->SetPadding(0, 0, 0, 0);
    view->SetFrame({0, 0, w, h});
    // OnLayout must follow SetFrame, because the text rectangle is taken from the frame only at
    // layout.
    view->OnLayout();
    return view;
}

}

// Layout runs headless through a fixed measurer; drawing goes with the framework's own font into
// a recording Graphics2D, made on first use, where tests find the glyph quads.
class GUITextView : public ::testing::Test
{
protected:
    // Bounds start inverted so the first vertex sets all four; a draw with no quads leaves them
    // inverted with quads at 0.
    struct Box
    {
        float x0 = std::numeric_limits<float>::max();
        float y0 = std::numeric_limits<float>::max();
        float x1 = std::numeric_limits<float>::lowest();
        float y1 = std::numeric_limits<float>::lowest();
        std::size_t quads = 0;
    };

    // Also checks that DrawContent pops every clip and translation it pushes, then takes the
    // bounds over the vertices the index list reaches.
    Box Draw(z::GUITextView& view)
    {
        Drawing().g->Reset();
        const std::size_t clips = Drawing().g->GetClipDepth();
        const std::size_t translations = Drawing().g->GetTranslationDepth();
        const quorbel::test::DrawnTriangles drawn = Drawing().Record([&] { view.DrawContent(*Drawing().g); });
        EXPECT_EQ(clips, Drawing().g->GetClipDepth());
        EXPECT_EQ(translations, Drawing().g->GetTranslationDepth());
        Box box;
        for (const std::uint16_t index : drawn.indices)
        {
            const auto& v = drawn.vertices[index];
            box.x0 = std::min(box.x0, v.x);
            box.y0 = std::min(box.y0, v.y);
            box.x1 = std::max(box.x1, v.x);
            box.y1 = std::max(box.y1, v.y);
        }
        // Two triangles per glyph quad, six indices each: 24 indices are 4 quads.
        box.quads = drawn.indices.size() / 6;
        return box;
    }

    // Unlike MakeView, this keeps the default padding of 4 and uses font 1 at size 12, the same
    // pair the alignment test measures with. Frame (10, 20, 300, 200) gives a text rectangle of
    // (14, 24, 292, 192).
    TextViewPtr Make(const std::string& text, const z::Rectangle<float>& frame)
    {
        TextViewPtr view(new z::GUITextView());
        view->SetFont(1);
        view->SetFontSize(12);
        view->SetFrame(frame);
        view->OnLayout();
        view->SetText(text);
        return view;
    }

    quorbel::test::DrawnTriangles Record(z::GUITextView& view)
    {
        return Drawing().Record([&] { view.DrawContent(*Drawing().g); });
    }

    quorbel::test::GUIDrawing& Drawing()
    {
        // Built on first use, so layout-only tests never create a drawing target.
        if (!drawing)
            drawing = std::make_unique<quorbel::test::GUIDrawing>(1024);
        return *drawing;
    }

    std::unique_ptr<quorbel::test::GUIDrawing> drawing;
};

TEST_F(GUITextView, ConstructionTakesTheDefaults)
{
    quorbel::test::GUIDefaultFontGuard fonts;
    // The view reads these globals when it is constructed, so they are set before it is made.
    z::GUIDefaultFont = 3;
    z::GUIDefaultFontSize = 15;
    TextViewPtr view(new z::GUITextView());
    EXPECT_EQ(3, view->GetFont());
    EXPECT_EQ(15, view->GetFontSize());
    EXPECT_EQ((z::GUIMargins{4, 4, 4, 4}), view->GetPadding());
    // The default frame (0, 0, 100, 10) less the padding.
    EXPECT_EQ((z::Rectangle<float>(4, 4, 92, 2)), view->GetTextRect());
    EXPECT_EQ(1u, view->GetLines().size());
    // An empty view still holds one empty line, and GetText ends each line with a line feed.
    EXPECT_EQ("\n", view->GetText());
    EXPECT_TRUE(view->GetWordWrap());
    EXPECT_TRUE(view->clip);
    EXPECT_FALSE(view->shadow);
    EXPECT_EQ(0, view->GetOrientation());
    // Both flags start set, so the first Reflow measures the font and lays the text out.
    EXPECT_TRUE(view->IsFontDirty());
    EXPECT_TRUE(view->IsLayoutDirty());
    z::GUITheme* theme = z::GUITheme::GetInstance();
    EXPECT_EQ(theme->GetColor("textArea.text"), view->textColor);
    EXPECT_EQ(theme->GetColor("textArea.background"), view->backgroundColor);
}

TEST_F(GUITextView, SetTextSplitsAtLineFeedsAndExpandsTabs)
{
    struct Case
    {
        std::string text;
        std::vector<std::string> lines;
    };
    // A trailing line feed adds no empty line, but a blank line between two survives. Tabs pad to
    // the next multiple of 4 columns, so ab, tab, c becomes ab, two blanks, c. A carriage return
    // stays as text, and a byte that isn't valid UTF-8 is replaced, not dropped.
    const Case cases[] = {
        {"", {""}},
        {"\n", {""}},
        {"one\ntwo\n", {"one", "two"}},
        {"one\n\ntwo", {"one", "", "two"}},
        {"a\n\n", {"a", ""}},
        {"\tx", {"    x"}},
        {"ab\tc\n\td", {"ab  c", "    d"}},
        {"a\rb", {"a\rb"}},
        {"bad \xFF byte", {"bad \xEF\xBF\xBD byte"}},
    };
    TextViewPtr view = MakeView(100, 100);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.text);
        view->SetText(c.text);
        std::vector<Line> expected;
        std::string joined;
        for (const std::string& text : c.lines)
        {
            expected.push_back({text, false});
            joined += text + "\n";
        }
        const std::vector<Line> got = LinesOf(*view);
        EXPECT_EQ(Show(expected), Show(got));
        EXPECT_EQ(joined, view->GetText());
        // SetText splits lines without a measurer and only marks layout dirty for the next Reflow.
        EXPECT_TRUE(view->IsLayoutDirty());
    }
}

// Each character is 10 wide; the width is the text rectangle's.
TEST_F(GUITextView, WrapsByTokensAndSplitsWordsWiderThanTheLine)
{
    struct Case
    {
        const char* name;
        std::string text;
        float width;
        std::vector<Line> lines;
    };
    // A piece fits only if its width is below the line's, so "ab cd" at exactly 50 breaks. At 55,
    // "hello" is 50 but "hello " is 60, so the blank starts its own line and "world" takes the
    // next. At 45 four characters fit, and a word wider than a line first fills what's left, so
    // "ab " takes one more letter. At 31 the 1 left after "ab " holds nothing, so the word moves
    // down. Below one character's width, each character gets its own wrapped line and an empty
    // line closes the paragraph.
    const Case cases[] = {
        {"fits", "ab cd", 60, {{"ab cd", false}}},
        {"exact width does not fit", "ab cd", 50, {{"ab ", true}, {"cd", false}}},
        {"blank that does not fit starts the line",
         "hello world",
         55,
         {{"hello", true}, {" ", true}, {"world", false}}},
        {"long word split by characters", "abcdefghij", 45, {{"abcd", true}, {"efgh", true}, {"ij", false}}},
        {"first piece fills the rest of the line", "ab abcdefgh", 45, {{"ab a", true}, {"bcde", true}, {"fgh", false}}},
        {"nothing fits behind text: next line", "ab xyzwvu", 31, {{"ab ", true}, {"xyz", true}, {"wvu", false}}},
        {"at least one character per line", "ab", 5, {{"a", true}, {"b", true}, {"", false}}},
        {"blanks stay, each its own token", "a   b", 25, {{"a ", true}, {"  ", true}, {"b", false}}},
        {"paragraphs stay apart", "ab\n\ncd", 100, {{"ab", false}, {"", false}, {"cd", false}}},
        {"multi-byte characters count once",
         "\xC3\xA4\xC3\xB6\xC3\xBC\xC3\x9F",
         25,
         {{"\xC3\xA4\xC3\xB6", true}, {"\xC3\xBC\xC3\x9F", false}}},
        {"no room at all", "ab", 0, {{"a", true}, {"b", true}, {"", false}}},
        {"negative room", "ab", -5, {{"a", true}, {"b", true}, {"", false}}},
    };
    FixedMeasurer measurer;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        TextViewPtr view = MakeView(c.width, 100);
        view->SetText(c.text);
        view->Reflow(measurer);
        EXPECT_EQ(Show(c.lines), Show(LinesOf(*view)));
        // A wrap never drops a character: the text as set comes back.
        const std::string expanded = z::UTF8Sanitize(c.text);
        // GetText appends a line feed only when the text lacks one, and soft breaks add nothing,
        // so this round trip proves no character was lost or inserted.
        EXPECT_EQ(expanded.empty() || expanded.back() != '\n' ? expanded + "\n" : expanded, view->GetText());
        // Content width is the wrap width as given, even when zero or negative; height is 15 per
        // line, the measurer's 14 plus gap 1.
        EXPECT_FLOAT_EQ(c.width, view->GetContentSize().x);
        EXPECT_FLOAT_EQ(15.0f * static_cast<float>(c.lines.size()), view->GetContentSize().y);
    }
}

TEST_F(GUITextView, WrapNeverHangsOnAWidthThatIsNoNumber)
{
    FixedMeasurer measurer;
    TextViewPtr view = MakeView(100, 100);
    view->SetText("ab c");
    // A NaN width fails every comparison, yet the wrap must still advance and keep the text, here
    // giving five lines for four characters.
    view->WrapLines(measurer, std::numeric_limits<float>::quiet_NaN());
    EXPECT_EQ("ab c\n", view->GetText());
    EXPECT_EQ(5u, view->GetLines().size());
}

TEST_F(GUITextView, SwitchingWrapAndWidthKeepsTheTextAsSet)
{
    FixedMeasurer measurer;
    const std::string text = "the quick brown fox\n\njumps   over\tthe lazy dog";
    TextViewPtr view = MakeView(45, 100);
    view->SetText(text);
    const std::string asSet = view->GetText();
    view->Reflow(measurer);
    // At four characters per line, the three paragraphs wrap into more than six lines.
    EXPECT_GT(view->GetLines().size(), 6u);

    // Turning wrap off marks layout dirty; after Reflow the lines are the three paragraphs again,
    // none wrapped, with the tab still expanded.
    view->SetWordWrap(false);
    EXPECT_TRUE(view->IsLayoutDirty());
    view->Reflow(measurer);
    EXPECT_EQ(asSet, view->GetText());
    // The third paragraph is 28 characters once its tab expands. Without wrap the width is the
    // widest line, so the content size below is 28 × 10 = 280 by 3 × 15 = 45.
    EXPECT_EQ((std::vector<std::string>{"the quick brown fox", "", "jumps   over    the lazy dog"}), [&] {
        std::vector<std::string> texts;
        for (const z::GUITextLine& line : view->GetLines())
        {
            EXPECT_FALSE(line.wrapped);
            texts.push_back(line.text);
        }
        return texts;
    }());
    // The widest paragraph, three lines.
    EXPECT_EQ(glm::vec2(280.0f, 45.0f), view->GetContentSize());

    // Widths that split words, fit a few, or hold every paragraph must all give back the same
    // text. Each pass re-enables wrap and lays out the new frame before Reflow.
    for (const float width : {12.0f, 73.0f, 30.0f, 1000.0f})
    {
        SCOPED_TRACE(width);
        view->SetWordWrap(true);
        view->SetFrame({0, 0, width, 100});
        view->OnLayout();
        view->Reflow(measurer);
        EXPECT_EQ(asSet, view->GetText());
    }
}

TEST_F(GUITextView, MetricsAndReflowHappenOnlyWhenSomethingChanged)
{
    FixedMeasurer measurer;
    TextViewPtr view = MakeView(100, 50);
    view->SetText("one two");
    view->SetLineSpacing(2.5f);
    view->Reflow(measurer);
    EXPECT_FALSE(view->IsFontDirty());
    EXPECT_FALSE(view->IsLayoutDirty());
    // Line height and ascent come straight from the measurer; the descent is its descender
    // negated, -3 to 3.
    EXPECT_EQ(14.0f, view->GetLineHeight());
    EXPECT_EQ(18.0f, view->GetLineStep()); // ceil(1 + 2.5 + 14)
    EXPECT_EQ(11.0f, view->GetAscent());
    EXPECT_EQ(3.0f, view->GetDescent());

    // With nothing dirty, Reflow must not call GetTextWidth at all.
    const int calls = measurer.widthCalls;
    view->Reflow(measurer);
    EXPECT_EQ(calls, measurer.widthCalls) << "a second draw measures nothing";

    // Setters given their current values mark nothing.
    view->SetFont(view->GetFont());
    view->SetFontSize(view->GetFontSize());
    view->SetWordWrap(true);
    view->SetOrientation(0);
    view->SetPadding(0, 0, 0, 0);
    view->SetLineSpacing(2.5f);
    view->SetTextRect(view->GetTextRect());
    view->OnLayout();
    // Alignment and clip are plain fields read when drawing, so changing them dirties nothing.
    view->alignH = 3;
    view->alignV = 2;
    view->clip = false;
    EXPECT_FALSE(view->IsFontDirty());
    EXPECT_FALSE(view->IsLayoutDirty());

    struct Case
    {
        const char* name;
        void (*change)(z::GUITextView&);
        bool font;
    };
    // Font, size and line spacing redo the metrics, the last because it feeds the line step. Every
    // change here dirties layout.
    const Case cases[] = {
        {"font", [](z::GUITextView& v) { v.SetFont(v.GetFont() + 1); }, true},
        {"font size", [](z::GUITextView& v) { v.SetFontSize(v.GetFontSize() + 1); }, true},
        {"line spacing", [](z::GUITextView& v) { v.SetLineSpacing(v.GetLineSpacing() + 1); }, true},
        {"word wrap", [](z::GUITextView& v) { v.SetWordWrap(!v.GetWordWrap()); }, false},
        {"orientation", [](z::GUITextView& v) { v.SetOrientation((v.GetOrientation() + 1) % 4); }, false},
        {"padding", [](z::GUITextView& v) { v.SetPadding(1, 2, 3, 4); }, false},
        {"text rectangle",
         [](z::GUITextView& v) {
             v.SetTextRect({1, 1, 33, 44});
         },
         false},
        {"text", [](z::GUITextView& v) { v.SetText("x"); }, false},
        {"frame",
         [](z::GUITextView& v) {
             v.SetFrame({5, 5, 77, 77});
             v.OnLayout();
         },
         false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        c.change(*view);
        EXPECT_EQ(c.font, view->IsFontDirty());
        EXPECT_TRUE(view->IsLayoutDirty());
        // Clears both flags, so the next case sees only its own change.
        view->Reflow(measurer);
    }

    // The size is stored as given, and layout stays clean.
    view->SetContentSize(1, 2);
    EXPECT_EQ(glm::vec2(1, 2), view->GetContentSize());
    EXPECT_FALSE(view->IsLayoutDirty());
}

TEST_F(GUITextView, LayoutTakesTheFrameLessThePadding)
{
    TextViewPtr view(new z::GUITextView());
    view->SetFrame({10, 20, 200, 100});
    view->OnLayout();
    // Default padding 4 on each side: (10 + 4, 20 + 4, 200 − 8, 100 − 8).
    EXPECT_EQ((z::Rectangle<float>(14, 24, 192, 92)), view->GetTextRect());
    view->SetPadding(1, 2, 3, 4);
    // SetPadding recomputes at once. x gains the third value and y the first; width loses the
    // third and fourth, height the first and second, giving (13, 21, 193, 97).
    EXPECT_EQ((z::Rectangle<float>(13, 21, 193, 97)), view->GetTextRect());
    // Set by hand until the next layout.
    view->SetTextRect({0, 0, 5, 5});
    EXPECT_EQ((z::Rectangle<float>(0, 0, 5, 5)), view->GetTextRect());
    view->OnLayout();
    // OnLayout replaces the hand-set rectangle with the frame less the padding.
    EXPECT_EQ((z::Rectangle<float>(13, 21, 193, 97)), view->GetTextRect());
}

TEST_F(GUITextView, FontSizeAndPaddingFollowTheScale)
{
    TextViewPtr view(new z::GUITextView());
    view->SetFontSize(12);
    view->SetFrame({0, 0, 100, 40});
    // Scale multiplies font size, padding and frame: 12 to 24, 4 to 8, and 100 × 40 to 200 × 80.
    view->SetScale(2.0f);
    EXPECT_EQ(24, view->GetFontSize());
    EXPECT_EQ((z::GUIMargins{8, 8, 8, 8}), view->GetPadding());
    EXPECT_EQ((z::Rectangle<float>(0, 0, 200, 80)), view->frame);

    // SetFontSize takes unscaled sizes, so at scale 2 the value 12 stays 24 and 24 becomes 48.
    view->SetFontSize(12);
    EXPECT_EQ(24, view->GetFontSize());
    view->SetFontSize(24);
    EXPECT_EQ(48, view->GetFontSize());

    // Truncated, not rounded; refused scales change nothing.
    view->SetFontSize(7); // 14 pixels
    view->SetScale(2.5f);
    // 7 × 2.5 = 17.5 is kept as 17.
    EXPECT_EQ(17, view->GetFontSize());
    // Zero and NaN are refused, leaving size 17 and scale 2.5.
    view->SetScale(0.0f);
    view->SetScale(std::numeric_limits<float>::quiet_NaN());
    EXPECT_EQ(17, view->GetFontSize());
    EXPECT_EQ(2.5f, view->scale);
}

TEST_F(GUITextView, EmptyTextDrawsNothingButTakesOneLine)
{
    TextViewPtr view = Make("", {0, 0, 200, 100});
    EXPECT_EQ(0u, Draw(*view).quads);
    EXPECT_GT(view->GetLineStep(), 0.0f);
    // The one empty line still counts, so the content height is one step, not zero.
    EXPECT_EQ(view->GetLineStep(), view->GetContentSize().y);
}

TEST_F(GUITextView, EachOrientationStartsAtItsOwnEdge)
{
    // Text rectangle (14, 24, 292, 192).
    const z::Rectangle<float> frame{10, 20, 300, 200};
    const z::Rectangle<float> r{14, 24, 292, 192};
    struct Case
    {
        int orientation;
        const char* edge;
    };
    // Each orientation turns the text a further quarter turn clockwise. The first line must lie
    // within half a step of its edge, and the text must start within 3 of the edge where reading
    // begins.
    for (const Case& c : {Case{0, "top"}, Case{1, "right"}, Case{2, "bottom"}, Case{3, "left"}})
    {
        SCOPED_TRACE(c.edge);
        TextViewPtr view = Make("MM", frame);
        view->SetOrientation(c.orientation);
        const Box box = Draw(*view);
        // Two glyphs of M make two quads, so the box covers the text only.
        ASSERT_EQ(2u, box.quads);
        const float lineStep = view->GetLineStep();
        switch (c.orientation)
        {
        case 0:
            EXPECT_NEAR(r.y, box.y0, lineStep * 0.5f);
            EXPECT_NEAR(r.x, box.x0, 3.0f);
            break;
        case 1:
            EXPECT_NEAR(r.x + r.w, box.x1, lineStep * 0.5f);
            EXPECT_NEAR(r.y, box.y0, 3.0f);
            break;
        case 2:
            EXPECT_NEAR(r.y + r.h, box.y1, lineStep * 0.5f);
            EXPECT_NEAR(r.x + r.w, box.x1, 3.0f);
            break;
        case 3:
            EXPECT_NEAR(r.x, box.x0, lineStep * 0.5f);
            EXPECT_NEAR(r.y + r.h, box.y1, 3.0f);
            break;
        }
    }
}

TEST_F(GUITextView, AlignmentMovesLinesAndTheBlock)
{
    const z::Rectangle<float> frame{0, 0, 300, 200};
    TextViewPtr view = Make("MMM", frame);
    const Box start = Draw(*view);
    // Measured with the view's own font and size, so the expected shifts use the real advance.
    const float w = Drawing().g->GetTextWidth(12, "MMM", 1);
    const float lineStep = view->GetLineStep();

    // Value 3 is the end: the box moves by the free space, 292 − w across and 192 − lineStep down,
    // in the 292 × 192 text rectangle.
    view->alignH = 3;
    view->alignV = 3;
    Box end = Draw(*view);
    EXPECT_NEAR(start.x0 + (292.0f - w), end.x0, 1.0f);
    EXPECT_NEAR(start.y0 + (192.0f - lineStep), end.y0, 1.0f);

    // Value 2 centres, moving by half that space.
    view->alignH = 2;
    view->alignV = 2;
    Box centre = Draw(*view);
    EXPECT_NEAR(start.x0 + (292.0f - w) * 0.5f, centre.x0, 1.0f);
    EXPECT_NEAR(start.y0 + (192.0f - lineStep) * 0.5f, centre.y0, 1.0f);

    // Rotated a quarter turn clockwise the reading direction is down: end alignment moves it down.
    view->SetOrientation(1);
    view->alignH = 1;
    view->alignV = 1;
    const Box rotated = Draw(*view);
    view->alignH = 3;
    const Box rotatedEnd = Draw(*view);
    EXPECT_NEAR(rotated.y0 + (192.0f - w), rotatedEnd.y0, 1.0f);
    // Horizontal alignment must not move the rotated text across its line.
    EXPECT_FLOAT_EQ(rotated.x0, rotatedEnd.x0);
}

TEST_F(GUITextView, ClipSkipsLinesOutsideTheRectangle)
{
    std::string text;
    for (int i = 0; i < 40; ++i)
        text += "M\n";
    // Forty one-character lines in a frame 60 high; padding 4 leaves a text rectangle 52 high.
    TextViewPtr view = Make(text, {0, 0, 100, 60});
    // Text rectangle 52 high: lines whose band reaches into it are drawn.
    const Box clipped = Draw(*view);
    const float step = view->GetLineStep();
    // Line i has its baseline at ascent + i * step and is drawn while its top is inside.
    EXPECT_EQ(static_cast<std::size_t>(std::floor(52.0f / step)) + 1, clipped.quads);
    EXPECT_LT(clipped.quads, 10u);
    ASSERT_FALSE(Drawing().g->GetBatches().empty());
    // A block taller than the rectangle is drawn with clipping on.
    EXPECT_TRUE(Drawing().g->GetBatches().back().clipEnabled);

    // Without clip, every line is drawn, including those far below the rectangle.
    view->clip = false;
    EXPECT_EQ(40u, Draw(*view).quads);

    // Centred block taller than the rectangle overflows at both ends.
    view->clip = true;
    view->alignV = 2;
    const Box centred = Draw(*view);
    // Centred, the count stays the rectangle's capacity; a line cut at each end may add one, hence
    // the tolerance.
    EXPECT_NEAR(static_cast<double>(clipped.quads), static_cast<double>(centred.quads), 1.0);
}

TEST_F(GUITextView, TextThatFitsIsNotClipped)
{
    TextViewPtr view = Make("fits", {0, 0, 200, 100});
    const Box box = Draw(*view);
    // Four characters make four quads, all inside the rectangle, so clipping is left off.
    EXPECT_EQ(4u, box.quads);
    ASSERT_FALSE(Drawing().g->GetBatches().empty());
    EXPECT_FALSE(Drawing().g->GetBatches().back().clipEnabled);
}

TEST_F(GUITextView, ShadowDrawsEveryLineTwice)
{
    TextViewPtr view = Make("ab\ncd", {0, 0, 200, 100});
    // Two lines of two characters make four quads.
    EXPECT_EQ(4u, Draw(*view).quads);
    view->shadow = true;
    view->shadowOffset = {2, 3};
    view->shadowColor = {1, 0, 0, 1};
    // With shadow on, each line is drawn twice, doubling the quads to eight.
    const quorbel::test::DrawnTriangles drawn = Record(*view);
    EXPECT_EQ(8u, drawn.indices.size() / 6);
}
