/*
 * Covers the pixel lifecycle of TextureResource. A file-backed resource decodes on LoadData and
 * keeps the result until UnloadData. A failed decode is logged and marked loaded, so it is not
 * retried, while a missing or changed file leaves it unloaded. In-memory resources that keep
 * pixels hold a zeroed copy, and SetRegionData and SetData write into it and upload to the current
 * context. Out-of-range regions, oversized input and images too large to keep are refused rather
 * than cut.
 */
#include "z_Resources.h"
#include "z_TextureFormat.h"
#include "z_TextureResource.h"

#include "LogCapture.h"
#include "RecordingRenderDevice.h"
#include "TemporaryDirectory.h"

#include <Poco/File.h>
#include <gtest/gtest.h>

#include <memory>

namespace
{

const std::string kTextureDir = std::string(QUORBEL_TEST_DATA_DIR) + "/textures/";

// A recording device with a current context for the uploads.
struct Uploads
{
    // Declared first, so the guard is constructed before the device and context members and
    // destroyed after them.
    quorbel::test::RenderDeviceGuard guard;
    quorbel::test::RecordingRenderDevice* device = quorbel::test::MakeRecordingDevice("RTEX");
    // A default member initializer cannot use parentheses, hence the braces.
    std::unique_ptr<z::RenderContext> owned{device->CreateRenderContext({})};
    quorbel::test::RecordingRenderContext& context = static_cast<quorbel::test::RecordingRenderContext&>(*owned);
};

}

TEST(TextureResource, FileIsDecodedForTheUploadAndFreedAfter)
{
    const std::string path = kTextureDir + "rgba.png";
    z::TextureResource* resource = z::Resources::GetInstance()->GetTextureResource(path);
    ASSERT_NE(nullptr, resource);
    const z::TextureResource::Block block = resource->LoadData();
    // A 3x2 RGBA image decodes to 3 * 2 * 4 = 24 bytes.
    ASSERT_EQ(3 * 2 * 4, block.size);
    EXPECT_EQ(255, block.data[2]);  // blue
    EXPECT_EQ(127, block.data[3]);  // half alpha
    EXPECT_TRUE(resource->loaded);
    // The same pointer shows that the second call returned the cached block instead of decoding
    // again.
    EXPECT_EQ(block.data, resource->LoadData().data); // loaded: not read again
    resource->UnloadData();
    EXPECT_FALSE(resource->loaded);
    EXPECT_EQ(nullptr, resource->pixels.data);
    EXPECT_EQ(0, resource->pixels.size);
    z::Resources::GetInstance()->ReleaseResource(path);
}

TEST(TextureResource, RGBCanBeDecodedToFourChannels)
{
    const std::string path = kTextureDir + "rgb.png";
    z::TextureResource* resource = z::Resources::GetInstance()->GetTextureResource(path);
    ASSERT_NE(nullptr, resource);
    // Passing true asks for four channels, so the RGB file gives 24 bytes with alpha filled as
    // 255. After unloading, the default decode gives 3 * 2 * 3 = 18.
    EXPECT_EQ(3 * 2 * 4, resource->LoadData(true).size);
    EXPECT_EQ(4, resource->channels);
    EXPECT_EQ(255, resource->pixels.data[3]);
    resource->UnloadData();
    EXPECT_EQ(3 * 2 * 3, resource->LoadData().size);
    EXPECT_EQ(3, resource->channels);
    z::Resources::GetInstance()->ReleaseResource(path);
}

TEST(TextureResource, TruncatedFileDecodesToNothingOnce)
{
    quorbel::test::LogCapture log("z.Resources", Poco::Message::PRIO_ERROR);
    const std::string path = kTextureDir + "truncated.png";
    z::TextureResource* resource = z::Resources::GetInstance()->GetTextureResource(path);
    ASSERT_NE(nullptr, resource); // its header is whole
    const z::TextureResource::Block block = resource->LoadData();
    EXPECT_EQ(nullptr, block.data);
    EXPECT_EQ(0, block.size);
    // The failed decode still counts as loaded, which is why the second LoadData below adds no log
    // line.
    EXPECT_TRUE(resource->loaded);
    EXPECT_EQ(1u, log.Lines().size());
    resource->LoadData();
    EXPECT_EQ(1u, log.Lines().size()); // not read again until unloaded
    z::Resources::GetInstance()->ReleaseResource(path);
}

TEST(TextureResource, FileGoneOrChangedSinceRegistrationGivesNoPixels)
{
    quorbel::test::LogCapture framework("z", Poco::Message::PRIO_DEBUG);
    quorbel::test::TemporaryDirectory dir;
    const std::string path = dir.File("image.png");
    Poco::File(kTextureDir + "rgb.png").copyTo(path);
    z::TextureResource* resource = z::Resources::GetInstance()->GetTextureResource(path);
    ASSERT_NE(nullptr, resource);
    Poco::File(path).remove();
    EXPECT_EQ(nullptr, resource->LoadData().data);
    // Unlike a failed decode, a missing file leaves loaded false, so the next LoadData opens the
    // file again.
    EXPECT_FALSE(resource->loaded); // tried again later
    EXPECT_TRUE(framework.Contains("z::TextureResource::LoadData: Cannot open file!"));

    // A different image under the same path would not match the registered size.
    Poco::File(kTextureDir + "rgba.png").copyTo(path);
    // The four-channel copy does not match the size registered for the three-channel image, so no
    // pixels are returned.
    EXPECT_EQ(nullptr, resource->LoadData().data);
    z::Resources::GetInstance()->ReleaseResource(path);
}

TEST(TextureResource, InMemoryWithoutKeptPixelsNeverWritesOrUploads)
{
    Uploads u;
    z::TextureResource resource("tr.nokeep", z::TextureFormat::A8, 4, 4, 1, false, false, false, 0);
    const std::uint8_t bytes[4] = {1, 2, 3, 4};
    resource.SetRegionData(0, 0, 2, 2, bytes);
    resource.SetData({4, const_cast<std::uint8_t*>(bytes)}, false);
    EXPECT_TRUE(u.context.uploads.empty());
    // Without kept pixels, neither SetRegionData nor SetData has a buffer to write into, and no
    // upload is recorded.
    EXPECT_EQ(nullptr, resource.LoadData().data);
}

TEST(TextureResource, RegionDataLandsInTheKeptImageAndIsUploaded)
{
    Uploads u;
    z::TextureResource resource("tr.region", z::TextureFormat::A8, 4, 3, 1, false, true, false, 0);
    const std::uint8_t bytes[] = {1, 2, 3, 4};
    resource.SetRegionData(1, 1, 2, 2, bytes);
    // In the 4x3 A8 image, row 1 gets 1, 2 at indices 5 and 6, and row 2 gets 3, 4 at indices 9
    // and 10. Everything else stays zero.
    const std::vector<std::uint8_t> expected = {0, 0, 0, 0, 0, 1, 2, 0, 0, 3, 4, 0};
    EXPECT_EQ(expected, std::vector<std::uint8_t>(resource.pixels.data, resource.pixels.data + 12));
    ASSERT_EQ(1u, u.context.uploads.size());
    const auto& upload = u.context.uploads[0];
    EXPECT_TRUE(upload.region);
    EXPECT_EQ(1, upload.x);
    EXPECT_EQ(2, upload.width);
    // The recorded upload's bytes match the whole kept image after the write.
    EXPECT_EQ(expected, upload.bytes);

    // A region reaching outside the texture is refused.
    resource.SetRegionData(3, 2, 2, 2, bytes);
    resource.SetRegionData(-1, 0, 1, 1, bytes);
    EXPECT_EQ(1u, u.context.uploads.size());
    EXPECT_EQ(expected, std::vector<std::uint8_t>(resource.pixels.data, resource.pixels.data + 12));
}

TEST(TextureResource, SetDataUploadsOrDropsAndNeverWritesPastTheImage)
{
    Uploads u;
    z::TextureResource resource("tr.data", z::TextureFormat::RGBA8, 1, 1, 4, false, true, false, 0);
    std::uint8_t big[16];
    for (int i = 0; i < 16; ++i)
        big[i] = static_cast<std::uint8_t>(i + 1);
    // The 1x1 RGBA image keeps 4 bytes, so only the first 4 of the 16 given are copied.
    resource.SetData({16, big}, false); // more than the 4 kept bytes
    EXPECT_EQ((std::vector<std::uint8_t>{1, 2, 3, 4}), std::vector<std::uint8_t>(resource.pixels.data, resource.pixels.data + 4));
    ASSERT_EQ(1u, u.context.uploads.size());
    EXPECT_FALSE(u.context.uploads[0].region);
    EXPECT_EQ(1, u.context.uploads[0].width);
    u.device->journal->clear();
    // With the flag set, the call releases the device texture and records no upload, even for a
    // 2-byte block.
    resource.SetData({2, big}, true);
    EXPECT_EQ((quorbel::test::Journal{"ReleaseTexture tr.data"}), *u.device->journal);
    EXPECT_EQ(1u, u.context.uploads.size());
}

TEST(TextureResource, ExternalHasNoPixelsAndCountsAsLoaded)
{
    z::TextureResource resource("tr.ext", z::TextureFormat::RGBA8, 8, 8, 4, true, true, true, 4);
    EXPECT_TRUE(resource.loaded);
    EXPECT_FALSE(resource.keepPixels);
    EXPECT_FALSE(resource.fromFile);
    EXPECT_EQ(nullptr, resource.pixels.data);
}

TEST(TextureResource, HugeKeptImagesAreRefusedNotCut)
{
    quorbel::test::LogCapture log("z.Resources", Poco::Message::PRIO_ERROR);
    // 65536 * 65536 * 4 is 2^34 bytes, which exceeds 32 bits. ComputeSize returns it as a 64-bit
    // value, and the constructor logs one error and keeps no buffer.
    z::TextureResource resource("tr.huge", z::TextureFormat::RGBA8, 65536, 65536, 4, false, true, false, 0);
    EXPECT_EQ(nullptr, resource.pixels.data);
    EXPECT_EQ(0, resource.pixels.size);
    EXPECT_EQ(1u, log.Lines().size());
    EXPECT_EQ(std::int64_t(65536) * 65536 * 4, z::TextureResource::ComputeSize(65536, 65536, 4));
    const std::uint8_t byte = 1;
    // There is no kept buffer, so this write must be skipped.
    resource.SetRegionData(0, 0, 1, 1, &byte); // nothing kept, nothing written
}
