// The text area's flow, scroll bars and caret geometry, headless through a fixed-advance measurer.
#include "z_GUIScrollbar.h"
#include "z_GUITextArea.h"
#include "z_GUITextMeasurer.h"
#include "z_Text.h"

#include <gtest/gtest.h>

#include <Poco/AutoPtr.h>

#include <random>
#include <string>
#include <vector>

namespace
{

// Every code point advances 10; line height 16, ascender 12, descender -4, no gap.
class LayoutMeasurer : public z::GUITextMeasurer
{
public:
    float GetTextWidth(int, const std::string& text, int) override
    {
        return 10.0f * static_cast<float>(z::UTF8Length(text));
    }
    std::size_t GetTextIndexAtX(int, const std::string& text, int, float x) override
    {
        const auto n = static_cast<std::size_t>(std::max(x + 5.0f, 0.0f) / 10.0f);
        return std::min(n, static_cast<std::size_t>(z::UTF8Length(text)));
    }
    float GetFontLineHeight(int, int) override { return 16.0f; }
    float GetFontAscender(int, int) override { return 12.0f; }
    float GetFontDescender(int, int) override { return -4.0f; }
    std::size_t GetTextFitCount(int, const std::string& text, int, float maximumWidth) override
    {
        if (maximumWidth <= 0.0f)
            return 0;
        return std::min(static_cast<std::size_t>(maximumWidth / 10.0f), static_cast<std::size_t>(z::UTF8Length(text)));
    }
};

class LayoutArea : public z::GUITextArea
{
public:
    const z::GUITextPosition& Anchor() const { return anchor; }
};

// Records as text, "~" for a soft break and "\n" for a line break.
std::string Records(const z::GUITextArea& area)
{
    std::string out;
    for (const z::GUITextLine& line : area.GetLines())
        out += line.text + (line.wrapped ? "~" : "\n");
    return out;
}

// An area whose text rectangle is width wide (padding 0), measured by the fixed measurer.
Poco::AutoPtr<LayoutArea> MakeArea(LayoutMeasurer& measurer, float width, float height = 400.0f)
{
    Poco::AutoPtr<LayoutArea> area(new LayoutArea);
    area->SetMeasurer(&measurer);
    area->SetPadding({0.0f, 0.0f, 0.0f, 0.0f});
    area->SetFrame({0.0f, 0.0f, width, height});
    area->OnLayout();
    return area;
}

}

TEST(GUITextArea, WrapCutsTokensAtTheRectangleWidth)
{
    struct Case
    {
        float width;
        const char* text;
        const char* records;
    };
    const Case cases[] = {
        // Tokens summing to exactly the width wrap: a line stays narrower than the rectangle,
        // and the space that does not fit begins the next line.
        {50.0f, "abcd efgh", "abcd~ ~efgh\n"},
        {50.0f, "abc de", "abc ~de\n"},
        // The space at which a line wraps begins the next line.
        {40.0f, "abc de", "abc~ de\n"},
        // A word wider than the rectangle is cut into pieces of whole characters.
        {35.0f, "abcdefgh", "abc~def~gh\n"},
        // A cut word first fills the rest of the current line.
        {35.0f, "x abcdefgh", "x a~bcd~efg~h\n"},
        // Narrower than one character: one character per line; the last cut piece ends its
        // line like the others.
        {5.0f, "ab", "a~b~\n"},
        {50.0f, "", "\n"},
        {50.0f, "ab\n\ncd", "ab\n\ncd\n"},
    };
    LayoutMeasurer measurer;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.text) + " at " + std::to_string(c.width));
        Poco::AutoPtr<LayoutArea> area = MakeArea(measurer, c.width);
        area->scrollbarModeV = 2;
        area->SetText(c.text);
        area->UpdateTextLayout();
        EXPECT_EQ(Records(*area), c.records);
        EXPECT_EQ(area->contentSize.x, area->textRect.w);
        EXPECT_EQ(area->contentSize.y, 16.0f * static_cast<float>(area->GetLines().size()));
    }
}

TEST(GUITextArea, UnwrappedFlowJoinsRecordsAndKeepsTheWidestLine)
{
    LayoutMeasurer measurer;
    Poco::AutoPtr<LayoutArea> area = MakeArea(measurer, 35.0f);
    area->SetText("abcdefgh\nxy");
    area->UpdateTextLayout();
    EXPECT_EQ(Records(*area), "abc~def~gh\nxy\n");
    area->SetCaretIndex(7, false);
    area->SetWordWrap(false);
    area->UpdateTextLayout();
    EXPECT_EQ(Records(*area), "abcdefgh\nxy\n");
    EXPECT_EQ(area->GetCaretPosition(), (z::GUITextPosition{7, 0}));
    EXPECT_EQ(area->contentSize.x, 80.0f);
    // Shrinking the widest line shrinks the content; the other line's width is kept.
    area->SelectRange(2, 6);
    area->Delete();
    area->UpdateTextLayout();
    EXPECT_EQ(area->contentSize.x, 20.0f);
}

TEST(GUITextArea, IncrementalFlowEqualsAFullFlowAfterRandomEdits)
{
    LayoutMeasurer measurer;
    std::mt19937 random(7);
    const char* pieces[] = {"a", "bc ", " ", "word ", "longerword", "x\ny", "\n", "\xC3\xA9t\xC3\xA9 "};
    for (int run = 0; run < 6; ++run)
    {
        Poco::AutoPtr<LayoutArea> area = MakeArea(measurer, 60.0f + 10.0f * static_cast<float>(run % 3));
        area->SetWordWrap(run < 4);
        area->SetText("first line of text\nsecond\n\nthird line here is long\nend");
        area->UpdateTextLayout();
        for (int step = 0; step < 300; ++step)
        {
            const std::size_t length = area->GetText().size();
            const int op = static_cast<int>(random() % 9);
            switch (op)
            {
            case 0:
                area->SetCaretIndex(random() % length, false);
                break;
            case 1:
                area->SelectRange(random() % length, random() % 9);
                break;
            case 2:
                area->InsertText(pieces[random() % 8]);
                break;
            case 3:
                area->InsertNewline();
                break;
            case 4:
                area->Delete();
                break;
            case 5:
                area->DeleteForward();
                break;
            case 6:
                area->IncreaseIndent();
                break;
            case 7:
                // The front trim of a log: whole records from the start.
                if (area->GetLines().size() > 3)
                {
                    area->SelectRange(0, area->PositionToIndex({0, 1 + random() % 2}));
                    area->Delete();
                }
                break;
            default:
                area->Undo();
                break;
            }
            if (random() % 3 == 0)
                continue; // several edits between two flows
            area->UpdateTextLayout();
            // Also when nothing was edited: both flows settle caret and anchor the same way.
            area->FlowLines(measurer);
            const std::string flowed = Records(*area);
            // By index: a position at a soft break may be told from either side of it.
            const std::size_t caret = area->PositionToIndex(area->GetStoredCaret());
            const std::size_t anchor = area->PositionToIndex(area->Anchor());
            const glm::vec2 content = area->contentSize;
            // Cached starts agree with counting from the front.
            std::size_t start = 0;
            for (std::size_t i = 0; i < area->GetLines().size(); ++i)
            {
                ASSERT_EQ(area->PositionToIndex({0, i}), start) << "record " << i;
                start += area->GetLines()[i].length + (area->GetLines()[i].wrapped ? 0 : 1);
            }
            area->FlowAllLines(measurer);
            SCOPED_TRACE("run " + std::to_string(run) + " step " + std::to_string(step) + " op " + std::to_string(op));
            ASSERT_EQ(Records(*area), flowed);
            ASSERT_EQ(area->PositionToIndex(area->GetStoredCaret()), caret);
            ASSERT_EQ(area->PositionToIndex(area->Anchor()), anchor);
            ASSERT_EQ(area->contentSize, content);
        }
    }
}

TEST(GUITextArea, ScrollBarsFollowTheContent)
{
    LayoutMeasurer measurer;
    Poco::AutoPtr<LayoutArea> area = MakeArea(measurer, 200.0f, 100.0f);
    area->SetWordWrap(false);
    std::string text;
    for (int i = 0; i < 20; ++i)
        text += "line " + std::to_string(i) + "\n";
    area->SetText(text);
    for (int frame = 0; frame < 3; ++frame)
    {
        area->UpdateLayout();
        area->UpdateTextLayout();
    }
    EXPECT_TRUE(area->scrollV->GetFlag(z::GUIViewFlag::VISIBLE));
    EXPECT_FALSE(area->scrollH->GetFlag(z::GUIViewFlag::VISIBLE));
    EXPECT_FALSE(area->scrollCorner->GetFlag(z::GUIViewFlag::VISIBLE));
    EXPECT_EQ(area->textRect.w, 200.0f - 13.0f);
    EXPECT_FLOAT_EQ(area->scrollV->GetThumbSize(), 100.0f / 320.0f);
    EXPECT_TRUE(area->GetFlag(z::GUIViewFlag::SCROLL));

    // The wheel moves the bar by a thumb per step; the offset follows on the next pass.
    area->OnScroll(0.0f, 0.0f, 0.0f, -1.0f);
    area->UpdateTextLayout();
    EXPECT_FLOAT_EQ(area->scrollV->GetPosition(), 100.0f / 320.0f);
    EXPECT_EQ(area->scrollOffset.y, std::round(-220.0f * 100.0f / 320.0f));

    // A caret move to the end scrolls it into sight a frame later.
    area->MoveToEnd();
    area->UpdateTextLayout();
    area->UpdateTextLayout();
    EXPECT_FLOAT_EQ(area->scrollV->GetPosition(), 1.0f);
    EXPECT_EQ(area->scrollOffset.y, -220.0f);

    // A long line adds the horizontal bar and the corner between the two.
    area->InsertText(std::string(40, 'w'));
    for (int frame = 0; frame < 3; ++frame)
    {
        area->UpdateLayout();
        area->UpdateTextLayout();
    }
    EXPECT_TRUE(area->scrollH->GetFlag(z::GUIViewFlag::VISIBLE));
    EXPECT_TRUE(area->scrollCorner->GetFlag(z::GUIViewFlag::VISIBLE));
    EXPECT_EQ(area->scrollV->margins.bottom, 13.0f);
    EXPECT_EQ(area->scrollH->margins.right, 13.0f);
    EXPECT_EQ(area->textRect.h, 100.0f - 13.0f);
}

TEST(GUITextArea, HiddenBarStillScrollsByWheel)
{
    LayoutMeasurer measurer;
    Poco::AutoPtr<LayoutArea> area = MakeArea(measurer, 200.0f, 100.0f);
    area->scrollbarModeV = 2;
    area->SetText(std::string(30, '\n'));
    area->UpdateTextLayout();
    area->UpdateTextLayout();
    EXPECT_FALSE(area->scrollV->GetFlag(z::GUIViewFlag::VISIBLE));
    area->OnScroll(0.0f, 0.0f, 0.0f, -1.0f);
    area->UpdateTextLayout();
    EXPECT_LT(area->scrollOffset.y, 0.0f);

    // Text that overflows neither way ignores the wheel.
    Poco::AutoPtr<LayoutArea> small = MakeArea(measurer, 200.0f, 100.0f);
    small->SetText("short");
    small->UpdateTextLayout();
    small->OnScroll(0.0f, 0.0f, 0.0f, -1.0f);
    small->UpdateTextLayout();
    EXPECT_EQ(small->scrollOffset, glm::vec2(0.0f, 0.0f));
    EXPECT_FALSE(small->GetFlag(z::GUIViewFlag::SCROLL));
}

TEST(GUITextArea, CaretGeometryAndMetrics)
{
    LayoutMeasurer measurer;
    Poco::AutoPtr<LayoutArea> area = MakeArea(measurer, 200.0f, 100.0f);
    area->SetLineSpacing(2.5f);
    area->SetText("abc\nde\xC3\xA9" "f");
    area->SetCaretPosition({3, 1}, false);
    area->updateGoalX = true;
    area->UpdateTextLayout();
    EXPECT_EQ(area->lineStep, 19.0f); // ceil(16 + 2.5)
    EXPECT_EQ(area->ascent, 12.0f);
    EXPECT_EQ(area->descent, 4.0f);
    EXPECT_TRUE(area->monospace);
    EXPECT_EQ(area->caretX, 30.0f);
    EXPECT_EQ(area->caretY, 19.0f);
    EXPECT_EQ(area->goalX, 30.0f);
    // Font size in points at the view's scale, and scaling keeps the integer pixel size.
    area->SetFontSize(13);
    EXPECT_EQ(area->fontSize, 13);
    area->SetScale(1.5f);
    EXPECT_EQ(area->fontSize, 19);
    EXPECT_EQ(area->padding.left, 0.0f);
    area->SetFontSize(13);
    EXPECT_EQ(area->fontSize, 19);
}
