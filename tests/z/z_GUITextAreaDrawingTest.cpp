// The text area's drawing pass, headless: the triangles it queues are probed at chosen points.
#include "z_GUIClock.h"
#include "z_GUITextArea.h"
#include "z_SyntaxHighlightingLua.h"

#include "GUIWidgetTestSupport.h"

#include <Poco/AutoPtr.h>

#include <string>

namespace
{

constexpr int kDrawingFont = 1;

using quorbel::test::DrawnTriangles;

}

namespace
{

// Fresh drawing resources and an area drawn with them.
class AreaDrawing
{
public:
    Poco::AutoPtr<z::GUITextArea> Make(const std::string& text, const z::Rectangle<float>& frame)
    {
        Poco::AutoPtr<z::GUITextArea> area(new z::GUITextArea);
        area->SetFont(kDrawingFont);
        area->SetFrame(frame);
        area->OnLayout();
        area->SetText(text);
        area->textColor = z::ColorRGBA(1.0f, 1.0f, 1.0f, 1.0f);
        area->caretColor = z::ColorRGBA(0.0f, 1.0f, 0.0f, 1.0f);
        area->selectionColor = z::ColorRGBA(0.0f, 0.0f, 1.0f, 0.5f);
        return area;
    }

    // Two passes: the first settles the layout (the gutter width re-lays out the text).
    DrawnTriangles Draw(z::GUITextArea& area)
    {
        area.DrawContent(*drawing.g);
        drawing.g->Reset();
        return drawing.Record([&] { area.DrawContent(*drawing.g); });
    }

    static bool Has(const DrawnTriangles& drawn, glm::vec2 p, std::uint8_t r, std::uint8_t g, std::uint8_t b)
    {
        for (const DrawnTriangles::Hit& hit : drawn.HitsAt(p))
            if (hit.r == r && hit.g == g && hit.b == b)
                return true;
        return false;
    }

    quorbel::test::GUIDrawing drawing{2048};
};

}

TEST(GUITextArea, DrawsKeywordSelectionCaretAndGutter)
{
    AreaDrawing d;
    z::GUIClock::Scope clock(1000.0);
    z::SyntaxHighlightingLua lua;
    Poco::AutoPtr<z::GUITextArea> area = d.Make("local x = 1\nreturn x\n", {10.0f, 20.0f, 300.0f, 200.0f});
    area->SetShowLineNumbers(true);
    area->SetSyntaxHighlighting(&lua);
    area->OnFocusGained();
    area->SelectRange(12, 6); // "return"
    const DrawnTriangles drawn = d.Draw(*area);

    EXPECT_GE(area->gutterWidth, 30.0f);
    EXPECT_NEAR(area->textRect.x, 10.0f + 4.0f + area->gutterWidth, 0.01f);
    // The gutter's background at the left edge, the numbers inside it.
    EXPECT_TRUE(d.Has(drawn, {12.0f, 150.0f}, 0, 0, 0));
    // "local" is a keyword: yellow in its box on the first line.
    const float top = 20.0f + 4.0f;
    const float mid1 = top + area->lineStep * 0.5f;
    const float x0 = area->textRect.x;
    bool yellow = false;
    for (float x = x0 + 1.0f; x < x0 + 30.0f && !yellow; x += 1.0f)
        yellow = d.Has(drawn, {x, mid1}, 255, 255, 0);
    EXPECT_TRUE(yellow);
    // The selection band over "return" on the second line, not past it.
    const float mid2 = top + area->lineStep * 1.5f;
    EXPECT_TRUE(d.Has(drawn, {x0 + 2.0f, mid2}, 0, 0, 255));
    EXPECT_FALSE(d.Has(drawn, {x0 + 120.0f, mid2}, 0, 0, 255));
    // The caret, solid right after input, at the end of the selection.
    EXPECT_TRUE(d.Has(drawn, {x0 + area->caretX + 0.5f, mid2}, 0, 255, 0));
    EXPECT_EQ(area->pageLines, 2u);
}

TEST(GUITextArea, CaretPulsesAfterInputAndHidesWhenReadOnly)
{
    AreaDrawing d;
    z::GUIClock::Scope clock(1000.0);
    Poco::AutoPtr<z::GUITextArea> area = d.Make("abc", {0.0f, 0.0f, 200.0f, 100.0f});
    area->OnFocusGained();
    area->MoveToEnd();
    auto caretAlpha = [&] {
        const DrawnTriangles drawn = d.Draw(*area);
        const glm::vec2 p{area->textRect.x + area->caretX + 0.5f, area->textRect.y + 2.0f};
        for (const DrawnTriangles::Hit& hit : drawn.HitsAt(p))
            if (hit.g > 0 && hit.r == 0 && hit.b == 0)
                return static_cast<int>(hit.a);
        return -1;
    };
    EXPECT_EQ(caretAlpha(), 255);
    clock.Advance(600.0 + 1000.0 * 3.14159265 / 4.5 / 2.0); // |cos| = 0 there: alpha 0.33
    EXPECT_NEAR(caretAlpha(), 0.33 * 255, 2.0);
    area->editable = false;
    EXPECT_EQ(caretAlpha(), -1);
}

TEST(GUITextArea, OnlyVisibleLinesAreDrawn)
{
    AreaDrawing d;
    std::string text;
    for (int i = 0; i < 100000; ++i)
        text += "line " + std::to_string(i) + "\n";
    Poco::AutoPtr<z::GUITextArea> area = d.Make(text, {0.0f, 0.0f, 300.0f, 100.0f});
    area->SetWordWrap(false);
    area->SetShowLineNumbers(true);
    area->scrollbarModeV = 2;
    area->scrollbarsDirty = true;
    area->DrawContent(*d.drawing.g);
    area->DrawContent(*d.drawing.g);
    d.drawing.g->Reset();
    const auto visible = static_cast<std::uint32_t>(std::ceil(area->textRect.h / area->lineStep));
    EXPECT_GE(area->pageLines, visible);
    EXPECT_LE(area->pageLines, visible + 1);
    // Six digits at 0.75 of the size widen the gutter past its minimum.
    EXPECT_GT(area->gutterWidth, 30.0f);

    // The placeholder shows only while the area is empty and unfocused.
    Poco::AutoPtr<z::GUITextArea> empty = d.Make("", {0.0f, 0.0f, 200.0f, 50.0f});
    empty->placeholder = "type here";
    EXPECT_GT(d.Draw(*empty).indices.size(), 0u);
    empty->OnFocusGained();
    empty->editable = false;
    EXPECT_EQ(d.Draw(*empty).indices.size(), 0u);
}
