/*
 * Tests z::RenderTarget. The size is the smallest width and height over its attachments, each of
 * the 16 color slots keeps its own enabled flag, and the destructor reports the target to the
 * current device. Textures come from the shared Resources instance and are owned by the test
 * through unique_ptr.
 */
#include "z_RenderTarget.h"
#include "z_Resources.h"
#include "z_Texture2D.h"
#include "z_TextureFormat.h"

#include "RecordingRenderDevice.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>

namespace
{

std::unique_ptr<z::Texture2D> MakeTargetTexture(const std::string& id, int width, int height)
{
    // Creates a texture resource under id, then takes ownership of the Texture2D returned for it.
    z::Resources::GetInstance()->CreateTextureResource(id, 0, z::TextureFormat::RGBA8, width, height, 4, 0, false, 0);
    return std::unique_ptr<z::Texture2D>(z::Resources::GetInstance()->GetTexture2D(id));
}

}

TEST(RenderTarget, SizeIsTheSmallestOverEveryAttachment)
{
    auto wide = MakeTargetTexture("rt.wide", 256, 128);
    auto tall = MakeTargetTexture("rt.tall", 128, 256);
    auto depth = MakeTargetTexture("rt.depth", 64, 32);
    z::RenderTarget target;
    EXPECT_EQ((z::RenderTarget::Size{0, 0}), target.GetSize());
    target.SetColorAttachment(0, wide.get(), true);
    target.SetColorAttachment(3, tall.get(), false);
    // Width and height are minimised separately, so 256x128 and 128x256 give 128x128. The disabled
    // attachment in slot 3 still counts.
    EXPECT_EQ((z::RenderTarget::Size{128, 128}), target.GetSize());

    z::RenderTarget depthOnly;
    depthOnly.SetDepthAttachment(depth.get());
    EXPECT_EQ((z::RenderTarget::Size{64, 32}), depthOnly.GetSize());
    EXPECT_TRUE(depthOnly.HasDepthAttachment());
    EXPECT_FALSE(depthOnly.HasColorAttachment());
}

TEST(RenderTarget, AttachmentFlagsAreKeptPerSlot)
{
    auto texture = MakeTargetTexture("rt.flags", 4, 4);
    z::RenderTarget target;
    target.SetColorAttachment(5, texture.get(), false);
    // A held attachment counts for HasColorAttachment even while it is disabled.
    EXPECT_TRUE(target.HasColorAttachment()); // held though disabled
    EXPECT_FALSE(target.IsColorAttachmentEnabled(5));
    target.SetAllColorAttachmentsEnabled(true);
    // Slot 15 is the last valid slot. 16 and -1 are out of range.
    EXPECT_TRUE(target.IsColorAttachmentEnabled(15));
    target.SetColorAttachmentEnabled(15, false);
    EXPECT_FALSE(target.IsColorAttachmentEnabled(15));
    EXPECT_EQ(texture.get(), target.GetColorAttachment(5));
    // Out-of-range slots read as empty and are not written.
    target.SetColorAttachment(16, texture.get(), true);
    EXPECT_EQ(nullptr, target.GetColorAttachment(16));
    EXPECT_FALSE(target.IsColorAttachmentEnabled(-1));
}

TEST(RenderTarget, DestructorTellsTheDevice)
{
    quorbel::test::RenderDeviceGuard guard;
    quorbel::test::RecordingRenderDevice* device = quorbel::test::MakeRecordingDevice("RRT");
    std::uintptr_t address = 0;
    {
        z::RenderTarget target;
        address = reinterpret_cast<std::uintptr_t>(&target);
    }
    // The device records the target's address when the target is destroyed. The address is kept
    // only as a number because the object is gone by then.
    EXPECT_EQ((std::vector<std::uintptr_t>{address}), device->released);
}
