/*
 * Tests a section widget made by the "section" factory: a header row holding a title label, above
 * a rounded content box whose children stack vertically, with the section's height following its
 * content. Layout is checked after explicit UpdateLayout calls. Drawing is compared by the number
 * of recorded indices with and without the title's text shadow.
 */
#include "z_GUISection.h"

#include "z_Factory.h"
#include "z_GUILabel.h"

#include "GUIWidgetTestSupport.h"

#include <Poco/AutoPtr.h>

#include <gtest/gtest.h>

namespace
{

TEST(GUISection, NewSectionShowsItsTitleAboveAnEmptyRoundedBox)
{
    // Built through the factory, so the registered name is exercised; the AutoPtr owns the result.
    Poco::AutoPtr<z::GUIView> made(z::FactoryBase<z::GUIView>::FindFactory("section")->Create());
    auto* section = dynamic_cast<z::GUISection*>(made.get());
    ASSERT_NE(nullptr, section);
    ASSERT_EQ(2u, section->children.size());
    EXPECT_EQ(section->header, section->children[0]);
    EXPECT_EQ(section->content, section->children[1]);
    ASSERT_EQ(1u, section->header->children.size());
    EXPECT_EQ(section->title, section->header->children[0]);
    EXPECT_EQ("Section", section->title->GetText());
    EXPECT_TRUE(section->title->textShadow);
    EXPECT_EQ(z::ColorRGBA(0, 0, 0, 0), section->title->backgroundColor);
    EXPECT_EQ(z::ColorRGBA(0.33f, 0.33f, 0.33f, 1), section->content->backgroundColor);
    EXPECT_EQ(section->content->backgroundColor, section->content->outlineColor);
    EXPECT_TRUE(section->content->GetFlag(z::GUIViewFlag::ROUNDED));
    EXPECT_FALSE(section->content->GetFlag(z::GUIViewFlag::OUTLINE)) << "no separator or border line";

    section->SetWidth(200);
    // The header is laid out before the section sizes it; the next pass follows, as the next
    // frame does.
    section->UpdateLayout();
    section->UpdateLayout();
    // The header is 20 high and the title is indented 10, keeping the other 190. Content starts 3
    // below the header and is 20 high from padding alone, so the section is 23 + 20 = 43.
    EXPECT_EQ((z::Rectangle<float>(0, 0, 200, 20)), section->header->frame);
    EXPECT_EQ((z::Rectangle<float>(10, 0, 190, 20)), section->title->frame);
    EXPECT_EQ((z::Rectangle<float>(0, 23, 200, 20)), section->content->frame) << "padding only";
    EXPECT_EQ(43.0f, section->frame.h);
}

TEST(GUISection, ContentStacksTenApartAndTheSectionGrows)
{
    Poco::AutoPtr<z::GUISection> section(new z::GUISection());
    section->SetWidth(200);
    for (int i = 0; i < 2; ++i)
    {
        auto* view = new z::GUIView({0, 0, 50, 30}, {1, 0, 0, 1});
        section->content->AddView(view);
        view->release();
    }
    section->UpdateLayout();
    // Children get padding 10 and a gap of 10, so they sit at y 10 and 10 + 30 + 10 = 50. Content
    // is 10 + 30 + 10 + 30 + 10 = 90 high and the section 23 + 90 = 113.
    EXPECT_EQ((z::Rectangle<float>(10, 10, 50, 30)), section->content->children[0]->frame);
    EXPECT_EQ((z::Rectangle<float>(10, 50, 50, 30)), section->content->children[1]->frame);
    EXPECT_EQ(90.0f, section->content->frame.h);
    EXPECT_EQ(113.0f, section->frame.h);

    // Header views follow the title, which keeps the rest of the width.
    auto* extra = new z::GUIView({0, 0, 40, 16}, {0, 1, 0, 1});
    section->header->AddView(extra);
    extra->release();
    section->UpdateLayout();
    // The 40-wide view ends at the right edge (x 160..200), leaving the title 200 - 10 - 40 - 5 =
    // 145 with a 5-pixel gap.
    EXPECT_EQ(145.0f, section->title->frame.w);
    EXPECT_EQ(160.0f, extra->frame.x);
}

// The title's text is drawn twice: its shadow, then the text.
TEST(GUISection, TitleIsDrawnWithAShadow)
{
    quorbel::test::GUIDrawing drawing;
    Poco::AutoPtr<z::GUISection> section(new z::GUISection());
    section->SetWidth(200);
    section->title->textShadow = false;
    // Both recordings draw the whole section with only the shadow flag changed, and the graphics
    // are reset between them, so the index counts differ only by the shadow pass.
    const std::size_t plain = drawing.Record([&] { section->Draw(*drawing.g); }).indices.size();
    drawing.g->Reset();
    section->title->textShadow = true;
    const std::size_t shadowed = drawing.Record([&] { section->Draw(*drawing.g); }).indices.size();
    EXPECT_GT(shadowed, plain);
}

}
