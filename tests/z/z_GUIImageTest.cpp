/*
 * Tests z::GUIImage drawing a texture into a 100 x 100 frame, reading placement, UVs and colours
 * from the recorded triangles. The fixture creates a 200 x 100 texture through Resources and owns
 * it, so a test can destroy the texture while the image still refers to it. The image links itself
 * to its texture. The texture's link count exposes that link, and the link empties when either
 * side goes away.
 */
#include "z_GUIImage.h"

#include "z_Factory.h"
#include "z_Resources.h"
#include "z_Texture2D.h"

#include "GUIWidgetTestSupport.h"

#include <Poco/AutoPtr.h>

#include <memory>

namespace
{

using quorbel::test::DrawnTriangles;

// An image at (0, 0, 100, 100) and a 200 x 100 texture owned by the test.
class GUIImage : public ::testing::Test
{
protected:
    GUIImage()
    {
        // Only the 200 x 100 size of this texture matters to the placements below.
        z::Resources::GetInstance()->CreateTextureResource("guiimage.wide", 0, 7, 200, 100, 4, 0, false, 0);
        texture.reset(z::Resources::GetInstance()->GetTexture2D("guiimage.wide"));
        image = new z::GUIImage();
        image->SetFrame({0, 0, 100, 100});
    }
    // Releases the reference taken by new in the constructor.
    ~GUIImage() override { image->release(); }

    DrawnTriangles Draw()
    {
        // Each Draw starts from a reset Graphics2D, so it returns only this image's triangles.
        drawing.g->Reset();
        return drawing.Record([&] { image->DrawContent(*drawing.g); });
    }

    quorbel::test::GUIDrawing drawing;
    std::unique_ptr<z::Texture2D> texture;
    z::GUIImage* image = nullptr;
};

TEST_F(GUIImage, ConstructionAndFactory)
{
    EXPECT_EQ(nullptr, image->GetTexture());
    EXPECT_EQ(0u, image->flipFlags);
    EXPECT_EQ(0, image->scaleMode);
    EXPECT_EQ((z::GUIAlignment{2, 2}), image->imageAlignment);
    // With no texture set, nothing is drawn.
    EXPECT_TRUE(Draw().indices.empty());
    Poco::AutoPtr<z::GUIView> made(z::FactoryBase<z::GUIView>::FindFactory("image")->Create());
    EXPECT_NE(nullptr, dynamic_cast<z::GUIImage*>(made.get()));
}

TEST_F(GUIImage, ScaleModesPlaceTheTexture)
{
    image->SetTexture(texture.get());
    struct Case
    {
        int mode;
        z::GUIAlignment align;
        z::Rectangle<float> placed;
    };
    // Cover scales 200 x 100 by max(100 / 200, 100 / 100) = 1 and centres it at x = (100 − 200) /
    // 2 = −50. Fit scales by min(0.5, 1) = 0.5 to 100 x 50, and bottom alignment puts y at 100 −
    // 50 = 50. Mode 7 places the texture the same way stretch does.
    const Case cases[] = {
        {2, {2, 2}, {-50, 0, 200, 100}},  // cover, centred
        {2, {3, 1}, {-100, 0, 200, 100}}, // cover, end
        {3, {1, 1}, {0, 0, 100, 50}},     // fit, start
        {3, {2, 3}, {0, 50, 100, 50}},    // fit, bottom
        {4, {1, 1}, {-50, 0, 200, 100}},  // natural size, centred whatever the alignment
        {0, {3, 3}, {0, 0, 100, 100}},    // stretch ignores the alignment
        {7, {3, 3}, {0, 0, 100, 100}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.mode);
        image->scaleMode = c.mode;
        image->imageAlignment = c.align;
        const DrawnTriangles drawn = Draw();
        // vertices[0] and vertices[3] are compared as the top-left and bottom-right corners of the
        // quad.
        ASSERT_EQ(4u, drawn.vertices.size());
        EXPECT_EQ(c.placed.x, drawn.vertices[0].x);
        EXPECT_EQ(c.placed.y, drawn.vertices[0].y);
        EXPECT_EQ(c.placed.x + c.placed.w, drawn.vertices[3].x);
        EXPECT_EQ(c.placed.y + c.placed.h, drawn.vertices[3].y);
    }
}

TEST_F(GUIImage, FlipsTintAndDisabledAlpha)
{
    image->SetTexture(texture.get());
    image->foregroundColor = {1, 0.5f, 0, 1};
    DrawnTriangles drawn = Draw();
    const float u0 = drawn.vertices[0].u;
    const float v0 = drawn.vertices[0].v;
    // A green of 0.5 becomes byte 128, and an alpha of 1 becomes 255.
    EXPECT_EQ(128, drawn.vertices[0].g);
    EXPECT_EQ(255, drawn.vertices[0].a);

    image->flipFlags = z::GUIImage::FLIP_HORIZONTAL | z::GUIImage::FLIP_VERTICAL;
    drawn = Draw();
    // Flipping both ways swaps the UVs of opposite corners.
    EXPECT_EQ(u0, drawn.vertices[3].u);
    EXPECT_EQ(v0, drawn.vertices[3].v);

    image->SetEnabled(false);
    // Disabling halves the alpha, so 255 becomes 128.
    EXPECT_EQ(128, Draw().vertices[0].a);
}

TEST_F(GUIImage, TextureLinkEmptiesWhenTheTextureGoes)
{
    image->SetTexture(texture.get());
    EXPECT_EQ(1u, texture->GetLinkCount());
    image->SetTexture(texture.get());
    EXPECT_EQ(1u, texture->GetLinkCount()) << "the same texture again";
    image->SetTexture(nullptr);
    EXPECT_EQ(0u, texture->GetLinkCount());
    EXPECT_TRUE(Draw().indices.empty());

    image->SetTexture(texture.get());
    // Destroying the texture clears the image's pointer through the link, so GetTexture returns
    // null and nothing draws.
    texture.reset();
    EXPECT_EQ(nullptr, image->GetTexture());
    EXPECT_TRUE(Draw().indices.empty());

    // The view's end takes its link out of the texture's list.
    z::Resources::GetInstance()->CreateTextureResource("guiimage.other", 0, 7, 4, 4, 4, 0, false, 0);
    std::unique_ptr<z::Texture2D> other(z::Resources::GetInstance()->GetTexture2D("guiimage.other"));
    {
        Poco::AutoPtr<z::GUIImage> shortLived(new z::GUIImage());
        shortLived->SetTexture(other.get());
        EXPECT_EQ(1u, other->GetLinkCount());
    }
    EXPECT_EQ(0u, other->GetLinkCount());
}

}
