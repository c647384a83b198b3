/*
 * Checks an atlas that wraps an A8 Texture2D whose resource keeps its pixels. Each added image is
 * placed with a one-pixel gutter inside the packer's border, and its bytes are copied into the
 * kept image. Only that region is uploaded to the current context. Destroying the atlas releases
 * its texture and removes its id from Resources.
 */
#include "z_Resources.h"
#include "z_Texture2D.h"
#include "z_TextureAtlas.h"
#include "z_TextureFormat.h"
#include "z_TextureResource.h"

#include "RecordingRenderDevice.h"

#include <gtest/gtest.h>

#include <memory>

TEST(TextureAtlas, ImagesLandInsideTheirGutterAndAreUploaded)
{
    quorbel::test::RenderDeviceGuard guard;
    quorbel::test::RecordingRenderDevice* device = quorbel::test::MakeRecordingDevice("RATL");
    std::unique_ptr<z::RenderContext> owned(device->CreateRenderContext({}));
    auto& context = static_cast<quorbel::test::RecordingRenderContext&>(*owned);

    auto atlas = std::make_unique<z::TextureAtlas>(z::TextureAtlas::Size{16, 8, 1}, z::TextureFormat::A8);
    const std::string id = atlas->GetId();
    EXPECT_EQ(16u, id.size());
    z::TextureResource* resource = atlas->GetTexture()->GetResource();
    ASSERT_NE(nullptr, resource);
    EXPECT_TRUE(resource->keepPixels);
    // A8 is one byte per pixel, so the kept image is 16 * 8 bytes with a row stride of 16.
    EXPECT_EQ(16 * 8, resource->pixels.size);

    std::vector<std::uint8_t> image(5 * 4);
    for (size_t i = 0; i < image.size(); ++i)
        image[i] = static_cast<std::uint8_t>(i + 1);
    EXPECT_EQ(0, atlas->Add(5, 4, image.data()));
    // The packer's one-pixel border plus a one-pixel gutter puts the first image at (2, 2).
    EXPECT_EQ((z::TextureAtlas::Rect{2, 2, 5, 4}), atlas->GetRegion(0));
    EXPECT_EQ(1, resource->pixels.data[2 * 16 + 2]);
    // The last source byte (20) lands at row 2 + 3 = 5 and column 2 + 4 = 6.
    EXPECT_EQ(20, resource->pixels.data[5 * 16 + 6]);
    EXPECT_EQ(0, resource->pixels.data[1 * 16 + 1]); // gutter
    ASSERT_EQ(1u, context.uploads.size());
    EXPECT_EQ(2, context.uploads[0].x);
    EXPECT_EQ(5, context.uploads[0].width);

    const z::TextureAtlas::UV uv = atlas->GetRegionUV(0);
    // Each UV edge is the region edge over the atlas size: right is (2 + 5) / 16 and bottom is (2
    // + 4) / 8.
    EXPECT_FLOAT_EQ(2.0f / 16, uv.left);
    EXPECT_FLOAT_EQ(2.0f / 8, uv.top);
    EXPECT_FLOAT_EQ(7.0f / 16, uv.right);
    EXPECT_FLOAT_EQ(6.0f / 8, uv.bottom);

    EXPECT_EQ(1, atlas->Add(3, 3, nullptr)); // reserved, nothing written or uploaded
    EXPECT_EQ(1u, context.uploads.size());
    // A 20-pixel-wide image cannot fit a 16-wide atlas, so the index is -1.
    EXPECT_EQ(-1, atlas->Add(20, 2, image.data()));
    atlas->Clear();
    EXPECT_EQ(0, atlas->Add(1, 1, nullptr));

    // Clearing the journal first leaves only what the destruction itself records.
    device->journal->clear();
    atlas.reset();
    EXPECT_EQ((quorbel::test::Journal{"ReleaseTexture " + id}), *device->journal);
    EXPECT_FALSE(z::Resources::GetInstance()->HasResource(id));
}
