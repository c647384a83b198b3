/*
 * Each test checks one rule of z::VertexFormat. After Finalize, the attributes of each stream are
 * packed one after another in the order added, and each stream's stride is the sum of their sizes.
 * Lookups by index or name return null when nothing matches. Bad streams and type codes are
 * refused, and destruction is reported to the current render device by address.
 */
#include "z_VertexFormat.h"

#include "RecordingRenderDevice.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

TEST(VertexFormat, AttributesPackPerStreamInTheOrderAdded)
{
    z::VertexFormat format;
    format.AddAttribute("a_position", z::VertexAttributeType::FLOAT2, 0, 0, false);
    format.AddAttribute("a_color", z::VertexAttributeType::UBYTE4, 5, 0, true);
    format.AddAttribute("a_texcoord", z::VertexAttributeType::FLOAT2, 4, 1, false);
    format.Finalize();
    ASSERT_EQ(3, format.GetAttributeCount());
    EXPECT_EQ(0, format.GetAttribute(0)->offset);
    // a_color follows the 8-byte a_position in stream 0, so its offset is 8 and stream 0's stride
    // is 8+4=12; a_texcoord starts stream 1 at offset 0.
    EXPECT_EQ(8, format.GetAttribute(1)->offset);
    EXPECT_EQ(4, format.GetAttribute(1)->components);
    EXPECT_TRUE(format.GetAttribute(1)->normalized);
    EXPECT_EQ(0, format.GetAttribute(2)->offset);
    EXPECT_EQ(12, format.GetStride(0));
    EXPECT_EQ(8, format.GetStride(1));
    EXPECT_EQ(format.GetAttribute(1), format.FindAttribute("a_color"));
    EXPECT_EQ(nullptr, format.FindAttribute("a_normal"));
    EXPECT_EQ(nullptr, format.GetAttribute(3));
}

TEST(VertexFormat, TypeSizesFollowComponentsAndComponentType)
{
    const struct
    {
        int type;
        int components;
        int size;
    } cases[] = {{0, 1, 4}, {3, 4, 16}, {4, 1, 1}, {7, 4, 4}, {10, 3, 3}, {13, 2, 4}, {18, 3, 6}, {19, 4, 8}, {20, 0, 0}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.type);
        EXPECT_EQ(c.components, z::VertexAttributeType::GetComponents(c.type));
        EXPECT_EQ(c.size, z::VertexAttributeType::GetSize(c.type));
    }
}

TEST(VertexFormat, BadStreamOrTypeIsRefused)
{
    z::VertexFormat format;
    // Both the stream 16 and the type code 20 are refused, and neither failed add leaves an
    // attribute behind.
    EXPECT_ANY_THROW(format.AddAttribute("a", 0, 0, 16, false));
    EXPECT_ANY_THROW(format.AddAttribute("a", 20, 0, 0, false));
    EXPECT_EQ(0, format.GetAttributeCount());
}

TEST(VertexFormat, DestructorTellsTheDevice)
{
    quorbel::test::RenderDeviceGuard guard;
    quorbel::test::RecordingRenderDevice* device = quorbel::test::MakeRecordingDevice("RVF");
    // Kept as a number: only the address is compared, once the format is gone.
    std::uintptr_t address = 0;
    {
        z::VertexFormat format;
        address = reinterpret_cast<std::uintptr_t>(&format);
    }
    // The device records the address of each format it is told to release.
    EXPECT_EQ((std::vector<std::uintptr_t>{address}), device->released);
}
