/*
 * Tests z::GUILabel construction, measuring, clipping, colours, shadow and scaling, reading its
 * output from the triangles and batches that GUIDrawing records. Labels are held in LabelPtr,
 * which ends them through ReleaseView instead of delete. Text width is measured only during
 * DrawContent. Tests therefore draw before reading GetTextWidth or a fitted frame, and compare the
 * result with widths the drawing's Graphics2D computes for the same size and font.
 */
#include "z_GUILabel.h"

#include "ReleaseView.h"
#include "z_Factory.h"
#include "z_GUIDefaultFont.h"
#include "z_GUITheme.h"

#include "GUIWidgetTestSupport.h"

#include <limits>
#include <memory>
#include <string>

namespace
{

// Font 1, the framework's own font, as every label gets it by default.
constexpr int kFont = 1;
// Marks the inline commands written into label text, as in the size command below.
const std::string kLabelEsc = "\x1B";

using LabelPtr = std::unique_ptr<z::GUILabel, quorbel::test::ReleaseView>;
}

class GUILabel : public ::testing::Test
{
protected:
    LabelPtr Make(const std::string& text, const z::Rectangle<float>& frame)
    {
        LabelPtr label(new z::GUILabel(text));
        label->SetFrame(frame);
        return label;
    }

    quorbel::test::DrawnTriangles Draw(z::GUILabel& label)
    {
        return drawing.Record([&] { label.DrawContent(*drawing.g); });
    }

    // Room in the atlas for a glyph of the largest pixel size.
    quorbel::test::GUIDrawing drawing{2048};
};

TEST_F(GUILabel, ConstructionTakesTheDefaultsAndTheThemeColours)
{
    quorbel::test::GUIDefaultFontGuard fonts;
    z::GUIDefaultFont = 3;
    z::GUIDefaultFontSize = 15;
    LabelPtr label(new z::GUILabel("x"));
    // The defaults are put back right after construction, so the label must already hold 3 and 15.
    z::GUIDefaultFont = 1;
    z::GUIDefaultFontSize = 12;
    EXPECT_EQ(3, label->GetFontId());
    EXPECT_EQ(15, label->GetFontSize());
    EXPECT_EQ((z::GUIAlignment{1, 2}), label->textAlignment);
    EXPECT_EQ((z::GUIMargins{0, 0, 2, 2}), label->insets);
    EXPECT_TRUE(label->clip);
    EXPECT_EQ(z::GUITheme::GetInstance()->GetColor("label.text"), label->foregroundColor);
    EXPECT_EQ(z::GUITheme::GetInstance()->GetColor("label.background"), label->backgroundColor);

    LabelPtr full(new z::GUILabel("y", 20, {3, 1}));
    EXPECT_EQ(20, full->GetFontSize());
    EXPECT_EQ((z::GUIAlignment{3, 1}), full->textAlignment);

    z::FactoryBase<z::GUIView>* factory = z::FactoryBase<z::GUIView>::FindFactory("label");
    ASSERT_NE(nullptr, factory);
    LabelPtr made(dynamic_cast<z::GUILabel*>(factory->Create()));
    ASSERT_NE(nullptr, made);
    EXPECT_EQ("", made->GetText());
    EXPECT_EQ(12, made->GetFontSize());
    EXPECT_EQ("label", z::FactoryBase<z::GUIView>::FindName(typeid(z::GUILabel)));
}

TEST_F(GUILabel, FitWidthIsTextWidthPlusInsetsAndEmptyTextKeepsIt)
{
    LabelPtr label = Make("Hello there", {0, 0, 10, 20});
    label->fitWidth = true;
    Draw(*label);
    // Size 12 is the default font size that labels made by Make receive.
    const float width = drawing.g->GetTextWidth(12, "Hello there", kFont);
    ASSERT_GT(width, 20.0f);
    EXPECT_FLOAT_EQ(width, label->GetTextWidth());
    EXPECT_FLOAT_EQ(2.0f + width + 2.0f, label->frame.w);

    // Measured again only after a change.
    label->SetWidth(5);
    Draw(*label);
    // A later Draw without any text change keeps the width that was set by hand.
    EXPECT_EQ(5.0f, label->frame.w);

    label->SetText("");
    EXPECT_TRUE(Draw(*label).indices.empty());
    EXPECT_EQ(5.0f, label->frame.w);
    EXPECT_FLOAT_EQ(width, label->GetTextWidth()) << "empty text is not measured";

    label->SetText("Hi");
    // Font size 0 draws nothing even though there is text.
    label->SetFontSize(0);
    EXPECT_TRUE(Draw(*label).indices.empty());
}

// The clip test compares the text with the text rectangle, swapping the axes for rotations 1
// and 3, and never clips other rotations; a rectangle without area draws nothing at all.
TEST_F(GUILabel, ClipsOnlyTextThatOverflowsItsRectangle)
{
    const std::string text = "Clip me";
    const float tw = drawing.g->GetTextWidth(12, text, kFont);
    const float lh = drawing.g->GetFontLineHeight(12, kFont);
    ASSERT_LT(lh, 40.0f);
    struct Case
    {
        const char* name;
        int rotation;
        z::Rectangle<float> frame;
        bool clipped;
    };
    // The horizontal insets 2 + 2 make tw + 4 the narrowest width that does not clip. For
    // rotations 1 and 3 the text width is compared with the height, which has no inset, so a
    // height of exactly tw does not clip. A line height above the frame's height clips at rotation
    // 0.
    const Case cases[] = {
        {"exact width", 0, {10, 5, tw + 4, 40}, false},
        {"one unit narrower", 0, {10, 5, tw + 3, 40}, true},
        {"rotation 2 narrower", 2, {10, 5, tw + 3, 40}, true},
        {"line higher than the rectangle", 0, {10, 5, tw + 40, lh - 1}, true},
        {"rotation 1 exact height", 1, {10, 5, 40, tw}, false},
        {"rotation 1 one unit lower", 1, {10, 5, 40, tw - 1}, true},
        {"rotation 3 wide but low", 3, {10, 5, tw + 40, 40}, true},
        {"rotation 4 never clips", 4, {10, 5, 10, 10}, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        drawing.g->Reset();
        LabelPtr label = Make(text, c.frame);
        label->rotation = c.rotation;
        const quorbel::test::DrawnTriangles drawn = Draw(*label);
        ASSERT_FALSE(drawn.indices.empty());
        ASSERT_FALSE(drawing.g->GetBatches().empty());
        const z::Graphics2D::Batch& batch = drawing.g->GetBatches().back();
        EXPECT_EQ(c.clipped, batch.clipEnabled);
        if (c.clipped)
        {
            // The expected clip is the frame with 2 taken off each horizontal side, truncated to
            // integers.
            const z::Rectangle<float> r(c.frame.x + 2, c.frame.y, c.frame.w - 4, c.frame.h);
            EXPECT_EQ((z::Rectangle<std::int32_t>(static_cast<int>(r.x), static_cast<int>(r.y), static_cast<int>(r.w),
                                                  static_cast<int>(r.h))),
                      batch.clip);
        }
        // Every clip pushed during the draw has been popped again.
        EXPECT_EQ(0u, drawing.g->GetClipDepth());

        label->clip = false;
        drawing.g->Reset();
        Draw(*label);
        EXPECT_FALSE(drawing.g->GetBatches().back().clipEnabled) << "clip switched off";
    }

    // Widths 4 and 3 leave no room once the 2 + 2 insets are taken off, and height 0 has no area.
    // None of them draws anything or leaves a clip pushed.
    for (const z::Rectangle<float>& frame :
         {z::Rectangle<float>(0, 0, 4, 20), z::Rectangle<float>(0, 0, 3, 20), z::Rectangle<float>(0, 0, 50, 0)})
    {
        LabelPtr label = Make(text, frame);
        EXPECT_TRUE(Draw(*label).indices.empty());
        EXPECT_EQ(0u, drawing.g->GetClipDepth());
    }
}

TEST_F(GUILabel, DisabledTextAndShadowColours)
{
    LabelPtr label = Make("Abc", {0, 0, 100, 30});
    label->foregroundColor = {1, 0, 0, 0.8f};
    const auto alphaOfFirstQuad = [&] { return Draw(*label).vertices.at(0).a; };
    EXPECT_EQ(z::Graphics2D::ToByte(0.8f), alphaOfFirstQuad());
    label->SetEnabled(false);
    drawing.g->Reset();
    // Disabling halves the alpha, so 0.8 draws as 0.4.
    EXPECT_EQ(z::Graphics2D::ToByte(0.4f), alphaOfFirstQuad());
    label->SetEnabled(true);
    drawing.g->Reset();
    EXPECT_EQ(z::Graphics2D::ToByte(0.8f), alphaOfFirstQuad());
}

// The shadow is drawn first, offset by min(scale, 1) in the shadow colour.
TEST_F(GUILabel, ShadowOffsetNeverExceedsOneUnit)
{
    for (const float scale : {0.5f, 1.0f, 2.0f})
    {
        SCOPED_TRACE(scale);
        drawing.g->Reset();
        LabelPtr label = Make("Ab", {0, 0, 100, 30});
        label->SetScale(scale);
        label->textShadow = true;
        const quorbel::test::DrawnTriangles drawn = Draw(*label);
        // Two glyphs make 8 vertices, and the shadow pass adds another 8, for 16.
        ASSERT_EQ(16u, drawn.vertices.size());
        // A scale of 0.5 gives an offset of 0.5, while 1 and 2 both give 1.
        const float offset = std::min(scale, 1.0f);
        for (std::size_t i = 0; i < 8; ++i)
        {
            EXPECT_FLOAT_EQ(drawn.vertices[8 + i].x + offset, drawn.vertices[i].x);
            EXPECT_FLOAT_EQ(drawn.vertices[8 + i].y + offset, drawn.vertices[i].y);
        }
        // The first eight vertices carry the shadow colour's alpha of 0.11, while the text drawn
        // after them is opaque.
        EXPECT_EQ(z::Graphics2D::ToByte(0.11f), drawn.vertices[0].a);
        EXPECT_EQ(255, drawn.vertices[8].a);
    }
}

TEST_F(GUILabel, ScalingRescalesFontAndInsetsAndMeasuresAgain)
{
    LabelPtr label = Make("Scale", {0, 0, 100, 30});
    Draw(*label);
    const float before = label->GetTextWidth();
    label->SetScale(1.5f);
    // Scale 1.5 turns font size 12 into 18 and the insets of 2 into 3.
    EXPECT_EQ(18, label->GetFontSize());
    EXPECT_EQ((z::GUIMargins{0, 0, 3, 3}), label->insets);
    EXPECT_EQ(before, label->GetTextWidth()) << "nothing is measured before the draw";
    Draw(*label);
    EXPECT_FLOAT_EQ(drawing.g->GetTextWidth(18, "Scale", kFont), label->GetTextWidth());
    EXPECT_GT(label->GetTextWidth(), before);

    // Refused scales leave everything as it was.
    for (const float bad :
         {0.0f, -1.0f, std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity()})
    {
        label->SetScale(bad);
        EXPECT_EQ(18, label->GetFontSize());
        // The values checked are the ones left by the last accepted scale.
        EXPECT_EQ(1.5f, label->scale);
    }
}

// A size command far beyond what fonts serve draws at the clamped pixel size.
TEST_F(GUILabel, HugeInlineSizeDrawsAtTheClampedSize)
{
    z::Graphics2DResources* resources = drawing.g->GetResources();
    // The text is an H, a size command far above any served size, and a second H, so only the
    // second glyph is drawn at the clamped size.
    LabelPtr label = Make("H" + kLabelEsc + "s+100000" + kLabelEsc + "H", {0, 0, 400, 40});
    const quorbel::test::DrawnTriangles drawn = Draw(*label);
    // Two glyphs at four vertices each.
    ASSERT_EQ(8u, drawn.vertices.size());
    const z::Graphics2DGlyph* big =
        resources->GetGlyph(resources->GetFont(kFont), z::Graphics2DResources::MAX_PIXEL_SIZE, 'H');
    ASSERT_NE(nullptr, big);
    // The second glyph's first vertex uses the atlas u of the glyph at MAX_PIXEL_SIZE.
    EXPECT_EQ(big->uLeft, drawn.vertices[4].u);
}
